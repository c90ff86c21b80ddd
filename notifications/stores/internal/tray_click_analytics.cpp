#include "notifications/stores/internal/tray_click_analytics.h"

#include "notifications/host/analytics_event.h"
#include "notifications/model/analytics_kind_names.h"
#include "notifications/model/notification_base.h"
#include "notifications/notification_host.h"

namespace velmora::detail {

void sendTrayClickAnalytics(NotificationHost& host, const std::wstring& type,
                            const std::wstring& subType, const wchar_t* productId,
                            const wchar_t* notificationType) {
    std::wstring kind;
    std::wstring group;
    if (!getNotificationKindForType(kind, group, type, subType)) {
        return;
    }
    AnalyticsEvent event;
    event.eventCode = L"TQDX_ALL_PANELS_OS_NOTIFICATION";
    // Keys and values are never null here.
    static_cast<void>(event.addParam(L"Product_ID", productId));
    static_cast<void>(event.addParam(L"TQDX_NotificationType", notificationType));
    static_cast<void>(event.addParam(L"TQDX_newsFeed_type", kind.c_str()));
    if (!group.empty()) {
        // Keys and values are never null here.
        static_cast<void>(event.addParam(L"TQDX_CollabType", group.c_str()));
    }
    host.sendAnalyticsEvent(event);
}

bool actOnTrayClick(NotificationHost& host, NotificationBase& object,
                    const std::wstring& actionDocument, const wchar_t* productId,
                    const wchar_t* notificationType) {
    const std::wstring type = object.getType();
    const std::wstring subType = object.getSubType();
    // The action may change what the kind's document is built from.
    object.buildWaitingDocument();
    const bool result = object.takeActionOnOSTrayItem(actionDocument);
    sendTrayClickAnalytics(host, type, subType, productId, notificationType);
    return result;
}

}  // namespace velmora::detail
