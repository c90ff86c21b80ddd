// A host with one thread of its own, as a desktop application with a single UI thread: a send
// that the module makes from any other thread waits until the host thread is free, that is until
// the host thread calls `serve`, and is only answered then. While the host thread is inside one of
// the module's exports, such a send cannot go through.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "tools/host/host_recorder.h"

namespace velmora::test_support {

class HostThreadSends {
  public:
    // The constructing thread is the host thread. A held send gives up after `holdLimit` (so a
    // broken module fails its test instead of hanging it) and counts as timed out.
    explicit HostThreadSends(std::chrono::milliseconds holdLimit = std::chrono::seconds(60))
        : hostThread_(std::this_thread::get_id()), holdLimit_(holdLimit) {}
    // Lets every waiting send go and waits for them to leave. It must outlive the recorder whose
    // responders it wraps.
    ~HostThreadSends() {
        letAllThrough();
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return waiting_ == 0; });
    }
    HostThreadSends(const HostThreadSends&) = delete;
    HostThreadSends& operator=(const HostThreadSends&) = delete;

    // `answer`, run at once on the host thread and after the host thread's next `serve` on any
    // other.
    host::HostRecorder::Responder heldOffTheHostThread(host::HostRecorder::Responder answer) {
        return [this, answer = std::move(answer)](const host::SentMessage& message) {
            if (std::this_thread::get_id() != hostThread_) {
                waitForHostThread();
            }
            return answer(message);
        };
    }

    // Host thread: lets every send waiting now go through.
    void serve() {
        {
            std::scoped_lock lock(mutex_);
            if (waiting_ == 0) {
                return;
            }
            ++rounds_;
        }
        changed_.notify_all();
    }

    // From now on no send waits, and every waiting one goes through: the host thread is free for
    // good, as it is when the host only waits for the module's threads to end.
    void letAllThrough() {
        {
            std::scoped_lock lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }

    // Host thread: serves until `done` holds or `timeout` passes; returns `done`.
    bool serveUntil(const std::function<bool()>& done,
                    std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            serve();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Blocks until a send from another thread is waiting for the host thread, or `timeout` passes.
    bool waitForHeldSend(std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [this] { return waiting_ > 0; });
    }

    std::size_t heldNow() {
        std::scoped_lock lock(mutex_);
        return waiting_;
    }

    // Sends that gave up waiting: the host thread never became free for them.
    std::size_t timedOut() {
        std::scoped_lock lock(mutex_);
        return timedOut_;
    }

  private:
    void waitForHostThread() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        const std::uint64_t ticket = rounds_;
        if (!changed_.wait_for(lock, holdLimit_, [&] { return open_ || rounds_ != ticket; })) {
            ++timedOut_;
        }
        --waiting_;
        changed_.notify_all();
    }

    const std::thread::id hostThread_;
    const std::chrono::milliseconds holdLimit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_.
    std::size_t waiting_ = 0;
    std::uint64_t rounds_ = 0;
    std::size_t timedOut_ = 0;
    bool open_ = false;
};

}  // namespace velmora::test_support
