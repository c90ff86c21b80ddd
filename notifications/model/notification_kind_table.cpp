/*
 * Holds the constant tables of notification kinds and types and the lookups over them. Each table
 * has a parallel array of names built from it at compile time: a lookup compares against the names
 * and returns the row at the same index. All lookups scan linearly and give null when nothing
 * matches. The rows are constants with static storage, so returned pointers and spans stay valid
 * for the whole run and need neither a lock nor a release.
 */
#include "notifications/model/notification_kind_table.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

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

// The rows' names as views, their lengths counted at compile time: most rows differ from a text
// in length alone, and a comparison with the text's std::wstring would count the name first.
struct RowNames {
    std::wstring_view type;
    // Empty where the row takes every sub-type.
    std::wstring_view subType;
};

// Entry i belongs to row i of kKindRows, and the size is taken from that table, so a new row gets
// its name here by itself. The lookups rely on this shared index.
constexpr auto kKindRowNames = [] {
    std::array<RowNames, std::size(kKindRows)> names{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i].type = kKindRows[i].type;
        // A string view must not be built from a null pointer, so the view of such a row stays
        // empty.
        if (kKindRows[i].subType != nullptr) {
            names[i].subType = kKindRows[i].subType;
        }
    }
    return names;
}();

constexpr auto kTypeRowNames = [] {
    std::array<std::wstring_view, std::size(kTypeRows)> names{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = kTypeRows[i].type;
    }
    return names;
}();

}  // namespace

std::span<const NotificationKindRow> notificationKindRows() {
    return kKindRows;
}

std::span<const NotificationTypeRow> notificationTypeRows() {
    return kTypeRows;
}

// An exact row returns at once, while a row for every sub-type is only remembered until the scan
// ends, so an exact row wins wherever it stands in the table. For example, the custom type with
// sub-type "X" gives the custom row, but the applications type with "LIVE_TYPE" gives null, since
// that type has no row without a sub-type.
const NotificationKindRow* findNotificationKind(const std::wstring& type,
                                                const std::wstring& subType) {
    const NotificationKindRow* anySubType = nullptr;
    for (std::size_t i = 0; i < kKindRowNames.size(); ++i) {
        if (type != kKindRowNames[i].type) {
            continue;
        }
        // Asks the row, not its view: an empty view cannot tell a null sub-type from an empty one.
        if (kKindRows[i].subType == nullptr) {
            anySubType = &kKindRows[i];
        } else if (subType == kKindRowNames[i].subType) {
            return &kKindRows[i];
        }
    }
    return anySubType;
}

// A row here does not imply a kind: the files type is found, though findNotificationKind gives
// null for it.
const NotificationTypeRow* findNotificationType(const std::wstring& type) {
    for (std::size_t i = 0; i < kTypeRowNames.size(); ++i) {
        if (type == kTypeRowNames[i]) {
            return &kTypeRows[i];
        }
    }
    return nullptr;
}

// Compares the sub-type alone, whatever the type, and the first match wins. Sub-types must
// therefore stay unique across the table, as they are now.
const NotificationKindRow* findTrayGroup(const std::wstring& groupKey) {
    for (std::size_t i = 0; i < kKindRowNames.size(); ++i) {
        // Without the null check an empty `groupKey` would equal the custom row's empty view and
        // return that row.
        if (kKindRows[i].subType != nullptr && groupKey == kKindRowNames[i].subType) {
            return &kKindRows[i];
        }
    }
    return nullptr;
}

// "UPDATES_AVAILABLE_NOTIFICATIONS" reaches a HeldUntilCount row and gives true; "LIVE_TYPE"
// reaches a Declined row and gives false, as does a key without a row.
bool isTrayHeldForGrouping(const std::wstring& groupKey) {
    const NotificationKindRow* group = findTrayGroup(groupKey);
    return group != nullptr && group->trayPolicy == TrayPolicy::HeldUntilCount;
}

}  // namespace velmora
