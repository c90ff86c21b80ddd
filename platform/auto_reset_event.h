// An auto-reset event: one `set` releases exactly one wait, a `set` with no waiter is kept for the
// next wait, and every wait leaves the event unsignalled when it returns.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

class AutoResetEvent {
  public:
    AutoResetEvent() = default;
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    // Signals the event; safe from any thread while others wait.
    void set();

    // Drops a pending signal.
    void reset();

    // Blocks until the event is signalled and consumes the signal.
    void wait();

    // As `wait`, but gives up after `timeout`; false when it gave up.
    bool waitFor(std::chrono::milliseconds timeout);

    // Blocks until some thread is blocked in a wait with no signal pending, that is, it sleeps
    // until the next `set`, or until `timeout` passes; false when it gave up. Lets a test host
    // that feeds a waiting thread tell that the thread has handled all it was given.
    bool waitForIdleWaiter(std::chrono::milliseconds timeout);

  private:
    std::mutex mutex_;
    std::condition_variable signalledChanged_;
    // Guarded by mutex_. Consumed under the same lock that ends a wait, so a signal that arrives
    // after a wait has returned is never lost.
    bool signalled_ = false;
    // Guarded by mutex_: the threads inside a wait. Announced by waitersChanged_ as one blocks.
    int waiters_ = 0;
    std::condition_variable waitersChanged_;
};

}  // namespace platform
