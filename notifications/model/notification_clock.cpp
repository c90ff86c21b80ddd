/*
 * Holds one shared clock function pointer in an atomic, so a reader on one thread can call it
 * while another swaps it.
 */
#include "notifications/model/notification_clock.h"

#include <atomic>
#include <chrono>

namespace velmora {
namespace {

std::int64_t systemNowMilliseconds() {
    // The cast drops the fraction: 1999 ms becomes 1 s, returned as 1000.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return static_cast<std::int64_t>(seconds.count()) * 1000;
}

// Read by the worker's parses and the host thread's refreshes.
std::atomic<NotificationClock> currentClock{&systemNowMilliseconds};

}  // namespace

std::int64_t notificationNowMilliseconds() {
    return currentClock.load()();
}

NotificationClock setNotificationClock(NotificationClock clock) {
    // Null is never stored, so readers can call the pointer unchecked.
    return currentClock.exchange(clock != nullptr ? clock : &systemNowMilliseconds);
}

}  // namespace velmora
