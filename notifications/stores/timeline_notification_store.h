// The store of the six timeline kinds: it makes each new notification through the factory, lets it
// parse, and keeps it by id and by timestamp (the pinned ones also apart) until the next clear; it
// parses a known notification again in place, drops a new one older than the newest notification
// from the server, and carries out the click on an OS tray notification of its kinds.
//
// The store has no lock of its own: every operation runs while the caller holds the notifications
// manager's lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "notifications/model/notification_base.h"
#include "notifications/stores/notification_factory.h"
#include "utilities/containers/flat_string_map.h"

namespace velmora {

class TimelineNotificationStore {
  public:
    // `host` outlives the store; every object the store makes reaches the applet through it.
    explicit TimelineNotificationStore(NotificationHost& host);
    ~TimelineNotificationStore();
    TimelineNotificationStore(const TimelineNotificationStore&) = delete;
    TimelineNotificationStore& operator=(const TimelineNotificationStore&) = delete;

    // Files a new notification or parses a known one again (marking it `reparsed`); true when the
    // parse succeeded. False, logged, for a document that does not load or lacks id, type, sub-type
    // or timestamp; false, silently, for a pair of no kind and for a new notification older than
    // the newest one from the server. A new object whose parse fails is deleted; a known one stays
    // filed whatever its parse gives. Only mode 2 is ever passed, and its rules apply to any mode.
    // On true, `filed` (when not null) = the object filed or parsed again; it may be gone already
    // when a host call inside the parse cleared the store.
    [[nodiscard]] bool processIncomingHistoricalTimelineNotificationsDataOnLoad(
        const NotificationDocument& document, const std::int32_t& mode,
        NotificationBase** filed = nullptr);

    // The filed object under `id`, still owned by the store and valid until the next clear; null
    // when none.
    [[nodiscard]] NotificationBase* find(const std::wstring& id) const;

    // Whether `id` is filed among the pinned notifications: it was pinned, with the pinned
    // notifications feature on, when it was filed.
    [[nodiscard]] bool isFiledAsPinned(const std::wstring& id) const;

    // `out` = the timestamp text of the newest filed notification whose origin is "SERVER", newest
    // by text order of the timestamps; empty when there is none.
    void getNewestServerTimestamp(std::wstring& out) const;

    // A new, empty object of the timeline kind (type, sub-type); null for a pair the table does
    // not make.
    static std::unique_ptr<NotificationBase> createNotification(NotificationHost& host,
                                                                const std::wstring& type,
                                                                const std::wstring& subType);

    // Makes objects with `factory` instead of createNotification; an empty factory puts the table
    // back. Not while another thread uses the store.
    void setNotificationFactory(NotificationFactory factory);

    // The click on the OS tray notification that `actionDocument` names by "//actionMessage/id":
    // announces it to all panels, runs the kind's action and reports it to analytics; the kind's
    // result. False for a document without id, an id that is not filed (nothing announced) and an
    // expired notification (announced, no action, no analytics).
    [[nodiscard]] bool takeActionOnOSTrayItem(const std::wstring& actionDocument);

    // Deletes every filed object exactly once and empties the four indexes. Always true.
    [[nodiscard]] bool clear();

  private:
    NotificationHost& host_;
    // Every filed notification by id; the one owner of the objects. A new notification takes its
    // place only once it has parsed. Each new notification is looked up here before it is filed,
    // among up to 100 000 held: hence the flat map.
    kelvo::FlatStringMap<std::unique_ptr<NotificationBase>> allById;
    // Filed timestamp text -> the object allById owns, one entry per filed notification. Keys
    // order as text, so "999" comes after "1000"; for the engine's 13-digit timestamps that is
    // chronological order. The text is held in UTF-8 (see timeKey): the engine's timestamps then
    // fit in the key itself, and UTF-8 orders as the wide text does.
    using TimeIndex = std::multimap<std::string, NotificationBase*>;
    TimeIndex allByTime;
    // The notifications that were pinned when filed; the same objects as in allById.
    std::unordered_map<std::wstring, NotificationBase*> pinnedById;
    TimeIndex pinnedByTime;
    // The greatest timestamp text of allByTime whose notification now comes from the server, kept
    // up to date as notifications are filed and parsed again, so that filing a new one does not
    // look at every one held.
    std::wstring newestServerTimestamp_;
    // Its value as a number, for the comparison with each new notification's timestamp; set
    // with it by setNewestServerTimestamp.
    std::uint64_t newestServerTime_ = 0;

    // `timestamp` and `time`, its value as a number, as the newest server timestamp. Copied into
    // the text held, whose room mostly takes it: timestamps come rising and of one length.
    void setNewestServerTimestamp(const std::wstring& timestamp, std::uint64_t time);

    // Walks allByTime from its newest text for the first notification from the server.
    std::wstring findNewestServerTimestamp() const;

    NotificationFactory factory_;
};

}  // namespace velmora
