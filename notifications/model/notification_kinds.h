// The one vocabulary of notification kinds and states: the (type, sub-type) pairs, the state names,
// and which kinds each store keeps. Types, sub-types and states compare exactly, case-sensitively.
//
// What each kind is (its store, class, analytics names, settings, observer list and tray
// grouping) stands in one table, notification_kind_table.h; its banner says what a new kind adds.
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

// States.
inline constexpr const wchar_t* kStateNew = L"NEW";
inline constexpr const wchar_t* kStateInProgress = L"INPROGRESS";
inline constexpr const wchar_t* kStateComplete = L"COMPLETE";
inline constexpr const wchar_t* kStateExpired = L"EXPIRED";
inline constexpr const wchar_t* kStateRead = L"READ";

// True for the kinds the table files in the timeline store: installed, start-trial and updated
// applications, live-type fonts, add-on status and every custom notification. False for the two
// update kinds, the files type and anything unknown.
[[nodiscard]] bool isTimelineNotificationKind(const std::wstring& type,
                                              const std::wstring& subType);

// True for the kinds the table files in the update-and-request store: available updates and new
// applications.
[[nodiscard]] bool isUpdateRequestNotificationKind(const std::wstring& type,
                                                   const std::wstring& subType);

}  // namespace velmora
