#include "notifications/stores/internal/tray_click_analytics.h"

#include "core/analytics/analytics_event.h"
#include "core/analytics/notification_kind.h"
#include "core/context/global_context.h"

namespace velmora::detail {

void sendTrayClickAnalytics(const std::wstring& type, const std::wstring& subType,
                            const wchar_t* productId, const wchar_t* notificationType) {
    std::wstring kind;
    std::wstring group;
    if (!getNotificationKindForType(kind, group, type, subType)) {
        return;
    }
    AnalyticsEvent event;
    event.eventCode = L"TQDX_ALL_PANELS_OS_NOTIFICATION";
    event.addParam(L"Product_ID", productId);
    event.addParam(L"TQDX_NotificationType", notificationType);
    event.addParam(L"TQDX_newsFeed_type", kind.c_str());
    if (!group.empty()) {
        event.addParam(L"TQDX_CollabType", group.c_str());
    }
    GlobalContext::getInstance()->analytics.sendAnalyticsEvent(event);
}

}  // namespace velmora::detail
