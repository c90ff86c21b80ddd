#include "core/worker/worker_thread.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/boundary/module_call.h"
#include "core/logging/applet_log.h"
#include "core/worker/batch_vector.h"
#include "core/worker/worker_gate.h"
#include "notifications/model/notification_base.h"
#include "notifications/model/notification_document.h"
#include "notifications/model/notification_kind_table.h"
#include "notifications/notifications_manager.h"
#include "platform/utf8_codec.h"
#include "utilities/strings/string_utils.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

using kelvo::IXMLDOMElementPtr;
using kelvo::XMLParser;

constexpr auto kBacklogPause = std::chrono::milliseconds(50);
constexpr auto kWorkerStopWait = std::chrono::milliseconds(5000);

// Names the cause when that takes no memory the batch may have used up.
void logDroppedBatch(const char* cause) noexcept {
    constexpr const wchar_t* kDropped = L"Notification batch dropped: %s";
    try {
        appletLog(LogLevel::Error, kDropped,
                  cause != nullptr ? platform::utf8ToWide(cause).c_str() : L"unknown error");
    } catch (...) {
        appletLog(LogLevel::Error, kDropped, L"unknown error");
    }
}

}  // namespace

WorkerThread::WorkerThread(Services services)
    : alive(services.alive),
      messageQueue(services.messageQueue),
      wakeUpEvent(services.wakeUpEvent),
      notificationsManager(services.notificationsManager),
      localizedTexts(services.localizedTexts),
      trayGrouping(services.trayGrouping),
      showTrayNotification(std::move(services.showTrayNotification)) {}

bool WorkerThread::start() {
    bool held = false;
    {
        std::scoped_lock lock(workerStateMutex);
        held = stopPending;
    }
    if (held) {
        // While the worker of an earlier stop runs, the start is held: whoever finishes that stop
        // (the ending worker, or the next module call) makes it.
        finishPendingStop();
        std::scoped_lock lock(workerStateMutex);
        if (stopPending) {
            startPending = true;
            return true;
        }
    }
    if (workerThread.joinable()) {
        return true;
    }
    // A stopped worker making a held start logs nothing more: the new worker says it instead.
    const bool announcedByNewWorker = !worker_gate::mayCallHost();
    if (!announcedByNewWorker) {
        appletLog(LogLevel::Debug, L"Starting the worker thread...");
    }
    {
        std::scoped_lock lock(workerStateMutex);
        workerRunning = true;
    }
    try {
        // Captured now: a stop that comes before the thread runs still ends it.
        const std::uint64_t generation = worker_gate::currentGeneration();
        workerThread = std::thread([this, generation, announcedByNewWorker] {
            if (worker_gate::enterWorker(generation)) {
                if (announcedByNewWorker) {
                    appletLog(LogLevel::Debug, L"Starting the worker thread...");
                }
                WorkerThreadProc(this);
                worker_gate::leaveWorker();
            } else {
                markWorkerEnded();
            }
        });
    } catch (const std::exception&) {
        appletLog(LogLevel::Error, L"Failed to start the worker Thread");
        markWorkerEnded();
        return false;
    }
    return true;
}

void WorkerThread::markWorkerEnded() {
    {
        std::scoped_lock lock(workerStateMutex);
        workerRunning = false;
    }
    workerEnded.notify_all();
}

bool WorkerThread::endForStop() {
    std::thread finished;
    {
        std::scoped_lock lock(workerStateMutex);
        finished = std::move(endedWorker);
    }
    if (finished.joinable()) {
        finished.join();
    }
    if (!workerThread.joinable()) {
        return true;
    }
    if (!waitForWorker(kWorkerStopWait)) {
        appletLog(LogLevel::Warn,
                  L"Worker thread still running after 5000 ms; its "
                  L"notifications are cleared once it ends");
        return false;
    }
    {
        // Taken before the join: an ended worker leaves its last step on seeing this.
        std::scoped_lock lock(workerStateMutex);
        stopPending = false;
        startPending = false;
    }
    workerThread.join();
    return true;
}

void WorkerThread::recordStop(bool ended) {
    std::scoped_lock lock(workerStateMutex);
    stopPending = !ended;
    // A start held for an earlier stop belongs to the session this stop ends.
    startPending = false;
}

void WorkerThread::finishPendingStop() {
    if (worker_gate::onWorkerThread()) {
        return;
    }
    bool clearNotifications = false;
    bool startHeld = false;
    std::thread finishedEarlier;
    std::thread ended;
    {
        std::scoped_lock lock(workerStateMutex);
        finishedEarlier = std::move(endedWorker);
        // Never waits: the host may need this thread to let the worker out of its call. A worker
        // that ends later finishes the stop itself, or the next call does.
        if (stopPending || startPending) {
            if (!workerRunning) {
                clearNotifications = stopPending;
                startHeld = startPending;
                stopPending = false;
                startPending = false;
                ended = std::move(workerThread);
            }
        }
    }
    // Bounded: a worker marked ended only returns, or leaves its last step on seeing the flags
    // taken.
    for (std::thread* thread : {&finishedEarlier, &ended}) {
        if (thread->joinable()) {
            thread->join();
        }
    }
    if (clearNotifications) {
        // Always true.
        static_cast<void>(notificationsManager.clear(true));
    }
    if (startHeld) {
        // A start that fails is logged; the session goes on without its worker.
        static_cast<void>(start());
    }
}

void WorkerThread::finishStopOnEndingWorker() {
    constexpr auto kRetryPause = std::chrono::milliseconds(1);
    const auto deadline = std::chrono::steady_clock::now() + kWorkerStopWait;
    for (;;) {
        {
            std::scoped_lock lock(workerStateMutex);
            if (!stopPending) {
                return;
            }
        }
        if (ModuleCall::tryLockWhileNoCallRuns()) {
            break;
        }
        // A module call runs: the host thread finishes the stop at its end or at the next call.
        if (std::chrono::steady_clock::now() >= deadline) {
            return;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
    bool clearNotifications = false;
    bool startHeld = false;
    std::thread finishedEarlier;
    {
        std::scoped_lock lock(workerStateMutex);
        // A worker that finished the stop before this one's: it only has to return.
        finishedEarlier = std::move(endedWorker);
        clearNotifications = stopPending;
        startHeld = startPending;
        stopPending = false;
        startPending = false;
        if (clearNotifications) {
            endedWorker = std::move(workerThread);
        }
    }
    if (finishedEarlier.joinable()) {
        finishedEarlier.join();
    }
    try {
        // No module call runs, so nothing holds the notifications; the gate stays closed, so
        // nothing of this goes to the host.
        if (clearNotifications) {
            // Always true.
            static_cast<void>(notificationsManager.clear(true));
        }
        if (startHeld) {
            // A start that fails is logged; the session goes on without its worker.
            static_cast<void>(start());
        }
    } catch (...) {
        // Out of memory: the next session starts without its worker rather than ending the host.
    }
    ModuleCall::unlock();
}

void WorkerThread::keepModuleMappedWhileWorkerRuns() {
    {
        std::scoped_lock lock(workerStateMutex);
        // Not joined yet: even a worker marked ended may still be on its last instructions.
        if ((!workerThread.joinable() && !endedWorker.joinable()) || modulePinned) {
            return;
        }
        modulePinned = true;
    }
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&WorkerThread::WorkerThreadProc), &info) != 0 &&
        info.dli_fname != nullptr) {
        // The handle is never closed: it is what keeps the code mapped under the thread.
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

bool WorkerThread::detachAtExit() {
    if (!workerThread.joinable()) {
        return false;
    }
    // Never joined, never killed: the host may still return into it.
    keepModuleMappedWhileWorkerRuns();
    workerThread.detach();
    return true;
}

bool WorkerThread::waitForWorker(std::chrono::milliseconds limit) {
    std::unique_lock lock(workerStateMutex);
    return workerEnded.wait_for(lock, limit, [this] { return !workerRunning; });
}

bool WorkerThread::workerMayGoOn() const {
    return alive.load() != 0 && worker_gate::workerMayContinue();
}

int WorkerThread::WorkerThreadProc(WorkerThread* worker) {
    while (worker->workerMayGoOn()) {
        try {
            QueuedBatch batch;
            if (worker->messageQueue.pop(batch) && !worker->processBatch(std::move(batch))) {
                // A batch without notifications: the next cycle starts at once, without a flush.
                continue;
            }
            if (!worker->workerMayGoOn()) {
                break;
            }
            worker->flushTrayGroups();
        } catch (const std::exception& error) {
            // Out of memory in the middle of a batch: drop what is left of it, keep the thread,
            // since an exception leaving it would end the host's process.
            logDroppedBatch(error.what());
        } catch (...) {
            logDroppedBatch(nullptr);
        }
        if (worker->messageQueue.size() != 0) {
            std::this_thread::sleep_for(kBacklogPause);
        } else if (kelvo::WaitforEvent(worker->wakeUpEvent.get()) == 2) {
            appletLog(LogLevel::Warn, L"failure in WaitforEvent");
            // Without a usable event every wait fails at once; pause rather than spin.
            std::this_thread::sleep_for(kBacklogPause);
        }
    }
    worker->markWorkerEnded();
    worker->finishStopOnEndingWorker();
    return 0;
}

bool WorkerThread::processBatch(const std::wstring& batch) {
    XMLParser document;
    if (!document.initWithXMLString(batch)) {
        return true;
    }
    return processLoadedBatch(document, batch);
}

bool WorkerThread::processBatch(QueuedBatch&& batch) {
    // Held here, so that the load goes at the end of the batch as one made here would.
    const std::unique_ptr<XMLParser> document = std::move(batch.loaded);
    if (!document) {
        return processBatch(batch.text);
    }
    return processLoadedBatch(*document, batch.text);
}

bool WorkerThread::processLoadedBatch(XMLParser& document, const std::wstring& text) {
    std::int32_t count = 0;
    const kelvo::IXMLDOMNodeListPtr nodes =
        document.getNodeListForXQuery(L"/notifications/notification", &count);
    if (count == 0) {
        return false;
    }
    // One look at the text proves most batches exact as a whole; the others have each
    // notification proven on its own.
    const NotificationDocument::Exactness exactness =
        XMLParser::everyNodeReadsAsItsXml(text) ? NotificationDocument::Exactness::kProvenForBatch
                                                : NotificationDocument::Exactness::kToCheck;
    // Each notification is read where it lies in the batch from here on. Timestamp texts in text
    // order ("1000" before "999"); equal texts keep their batch order. The timestamps are sorted
    // with the documents' positions, not the documents, which are dear to move; the position
    // breaks ties, so the unstable sort gives the stable order. Each timestamp is looked at where
    // its document holds it: the documents stay in place (the room is reserved) and unedited
    // until the sort is done.
    struct Place {
        const std::wstring* timestamp;
        std::size_t position;
    };
    BatchVector<NotificationDocument> documents;
    BatchVector<Place> places;
    std::vector<NotificationDocument>& notifications = documents.items;
    std::vector<Place>& order = places.items;
    notifications.reserve(static_cast<std::size_t>(count));
    order.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        if (!workerMayGoOn()) {
            return true;
        }
        const IXMLDOMElementPtr element = document.getNodeAtIndexFromNodeList(nodes, i);
        if (!element) {
            continue;
        }
        // Made in its place: a notification without a timestamp is taken out again.
        const NotificationDocument& notification =
            notifications.emplace_back(document, element, exactness, text);
        if (const std::wstring* timestamp =
                notification.namingField(NotificationDocument::NamingField::kTimestamp)) {
            order.push_back({timestamp, notifications.size() - 1});
        } else {
            notifications.pop_back();
        }
    }
    std::sort(order.begin(), order.end(), [](const Place& a, const Place& b) {
        const int compared = a.timestamp->compare(*b.timestamp);
        return compared < 0 || (compared == 0 && a.position < b.position);
    });

    for (const Place& place : order) {
        NotificationDocument& notificationDocument = notifications[place.position];
        // A stop clears whatever the rest of the batch would file; the worker ends here.
        if (!workerMayGoOn()) {
            return true;
        }
        // In the storage the last notification left, as the tray record below.
        thread_local std::wstring id;
        if (!notificationsManager.parseNotification(notificationDocument,
                                                    NotificationsManager::kParseFromWorker, id)) {
            continue;
        }
        if (!workerMayGoOn()) {
            return true;
        }
        // The line keeps the wording the host's log readers know.
        appletLog(LogLevel::Debug, L"GlobalContext::WorkerThreadProc. Notification parsed...%s",
                  notificationDocument.text().c_str());
        std::wstring uiDocument;
        std::int32_t category = 0;
        // Filled anew for each notification in the storage the last one left, so its copies
        // seldom take a block. Per thread, as the tray record below.
        thread_local UiDocumentHeader header;
        if (!notificationsManager.refreshForTray(id, uiDocument, category, header)) {
            continue;
        }
        // The header as the refresh read it, or else from the document's text.
        // Found again after the setting's host request.
        NotificationBase* notification =
            notificationsManager.findToShowInTray(header, uiDocument, id);
        if (notification == nullptr || notification->wasReparsed()) {
            continue;
        }
        // Filled anew for each notification in the storage the last one left: the texts are
        // copied where they were before rather than each into a new block. Per thread, as a
        // worker left behind by a stop may still be inside its send while the next one works.
        // All that is taken from the notification is taken here, before the host calls below,
        // any of which may delete it.
        thread_local TrayNotificationData data;
        data.clear();
        data.message = notification->getTrayMessage();
        data.title = notification->getTrayTitle();
        const std::wstring trayContext = notification->getTrayContext();
        data.setTrayContext(id, trayContext);
        const bool activityRequired = notification->showsWhenMachineActive();
        std::wstring groupText;
        std::wstring groupTitle;
        thread_local std::wstring groupKey;
        // The texts stay empty for a notification that is not grouped. The last use of
        // `notification`.
        static_cast<void>(notificationsManager.getGroupedTrayNotificationText(
            notification, groupText, groupTitle, groupKey));

        if (category == NotificationsManager::kUpdateCategory) {
            data.onActionMessage = L"updateRequestViewOSTrayAction";
            appletLog(LogLevel::Debug,
                      L"Sending Tray Notification to Container for Update and requests....");
        } else {
            data.onActionMessage = L"timelineViewOSTrayAction";
            appletLog(LogLevel::Debug, L"Sending Tray Notification to Container for timeline....");
        }

        // Its text is not read again: its storage serves the next notification's.
        notificationDocument.releaseText();
        if (isTrayHeldForGrouping(groupKey)) {
            trayGrouping.hold(trayContext, TrayNotificationRecord{1, std::move(data)});
            continue;
        }
        data.activityRequired = activityRequired;
        // The id is not read again for this notification.
        data.notificationID = id;
        showTrayNotification(data);
    }
    return true;
}

void WorkerThread::flushTrayGroups() {
    std::optional<TrayGrouping::Group> group = trayGrouping.takeCompleteGroup();
    if (!group) {
        return;
    }
    if (group->count > 1) {
        std::wstring message = localizedTexts.get(VelmoraText::APP_UPDATES_AVAILABLE_MULTIPLE);
        // A text without the placeholder stays as it is.
        static_cast<void>(
            kelvo::StringUtils::replaceFirst(message, L"{0}", std::to_wstring(group->count)));
        group->first.data.message = std::move(message);
        group->first.data.title.clear();
    }
    showTrayNotification(group->first.data);
}

}  // namespace velmora
