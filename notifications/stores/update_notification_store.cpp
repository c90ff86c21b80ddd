#include "notifications/stores/update_notification_store.h"

#include <mutex>
#include <utility>

#include "notifications/model/notification_header.h"
#include "notifications/model/notification_kind_table.h"
#include "notifications/model/notification_kinds.h"
#include "notifications/notifications_manager.h"
#include "notifications/stores/internal/tray_click_analytics.h"
#include "notifications/stores/notification_factory.h"
#include "utilities/strings/string_utils.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {

UpdateNotificationStore::UpdateNotificationStore(NotificationHost& host,
                                                 kelvo::NamedLock& managerLock)
    : host_(host), managerLock_(managerLock) {}

UpdateNotificationStore::~UpdateNotificationStore() {
    // Always true.
    static_cast<void>(clear());
}

bool UpdateNotificationStore::addNotification(std::wstring& document) {
    NotificationDocument loaded(document);
    const bool filed = addNotification(loaded);
    document = loaded.text();
    return filed;
}

bool UpdateNotificationStore::addNotification(NotificationDocument& document,
                                              NotificationBase** filed) {
    NotificationHeader header;
    if (!readNotificationHeader(host_, document, header)) {
        return false;
    }
    const auto& [id, type, subType] = header;
    // A document that already names a context by its id comes from this store's own rewrite.
    if (NotificationBase* named = find(id)) {
        const bool parsed = named->parseNotification(document);
        if (parsed && filed != nullptr) {
            *filed = named;
        }
        return parsed;
    }
    if (!isUpdateRequestNotificationKind(type, subType)) {
        return false;
    }

    std::wstring payload;
    kelvo::XMLParser payloadDocument;
    std::wstring key;
    if (!document.field(L"payload", payload) || !payloadDocument.initWithXMLString(payload) ||
        !payloadDocument.stringValueForXQuery(L"//product/updateContext", key)) {
        notificationLog(host_, LogLevel::Error, kNotificationParseFailure, document.text().c_str());
        return false;
    }

    NotificationBase* const held = find(key);
    const bool sameKind = held != nullptr && held->getSubType() == subType;
    if (held != nullptr && !sameKind && held->getState() != kStateExpired) {
        notificationLog(host_, LogLevel::Warn,
                        L"Got a notification with same context but different subtype and existing "
                        L"object was not expired: Context : %s, %s",
                        key.c_str(), document.text().c_str());
        return false;
    }
    // For an empty place or an expired request of the other sub-type.
    std::unique_ptr<NotificationBase> created;
    if (!sameKind) {
        created = make(type, subType);
        if (!created) {
            return false;
        }
    }
    if (!document.replaceField(L"notification-id", key)) {
        notificationLog(host_, LogLevel::Error, kNotificationParseFailure, document.text().c_str());
        return false;
    }

    NotificationBase* const parsing = sameKind ? held : created.get();
    if (!parsing->parseNotification(document)) {
        return false;
    }
    if (created) {
        // The replaced object, if any, is deleted only now, after its successor took the place.
        byContext[key] = std::move(created);
    }
    if (filed != nullptr) {
        *filed = parsing;
    }
    return true;
}

bool UpdateNotificationStore::takeActionOnOSTrayItem(const std::wstring& actionDocument) {
    std::wstring key;
    if (!readTrayActionId(actionDocument, key)) {
        return false;
    }
    NotificationBase* object = find(key);
    if (object == nullptr) {
        return false;
    }
    NotificationsManager::broadcastOSTrayClicked(host_, object);
    // The host may have called back into the module from inside the broadcast and cleared the
    // stores: the object is found again.
    object = find(key);
    if (object == nullptr) {
        return false;
    }
    return detail::actOnTrayClick(host_, *object, actionDocument, L"UC", L"RequestForAction");
}

bool UpdateNotificationStore::shouldShowInTimelineById(const std::wstring& key) const {
    NotificationBase* object = find(key);
    return object == nullptr || object->shouldShowInTimeline();
}

bool UpdateNotificationStore::getPendingRequestsHeader(std::wstring& text, std::uint32_t& count,
                                                       bool& allDone) {
    text.clear();
    count = 0;
    std::scoped_lock lock(managerLock_);
    bool active = false;
    std::uint32_t pending = 0;
    for (const auto& [key, object] : byContext) {
        const std::wstring state = object->getState();
        if (!object->hasFinalState() && state != kStateComplete && state != kStateExpired) {
            active = true;
        }
        std::uint32_t kind = 0;
        bool isPending = false;
        if (object->getPendingState(kind, isPending) && kind == 1 && isPending) {
            ++pending;
        }
    }
    allDone = !active;
    count = pending;
    if (count == 0) {
        return false;
    }
    if (count == 1) {
        text = host_.localizedText(VelmoraText::HeadersNumRequestsOne);
    } else {
        text = host_.localizedText(VelmoraText::HeadersNumRequestsMany);
        // A text without the placeholder stays as it is.
        static_cast<void>(kelvo::StringUtils::replaceFirst(text, L"{0}", std::to_wstring(count)));
    }
    return true;
}

NotificationBase* UpdateNotificationStore::find(const std::wstring& key) const {
    const auto found = byContext.find(key);
    return found != byContext.end() ? found->second.get() : nullptr;
}

std::unique_ptr<NotificationBase> UpdateNotificationStore::createNotification(
    NotificationHost& host, const std::wstring& subType) {
    // By the sub-type alone, whatever the type.
    for (const NotificationKindRow& row : notificationKindRows()) {
        if (row.store == KindStore::UpdateRequests && row.subType != nullptr &&
            subType == row.subType) {
            return row.make(host);
        }
    }
    return nullptr;
}

void UpdateNotificationStore::setNotificationFactory(NotificationFactory factory) {
    factory_ = std::move(factory);
}

bool UpdateNotificationStore::clear() {
    // The map is empty before the first object goes.
    std::unordered_map<std::wstring, std::unique_ptr<NotificationBase>> owned;
    owned.swap(byContext);
    owned.clear();
    return true;
}

std::unique_ptr<NotificationBase> UpdateNotificationStore::make(const std::wstring& type,
                                                                const std::wstring& subType) const {
    return factory_ ? factory_(host_, type, subType) : createNotification(host_, subType);
}

}  // namespace velmora
