#include "core/worker/worker_gate.h"

#include <array>
#include <atomic>
#include <mutex>

namespace velmora::worker_gate {
namespace {

// The live workers by thread, each with the generation it runs under. Kept in the module's
// ordinary data, not in thread-local storage: the module must leave nothing per thread behind
// once the host has unloaded it.
//
// Every log line and every host call asks for the calling thread's slot, so the lookup takes no
// lock: a slot only ever holds the id of the thread that wrote it there (enterWorker and
// leaveWorker run on that thread), so a thread that finds its own id reads what it wrote itself.
// An id comes back only for a thread started after its first owner was joined, and every worker
// is joined, so the clearing of that owner's slot happens before the new thread's first look.
// The writers still take g_workersLock among themselves, to claim a free slot.
struct WorkerSlot {
    // The default id marks a free slot.
    std::atomic<std::thread::id> thread{};
    std::atomic<std::uint64_t> generation{0};
};
static_assert(std::atomic<std::thread::id>::is_always_lock_free);
constexpr std::size_t kWorkerSlots = 8;

std::atomic<std::uint64_t> g_generation{1};
std::mutex g_workersLock;
std::array<WorkerSlot, kWorkerSlots> g_workers;

// The calling thread's generation, 0 when it is no worker.
std::uint64_t generationOfThisThread() {
    const std::thread::id self = std::this_thread::get_id();
    for (const WorkerSlot& slot : g_workers) {
        if (slot.thread.load(std::memory_order_relaxed) == self) {
            return slot.generation.load(std::memory_order_relaxed);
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
        if (slot.thread.load() == std::thread::id()) {
            // The generation first: the slot is this thread's once its id is in.
            slot.generation.store(generation);
            slot.thread.store(std::this_thread::get_id());
            return true;
        }
    }
    return false;
}

void leaveWorker() {
    const std::thread::id self = std::this_thread::get_id();
    std::scoped_lock lock(g_workersLock);
    for (WorkerSlot& slot : g_workers) {
        if (slot.thread.load() == self) {
            slot.thread.store(std::thread::id());
            slot.generation.store(0);
        }
    }
}

bool onWorkerThread() {
    return generationOfThisThread() != 0;
}

bool anyWorkerAlive() {
    std::scoped_lock lock(g_workersLock);
    for (const WorkerSlot& slot : g_workers) {
        if (slot.thread.load() != std::thread::id()) {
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
