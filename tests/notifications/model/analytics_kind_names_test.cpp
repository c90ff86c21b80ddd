/*
 * Runs a table of type and sub-type pairs through getNotificationKindForType and checks the two
 * names it writes and the flag it returns. The rows pin down that both strings are matched with
 * their case, and that a listed type is reported even when its sub-type is unknown and both names
 * come out empty.
 */
#include "notifications/model/analytics_kind_names.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

TEST(NotificationKindTest, NamesEachReportedKind) {
    struct Case {
        std::wstring type;
        std::wstring subType;
        std::wstring kind;
        std::wstring group;
        bool reported;
    };
    const Case cases[] = {
        {L"APPS_NOTIFICATIONS", L"UPDATES_AVAILABLE_NOTIFICATIONS", L"AppsUpdatesAvailable",
         L"App_Updates", true},
        {L"APPS_NOTIFICATIONS", L"NEWAPP_AVAILABLE_NOTIFICATIONS", L"AppsNewAppAvailable",
         L"App_Updates", true},
        {L"APPS_NOTIFICATIONS", L"APP_INSTALL_NOTIFICATIONS", L"ProductInstallNotification", L"",
         true},
        {L"APPS_NOTIFICATIONS", L"UPDATE_INSTALL_NOTIFICATIONS", L"ProductUpdatedNotification", L"",
         true},
        {L"APPS_NOTIFICATIONS", L"APP_START_TRIAL_NOTIFICATIONS",
         L"ProductTrialStartedNotification", L"", true},
        // An unlisted application sub-type is still reported, without names.
        {L"APPS_NOTIFICATIONS", L"SOMETHING_ELSE", L"", L"", true},
        {L"APPS_NOTIFICATIONS", L"app_install_notifications", L"", L"", true},
        {L"APPS_NOTIFICATIONS", L"", L"", L"", true},
        {L"FONTS_NOTIFICATIONS", L"ANY", L"FontLiveTypeUpdates", L"", true},
        {L"FONTS_NOTIFICATIONS", L"", L"FontLiveTypeUpdates", L"", true},
        {L"ADDON_NOTIFICATIONS", L"ANY", L"AddOnsNotificationStatus", L"", true},
        {L"com.tolvane.tqdx.generic.v1", L"", L"CustomNotifications", L"", true},
        {L"FILES_NOTIFICATIONS", L"ANY", L"", L"", false},
        {L"apps_notifications", L"APP_INSTALL_NOTIFICATIONS", L"", L"", false},
        {L"", L"", L"", L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + L"/" + c.subType);
        // Both outputs start with text that no row expects, so a row with empty names passes only
        // if the call clears what was there. That includes the rows that return false:
        // FILES_NOTIFICATIONS must still leave kind and group empty.
        std::wstring kind = L"stale kind";
        std::wstring group = L"stale group";
        EXPECT_EQ(getNotificationKindForType(kind, group, c.type, c.subType), c.reported);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(group, c.group);
    }
}

}  // namespace
}  // namespace velmora
