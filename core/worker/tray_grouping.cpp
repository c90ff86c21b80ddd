#include "core/worker/tray_grouping.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace velmora {

TrayGrouping::Counts TrayGrouping::counts() {
    std::scoped_lock lock(trayStateLock);
    return {expectedTrayCount, updatesCount, newAppsCount};
}

void TrayGrouping::recordRequestedCount(Kind kind, std::int32_t count) {
    std::scoped_lock lock(trayStateLock);
    (kind == Kind::Updates ? updatesCount : newAppsCount) = count;
    // Each count saturates when read; so does their sum, which a host can push past 32 bits.
    const std::int64_t sum = std::int64_t{updatesCount} + std::int64_t{newAppsCount};
    expectedTrayCount = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void TrayGrouping::lowerExpectedCount(Kind kind) {
    std::scoped_lock lock(trayStateLock);
    // Wrapping, as a count read from the host may already stand at the lowest value.
    const auto lower = [](std::int32_t& value) {
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) - 1u);
    };
    lower(expectedTrayCount);
    lower(kind == Kind::Updates ? updatesCount : newAppsCount);
}

void TrayGrouping::hold(const std::wstring& trayContext, TrayNotificationRecord record) {
    std::scoped_lock lock(trayStateLock);
    trayGroups.try_emplace(trayContext, std::move(record));
}

std::size_t TrayGrouping::heldCount() {
    std::scoped_lock lock(trayStateLock);
    return trayGroups.size();
}

std::optional<TrayGrouping::Group> TrayGrouping::takeCompleteGroup() {
    std::scoped_lock lock(trayStateLock);
    if (expectedTrayCount <= 0 || trayGroups.size() < static_cast<std::size_t>(expectedTrayCount)) {
        return std::nullopt;
    }
    Group group{std::move(trayGroups.begin()->second), trayGroups.size()};
    trayGroups.clear();
    expectedTrayCount = 0;
    return group;
}

void TrayGrouping::reset() {
    std::scoped_lock lock(trayStateLock);
    expectedTrayCount = 0;
    updatesCount = 0;
    newAppsCount = 0;
    trayGroups.clear();
}

}  // namespace velmora
