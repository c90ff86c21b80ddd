// The current time as the notifications read it for their relative time texts: milliseconds
// since 1970-01-01 00:00:00 UTC, at whole-second precision. Tests may put a clock of their own in
// its place.
#pragma once

#include <cstdint>

namespace velmora {

// A source of the current time in milliseconds since 1970-01-01 UTC.
using NotificationClock = std::int64_t (*)();

// The time now by the clock in place: the system clock in whole seconds times 1000 unless one
// was set. Never fails.
std::int64_t notificationNowMilliseconds();

// Puts `clock` in place (null: the system clock) and returns the clock it replaces, so the
// caller can put that back.
NotificationClock setNotificationClock(NotificationClock clock);

}  // namespace velmora
