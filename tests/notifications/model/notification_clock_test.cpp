/*
 * Checks that the notification clock reads system time cut to whole seconds and that a replacement
 * answers until the next setNotificationClock call. The tests share the installed clock, so each
 * one that swaps it restores the former one.
 */
#include "notifications/model/notification_clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace velmora {
namespace {

std::int64_t systemMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST(NotificationClock, SystemClockCountsWholeSeconds) {
    const std::int64_t before = systemMilliseconds();
    const std::int64_t now = notificationNowMilliseconds();
    const std::int64_t after = systemMilliseconds();
    EXPECT_EQ(now % 1000, 0);
    // Cutting to seconds can put `now` up to 999 below `before`: 5999 reads as 5000.
    EXPECT_GE(now, before - 1000);
    EXPECT_LE(now, after);
}

TEST(NotificationClock, ReplacedClockIsReadUntilPutBack) {
    const NotificationClock previous = setNotificationClock([]() -> std::int64_t { return 42; });
    EXPECT_EQ(notificationNowMilliseconds(), 42);
    const NotificationClock replaced = setNotificationClock(previous);
    EXPECT_EQ(replaced(), 42);
    // 42 is no multiple of 1000, so a whole-second clock can't return it.
    EXPECT_NE(notificationNowMilliseconds(), 42);
}

TEST(NotificationClock, NullPutsTheSystemClockBack) {
    const NotificationClock previous = setNotificationClock([]() -> std::int64_t { return 7; });
    setNotificationClock(nullptr);
    EXPECT_EQ(notificationNowMilliseconds() % 1000, 0);
    EXPECT_GT(notificationNowMilliseconds(), 1600000000000);
    setNotificationClock(previous);
}

}  // namespace
}  // namespace velmora
