#include "core/worker/worker_gate.h"

#include <mutex>

namespace velmora::worker_gate {
namespace {

// Guards the generation and the count of the worker's host calls together. Constant-initialized,
// so it outlives the global context, whose destruction still stops the worker.
std::mutex g_gateLock;
std::uint64_t g_generation = 1;
int g_workerHostCalls = 0;

// Zero on every thread but a worker; trivially destructible, so it does not pin the module.
thread_local std::uint64_t t_workerGeneration = 0;

}  // namespace

std::uint64_t currentGeneration() {
    std::scoped_lock lock(g_gateLock);
    return g_generation;
}

void closeForRunningWorker() {
    std::scoped_lock lock(g_gateLock);
    ++g_generation;
}

void enterWorker(std::uint64_t generation) {
    t_workerGeneration = generation;
}

bool onWorkerThread() {
    return t_workerGeneration != 0;
}

bool workerMayContinue() {
    if (t_workerGeneration == 0) {
        return true;
    }
    std::scoped_lock lock(g_gateLock);
    return t_workerGeneration == g_generation;
}

bool mayCallHost() {
    return workerMayContinue();
}

bool workerInHostCall() {
    std::scoped_lock lock(g_gateLock);
    return g_workerHostCalls != 0;
}

HostCall::HostCall() {
    if (t_workerGeneration == 0) {
        return;
    }
    std::scoped_lock lock(g_gateLock);
    allowed_ = t_workerGeneration == g_generation;
    if (allowed_) {
        ++g_workerHostCalls;
        counted_ = true;
    }
}

HostCall::~HostCall() {
    if (counted_) {
        std::scoped_lock lock(g_gateLock);
        --g_workerHostCalls;
    }
}

}  // namespace velmora::worker_gate
