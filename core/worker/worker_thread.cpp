// The worker thread: the only thread the module creates. It takes the notification batches the
// host delivered, hands their notifications to the notifications manager in timestamp-text order
// and turns the new ones into OS tray notifications, holding updates until they can be grouped.
#include <chrono>
#include <exception>
#include <map>
#include <system_error>
#include <thread>

#include "core/context/global_context.h"
#include "core/logging/applet_log.h"
#include "core/worker/worker_gate.h"
#include "notifications/model/notification_base.h"
#include "notifications/model/notification_document.h"
#include "notifications/model/notification_kind_table.h"
#include "notifications/notifications_manager.h"
#include "platform/utf8_codec.h"
#include "utilities/strings/string_utils.h"
#include "utilities/xml/request_document.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

using kelvo::IXMLDOMElementPtr;
using kelvo::XMLParser;

constexpr auto kBacklogPause = std::chrono::milliseconds(50);

// The tray context document: what comes back with a click on the tray notification.
std::wstring trayContextDocument(const std::wstring& notificationId,
                                 const std::wstring& trayContext) {
    // Written as text: it is the same document as one built and serialised.
    kelvo::TextElementWriter xml;
    xml.open(L"data");
    xml.open(L"actionMessage");
    xml.textElement(L"id", notificationId);
    xml.close();
    xml.textElement(L"context", trayContext);
    xml.close();
    return xml.take();
}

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

bool GlobalContext::startWorkerThread() {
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

void GlobalContext::markWorkerEnded() {
    {
        std::scoped_lock lock(workerStateMutex);
        workerRunning = false;
    }
    workerEnded.notify_all();
}

bool GlobalContext::workerMayGoOn() const {
    return isRunning() && worker_gate::workerMayContinue();
}

int GlobalContext::WorkerThreadProc(GlobalContext* context) {
    while (context->workerMayGoOn()) {
        try {
            std::wstring batch;
            if (context->messageQueue.pop(batch) && !context->processBatch(batch)) {
                // A batch without notifications: the next cycle starts at once, without a flush.
                continue;
            }
            if (!context->workerMayGoOn()) {
                break;
            }
            context->flushTrayGroups();
        } catch (const std::exception& error) {
            // Out of memory in the middle of a batch: drop what is left of it, keep the thread,
            // since an exception leaving it would end the host's process.
            logDroppedBatch(error.what());
        } catch (...) {
            logDroppedBatch(nullptr);
        }
        if (context->messageQueue.size() != 0) {
            std::this_thread::sleep_for(kBacklogPause);
        } else if (kelvo::WaitforEvent(context->wakeUpEvent.get()) == 2) {
            appletLog(LogLevel::Warn, L"failure in WaitforEvent");
            // Without a usable event every wait fails at once; pause rather than spin.
            std::this_thread::sleep_for(kBacklogPause);
        }
    }
    context->markWorkerEnded();
    context->finishStopOnEndingWorker();
    return 0;
}

bool GlobalContext::processBatch(const std::wstring& batch) {
    XMLParser document;
    if (!document.initWithXMLString(batch)) {
        return true;
    }
    std::int32_t count = 0;
    const kelvo::IXMLDOMNodeListPtr nodes =
        document.getNodeListForXQuery(L"/notifications/notification", &count);
    if (count == 0) {
        return false;
    }
    // Each notification is read where it lies in the batch from here on. Timestamp texts in text
    // order ("1000" before "999"); equal texts keep their batch order.
    std::multimap<std::wstring, NotificationDocument> ordering;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!workerMayGoOn()) {
            return true;
        }
        const IXMLDOMElementPtr element = document.getNodeAtIndexFromNodeList(nodes, i);
        if (!element) {
            continue;
        }
        NotificationDocument notification(document, element);
        std::wstring timestamp;
        if (notification.field(L"timestamp", timestamp)) {
            ordering.emplace(std::move(timestamp), std::move(notification));
        }
    }

    for (auto& [timestamp, notificationDocument] : ordering) {
        // A stop clears whatever the rest of the batch would file; the worker ends here.
        if (!workerMayGoOn()) {
            return true;
        }
        std::wstring id;
        if (!notificationsManager.parseNotification(notificationDocument,
                                                    NotificationsManager::kParseFromWorker, id)) {
            continue;
        }
        if (!workerMayGoOn()) {
            return true;
        }
        appletLog(LogLevel::Debug, L"GlobalContext::WorkerThreadProc. Notification parsed...%s",
                  notificationDocument.text().c_str());
        std::wstring uiDocument;
        std::int32_t category = 0;
        UiDocumentHeader header;
        if (!notificationsManager.getNotificationXML(id, uiDocument, category, header)) {
            continue;
        }
        // The header as read from the document handed out, or else from its text.
        if (!(header.read ? notificationsManager.shouldShowOSTrayNotificationFromHeader(header)
                          : notificationsManager.shouldShowOSTrayNotificationFromXml(uiDocument))) {
            continue;
        }
        NotificationBase* notification = notificationsManager.getNotification(id);
        if (notification == nullptr || notification->wasReparsed()) {
            continue;
        }
        std::wstring groupText;
        std::wstring groupTitle;
        std::wstring groupKey;
        notificationsManager.getGroupedTrayNotificationText(notification, groupText, groupTitle,
                                                            groupKey);

        TrayNotificationData data;
        data.iconType = 0;
        data.message = notification->getTrayMessage();
        data.title = notification->getTrayTitle();
        const std::wstring trayContext = notification->getTrayContext();
        data.context = trayContextDocument(id, trayContext);
        if (category == NotificationsManager::kUpdateCategory) {
            data.onActionMessage = L"updateRequestViewOSTrayAction";
            appletLog(LogLevel::Debug,
                      L"Sending Tray Notification to Container for Update and requests....");
        } else {
            data.onActionMessage = L"timelineViewOSTrayAction";
            appletLog(LogLevel::Debug, L"Sending Tray Notification to Container for timeline....");
        }

        if (isTrayHeldForGrouping(groupKey)) {
            holdTrayRecord(trayContext, TrayNotificationRecord{1, std::move(data)});
            continue;
        }
        data.activityRequired = notification->showsWhenMachineActive();
        data.notificationID = id;
        showTrayNotification(data);
    }
    return true;
}

void GlobalContext::flushTrayGroups() {
    TrayNotificationRecord first;
    std::size_t grouped = 0;
    if (!takeCompleteTrayGroup(first, grouped)) {
        return;
    }
    if (grouped > 1) {
        std::wstring message = localizedTexts.get(VelmoraText::APP_UPDATES_AVAILABLE_MULTIPLE);
        kelvo::StringUtils::replaceFirst(message, L"{0}", std::to_wstring(grouped));
        first.data.message = std::move(message);
        first.data.title.clear();
    }
    showTrayNotification(first.data);
}

}  // namespace velmora
