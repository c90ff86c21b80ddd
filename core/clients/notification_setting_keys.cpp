#include "core/clients/notification_setting_keys.h"

#include <mutex>

#include "core/worker/kept_while_workers_live.h"
#include "notifications/model/notification_kinds.h"

namespace velmora {
namespace {

struct SettingKeyRow {
    const wchar_t* category;
    const wchar_t* trayKey;
    const wchar_t* timelineKey;
};

constexpr SettingKeyRow kSettingKeyRows[] = {
    {kFilesNotificationType, L"files.general.showTrayNotifications",
     L"files.general.showTimelineNotifications"},
    {kFontsNotificationType, L"fonts.general.showTrayNotifications",
     L"fonts.general.showTimelineNotifications"},
    {kAppsNotificationType, L"apps.general.showTrayNotifications",
     L"apps.general.showTimelineNotifications"},
    {kAddOnNotificationType, L"addOns.general.showTrayNotifications",
     L"addOns.general.showTimelineNotifications"},
};

NotificationSettingKeys& mutableTraySettingKeys() {
    static KeptWhileWorkersLive<NotificationSettingKeys> keys;
    return *keys;
}

NotificationSettingKeys& mutableTimelineSettingKeys() {
    static KeptWhileWorkersLive<NotificationSettingKeys> keys;
    return *keys;
}

}  // namespace

const NotificationSettingKeys& traySettingKeys() {
    return mutableTraySettingKeys();
}

const NotificationSettingKeys& timelineSettingKeys() {
    return mutableTimelineSettingKeys();
}

void initNotificationSettingKeys() {
    // Filled exactly once, so a second call never writes into a map a holder may be reading.
    static std::once_flag filled;
    std::call_once(filled, [] {
        for (const SettingKeyRow& row : kSettingKeyRows) {
            mutableTraySettingKeys().emplace(row.category, row.trayKey);
            mutableTimelineSettingKeys().emplace(row.category, row.timelineKey);
        }
    });
}

}  // namespace velmora
