#include "core/clients/notification_setting_keys.h"

#include <mutex>

#include "core/worker/kept_while_workers_live.h"
#include "notifications/model/notification_kind_table.h"
#include "notifications/model/notification_kinds.h"

namespace velmora {
namespace {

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
        for (const NotificationTypeRow& row : notificationTypeRows()) {
            if (row.traySettingKey != nullptr) {
                mutableTraySettingKeys().emplace(row.type, row.traySettingKey);
            }
            if (row.timelineSettingKey != nullptr) {
                mutableTimelineSettingKeys().emplace(row.type, row.timelineSettingKey);
            }
        }
    });
}

}  // namespace velmora
