#include "platform/auto_reset_event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {
namespace {

using std::chrono::milliseconds;

// Long enough never to expire on a loaded machine; only reached when the code under test is wrong.
constexpr milliseconds kGenerous{10000};

TEST(AutoResetEvent, SetWithoutWaiterIsKeptForNextWait) {
    AutoResetEvent event;
    event.set();
    EXPECT_TRUE(event.waitFor(milliseconds(0)));
}

TEST(AutoResetEvent, TwoSetsReleaseOnlyOneWait) {
    AutoResetEvent event;
    event.set();
    event.set();
    EXPECT_TRUE(event.waitFor(milliseconds(0)));
    EXPECT_FALSE(event.waitFor(milliseconds(0)));
}

TEST(AutoResetEvent, StartsUnsignalledAndTimesOut) {
    AutoResetEvent event;
    EXPECT_FALSE(event.waitFor(milliseconds(10)));
}

TEST(AutoResetEvent, ResetDropsPendingSignal) {
    AutoResetEvent event;
    event.set();
    event.reset();
    EXPECT_FALSE(event.waitFor(milliseconds(0)));
}

TEST(AutoResetEvent, SetReleasesBlockedWaiter) {
    AutoResetEvent event;
    bool released = false;
    std::thread waiter([&] { released = event.waitFor(kGenerous); });
    event.set();
    waiter.join();
    EXPECT_TRUE(released);
    EXPECT_FALSE(event.waitFor(milliseconds(0)));
}

TEST(AutoResetEvent, OneSetReleasesOneOfTwoWaiters) {
    AutoResetEvent event;
    std::mutex mutex;
    std::condition_variable countChanged;
    int released = 0;  // guarded by mutex
    auto waitOnce = [&] {
        event.wait();
        std::scoped_lock lock(mutex);
        ++released;
        countChanged.notify_all();
    };
    std::thread first(waitOnce);
    std::thread second(waitOnce);

    std::unique_lock lock(mutex);
    event.set();
    EXPECT_TRUE(countChanged.wait_for(lock, kGenerous, [&] { return released >= 1; }));
    // The second waiter must stay blocked: give a wrongly released one time to show up.
    EXPECT_FALSE(countChanged.wait_for(lock, milliseconds(100), [&] { return released >= 2; }));
    event.set();
    EXPECT_TRUE(countChanged.wait_for(lock, kGenerous, [&] { return released == 2; }));
    const int count = released;
    lock.unlock();
    // Lets stuck waiters go, so a failure ends the test instead of hanging it.
    for (int i = count; i < 2; ++i) {
        event.set();
    }
    first.join();
    second.join();
}

TEST(AutoResetEvent, IdleWaiterIsOnlyABlockedWaitWithoutPendingSignal) {
    AutoResetEvent event;
    // Nobody waits, with and without a pending signal.
    EXPECT_FALSE(event.waitForIdleWaiter(milliseconds(0)));
    event.set();
    EXPECT_FALSE(event.waitForIdleWaiter(milliseconds(0)));
    event.reset();

    std::thread waiter([&] { event.wait(); });
    EXPECT_TRUE(event.waitForIdleWaiter(kGenerous));
    event.set();
    waiter.join();
    EXPECT_FALSE(event.waitForIdleWaiter(milliseconds(0)));
}

TEST(AutoResetEvent, TimedWaiterCountsAsIdleWhileBlocked) {
    AutoResetEvent event;
    bool released = false;
    std::thread waiter([&] { released = event.waitFor(kGenerous); });
    EXPECT_TRUE(event.waitForIdleWaiter(kGenerous));
    event.set();
    waiter.join();
    EXPECT_TRUE(released);
    EXPECT_FALSE(event.waitForIdleWaiter(milliseconds(0)));
}

}  // namespace
}  // namespace platform
