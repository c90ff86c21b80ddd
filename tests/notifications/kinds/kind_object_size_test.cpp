// Every notification a store files is one heap block of its kind's size. glibc's per-thread cache
// hands out blocks of up to 1032 bytes at once; a larger request walks the heap's bins, which
// after the many small frees of a parse costs more than a thousand instructions. The kinds that
// come in numbers stay within the cache; a member that pushes one past it shows here.
#include <gtest/gtest.h>

#include <cstddef>

#include "notifications/kinds/addons_notification_status.h"
#include "notifications/kinds/apps_notification_installed.h"
#include "notifications/kinds/apps_notification_new_app_available.h"
#include "notifications/kinds/apps_notification_start_trial_workflow.h"
#include "notifications/kinds/apps_notification_updated.h"
#include "notifications/kinds/apps_notification_updates_available.h"
#include "notifications/kinds/fonts_notification_live_type.h"

namespace velmora {
namespace {

constexpr std::size_t kLargestCachedBlock = 1032;

TEST(KindObjectSize, KindsFiledInNumbersFitTheAllocatorsCachedBlocks) {
    struct Case {
        const char* kind;
        std::size_t size;
    };
    // The custom kind, with its JSON document, is larger and comes rarely.
    const Case cases[] = {
        {"AppsNotificationInstalled", sizeof(AppsNotificationInstalled)},
        {"AppsNotificationUpdated", sizeof(AppsNotificationUpdated)},
        {"AppsNotificationStartTrialWorkflow", sizeof(AppsNotificationStartTrialWorkflow)},
        {"AppsNotificationUpdatesAvailable", sizeof(AppsNotificationUpdatesAvailable)},
        {"AppsNotificationNewAppAvailable", sizeof(AppsNotificationNewAppAvailable)},
        {"AddOnsNotificationStatus", sizeof(AddOnsNotificationStatus)},
        {"FontsNotificationLiveType", sizeof(FontsNotificationLiveType)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_LE(c.size, kLargestCachedBlock);
    }
}

}  // namespace
}  // namespace velmora
