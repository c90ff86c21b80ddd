#include "utilities/threading/events.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/utilities/log_capture.h"

namespace kelvo {
namespace {

using std::chrono::milliseconds;
using test_support::CapturedLine;

// Long enough never to expire on a loaded machine; only reached when the code under test is wrong.
constexpr milliseconds kGenerous{10000};
// How long a wait that must stay blocked is watched.
constexpr milliseconds kBlockedWindow{100};

// One `WaitforEvent` on its own thread, observed with bounded waits. A waiter still blocked at the
// end is released by signalling, so a failing test ends instead of hanging.
class Waiter {
  public:
    explicit Waiter(KELVO_Event_t* event) : event_(event), thread_([this] { run(); }) {}
    ~Waiter() {
        std::unique_lock lock(mutex_);
        while (!finished_) {
            SetEvnt(event_);
            finishedChanged_.wait_for(lock, milliseconds(10));
        }
        lock.unlock();
        thread_.join();
    }

    bool finishesWithin(milliseconds limit) {
        std::unique_lock lock(mutex_);
        return finishedChanged_.wait_for(lock, limit, [this] { return finished_; });
    }

    int result() {
        std::scoped_lock lock(mutex_);
        return result_;
    }

  private:
    void run() {
        const int result = WaitforEvent(event_);
        std::scoped_lock lock(mutex_);
        result_ = result;
        finished_ = true;
        finishedChanged_.notify_all();
    }

    KELVO_Event_t* event_;
    std::mutex mutex_;
    std::condition_variable finishedChanged_;
    bool finished_ = false;  // guarded by mutex_
    int result_ = -100;      // guarded by mutex_
    std::thread thread_;
};

class EventsTest : public test_support::LogCaptureTest {
  protected:
    void SetUp() override {
        test_support::LogCaptureTest::SetUp();
        event_.reset(CreateEvnt());
        ASSERT_NE(event_, nullptr);
    }
    KELVO_Event_t* event() { return event_.get(); }
    // Whether a signal is pending, checked without blocking (and consuming it).
    bool signalled() { return event_->handle->waitFor(milliseconds(0)); }

    KelvoEventPtr event_;
};

TEST_F(EventsTest, NewEventIsUnsignalled) {
    EXPECT_FALSE(signalled());
    EXPECT_TRUE(lines().empty());
}

TEST_F(EventsTest, SetBeforeWaitIsKept) {
    SetEvnt(event());
    Waiter waiter(event());
    ASSERT_TRUE(waiter.finishesWithin(kGenerous));
    EXPECT_EQ(waiter.result(), 0);
}

TEST_F(EventsTest, SetReleasesWaitingThread) {
    Waiter waiter(event());
    SetEvnt(event());
    ASSERT_TRUE(waiter.finishesWithin(kGenerous));
    EXPECT_EQ(waiter.result(), 0);
    EXPECT_FALSE(signalled());
}

TEST_F(EventsTest, TwoSetsBeforeWaitReleaseOnlyOneWait) {
    SetEvnt(event());
    SetEvnt(event());
    {
        Waiter first(event());
        ASSERT_TRUE(first.finishesWithin(kGenerous));
        EXPECT_EQ(first.result(), 0);
    }
    Waiter second(event());
    EXPECT_FALSE(second.finishesWithin(kBlockedWindow));
    SetEvnt(event());
    ASSERT_TRUE(second.finishesWithin(kGenerous));
    EXPECT_EQ(second.result(), 0);
}

TEST_F(EventsTest, WaitAfterWaitDoesNotPass) {
    SetEvnt(event());
    EXPECT_EQ(WaitforEvent(event()), 0);
    EXPECT_FALSE(signalled());
    Waiter next(event());
    EXPECT_FALSE(next.finishesWithin(kBlockedWindow));
}

// A consumer that re-checks its queue after every wake-up never misses an item, however the
// producer's signals fall relative to its waits.
TEST_F(EventsTest, ConsumerRecheckingItsQueueSeesEveryItem) {
    constexpr int kItems = 2000;
    std::mutex queueMutex;
    std::deque<int> queue;  // guarded by queueMutex
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool done = false;  // guarded by doneMutex
    int received = 0;   // consumer thread only until done

    std::thread consumer([&] {
        while (received < kItems) {
            std::deque<int> taken;
            {
                std::scoped_lock lock(queueMutex);
                taken.swap(queue);
            }
            if (taken.empty()) {
                WaitforEvent(event());
            }
            received += static_cast<int>(taken.size());
        }
        std::scoped_lock lock(doneMutex);
        done = true;
        doneChanged.notify_all();
    });
    for (int i = 0; i < kItems; ++i) {
        {
            std::scoped_lock lock(queueMutex);
            queue.push_back(i);
        }
        SetEvnt(event());
    }
    std::unique_lock lock(doneMutex);
    const bool finished = doneChanged.wait_for(lock, kGenerous, [&] { return done; });
    lock.unlock();
    EXPECT_TRUE(finished) << "a wake-up was lost";
    while (!finished) {
        // Unblocks a consumer that missed a signal, so the failure ends the test.
        SetEvnt(event());
        std::scoped_lock doneLock(doneMutex);
        if (done) {
            break;
        }
    }
    consumer.join();
    EXPECT_EQ(received, kItems);
}

TEST_F(EventsTest, NullEventIsReportedByEveryOperation) {
    SetEvnt(nullptr);
    EXPECT_EQ(WaitforEvent(nullptr), 2);
    EXPECT_EQ(DestroyEvent(nullptr), -1);
    EXPECT_EQ(createEventInternal(nullptr), -1);
    const std::vector<CapturedLine> expected = {
        {50, L"KelvoEvents", L"NULL KELVO_Event_t object passed in SetEvnt "},
        {50, L"KelvoEvents", L"NULL KELVO_Event_t object passed in WaitforEvent "},
        {50, L"KelvoEvents", L"NULL KELVO_Event_t object passed in DestroyEvent "},
        {50, L"KelvoEventsIntl", L"Failed to create Event"},
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(EventsTest, InternalCreationFillsRecord) {
    KELVO_Event_t record;
    EXPECT_EQ(createEventInternal(&record), 0);
    ASSERT_NE(record.handle, nullptr);
    EXPECT_FALSE(record.handle->waitFor(milliseconds(0)));
}

TEST_F(EventsTest, DestroyingValidEventSucceeds) {
    EXPECT_EQ(DestroyEvent(event_.release()), 0);
    EXPECT_TRUE(lines().empty());
}

}  // namespace
}  // namespace kelvo
