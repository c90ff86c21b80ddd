// Which kinds ask the user's tray setting, and under which preference key: one table for the
// manager's test over a fake host and the context's test over the real preferences.
#pragma once

namespace velmora::test_support {

struct TraySettingCase {
    const wchar_t* type;
    const wchar_t* subType;
    // The preference's answer.
    const wchar_t* setting;
    bool enabled;
    // The preference asked; null when none is asked.
    const wchar_t* key;
};

inline constexpr TraySettingCase kTraySettingCases[] = {
    {L"APPS_NOTIFICATIONS", L"APP_INSTALL_NOTIFICATIONS", L"1", true,
     L"apps.general.showTrayNotifications"},
    {L"APPS_NOTIFICATIONS", L"APP_INSTALL_NOTIFICATIONS", L"0", false,
     L"apps.general.showTrayNotifications"},
    {L"APPS_NOTIFICATIONS", L"UPDATE_INSTALL_NOTIFICATIONS", L"1", true,
     L"apps.general.showTrayNotifications"},
    {L"APPS_NOTIFICATIONS", L"APP_START_TRIAL_NOTIFICATIONS", L"1", true,
     L"apps.general.showTrayNotifications"},
    {L"APPS_NOTIFICATIONS", L"UPDATES_AVAILABLE_NOTIFICATIONS", L"1", true,
     L"apps.general.showTrayNotifications"},
    {L"APPS_NOTIFICATIONS", L"NEWAPP_AVAILABLE_NOTIFICATIONS", L"0", false,
     L"apps.general.showTrayNotifications"},
    {L"FONTS_NOTIFICATIONS", L"LIVE_TYPE", L"1", true, L"fonts.general.showTrayNotifications"},
    {L"FONTS_NOTIFICATIONS", L"LIVE_TYPE", L"0", false, L"fonts.general.showTrayNotifications"},
    {L"ADDON_NOTIFICATIONS", L"ADDON_STATUS", L"1", true, L"addOns.general.showTrayNotifications"},
    {L"com.tolvane.tqdx.generic.v1", L"", L"0", true, nullptr},
    {L"com.tolvane.tqdx.generic.v1", L"ANY", L"0", true, nullptr},
    {L"FILES_NOTIFICATIONS", L"FILES", L"1", false, nullptr},
    {L"APPS_NOTIFICATIONS", L"OTHER", L"1", false, nullptr},
    {L"FONTS_NOTIFICATIONS", L"OTHER", L"1", false, nullptr},
    {L"ADDON_NOTIFICATIONS", L"OTHER", L"1", false, nullptr},
};

}  // namespace velmora::test_support
