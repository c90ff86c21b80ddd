#include "core/worker/worker_gate.h"

#include <atomic>

namespace velmora::worker_gate {
namespace {

std::atomic<std::uint64_t> g_generation{1};

// Zero on every thread but a worker; trivially destructible, so it does not pin the module.
thread_local std::uint64_t t_workerGeneration = 0;

}  // namespace

std::uint64_t currentGeneration() {
    return g_generation.load();
}

void closeForRunningWorker() {
    g_generation.fetch_add(1);
}

void enterWorker(std::uint64_t generation) {
    t_workerGeneration = generation;
}

bool onWorkerThread() {
    return t_workerGeneration != 0;
}

bool workerMayContinue() {
    return t_workerGeneration == 0 || t_workerGeneration == g_generation.load();
}

bool mayCallHost() {
    return workerMayContinue();
}

}  // namespace velmora::worker_gate
