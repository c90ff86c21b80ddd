#include "notifications/model/notification_kinds.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(NotificationKinds, TimelineHoldsTheSixTimelineKindsOnly) {
    struct Case {
        std::wstring type;
        std::wstring subType;
        bool timeline;
    };
    const Case cases[] = {
        {kAppsNotificationType, kAppInstallSubType, true},
        {kAppsNotificationType, kAppStartTrialSubType, true},
        {kAppsNotificationType, kUpdateInstallSubType, true},
        {kFontsNotificationType, kLiveTypeSubType, true},
        {kAddOnNotificationType, kAddOnStatusSubType, true},
        {kCustomNotificationType, L"anything", true},
        {kCustomNotificationType, L"", true},
        {kAppsNotificationType, kNewAppAvailableSubType, false},
        {kAppsNotificationType, kUpdatesAvailableSubType, false},
        {kFilesNotificationType, L"FILE_SHARED", false},
        {kFilesNotificationType, kAppInstallSubType, false},
        // Pairs mixed across types, case changes and unknown types.
        {kAppsNotificationType, kLiveTypeSubType, false},
        {kFontsNotificationType, kAppInstallSubType, false},
        {kAddOnNotificationType, L"", false},
        {L"apps_notifications", kAppInstallSubType, false},
        {kAppsNotificationType, L"app_install_notifications", false},
        {L"COM.TOLVANE.TQDX.GENERIC.V1", L"x", false},
        {L"", L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + L" / " + c.subType);
        EXPECT_EQ(isTimelineNotificationKind(c.type, c.subType), c.timeline);
    }
}

TEST(NotificationKinds, ConstantsSpellTheKindNames) {
    EXPECT_STREQ(kAppsNotificationType, L"APPS_NOTIFICATIONS");
    EXPECT_STREQ(kFontsNotificationType, L"FONTS_NOTIFICATIONS");
    EXPECT_STREQ(kAddOnNotificationType, L"ADDON_NOTIFICATIONS");
    EXPECT_STREQ(kCustomNotificationType, L"com.tolvane.tqdx.generic.v1");
    EXPECT_STREQ(kFilesNotificationType, L"FILES_NOTIFICATIONS");
    EXPECT_STREQ(kAppInstallSubType, L"APP_INSTALL_NOTIFICATIONS");
    EXPECT_STREQ(kAppStartTrialSubType, L"APP_START_TRIAL_NOTIFICATIONS");
    EXPECT_STREQ(kUpdateInstallSubType, L"UPDATE_INSTALL_NOTIFICATIONS");
    EXPECT_STREQ(kNewAppAvailableSubType, L"NEWAPP_AVAILABLE_NOTIFICATIONS");
    EXPECT_STREQ(kUpdatesAvailableSubType, L"UPDATES_AVAILABLE_NOTIFICATIONS");
    EXPECT_STREQ(kLiveTypeSubType, L"LIVE_TYPE");
    EXPECT_STREQ(kAddOnStatusSubType, L"ADDON_STATUS");
}

}  // namespace
}  // namespace velmora
