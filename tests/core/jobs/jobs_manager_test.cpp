/*
 * Checks that a manager whose threads were never started stops at once and can be destroyed, with
 * the log capture fixture showing that neither leaves a log line.
 */
#include "core/jobs/jobs_manager.h"

#include <gtest/gtest.h>

#include "tests/utilities/log_capture.h"

namespace velmora {
namespace {

using JobsManagerTest = kelvo::test_support::LogCaptureTest;

TEST_F(JobsManagerTest, StopsAtOnceWithoutThreadsAndLogsNothing) {
    const kelvo::KelvoEventPtr wakeUp;
    JobsManager manager(&wakeUp);
    EXPECT_EQ(manager.getWorkerCount(), 5);
    EXPECT_TRUE(manager.stopAll());
    // Stopping again must succeed too.
    EXPECT_TRUE(manager.stopAll());
    EXPECT_TRUE(lines().empty());
}

TEST_F(JobsManagerTest, DestructionStopsAndReleasesQuietly) {
    const kelvo::KelvoEventPtr wakeUp;
    { JobsManager manager(&wakeUp); }
    EXPECT_TRUE(lines().empty());
}

}  // namespace
}  // namespace velmora
