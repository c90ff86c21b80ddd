// One call of the host into the module, through one of its three exports.
//
// The rule that keeps the per-user objects valid across host calls: a stop (ShuttingDown, the
// reset and new start of a SignInComplete, the stop of finalize) that arrives inside a module
// call, because the host calls back into the module from inside one of the module's sends, is
// not run there: it is recorded and run once the outermost call has built its answer. So no
// notification, request or store entry that a module call holds (the tray actions of the stores
// and of the notifications manager, the clicks of the kinds) is freed by the host's answer to a
// send, and none of them has to be looked up again after a send. The worker's own state is kept
// by the stop itself: it never clears the notifications while a worker still runs, and on the
// worker thread (a host answering a worker's send with a stop) the stop runs at once, never waits
// for the worker and leaves the notifications to be cleared once the worker has ended.
//
// The three exports take one lock, re-entrant on its own thread: a host that calls them from two
// threads at once (which the boundary forbids) gets one call at a time. The outermost call on the
// host thread first finishes a stop that returned before its worker had ended, when that worker
// has ended since.
#pragma once

#include <functional>

namespace velmora {

class ModuleCall {
  public:
    ModuleCall();
    // The outermost call runs the stops deferred meanwhile, in the order they came.
    ~ModuleCall();
    ModuleCall(const ModuleCall&) = delete;
    ModuleCall& operator=(const ModuleCall&) = delete;

    // Runs `stop` now when no module call is nested in another (also outside any module call),
    // else at the end of the outermost one.
    static void runOrDefer(std::function<void()> stop);

    // For a stopped worker's last step: takes the exports' lock only when no module call runs.
    [[nodiscard]] static bool tryLockWhileNoCallRuns();
    static void unlock();
};

}  // namespace velmora
