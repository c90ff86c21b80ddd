/*
 * Checks the lookups that sort notifications by type and sub-type text: which pairs belong on the
 * timeline, which are update requests, and which names have a table row or a tray group. Two tests
 * run tables of cases through the lookups and then probe the finders directly. The last one pins
 * the constants to literal text, because the others pass the constants themselves and could miss a
 * changed spelling.
 */
#include "notifications/model/notification_kinds.h"

#include <gtest/gtest.h>

#include <string>

#include "notifications/model/notification_kind_table.h"

namespace velmora {
namespace {

// Five of the kinds are exact pairs of type and sub-type. The sixth is the custom type, which
// counts with whatever sub-type comes along, even an empty one. A known sub-type under another
// type's name does not count, and letter case matters.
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

// A row matches only a text that is the whole of its name: not one of its prefixes, not the name
// with more after it, not the name followed by a NUL inside the text.
TEST(NotificationKinds, RowsMatchWholeNamesOnly) {
    const std::wstring apps = kAppsNotificationType;
    const std::wstring install = kAppInstallSubType;
    // The NUL is built with a count of one, since appending the literal L"\0" would stop at its
    // terminator and add nothing. The result is 19 characters long where the name has 18.
    const std::wstring withNul = apps + std::wstring(1, L'\0');
    struct Case {
        std::wstring type;
        std::wstring subType;
        bool timeline;
        bool updateRequest;
    };
    const Case cases[] = {
        {apps, install, true, false},
        {apps, kUpdatesAvailableSubType, false, true},
        {apps.substr(0, apps.size() - 1), install, false, false},
        {apps + L"S", install, false, false},
        {withNul, install, false, false},
        {apps, install.substr(0, install.size() - 1), false, false},
        {apps, install + L"S", false, false},
        {apps, install + std::wstring(1, L'\0'), false, false},
        {L"", install, false, false},
        {apps, L"", false, false},
    };
    for (const Case& c : cases) {
        // The sizes are part of the trace because a trailing NUL is hard to see in printed text:
        // 19 against 18 tells the two cases apart.
        SCOPED_TRACE(testing::Message() << c.type.size() << L" " << c.type << L" / "
                                        << c.subType.size() << L" " << c.subType);
        EXPECT_EQ(isTimelineNotificationKind(c.type, c.subType), c.timeline);
        EXPECT_EQ(isUpdateRequestNotificationKind(c.type, c.subType), c.updateRequest);
    }
    EXPECT_NE(findNotificationType(apps), nullptr);
    EXPECT_EQ(findNotificationType(withNul), nullptr);
    // Dropping the first character leaves "PPS_NOTIFICATIONS", so a match on the end of a name
    // must fail too.
    EXPECT_EQ(findNotificationType(apps.substr(1)), nullptr);
    EXPECT_TRUE(isTrayHeldForGrouping(kUpdatesAvailableSubType));
    EXPECT_FALSE(isTrayHeldForGrouping(std::wstring(kUpdatesAvailableSubType) + L"S"));
    // A pointer with a count takes the first five characters, here "UPDAT", so this is the prefix
    // case for the tray lookup.
    EXPECT_FALSE(isTrayHeldForGrouping(std::wstring(kUpdatesAvailableSubType, 5)));
    EXPECT_EQ(findTrayGroup(L""), nullptr);
}

// EXPECT_STREQ compares the characters, not the pointers. The custom type is the one name in lower
// case with dots.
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
