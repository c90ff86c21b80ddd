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
    signalledChanged_.wait(lock, [this] { return signalled_; });
    signalled_ = false;
}

bool AutoResetEvent::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const bool signalled = signalledChanged_.wait_for(lock, timeout, [this] { return signalled_; });
    signalled_ = false;
    return signalled;
}

}  // namespace platform
