// A queue of whole XML documents, oldest first, guarded by its named lock. The handlers of the
// notification-data messages push on the host thread; the worker pops.
//
// A handler that has loaded its batch to check it hands the loaded document over with the text,
// so that the worker need not load it again. Only a few loaded documents wait at a time (see
// `kMaxHeldDocuments`); an entry beyond them keeps its text alone, and the worker loads that.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "utilities/threading/events.h"
#include "utilities/threading/named_lock.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {

// One queued document: its text and, when the host thread's load was handed over, that load.
struct QueuedBatch {
    std::wstring text;
    // Loaded from `text` and never edited; null when the worker is to load the text itself.
    std::unique_ptr<kelvo::XMLParser> loaded;
};

class MessageQueue {
  public:
    // How many loaded documents may wait at once, and how much text (in characters) they may
    // hold together; a load pushed while none waits is kept whatever its size. The worker wakes
    // at each push and takes the entry at once, so a backlog of more than a few means it is
    // behind: each load adds its tree to the memory of its text, so the rest of such a backlog
    // waits as text alone and is loaded when its turn comes.
    static constexpr std::size_t kMaxHeldDocuments = 4;
    static constexpr std::size_t kMaxHeldText = std::size_t{1} << 20;

    // The event in the slot `wakeUpEvent` is signalled by every push; the slot must outlive the
    // queue, and the event in it may be null (the push then logs the null event).
    MessageQueue(std::wstring lockId, const kelvo::KelvoEventPtr* wakeUpEvent);
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;
    ~MessageQueue();

    // Appends a copy of `document` and wakes the worker. False, with nothing queued or signalled,
    // when the text is not well-formed XML.
    [[nodiscard]] bool push(const std::wstring& document);

    // Appends `document`, which the caller has loaded already and so knows to be well-formed,
    // and wakes the worker.
    void pushLoaded(std::wstring document);
    // The same, handing over `loaded`, the caller's load of `document` (which it must not have
    // edited): kept with the entry while the limits above allow, else freed here.
    void pushLoaded(std::wstring document, std::unique_ptr<kelvo::XMLParser> loaded);

    // Takes the oldest entry's text into `document`; a load it held is freed. False, with
    // `document` unchanged, when empty.
    [[nodiscard]] bool pop(std::wstring& document);
    // Takes the oldest entry, with its load when it holds one. False, with `batch` unchanged,
    // when empty.
    [[nodiscard]] bool pop(QueuedBatch& batch);

    // Drops every entry and frees the loads they held.
    void clear();
    std::size_t size();
    // How many entries hold a load.
    std::size_t heldDocuments();

  private:
    void append(QueuedBatch batch);

    kelvo::NamedLock lock_;
    // Guarded by lock_.
    std::deque<QueuedBatch> entries_;
    // Guarded by lock_: the entries holding a load, and the characters of their texts.
    std::size_t heldDocuments_ = 0;
    std::size_t heldText_ = 0;
    // Where the owner keeps the event; read at each push, since the owner creates it later.
    const kelvo::KelvoEventPtr* wakeUpEvent_;
};

}  // namespace velmora
