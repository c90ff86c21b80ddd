/*
 * Checks that the lock can be taken again by the thread that holds it, keeps other threads out,
 * and treats its id as a plain label. Ownership is probed from a second thread, since the holder
 * itself would be let in again. The probe's answer is only a snapshot, so the tests ask for it
 * while no other thread competes for the lock.
 */
#include "utilities/threading/named_lock.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

namespace kelvo {
namespace {

// Whether another thread could take the lock right now.
bool freeForOtherThread(NamedLock& lock) {
    // `launch::async` forces a new thread; a deferred task would run inside `get()` on the
    // caller's thread, where a held lock could be taken again.
    return std::async(std::launch::async,
                      [&lock] {
                          const bool taken = lock.try_lock();
                          if (taken) {
                              lock.unlock();
                          }
                          return taken;
                      })
        .get();
}

TEST(NamedLock, KeepsItsId) {
    NamedLock lock(L"TQDX.HOME.BL.MAP.LOCK.ID");
    EXPECT_EQ(lock.id, L"TQDX.HOME.BL.MAP.LOCK.ID");
}

TEST(NamedLock, HoldingThreadMayTakeItAgain) {
    NamedLock lock(L"id");
    std::scoped_lock outer(lock);
    {
        std::scoped_lock inner(lock);
        EXPECT_FALSE(freeForOtherThread(lock));
    }
    // One release of two leaves the lock held.
    EXPECT_FALSE(freeForOtherThread(lock));
}

TEST(NamedLock, FullyReleasedLockIsFreeForOthers) {
    NamedLock lock(L"id");
    lock.lock();
    lock.lock();
    lock.unlock();
    lock.unlock();
    EXPECT_TRUE(freeForOtherThread(lock));
}

TEST(NamedLock, ExcludesOtherThreads) {
    NamedLock lock(L"id");
    constexpr int kRounds = 20000;
    long counter = 0;  // guarded by lock
    auto work = [&] {
        for (int i = 0; i < kRounds; ++i) {
            std::scoped_lock guard(lock);
            std::scoped_lock reentered(lock);
            ++counter;
        }
    };
    std::thread first(work);
    std::thread second(work);
    first.join();
    second.join();
    // Two threads of 20000 rounds must give exactly 40000; increments lost to overlapping holders
    // would leave less.
    EXPECT_EQ(counter, 2L * kRounds);
}

TEST(NamedLock, LocksWithSameIdAreIndependent) {
    NamedLock first(L"TQDX.VELMORA.BL.JobsManager.LOCK.ID");
    NamedLock second(L"TQDX.VELMORA.BL.JobsManager.LOCK.ID");
    std::scoped_lock held(first);
    EXPECT_TRUE(freeForOtherThread(second));
}

TEST(NamedLock, LibraryLockExistsAndIsFree) {
    EXPECT_EQ(g_httpConnectorLock.id, L"TQDX.KELVOUTILS.HTTPCONNECTOR.LOCK.ID");
    EXPECT_TRUE(freeForOtherThread(g_httpConnectorLock));
}

}  // namespace
}  // namespace kelvo
