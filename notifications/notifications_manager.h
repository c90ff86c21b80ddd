// The one entry point of the notifications: it files each incoming notification in the store of its
// kind and remembers which store holds which id, answers the worker's questions by id or by UI
// notification document, turns the notification engine's signals into "GetDataByID" requests,
// routes a click on an OS tray notification to its store and announces the click to all panels.
//
// Threads: the worker parses and asks; the host's thread sends the signals, the tray clicks and the
// clear. `lock` is held for every parse, every query by id, every tray click (including the kind's
// action and its host calls: the panel broadcast, the analytics event, the tab switch) and the
// clear, and for the update kinds' timeline actions and progress reports by id (which nothing in
// the applet sends yet). Inside it the kinds may take the queue's lock, the quick-start lock or
// `trayStateLock`; it is never taken while one of those is held. The signal handlers and the
// broadcast take no lock.
#pragma once

#include <cstdint>
#include <string>

#include "notifications/model/notification_base.h"
#include "notifications/notification_host.h"
#include "notifications/stores/notification_factory.h"
#include "notifications/stores/timeline_notification_store.h"
#include "notifications/stores/update_notification_store.h"
#include "utilities/containers/flat_string_map.h"
#include "utilities/threading/events.h"
#include "utilities/threading/named_lock.h"

namespace velmora {

class NotificationsManager {
  public:
    // The store that holds a notification, as `categoryIndex` records it.
    static constexpr std::int32_t kTimelineCategory = 0;
    static constexpr std::int32_t kUpdateCategory = 1;
    // The `mode` of parseNotification with which the worker files the notifications of a batch.
    static constexpr std::int32_t kParseFromWorker = 2;

    // `host` outlives the manager; the stores and every notification object reach the applet
    // through it.
    explicit NotificationsManager(NotificationHost& host);
    ~NotificationsManager();
    NotificationsManager(const NotificationsManager&) = delete;
    NotificationsManager& operator=(const NotificationsManager&) = delete;

    // Deletes every notification of both stores; with `all` the index of ids goes too. Always
    // true.
    [[nodiscard]] bool clear(bool all);

    // Files the loaded notification `document` in the store of its kind (the update store may
    // edit `document` to carry the update context as its id), records the id's store unless the
    // id already has one, and gives the id it is filed under in `filedId`. `mode` goes to the
    // timeline store. False, logged, for a document that did not load or lacks id, type or
    // sub-type; false, with a TRACE line, for a kind of no store or a notification its store
    // refused.
    [[nodiscard]] bool parseNotification(NotificationDocument& document, const std::int32_t& mode,
                                         std::wstring& filedId);

    // The same for a notification text, loaded here; `document` becomes the text as filed (the
    // update store's edit in it).
    [[nodiscard]] bool parseNotification(std::wstring& document, const std::int32_t& mode);

    // `xml` = the refreshed UI document of the notification filed under `id`, `category` = its
    // store. False with `category` -1 for an id that is not filed; false when the store holds no
    // object for it or the object gives no document.
    [[nodiscard]] bool getNotificationXML(const std::wstring& id, std::wstring& xml,
                                          std::int32_t& category);

    // The worker's refresh for its tray decision (NotificationBase::refreshForTray): `header` as
    // read from the document where that needs no new load of it (`header.read` tells), `xml` the
    // document, left empty while the document is still to be built and the header was read.
    // `header` is filled in its own storage.
    [[nodiscard]] bool refreshForTray(const std::wstring& id, std::wstring& xml,
                                      std::int32_t& category, UiDocumentHeader& header);

    // The object filed under `id`, owned by its store: valid until the next clear or until the
    // update store replaces it. Null when the id is not filed.
    [[nodiscard]] NotificationBase* getNotification(const std::wstring& id);

    // The object's shouldShowInTimeline / shouldShowOSTrayNotification; true for an id that is not
    // filed.
    [[nodiscard]] bool shouldShowInTimelineById(const std::wstring& id);
    [[nodiscard]] bool shouldShowOSTrayNotificationById(const std::wstring& id);

    // By the "//id", "//type" and "//subtype" of a UI notification document: false for a document
    // that does not load or lacks one of them, and for a kind that may not show a timeline entry /
    // an OS tray notification.
    [[nodiscard]] bool shouldShowInTimelineFromXml(const std::wstring& xml);
    [[nodiscard]] bool shouldShowOSTrayNotificationFromXml(const std::wstring& xml);

    // shouldShowOSTrayNotificationFromXml for a document whose header was read already.
    [[nodiscard]] bool shouldShowOSTrayNotificationFromHeader(const UiDocumentHeader& header);

    // The worker's tray step after the refresh: shouldShowOSTrayNotificationFromHeader (the header
    // read from `xml` first when it was not), then getNotification(id), under one take of the lock
    // after the setting's host request. Null when the tray notification is not to be shown or `id`
    // is no longer filed.
    [[nodiscard]] NotificationBase* findToShowInTray(UiDocumentHeader& header,
                                                     const std::wstring& xml,
                                                     const std::wstring& id);

    // The text of a grouped OS tray notification: `groupKey` = the notification's tray group key
    // (when not null); true for a kind that supports grouping other than "LIVE_TYPE", with the
    // text filled only for the two update kinds. False for null and for kinds without grouping.
    [[nodiscard]] bool getGroupedTrayNotificationText(NotificationBase* notification,
                                                      std::wstring& groupText,
                                                      std::wstring& groupTitle,
                                                      std::wstring& groupKey) const;

    // Ask the notification engine for the data of the signalled timeline / update notifications.
    // Nothing is sent for a signal that does not load or names no id of a wanted kind.
    void onTimelineNotificationSignal(const std::wstring& signal);
    void onUpdatesNotificationSignal(const std::wstring& signal);

    // Routes the click on an OS tray notification ("//actionMessage/id") to the store that holds
    // it; an id that is not filed goes to the timeline store. The store's result; false for a
    // document without id.
    [[nodiscard]] bool takeActionOnOSTrayItem(const std::wstring& actionDocument);

    // Announces a click on `notification`'s OS tray notification to all panels
    // ("BroadCastMessageToAllPanels") through `host`. Nothing for null.
    static void broadcastOSTrayClicked(NotificationHost& host, NotificationBase* notification);

    // Whether an OS tray notification may be shown for the kind at all: the user's tray setting
    // for the applications, fonts and add-on kinds (asked of the host), always for the custom
    // type, never for other pairs.
    [[nodiscard]] bool isTrayNotificationEnabledForKind(const std::wstring& type,
                                                        const std::wstring& subType);

    // The click on an item of the timeline entry of the notification filed under `id`, and a
    // progress report on it: the object's takeActionOnTimelineItem / handleProgressMessage, under
    // the lock. False for an id that is not filed.
    [[nodiscard]] bool takeActionOnTimelineItemById(const std::wstring& id,
                                                    const std::wstring& actionDocument);
    [[nodiscard]] bool handleProgressMessageById(const std::wstring& id,
                                                 const std::wstring& progressDocument);

    // The update store's getPendingRequestsHeader.
    [[nodiscard]] bool getPendingRequestsHeader(std::wstring& text, std::uint32_t& count,
                                                bool& allDone);

    // Makes the objects of both stores with `factory` instead of their tables of kinds; an empty
    // factory puts the tables back.
    void setNotificationFactory(const NotificationFactory& factory);

  private:
    // The category of an id that categoryIndex does not hold.
    static constexpr std::int32_t kNoCategory = -1;

    // getNotificationXML, reading the header into `header` when not null.
    [[nodiscard]] bool getNotificationXMLReading(const std::wstring& id, std::wstring& xml,
                                                 std::int32_t& category, UiDocumentHeader* header);
    // The store of `id`: its entry in categoryIndex, else the timeline store. Under `lock`.
    std::int32_t categoryOf(const std::wstring& id) const;
    // The object filed under `id` in the store of `category`; null when there is none. Under
    // `lock`.
    [[nodiscard]] NotificationBase* findInStore(std::int32_t category,
                                                const std::wstring& id) const;

    // Where `id` is filed: its entry in categoryIndex (kNoCategory when it has none) and the
    // object of that store (null when there is none). Under `lock`.
    struct Filing {
        std::int32_t category;
        NotificationBase* object;
    };
    [[nodiscard]] Filing findFiling(const std::wstring& id) const;
    // Forgets lastFiled and counts a change of the filings. Under `lock`.
    void forgetLastFiled();

    NotificationHost& host_;

    // Re-entrant on the thread that holds it.
    kelvo::NamedLock lock;
    // Guarded by `lock`: notification id -> the store that holds it. An entry is never
    // overwritten; only clear(true) removes entries.
    kelvo::FlatStringMap<std::int32_t> categoryIndex;
    // Guarded by `lock`: the filing of the notification filed last, as findFiling would find it.
    // The worker asks for that notification by id twice right after filing it, and at 100 000
    // held each lookup in the two tables is a cache miss or more. Forgotten on every clear and at
    // the start of every filing (the update store may replace an object then), so that it never
    // names an object that is gone; a host call in between may do either.
    std::wstring lastFiledId;
    Filing lastFiled{kNoCategory, nullptr};
    // Guarded by `lock`: counts the clears and filings, so that a filing learns whether a host
    // call inside it cleared or filed again before the object it filed is remembered.
    std::uint64_t filingChanges = 0;
    // Guarded by `lock`.
    TimelineNotificationStore timelineStore;
    UpdateNotificationStore updateStore;
    // Made and destroyed with the manager; nothing waits on them.
    kelvo::KelvoEventPtr firstEvent;
    kelvo::KelvoEventPtr secondEvent;
};

}  // namespace velmora
