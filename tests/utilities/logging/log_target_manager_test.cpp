/*
 * Checks how the one process-wide log target manager registers, opens, closes and feeds targets. A
 * test registers recording targets under a name, a Logger built with the same name sends lines
 * through the manager, and the targets' counters and recorded lines show what arrived. The manager
 * and its registrations are shared by the tests, so they use different names and remove what they
 * registered before their stack targets die.
 */
#include "utilities/logging/log_target_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/utilities/logging/recording_target.h"
#include "utilities/logging/logger.h"

namespace kelvo {
namespace {

using testing_support::RecordingTarget;

LogTargetManager& manager() {
    return *LogTargetManager::getInstance();
}

TEST(LogTargetManagerTest, IsOneObject) {
    EXPECT_EQ(LogTargetManager::getInstance(), LogTargetManager::getInstance());
}

// The second add calls open() again but makes no second entry, so a single removal undoes both
// adds: opened 2 and count 1, then closed 1 and count 0.
TEST(LogTargetManagerTest, TargetAddedTwiceIsRegisteredOnceAndOpenedTwice) {
    RecordingTarget target(L"Twice");
    EXPECT_TRUE(manager().addTarget(&target));
    EXPECT_TRUE(manager().addTarget(&target));
    EXPECT_EQ(target.opened, 2);
    EXPECT_EQ(manager().targetCount(L"Twice"), 1u);
    EXPECT_EQ(target.getRegistrationCount(), 1);

    EXPECT_TRUE(manager().removeTarget(&target));
    EXPECT_EQ(target.closed, 1);
    EXPECT_EQ(manager().targetCount(L"Twice"), 0u);
    // Removing what is no longer registered is no success.
    EXPECT_FALSE(manager().removeTarget(&target));
    EXPECT_EQ(target.closed, 1);
}

TEST(LogTargetManagerTest, FailedOpenRegistersNothing) {
    RecordingTarget target(L"Closed", /*opens=*/false);
    EXPECT_FALSE(manager().addTarget(&target));
    EXPECT_EQ(manager().targetCount(L"Closed"), 0u);
    EXPECT_EQ(target.getRegistrationCount(), 0);
}

TEST(LogTargetManagerTest, NullAndUnregisteredTargetsAreRefused) {
    EXPECT_FALSE(manager().addTarget(nullptr));
    EXPECT_FALSE(manager().removeTarget(nullptr));
    RecordingTarget registered(L"Shared");
    // Both targets carry the same name, which shows that removal goes by the object: the stranger
    // is refused and the registered target stays.
    RecordingTarget stranger(L"Shared");
    ASSERT_TRUE(manager().addTarget(&registered));
    EXPECT_FALSE(manager().removeTarget(&stranger));
    EXPECT_EQ(manager().targetCount(L"Shared"), 1u);
    EXPECT_TRUE(manager().removeTarget(&registered));
}

TEST(LogTargetManagerTest, DispatchReachesEveryTargetOfTheNameInOrderLocked) {
    RecordingTarget first(L"Fan");
    RecordingTarget second(L"Fan");
    RecordingTarget other(L"Other");
    ASSERT_TRUE(manager().addTarget(&first));
    ASSERT_TRUE(manager().addTarget(&second));
    ASSERT_TRUE(manager().addTarget(&other));
    // The logger takes its name as narrow text, yet its lines must reach the targets registered
    // under the wide name.
    Logger logger("Fan");
    // Both targets read the same arguments from their start.
    logger.infoW(L"%s=%d", L"count", 7);
    for (const RecordingTarget* target : {&first, &second}) {
        const auto lines = target->recorded();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].message, L"count=7");
        EXPECT_TRUE(lines[0].lock);
    }
    EXPECT_TRUE(other.recorded().empty());
    static_cast<void>(manager().removeTarget(&first));
    static_cast<void>(manager().removeTarget(&second));
    static_cast<void>(manager().removeTarget(&other));
}

// Lines written while targets come and go must neither crash nor reach a removed target.
TEST(LogTargetManagerTest, RegistrationWhileOtherThreadsLog) {
    Logger logger("Busy");
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int i = 0; i < 4; ++i) {
        writers.emplace_back([&] {
            while (!stop) {
                logger.infoW(L"line %d", 1);
            }
        });
    }
    // A target lives for one round only, so removeTarget must not return while a writer can still
    // be inside that target.
    for (int round = 0; round < 200; ++round) {
        RecordingTarget target(L"Busy");
        ASSERT_TRUE(manager().addTarget(&target));
        ASSERT_TRUE(manager().removeTarget(&target));
        // The target goes out of scope here, while the writers keep logging.
    }
    // The writers loop until this is set, so joining them first would wait forever.
    stop = true;
    for (std::thread& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(manager().targetCount(L"Busy"), 0u);
}

}  // namespace
}  // namespace kelvo
