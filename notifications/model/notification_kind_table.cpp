#include "notifications/model/notification_kind_table.h"

#include "notifications/kinds/addons_notification_status.h"
#include "notifications/kinds/apps_notification_installed.h"
#include "notifications/kinds/apps_notification_new_app_available.h"
#include "notifications/kinds/apps_notification_start_trial_workflow.h"
#include "notifications/kinds/apps_notification_updated.h"
#include "notifications/kinds/apps_notification_updates_available.h"
#include "notifications/kinds/custom_notification.h"
#include "notifications/kinds/fonts_notification_live_type.h"
#include "notifications/model/notification_kinds.h"

namespace velmora {
namespace {

// Not grouped; the text is never read.
constexpr VelmoraText kNoGroupedText = VelmoraText::APP_UPDATES_AVAILABLE_MULTIPLE;

// The order is the engine registration's: the timeline kinds, then the update requests.
constexpr NotificationKindRow kKindRows[] = {
    {kFontsNotificationType, kLiveTypeSubType, KindStore::Timeline,
     &makeKind<FontsNotificationLiveType>, nullptr, nullptr, TrayPolicy::Declined, kNoGroupedText},
    {kAppsNotificationType, kAppInstallSubType, KindStore::Timeline,
     &makeKind<AppsNotificationInstalled>, L"ProductInstallNotification", nullptr,
     TrayPolicy::Single, kNoGroupedText},
    {kAppsNotificationType, kUpdateInstallSubType, KindStore::Timeline,
     &makeKind<AppsNotificationUpdated>, L"ProductUpdatedNotification", nullptr, TrayPolicy::Single,
     kNoGroupedText},
    {kAppsNotificationType, kAppStartTrialSubType, KindStore::Timeline,
     &makeKind<AppsNotificationStartTrialWorkflow>, L"ProductTrialStartedNotification", nullptr,
     TrayPolicy::Single, kNoGroupedText},
    {kAddOnNotificationType, kAddOnStatusSubType, KindStore::Timeline,
     &makeKind<AddOnsNotificationStatus>, nullptr, nullptr, TrayPolicy::Single, kNoGroupedText},
    {kCustomNotificationType, nullptr, KindStore::Timeline, &makeKind<CustomNotification>, nullptr,
     nullptr, TrayPolicy::Single, kNoGroupedText},
    {kAppsNotificationType, kUpdatesAvailableSubType, KindStore::UpdateRequests,
     &makeKind<AppsNotificationUpdatesAvailable>, L"AppsUpdatesAvailable", L"App_Updates",
     TrayPolicy::HeldUntilCount, VelmoraText::APP_UPDATES_AVAILABLE_MULTIPLE},
    {kAppsNotificationType, kNewAppAvailableSubType, KindStore::UpdateRequests,
     &makeKind<AppsNotificationNewAppAvailable>, L"AppsNewAppAvailable", L"App_Updates",
     TrayPolicy::HeldUntilCount, VelmoraText::APP_UPDATES_AVAILABLE_MULTIPLE},
};

// The files type has settings but no kind: its notifications are ignored.
constexpr NotificationTypeRow kTypeRows[] = {
    {kFilesNotificationType, L"files.general.showTrayNotifications",
     L"files.general.showTimelineNotifications", nullptr},
    {kFontsNotificationType, L"fonts.general.showTrayNotifications",
     L"fonts.general.showTimelineNotifications", L"FontLiveTypeUpdates"},
    {kAppsNotificationType, L"apps.general.showTrayNotifications",
     L"apps.general.showTimelineNotifications", L""},
    {kAddOnNotificationType, L"addOns.general.showTrayNotifications",
     L"addOns.general.showTimelineNotifications", L"AddOnsNotificationStatus"},
    {kCustomNotificationType, nullptr, nullptr, L"CustomNotifications"},
};

// Whether `text` is exactly `name`. A character at a time: most rows differ from the text within
// a few characters, and a comparison with the std::wstring would count the name's length first.
bool isNamed(const std::wstring& text, const wchar_t* name) {
    for (const wchar_t c : text) {
        if (*name == L'\0' || *name != c) {
            return false;
        }
        ++name;
    }
    return *name == L'\0';
}

}  // namespace

std::span<const NotificationKindRow> notificationKindRows() {
    return kKindRows;
}

std::span<const NotificationTypeRow> notificationTypeRows() {
    return kTypeRows;
}

const NotificationKindRow* findNotificationKind(const std::wstring& type,
                                                const std::wstring& subType) {
    const NotificationKindRow* anySubType = nullptr;
    for (const NotificationKindRow& row : kKindRows) {
        if (!isNamed(type, row.type)) {
            continue;
        }
        if (row.subType == nullptr) {
            anySubType = &row;
        } else if (isNamed(subType, row.subType)) {
            return &row;
        }
    }
    return anySubType;
}

const NotificationTypeRow* findNotificationType(const std::wstring& type) {
    for (const NotificationTypeRow& row : kTypeRows) {
        if (isNamed(type, row.type)) {
            return &row;
        }
    }
    return nullptr;
}

const NotificationKindRow* findTrayGroup(const std::wstring& groupKey) {
    for (const NotificationKindRow& row : kKindRows) {
        if (row.subType != nullptr && isNamed(groupKey, row.subType)) {
            return &row;
        }
    }
    return nullptr;
}

bool isTrayHeldForGrouping(const std::wstring& groupKey) {
    const NotificationKindRow* group = findTrayGroup(groupKey);
    return group != nullptr && group->trayPolicy == TrayPolicy::HeldUntilCount;
}

}  // namespace velmora
