#include "platform/auto_reset_event.h"

namespace platform {

void AutoResetEvent::set() {
    std::scoped_lock lock(mutex_);
    signalled_ = true;
    // Notifying under the lock lets the released waiter destroy the event as soon as it returns.
    signalledChanged_.notify_one();
}

void AutoResetEvent::reset() {
    std::scoped_lock lock(mutex_);
    signalled_ = false;
}

void AutoResetEvent::wait() {
    std::unique_lock lock(mutex_);
    ++waiters_;
    waitersChanged_.notify_all();
    signalledChanged_.wait(lock, [this] { return signalled_; });
    --waiters_;
    signalled_ = false;
}

bool AutoResetEvent::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    ++waiters_;
    waitersChanged_.notify_all();
    const bool signalled = signalledChanged_.wait_for(lock, timeout, [this] { return signalled_; });
    --waiters_;
    signalled_ = false;
    return signalled;
}

bool AutoResetEvent::waitForIdleWaiter(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // A waiter is seen only once it has given up the lock inside its wait, so it is blocked.
    return waitersChanged_.wait_for(lock, timeout, [this] { return waiters_ > 0 && !signalled_; });
}

}  // namespace platform
