#include "core/worker/worker_gate.h"

#include <array>
#include <atomic>
#include <mutex>

namespace velmora::worker_gate {
namespace {

// The live workers by thread, each with the generation it runs under. Kept in the module's
// ordinary data, not in thread-local storage: the module must leave nothing per thread behind
// once the host has unloaded it.
struct WorkerSlot {
    std::thread::id thread;
    std::uint64_t generation = 0;
};
constexpr std::size_t kWorkerSlots = 8;

std::atomic<std::uint64_t> g_generation{1};
std::mutex g_workersLock;
// Guarded by g_workersLock; a default thread id marks a free slot.
std::array<WorkerSlot, kWorkerSlots> g_workers;

// The calling thread's generation, 0 when it is no worker.
std::uint64_t generationOfThisThread() {
    const std::thread::id self = std::this_thread::get_id();
    std::scoped_lock lock(g_workersLock);
    for (const WorkerSlot& slot : g_workers) {
        if (slot.thread == self) {
            return slot.generation;
        }
    }
    return 0;
}

}  // namespace

std::uint64_t currentGeneration() {
    return g_generation.load();
}

void closeForRunningWorker() {
    g_generation.fetch_add(1);
}

bool enterWorker(std::uint64_t generation) {
    std::scoped_lock lock(g_workersLock);
    for (WorkerSlot& slot : g_workers) {
        if (slot.thread == std::thread::id()) {
            slot = {std::this_thread::get_id(), generation};
            return true;
        }
    }
    return false;
}

void leaveWorker() {
    const std::thread::id self = std::this_thread::get_id();
    std::scoped_lock lock(g_workersLock);
    for (WorkerSlot& slot : g_workers) {
        if (slot.thread == self) {
            slot = {};
        }
    }
}

bool onWorkerThread() {
    return generationOfThisThread() != 0;
}

bool anyWorkerAlive() {
    std::scoped_lock lock(g_workersLock);
    for (const WorkerSlot& slot : g_workers) {
        if (slot.thread != std::thread::id()) {
            return true;
        }
    }
    return false;
}

bool workerMayContinue() {
    const std::uint64_t generation = generationOfThisThread();
    return generation == 0 || generation == g_generation.load();
}

bool mayCallHost() {
    return workerMayContinue();
}

}  // namespace velmora::worker_gate
