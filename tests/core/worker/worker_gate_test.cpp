#include "core/worker/worker_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <latch>
#include <thread>
#include <vector>

namespace velmora {
namespace {

// What a thread saw of itself through the gate.
struct SeenByThread {
    bool entered = false;
    bool onWorker = false;
    bool mayContinue = false;
};

SeenByThread look(bool entered) {
    return {entered, worker_gate::onWorkerThread(), worker_gate::workerMayContinue()};
}

// Workers that read their own slot while other threads take and free slots beside them: each
// finds its own generation, a stop closes the workers of the generation it ends and no other
// thread, and a worker that has left is no worker any more.
TEST(WorkerGate, EachWorkerReadsItsOwnSlotWhileOthersComeAndGo) {
    constexpr int kReaders = 3;
    const std::uint64_t before = worker_gate::currentGeneration();
    std::latch entered(kReaders);
    std::latch closed(1);
    std::atomic<bool> churning{true};
    std::vector<SeenByThread> open(kReaders);
    std::vector<SeenByThread> afterStop(kReaders);
    std::vector<SeenByThread> afterLeave(kReaders);
    std::vector<std::thread> readers;
    for (int i = 0; i < kReaders; ++i) {
        readers.emplace_back([&, i] {
            const bool in = worker_gate::enterWorker(before);
            open[i] = look(in);
            entered.count_down();
            closed.wait();
            afterStop[i] = look(in);
            if (in) {
                worker_gate::leaveWorker();
            }
            afterLeave[i] = look(in);
        });
    }
    // Takes and frees a slot over and over, under a generation of its own.
    std::thread churn([&] {
        while (churning.load()) {
            if (worker_gate::enterWorker(before + 1000)) {
                worker_gate::leaveWorker();
            }
        }
    });
    entered.wait();
    EXPECT_TRUE(worker_gate::anyWorkerAlive());
    worker_gate::closeForRunningWorker();
    // Not a worker: the stop does not close this thread.
    EXPECT_FALSE(worker_gate::onWorkerThread());
    EXPECT_TRUE(worker_gate::workerMayContinue());
    EXPECT_TRUE(worker_gate::mayCallHost());
    closed.count_down();
    for (std::thread& reader : readers) {
        reader.join();
    }
    churning = false;
    churn.join();
    for (int i = 0; i < kReaders; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(open[i].entered);
        EXPECT_TRUE(open[i].onWorker);
        EXPECT_TRUE(open[i].mayContinue);
        EXPECT_TRUE(afterStop[i].onWorker);
        EXPECT_FALSE(afterStop[i].mayContinue);
        EXPECT_FALSE(afterLeave[i].onWorker);
        EXPECT_TRUE(afterLeave[i].mayContinue);
    }
    EXPECT_FALSE(worker_gate::anyWorkerAlive());
}

// With every slot taken by workers stuck in their calls, one more is refused and is no worker;
// once one has left, its slot serves the next.
TEST(WorkerGate, RefusesAWorkerBeyondTheSlotsUntilOneLeaves) {
    const std::uint64_t generation = worker_gate::currentGeneration();
    // Each attempt's answer, where it stays while its thread waits.
    struct Attempt {
        std::atomic<int> result{-1};
        std::latch decided{1};
    };
    std::deque<Attempt> attempts;
    std::vector<std::thread> stuck;
    int taken = 0;
    std::latch leave(1);
    // As many workers as are let in, and one more; each stays until `leave`.
    constexpr int kMostTried = 64;
    bool refusedOne = false;
    while (!refusedOne && taken < kMostTried) {
        Attempt& attempt = attempts.emplace_back();
        stuck.emplace_back([&attempt, &leave, generation] {
            const bool in = worker_gate::enterWorker(generation);
            attempt.result = in ? 1 : 0;
            attempt.decided.count_down();
            if (in) {
                leave.wait();
                worker_gate::leaveWorker();
            }
        });
        attempt.decided.wait();
        refusedOne = attempt.result.load() == 0;
        taken += refusedOne ? 0 : 1;
    }
    EXPECT_TRUE(refusedOne) << "no limit on the workers let in";
    EXPECT_GT(taken, 0);
    SeenByThread refused;
    std::thread([&] { refused = look(worker_gate::enterWorker(generation)); }).join();
    EXPECT_FALSE(refused.entered);
    EXPECT_FALSE(refused.onWorker);
    EXPECT_TRUE(refused.mayContinue);

    leave.count_down();
    for (std::thread& thread : stuck) {
        thread.join();
    }
    SeenByThread next;
    std::thread([&] {
        const bool in = worker_gate::enterWorker(generation);
        next = look(in);
        if (in) {
            worker_gate::leaveWorker();
        }
    }).join();
    EXPECT_TRUE(next.entered);
    EXPECT_TRUE(next.onWorker);
    EXPECT_TRUE(next.mayContinue);
    EXPECT_FALSE(worker_gate::anyWorkerAlive());
}

}  // namespace
}  // namespace velmora
