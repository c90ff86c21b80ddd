// The store of the two update-request kinds (an update available for an installed application, a
// new application available). It keys them by the update context of their payload, not by the
// engine's notification id, and rewrites each incoming document so that its notification id
// becomes that update context: from then on the rest of the applet knows the request by it.
//
// The store has no lock of its own: every operation except getPendingRequestsHeader runs while the
// caller holds the notifications manager's lock; getPendingRequestsHeader takes that lock itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "notifications/model/notification_base.h"
#include "notifications/stores/notification_factory.h"
#include "utilities/threading/named_lock.h"

namespace velmora {

class UpdateNotificationStore {
  public:
    // `managerLock` is the notifications manager's lock; it and `host` must outlive the store.
    UpdateNotificationStore(NotificationHost& host, kelvo::NamedLock& managerLock);
    ~UpdateNotificationStore();
    UpdateNotificationStore(const UpdateNotificationStore&) = delete;
    UpdateNotificationStore& operator=(const UpdateNotificationStore&) = delete;

    // Files the request under its update context, or lets the object already there parse it
    // again; `document` is edited in place to carry the update context as its notification id
    // (its last child). An object held under the document's own id parses the document unchanged.
    // An expired request of the other sub-type is replaced, its object deleted only once the new
    // one has parsed. False, logged, for a document that does not load or lacks id, type,
    // sub-type, payload or update context; false with a WARN, nothing changed and the document
    // not rewritten, when a live request of the other sub-type holds the context; false, silently,
    // for another kind; false when the parse fails, with the held object kept. On true, `filed`
    // (when not null) = the object that parsed; it may be gone already when a host call inside
    // the parse cleared the store.
    [[nodiscard]] bool addNotification(NotificationDocument& document,
                                       NotificationBase** filed = nullptr);

    // The same for a notification text, loaded here; `document` becomes the text as filed (with
    // the update context as its id once rewritten).
    [[nodiscard]] bool addNotification(std::wstring& document);

    // The click on the OS tray notification that `actionDocument` names by "//actionMessage/id":
    // announces it to all panels, runs the kind's action (also for an expired request) and reports
    // it to analytics; the kind's result. False, with nothing announced, for a document without
    // id or an update context that is not filed; false, after the announcement, when the host
    // answered it by removing the request (the object is found again after that host call).
    [[nodiscard]] bool takeActionOnOSTrayItem(const std::wstring& actionDocument);

    // The filed object's shouldShowInTimeline; true when nothing is filed under `key`.
    [[nodiscard]] bool shouldShowInTimelineById(const std::wstring& key) const;

    // The "{n} Invites" header of the pending requests: `count` = the requests whose pending state
    // is kind 1 and pending, `allDone` = no request is still active. False, with `text` empty,
    // when none is pending.
    [[nodiscard]] bool getPendingRequestsHeader(std::wstring& text, std::uint32_t& count,
                                                bool& allDone);

    // The object filed under `key`, owned by the store and valid until the next clear or until it
    // is replaced; null when none.
    [[nodiscard]] NotificationBase* find(const std::wstring& key) const;

    // A new, empty object of the update kind named by `subType`; null for any other sub-type.
    static std::unique_ptr<NotificationBase> createNotification(NotificationHost& host,
                                                                const std::wstring& subType);

    // Makes objects with `factory` (asked with the type "APPS_NOTIFICATIONS") instead of
    // createNotification; an empty factory puts the table back. Not while another thread uses the
    // store.
    void setNotificationFactory(NotificationFactory factory);

    // Deletes every filed object and empties the map. Always true.
    [[nodiscard]] bool clear();

  private:
    std::unique_ptr<NotificationBase> make(const std::wstring& type,
                                           const std::wstring& subType) const;

    NotificationHost& host_;
    kelvo::NamedLock& managerLock_;
    // Update context -> its one request, which the store owns; the object's notification id is
    // the key.
    std::unordered_map<std::wstring, std::unique_ptr<NotificationBase>> byContext;
    NotificationFactory factory_;
};

}  // namespace velmora
