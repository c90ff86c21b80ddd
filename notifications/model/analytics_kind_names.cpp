#include "notifications/model/analytics_kind_names.h"

namespace velmora {
namespace {

struct KindRow {
    const wchar_t* type;
    const wchar_t* subType;  // null: any sub-type
    const wchar_t* kind;
    const wchar_t* group;
};

// The first row matching (type, sub-type) applies; a type no row names is not reported.
constexpr KindRow kKindRows[] = {
    {L"APPS_NOTIFICATIONS", L"UPDATES_AVAILABLE_NOTIFICATIONS", L"AppsUpdatesAvailable",
     L"App_Updates"},
    {L"APPS_NOTIFICATIONS", L"NEWAPP_AVAILABLE_NOTIFICATIONS", L"AppsNewAppAvailable",
     L"App_Updates"},
    {L"APPS_NOTIFICATIONS", L"APP_INSTALL_NOTIFICATIONS", L"ProductInstallNotification", L""},
    {L"APPS_NOTIFICATIONS", L"UPDATE_INSTALL_NOTIFICATIONS", L"ProductUpdatedNotification", L""},
    {L"APPS_NOTIFICATIONS", L"APP_START_TRIAL_NOTIFICATIONS", L"ProductTrialStartedNotification",
     L""},
    {L"APPS_NOTIFICATIONS", nullptr, L"", L""},
    {L"FONTS_NOTIFICATIONS", nullptr, L"FontLiveTypeUpdates", L""},
    {L"ADDON_NOTIFICATIONS", nullptr, L"AddOnsNotificationStatus", L""},
    {L"com.tolvane.tqdx.generic.v1", nullptr, L"CustomNotifications", L""},
};

}  // namespace

bool getNotificationKindForType(std::wstring& kind, std::wstring& group, const std::wstring& type,
                                const std::wstring& subType) {
    kind.clear();
    group.clear();
    for (const KindRow& row : kKindRows) {
        if (type == row.type && (row.subType == nullptr || subType == row.subType)) {
            kind = row.kind;
            group = row.group;
            return true;
        }
    }
    return false;
}

}  // namespace velmora
