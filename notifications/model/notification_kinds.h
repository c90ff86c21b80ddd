// The kinds of notification, named by their (type, sub-type) pair, and which of them the timeline
// store keeps. Types and sub-types compare exactly, case-sensitively.
#pragma once

#include <string>

namespace velmora {

// Types.
inline constexpr const wchar_t* kAppsNotificationType = L"APPS_NOTIFICATIONS";
inline constexpr const wchar_t* kFontsNotificationType = L"FONTS_NOTIFICATIONS";
inline constexpr const wchar_t* kAddOnNotificationType = L"ADDON_NOTIFICATIONS";
// The custom kind takes every sub-type of its type.
inline constexpr const wchar_t* kCustomNotificationType = L"com.tolvane.tqdx.generic.v1";
// Known to the user settings, but without a kind: such notifications are ignored.
inline constexpr const wchar_t* kFilesNotificationType = L"FILES_NOTIFICATIONS";

// Sub-types of the applications type.
inline constexpr const wchar_t* kAppInstallSubType = L"APP_INSTALL_NOTIFICATIONS";
inline constexpr const wchar_t* kAppStartTrialSubType = L"APP_START_TRIAL_NOTIFICATIONS";
inline constexpr const wchar_t* kUpdateInstallSubType = L"UPDATE_INSTALL_NOTIFICATIONS";
inline constexpr const wchar_t* kNewAppAvailableSubType = L"NEWAPP_AVAILABLE_NOTIFICATIONS";
inline constexpr const wchar_t* kUpdatesAvailableSubType = L"UPDATES_AVAILABLE_NOTIFICATIONS";
// Sub-type of the fonts type.
inline constexpr const wchar_t* kLiveTypeSubType = L"LIVE_TYPE";
// Sub-type of the add-on type.
inline constexpr const wchar_t* kAddOnStatusSubType = L"ADDON_STATUS";

// True for the kinds the timeline store keeps: installed, start-trial and updated applications,
// live-type fonts, add-on status and every custom notification. False for the two update kinds,
// the files type and anything unknown.
bool isTimelineNotificationKind(const std::wstring& type, const std::wstring& subType);

// True for the two kinds the update-and-request store keeps: available updates and new
// applications.
bool isUpdateRequestNotificationKind(const std::wstring& type, const std::wstring& subType);

}  // namespace velmora
