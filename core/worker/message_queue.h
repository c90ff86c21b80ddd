// A queue of whole XML documents, oldest first, guarded by its named lock. The handlers of the
// notification-data messages push on the host thread; the worker pops.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "utilities/threading/events.h"
#include "utilities/threading/named_lock.h"

namespace velmora {

class MessageQueue {
  public:
    // The event in the slot `wakeUpEvent` is signalled by every push; the slot must outlive the
    // queue, and the event in it may be null (the push then logs the null event).
    MessageQueue(std::wstring lockId, const kelvo::KelvoEventPtr* wakeUpEvent);
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Appends a copy of `document` and wakes the worker. False, with nothing queued or signalled,
    // when the text is not well-formed XML.
    [[nodiscard]] bool push(const std::wstring& document);

    // Appends `document`, which the caller has loaded already and so knows to be well-formed,
    // and wakes the worker.
    void pushLoaded(std::wstring document);

    // Takes the oldest entry into `document`. False, with `document` unchanged, when empty.
    [[nodiscard]] bool pop(std::wstring& document);

    void clear();
    std::size_t size();

  private:
    kelvo::NamedLock lock_;
    // Guarded by lock_.
    std::deque<std::wstring> entries_;
    // Where the owner keeps the event; read at each push, since the owner creates it later.
    const kelvo::KelvoEventPtr* wakeUpEvent_;
};

}  // namespace velmora
