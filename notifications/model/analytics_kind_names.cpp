#include "notifications/model/analytics_kind_names.h"

#include "notifications/model/notification_kinds.h"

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
    {kAppsNotificationType, kUpdatesAvailableSubType, L"AppsUpdatesAvailable", L"App_Updates"},
    {kAppsNotificationType, kNewAppAvailableSubType, L"AppsNewAppAvailable", L"App_Updates"},
    {kAppsNotificationType, kAppInstallSubType, L"ProductInstallNotification", L""},
    {kAppsNotificationType, kUpdateInstallSubType, L"ProductUpdatedNotification", L""},
    {kAppsNotificationType, kAppStartTrialSubType, L"ProductTrialStartedNotification", L""},
    {kAppsNotificationType, nullptr, L"", L""},
    {kFontsNotificationType, nullptr, L"FontLiveTypeUpdates", L""},
    {kAddOnNotificationType, nullptr, L"AddOnsNotificationStatus", L""},
    {kCustomNotificationType, nullptr, L"CustomNotifications", L""},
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
