#include "notifications/stores/timeline_notification_store.h"

#include <optional>
#include <string_view>
#include <utility>

#include "notifications/model/notification_header.h"
#include "notifications/model/notification_kind_table.h"
#include "notifications/model/notification_kinds.h"
#include "notifications/notifications_manager.h"
#include "notifications/stores/internal/tray_click_analytics.h"
#include "notifications/stores/notification_factory.h"
#include "platform/utf8_codec.h"
#include "utilities/strings/string_utils.h"

namespace velmora {
namespace {

// Only notifications of this origin set the limit under which new ones are dropped.
constexpr std::wstring_view kServerOrigin = L"SERVER";

// The key of `timestamp` in the time indexes. A text read from a document is decoded UTF-8, so
// encoding it gives it back whole, and byte order of UTF-8 is code point order.
std::string timeKey(const std::wstring& timestamp) {
    if (platform::isAscii(std::wstring_view(timestamp))) {
        // The engine's digits: narrowed one to one, without the codec's general path.
        return std::string(timestamp.begin(), timestamp.end());
    }
    return platform::wideToUtf8(timestamp);
}

}  // namespace

TimelineNotificationStore::TimelineNotificationStore(NotificationHost& host) : host_(host) {}

TimelineNotificationStore::~TimelineNotificationStore() {
    // Always true.
    static_cast<void>(clear());
}

bool TimelineNotificationStore::processIncomingHistoricalTimelineNotificationsDataOnLoad(
    const NotificationDocument& document, const std::int32_t& /*mode*/, NotificationBase** filed) {
    // Looked at where the document holds them; copied only where the store keeps them.
    const std::optional<NotificationHeaderView> header = readNotificationHeader(host_, document);
    if (!header) {
        return false;
    }
    const auto& [id, type, subType] = *header;
    const std::wstring* const timestamp =
        document.namingField(NotificationDocument::NamingField::kTimestamp);
    if (timestamp == nullptr) {
        notificationLog(host_, LogLevel::Debug,
                        L"Inside processIncomingHistoricalTimelineNotificationsDataOnLoad. No "
                        L"notification-timestamp tag exist. Ignoring");
        return false;
    }

    if (NotificationBase* known = find(id)) {
        // Filed once: a later delivery changes neither its keys nor its pinned filing.
        known->markReparsed();
        const bool wasFromServer = known->getOrigin() == kServerOrigin;
        const bool parsed = known->parseNotification(document);
        // The parse made host calls, inside which the host may have cleared the store.
        known = find(id);
        if (known == nullptr) {
            return parsed;
        }
        if ((known->getOrigin() == kServerOrigin) != wasFromServer) {
            const std::wstring newest = findNewestServerTimestamp();
            setNewestServerTimestamp(newest, kelvo::StringUtils::utilStringToUInt64(newest));
        }
        if (parsed && filed != nullptr) {
            *filed = known;
        }
        return parsed;
    }

    // As numbers, so that a shorter text is not taken for a later time.
    const std::uint64_t time = kelvo::StringUtils::utilStringToUInt64(*timestamp);
    if (!allByTime.empty() && !newestServerTimestamp_.empty() && time < newestServerTime_) {
        return false;
    }

    std::unique_ptr<NotificationBase> created =
        factory_ ? factory_(host_, type, subType) : createNotification(host_, type, subType);
    if (!created || !created->parseNotification(document)) {
        return false;
    }
    NotificationBase* object = created.get();
    // Asked before the object is filed: the host may clear the store inside the question.
    const bool pinned = object->isPinnedNotification() && host_.pinnedNotificationsEnabled();
    // Filed only now: the parse and the question made host calls, inside which the host may have
    // cleared the store or filed this very id. A notification filed there stays; this one goes,
    // before any index names it.
    if (!allById.tryEmplace(id, std::move(created)).second) {
        return false;
    }
    std::string key = timeKey(*timestamp);
    if (pinned) {
        pinnedById.emplace(id, object);
        pinnedByTime.emplace(key, object);
    }
    if (object->getOrigin() == kServerOrigin && *timestamp > newestServerTimestamp_) {
        setNewestServerTimestamp(*timestamp, time);
    }
    // Timestamps mostly come in rising order: at the end, the hint makes the insertion constant.
    allByTime.emplace_hint(allByTime.end(), std::move(key), object);
    if (filed != nullptr) {
        *filed = object;
    }
    return true;
}

NotificationBase* TimelineNotificationStore::find(const std::wstring& id) const {
    // A pinned notification is always in allById too.
    const std::unique_ptr<NotificationBase>* object = allById.find(id);
    return object != nullptr ? object->get() : nullptr;
}

bool TimelineNotificationStore::isFiledAsPinned(const std::wstring& id) const {
    return pinnedById.find(id) != pinnedById.end();
}

void TimelineNotificationStore::getNewestServerTimestamp(std::wstring& out) const {
    out = newestServerTimestamp_;
}

void TimelineNotificationStore::setNewestServerTimestamp(const std::wstring& timestamp,
                                                         std::uint64_t time) {
    newestServerTimestamp_ = timestamp;
    newestServerTime_ = time;
}

std::wstring TimelineNotificationStore::findNewestServerTimestamp() const {
    for (auto entry = allByTime.rbegin(); entry != allByTime.rend(); ++entry) {
        if (entry->second->getOrigin() == kServerOrigin) {
            return platform::utf8ToWide(entry->first);
        }
    }
    return {};
}

std::unique_ptr<NotificationBase> TimelineNotificationStore::createNotification(
    NotificationHost& host, const std::wstring& type, const std::wstring& subType) {
    const NotificationKindRow* row = findNotificationKind(type, subType);
    return row != nullptr && row->store == KindStore::Timeline ? row->make(host) : nullptr;
}

void TimelineNotificationStore::setNotificationFactory(NotificationFactory factory) {
    factory_ = std::move(factory);
}

bool TimelineNotificationStore::takeActionOnOSTrayItem(const std::wstring& actionDocument) {
    std::wstring id;
    if (!readTrayActionId(actionDocument, id)) {
        return false;
    }
    NotificationBase* object = find(id);
    NotificationsManager::broadcastOSTrayClicked(host_, object);
    if (object == nullptr || object->getState() == kStateExpired) {
        return false;
    }
    return detail::actOnTrayClick(host_, *object, actionDocument, L"Home", L"TimeLineEntry");
}

bool TimelineNotificationStore::clear() {
    // The indexes are empty before the first object goes; allById alone owns, so each object is
    // deleted once, pinned or not.
    kelvo::FlatStringMap<std::unique_ptr<NotificationBase>> owned;
    owned.swap(allById);
    pinnedById.clear();
    pinnedByTime.clear();
    allByTime.clear();
    setNewestServerTimestamp({}, 0);
    owned.clear();
    return true;
}

}  // namespace velmora
