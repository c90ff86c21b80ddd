// The frame of a pool of five job workers: one wake-up event per worker, one job queue and one
// stop flag for all. The applet starts no job thread and queues no job, so the pool stays idle
// from creation to deletion.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/worker/message_queue.h"
#include "utilities/threading/events.h"
#include "utilities/threading/named_lock.h"

namespace velmora {

class JobsManager {
  public:
    // `wakeUpEvent` is the global context's slot of the event every queue signals; the slot
    // outlives the manager.
    explicit JobsManager(const kelvo::KelvoEventPtr* wakeUpEvent);
    // Stops, then releases the events and worker records.
    ~JobsManager();
    JobsManager(const JobsManager&) = delete;
    JobsManager& operator=(const JobsManager&) = delete;

    // Requests the stop, wakes every worker and joins the job threads. Always true.
    [[nodiscard]] bool stopAll();

    // Signals each worker's event; a missing event is logged and skipped.
    void signalAll();

    std::int32_t getWorkerCount() const { return workerCount; }

  private:
    struct WorkerRecord {
        JobsManager* manager;
        std::int32_t index;
    };

    // Guarded by lock.
    std::uint8_t running = 0;
    std::vector<std::thread> threads;
    std::uint8_t stopRequested = 0;
    kelvo::NamedLock lock;

    std::vector<std::unique_ptr<WorkerRecord>> workers;
    MessageQueue jobQueue;
    // An entry is null when its creation failed.
    std::vector<kelvo::KelvoEventPtr> events;
    std::int32_t workerCount = 5;
};

}  // namespace velmora
