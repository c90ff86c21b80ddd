// Which (type, sub-type) pairs belong to which store.
#pragma once

#include <string>

namespace velmora::detail {

inline constexpr const wchar_t* kAppsType = L"APPS_NOTIFICATIONS";
inline constexpr const wchar_t* kFontsType = L"FONTS_NOTIFICATIONS";
inline constexpr const wchar_t* kAddOnsType = L"ADDON_NOTIFICATIONS";
inline constexpr const wchar_t* kFilesType = L"FILES_NOTIFICATIONS";
inline constexpr const wchar_t* kCustomType = L"com.tolvane.tqdx.generic.v1";

inline constexpr const wchar_t* kAppInstallSubType = L"APP_INSTALL_NOTIFICATIONS";
inline constexpr const wchar_t* kAppStartTrialSubType = L"APP_START_TRIAL_NOTIFICATIONS";
inline constexpr const wchar_t* kUpdateInstallSubType = L"UPDATE_INSTALL_NOTIFICATIONS";
inline constexpr const wchar_t* kUpdatesAvailableSubType = L"UPDATES_AVAILABLE_NOTIFICATIONS";
inline constexpr const wchar_t* kNewAppAvailableSubType = L"NEWAPP_AVAILABLE_NOTIFICATIONS";
inline constexpr const wchar_t* kLiveTypeSubType = L"LIVE_TYPE";
inline constexpr const wchar_t* kAddOnStatusSubType = L"ADDON_STATUS";

// The six kinds the timeline store holds; comparisons are exact.
bool isTimelineKindPair(const std::wstring& type, const std::wstring& subType);

// The two kinds the update-and-request store holds.
bool isUpdateRequestKindPair(const std::wstring& type, const std::wstring& subType);

}  // namespace velmora::detail
