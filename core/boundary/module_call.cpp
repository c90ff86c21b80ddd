#include "core/boundary/module_call.h"

#include <mutex>
#include <utility>
#include <vector>

#include "core/context/global_context.h"
#include "core/worker/kept_while_workers_live.h"

namespace velmora {
namespace {

std::recursive_mutex g_exportsLock;
// Guarded by g_exportsLock.
int g_depth = 0;

// Guarded by g_exportsLock. Kept past exit like the rest: a host may call the module from inside
// a send of a worker that outlived the last stop.
std::vector<std::function<void()>>& deferredStops() {
    static KeptWhileWorkersLive<std::vector<std::function<void()>>> stops;
    return *stops;
}

}  // namespace

ModuleCall::ModuleCall() {
    g_exportsLock.lock();
    ++g_depth;
    if (g_depth == 1) {
        if (GlobalContext* context = GlobalContext::existingInstance()) {
            try {
                context->worker.finishPendingStop();
            } catch (...) {
                // Tried again at the next call.
            }
        }
    }
}

ModuleCall::~ModuleCall() {
    if (g_depth == 1) {
        // Each stop may defer more (its sends may be answered with another stop).
        std::vector<std::function<void()>>& stops = deferredStops();
        while (!stops.empty()) {
            std::function<void()> stop = std::move(stops.front());
            stops.erase(stops.begin());
            try {
                stop();
            } catch (...) {
                // No exception leaves a module call; the next stop still runs.
            }
        }
    }
    --g_depth;
    g_exportsLock.unlock();
}

void ModuleCall::runOrDefer(std::function<void()> stop) {
    std::scoped_lock lock(g_exportsLock);
    if (g_depth <= 1) {
        stop();
        return;
    }
    deferredStops().push_back(std::move(stop));
}

bool ModuleCall::tryLockWhileNoCallRuns() {
    return g_exportsLock.try_lock();
}

void ModuleCall::unlock() {
    g_exportsLock.unlock();
}

}  // namespace velmora
