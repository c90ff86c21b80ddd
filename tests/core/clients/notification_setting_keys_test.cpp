/*
 * Checks that initNotificationSettingKeys fills the tray and timeline maps with one setting key
 * per notification category, and that a repeated call leaves their contents as they were. Both
 * maps are reached through global accessors, so each test calls the init itself and does not
 * depend on which test ran first.
 */
#include "core/clients/notification_setting_keys.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(NotificationSettingKeys, FillsEveryCategoryOfBothMaps) {
    initNotificationSettingKeys();
    // The whole map is compared, so an extra category fails as well as a missing one.
    EXPECT_EQ(traySettingKeys(),
              (NotificationSettingKeys{
                  {L"FILES_NOTIFICATIONS", L"files.general.showTrayNotifications"},
                  {L"FONTS_NOTIFICATIONS", L"fonts.general.showTrayNotifications"},
                  {L"APPS_NOTIFICATIONS", L"apps.general.showTrayNotifications"},
                  {L"ADDON_NOTIFICATIONS", L"addOns.general.showTrayNotifications"},
              }));
    EXPECT_EQ(timelineSettingKeys(),
              (NotificationSettingKeys{
                  {L"FILES_NOTIFICATIONS", L"files.general.showTimelineNotifications"},
                  {L"FONTS_NOTIFICATIONS", L"fonts.general.showTimelineNotifications"},
                  {L"APPS_NOTIFICATIONS", L"apps.general.showTimelineNotifications"},
                  {L"ADDON_NOTIFICATIONS", L"addOns.general.showTimelineNotifications"},
              }));
}

TEST(NotificationSettingKeys, RepeatedFillKeepsTheSameMaps) {
    initNotificationSettingKeys();
    // The address and the copy catch different changes: a map object that was replaced, and
    // entries altered within the same object.
    const NotificationSettingKeys* tray = &traySettingKeys();
    const NotificationSettingKeys trayBefore = traySettingKeys();
    const NotificationSettingKeys timelineBefore = timelineSettingKeys();
    initNotificationSettingKeys();
    EXPECT_EQ(&traySettingKeys(), tray);
    EXPECT_EQ(traySettingKeys(), trayBefore);
    EXPECT_EQ(timelineSettingKeys(), timelineBefore);
}

}  // namespace
}  // namespace velmora
