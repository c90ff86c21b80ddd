// The worker thread: the only thread the module creates. It takes the notification batches the
// host delivered, hands their notifications to the notifications manager in timestamp-text order
// and turns the new ones into OS tray notifications, holding updates in the tray grouping until
// they can be sent as one.
//
// Callers and threads:
// - The host thread starts it (the start of loading, through `GlobalContext::startWorkerThread`),
//   runs the stop routine's part of it (`endForStop`, `recordStop`) and, at the start of each
//   outermost module call, `finishPendingStop`.
// - The worker thread runs `WorkerThreadProc`. A host that answers one of the worker's sends with
//   a stop runs the stop routine on the worker thread: nothing here then waits for that worker.
// - Tests and the fuzz targets call `processBatch` and `flushTrayGroups` on their own thread in
//   the worker's place, with no worker running; the benchmark drives the worker itself, through
//   the queue.
//
// Locks: `workerStateMutex` guards the flags and the moves of the thread handles; it is never held
// across a host call, a join or a call into the notifications manager. The queue, the manager and
// the tray grouping carry their own locks; the worker holds none of its own around them.
//
// Stopping: a stop never waits more than 5000 ms for the worker and never waits for itself. A
// worker that has not ended by then is never killed, and nothing it may still use is destroyed
// under it: the notifications are emptied by `finishPendingStop` once it has ended, or by the
// ending worker itself when no module call runs (under the exports' lock, with no host call). A
// start meanwhile is held until then, so no two workers ever run.
//
// Everything the worker reaches is owned by the global context, which outlives every worker (at
// process exit it is kept while a worker lives).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "core/clients/tray_notification_data.h"
#include "core/localization/localized_string_table.h"
#include "core/worker/message_queue.h"
#include "core/worker/tray_grouping.h"
#include "notifications/notifications_manager.h"
#include "utilities/threading/events.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {

class WorkerThread {
  public:
    // What the worker works on; each must outlive the worker and its thread.
    struct Services {
        // The running flag: the worker loops while it is set.
        const std::atomic<std::uint8_t>& alive;
        MessageQueue& messageQueue;
        // The slot of the event the worker sleeps on; read at each wait, may hold null.
        const kelvo::KelvoEventPtr& wakeUpEvent;
        NotificationsManager& notificationsManager;
        // Read-only while a worker runs.
        const LocalizedStringTable& localizedTexts;
        TrayGrouping& trayGrouping;
        // Sends one OS tray notification; the reply is not used.
        std::function<void(TrayNotificationData&)> showTrayNotification;
    };

    explicit WorkerThread(Services services);
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts the worker unless one runs (then true at once). While the worker of an earlier stop
    // still runs, the start is held (true) and made once that one ended. False, logged, when the
    // thread cannot be created. Host thread, or a stopped worker making a held start.
    [[nodiscard]] bool start();

    // The stop routine's wait, once it has cleared `alive` and woken the worker; host thread only.
    // Joins a worker that finished its own stop, then waits up to 5000 ms for the running one.
    // True when no worker runs any longer: the notifications may be emptied now.
    [[nodiscard]] bool endForStop();
    // The stop routine's last step of the worker: whether its notifications are still to be
    // emptied once the worker ends (`ended` false). Drops a start held for an earlier stop.
    void recordStop(bool ended);

    // Host thread: once the worker of an earlier stop has ended, joins it, empties the
    // notifications that stop left and starts the worker a start of loading asked for meanwhile.
    // Never waits for the worker. Does nothing on the worker thread, while that worker still runs
    // or when no stop is left unfinished.
    void finishPendingStop();

    // While a worker thread has not been joined (one stuck in a host call past a stop), keeps this
    // module mapped for good, so that the host's unload cannot take the code from under it.
    void keepModuleMappedWhileWorkerRuns();
    // At process exit, after the last stop: a worker thread still not joined is detached, never
    // joined or killed, with the module kept mapped; true then, and what it reaches must stay.
    // False when no thread is left.
    [[nodiscard]] bool detachAtExit();

    // The worker's loop: one queued batch per cycle, then the flush of the tray grouping. Returns
    // 0 once `alive` is cleared or a stop has begun.
    static int WorkerThreadProc(WorkerThread* worker);

    // One cycle's batch: orders its notifications, parses them and sends or holds their tray
    // notifications. False when the batch held no notification element. Worker thread, or in its
    // place with no worker running.
    [[nodiscard]] bool processBatch(const std::wstring& batch);
    // The same for a queued entry: its load when it holds one, else a load of its text. Gives the
    // same sends and log lines as the text alone.
    [[nodiscard]] bool processBatch(QueuedBatch&& batch);
    // Sends the held update notifications, as one, once as many as expected have arrived.
    void flushTrayGroups();

  private:
    // processBatch over `document`, loaded from `text` and not edited since.
    [[nodiscard]] bool processLoadedBatch(kelvo::XMLParser& document, const std::wstring& text);
    // Waits up to `limit` for the worker to end; true when it has ended.
    [[nodiscard]] bool waitForWorker(std::chrono::milliseconds limit);
    // The stopped worker's last step, once it has ended its work: when no module call runs, it
    // finishes its stop itself (with no host call), so that a held start does not wait for the
    // host's next call.
    void finishStopOnEndingWorker();
    // On the worker: false once a stop has begun, even after `alive` is set again at its end.
    [[nodiscard]] bool workerMayGoOn() const;
    void markWorkerEnded();

    const std::atomic<std::uint8_t>& alive;
    MessageQueue& messageQueue;
    const kelvo::KelvoEventPtr& wakeUpEvent;
    NotificationsManager& notificationsManager;
    const LocalizedStringTable& localizedTexts;
    TrayGrouping& trayGrouping;
    const std::function<void(TrayNotificationData&)> showTrayNotification;

    // The worker thread; joinable while one exists. Moved under workerStateMutex.
    std::thread workerThread;
    // A worker that finished its own stop; joined by the host thread's next stop or call.
    std::thread endedWorker;
    // Lets the stop routine wait for the worker's end with a time limit.
    std::mutex workerStateMutex;
    std::condition_variable workerEnded;
    // Guarded by workerStateMutex.
    bool workerRunning = false;
    // A stop returned before the worker ended: the notifications are still to be emptied.
    bool stopPending = false;
    // A start of loading came while that worker still ran.
    bool startPending = false;
    // The module has been kept mapped for a worker that outlived the stop.
    bool modulePinned = false;
};

}  // namespace velmora
