#include "core/jobs/jobs_manager.h"

#include <mutex>

namespace velmora {
namespace {

constexpr const wchar_t* kLockId = L"TQDX.VELMORA.BL.JobsManager.LOCK.ID";
constexpr const wchar_t* kQueueLockId = L"TQDX.VELMORA.BL.MessageQueue.JobsManager.LOCK.ID";

}  // namespace

JobsManager::JobsManager(const kelvo::KelvoEventPtr* wakeUpEvent)
    : lock(kLockId), jobQueue(kQueueLockId, wakeUpEvent) {
    for (std::int32_t i = 0; i < workerCount; ++i) {
        events.emplace_back(kelvo::CreateEvnt());
    }
    for (std::int32_t i = 0; i < workerCount; ++i) {
        workers.push_back(std::make_unique<WorkerRecord>(WorkerRecord{this, i}));
    }
}

JobsManager::~JobsManager() {
    static_cast<void>(stopAll());
    for (kelvo::KelvoEventPtr& event : events) {
        // Released into DestroyEvent, which also logs an event that was never created.
        kelvo::DestroyEvent(event.release());
    }
    events.clear();
    workers.clear();
}

bool JobsManager::stopAll() {
    {
        std::scoped_lock guard(lock);
        stopRequested = 1;
    }
    signalAll();
    std::scoped_lock guard(lock);
    running = 0;
    for (std::thread& thread : threads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
    threads.clear();
    return true;
}

void JobsManager::signalAll() {
    for (const kelvo::KelvoEventPtr& event : events) {
        // SetEvnt logs the missing event itself.
        kelvo::SetEvnt(event.get());
    }
}

}  // namespace velmora
