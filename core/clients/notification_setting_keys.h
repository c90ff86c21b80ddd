// The two process-wide maps from notification category to the preference key that allows or
// forbids its tray and its timeline notifications.
#pragma once

#include <map>
#include <string>

namespace velmora {

// Category -> preference key; keys compare exactly, case-sensitively.
using NotificationSettingKeys = std::map<std::wstring, std::wstring>;

// Empty until `initNotificationSettingKeys` has run, read-only afterwards, so the worker thread
// reads them without a lock.
const NotificationSettingKeys& traySettingKeys();
const NotificationSettingKeys& timelineSettingKeys();

// Fills both maps; a later call changes nothing. The global context's constructor calls it, before
// any settings holder is asked.
void initNotificationSettingKeys();

}  // namespace velmora
