#include "notifications/model/analytics_kind_names.h"

#include "notifications/model/notification_kind_table.h"

namespace velmora {

bool getNotificationKindForType(std::wstring& kind, std::wstring& group, const std::wstring& type,
                                const std::wstring& subType) {
    kind.clear();
    group.clear();
    const NotificationTypeRow* typeRow = findNotificationType(type);
    if (typeRow == nullptr || typeRow->analyticsKind == nullptr) {
        return false;
    }
    const NotificationKindRow* row = findNotificationKind(type, subType);
    kind = row != nullptr && row->analyticsKind != nullptr ? row->analyticsKind
                                                           : typeRow->analyticsKind;
    if (row != nullptr && row->analyticsGroup != nullptr) {
        group = row->analyticsGroup;
    }
    return true;
}

const wchar_t* analyticsKindName(const wchar_t* type, const wchar_t* subType) {
    const NotificationKindRow* kind =
        findNotificationKind(type, subType != nullptr ? subType : L"");
    if (kind != nullptr && kind->analyticsKind != nullptr) {
        return kind->analyticsKind;
    }
    const NotificationTypeRow* typeRow = findNotificationType(type);
    return typeRow != nullptr && typeRow->analyticsKind != nullptr ? typeRow->analyticsKind : L"";
}

void sendFeedReadEvent(
    NotificationHost& host, const wchar_t* type, const wchar_t* subType,
    std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> extraParams) {
    AnalyticsEvent event;
    event.eventCode = L"TQDX_HOME_FEED_READ";
    // Keys and values are never null here.
    static_cast<void>(event.addParam(L"TQDX_NotificationType", L"TimeLineEntry"));
    static_cast<void>(event.addParam(L"TQDX_newsFeed_type", analyticsKindName(type, subType)));
    for (const auto& [key, value] : extraParams) {
        // Keys and values are never null here.
        static_cast<void>(event.addParam(key, value));
    }
    host.sendAnalyticsEvent(event);
}

}  // namespace velmora
