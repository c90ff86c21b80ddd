// The tray grouping: the update and new-application tray notifications the worker holds until as
// many have arrived as the applications panel announced, and the counts that set that number.
//
// Callers, threads and locks:
// - The host thread's count handlers set the requested counts (`recordRequestedCount`).
// - The worker holds records (`hold`) and takes a complete group (`takeCompleteGroup`).
// - The update kinds' parse lowers the counts (`lowerExpectedCount`): the worker, under the
//   notifications manager's lock.
// - The stop routine resets it (`reset`): the host thread, or the worker when the host stops the
//   module from inside one of the worker's sends.
// Each operation takes `trayStateLock` for its own duration and makes no host call. It is the
// innermost lock: it may be taken under the manager's lock, and no other lock is taken under it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "core/clients/tray_notification_data.h"
#include "notifications/notification_host.h"

namespace velmora {

class TrayGrouping {
  public:
    using Kind = NotificationHost::TrayCount;

    struct Counts {
        std::int32_t expected = 0;
        std::int32_t updates = 0;
        std::int32_t newApps = 0;
    };
    // A complete group: the held record of the smallest tray context and how many were held.
    struct Group {
        TrayNotificationRecord first;
        std::size_t count = 0;
    };

    // The counts as they stand.
    Counts counts();
    // Sets the requested count of one kind; the expected count becomes the sum of both, saturated
    // to 32 bits.
    void recordRequestedCount(Kind kind, std::int32_t count);
    // Lowers the expected count and the count of `kind` by one each, wrapping, without a lower
    // bound: an ignored update never brings its tray notification.
    void lowerExpectedCount(Kind kind);
    // Holds `record` under `trayContext`; a context already held keeps its first record.
    void hold(const std::wstring& trayContext, TrayNotificationRecord record);
    // The number of records held.
    std::size_t heldCount();
    // When at least as many records are held as expected (and more than none are expected): the
    // group, with the held records and the expected count cleared. Empty, nothing changed,
    // otherwise. The two requested counts stay.
    std::optional<Group> takeCompleteGroup();
    // Forgets the held records and zeroes the three counts.
    void reset();

  private:
    std::mutex trayStateLock;
    // Guarded by trayStateLock.
    std::int32_t expectedTrayCount = 0;
    std::int32_t updatesCount = 0;
    std::int32_t newAppsCount = 0;
    std::map<std::wstring, TrayNotificationRecord> trayGroups;
};

}  // namespace velmora
