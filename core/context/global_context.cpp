#include "core/context/global_context.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#include "core/boundary/module_call.h"
#include "core/clients/notification_setting_keys.h"
#include "core/logging/applet_log.h"
#include "core/messaging/home_app_bl_message_processor.h"
#include "core/navigation/web_addresses.h"
#include "core/worker/worker_gate.h"
#include "platform/file_system.h"
#include "utilities/files/file_utils.h"
#include "utilities/logging/download_logger.h"

namespace velmora {
namespace {

constexpr const wchar_t* kMessageQueueLockId =
    L"TQDX.VELMORA.BL.GlobalContext.MessageQueue.LOCK.ID";
constexpr auto kWorkerStopWait = std::chrono::milliseconds(5000);

std::atomic<GlobalContext*> g_existingInstance{nullptr};

// Defaults of two addresses that the feature flags overwrite and nothing reads.
constexpr const wchar_t* kDefaultPortalServerUrl = L"https://quendel.tolvane.com";
constexpr const wchar_t* kDefaultStorageServerUrl = L"https://storage.tolvane.com";

ClientIdentity appletIdentity(const ProcessMessageManager& processor, std::wstring targetId,
                              std::wstring nameSpace) {
    ClientIdentity identity;
    identity.senderId = processor.getAppletID();
    identity.senderVersion = processor.getAppletVersion();
    identity.senderInstanceId = processor.getAppletInstanceID();
    identity.targetId = std::move(targetId);
    identity.targetVersion = L"1.0";
    identity.nameSpace = std::move(nameSpace);
    identity.encrypted = false;
    return identity;
}

}  // namespace

// Owns the process-wide object from its first use to process exit. At exit it runs the last
// stop, then deletes the object unless that stop met a worker still inside a host call.
class GlobalContext::ExitOwner {
  public:
    ExitOwner() : context(new GlobalContext(HomeAppBLMessageProcessor::getInstance())) {}
    ~ExitOwner() {
        if (context->stopForExit()) {
            delete context;
        }
    }
    ExitOwner(const ExitOwner&) = delete;
    ExitOwner& operator=(const ExitOwner&) = delete;

    // Owned; a plain pointer, since a worker that outlived the last stop keeps it for good.
    GlobalContext* const context;
};

GlobalContext* GlobalContext::getInstance() {
    // Constructed after the processor, so torn down before it at exit.
    static ExitOwner owner;
    // The start's host requests run after construction: a host that calls the module from inside
    // one of them finds the object built, with whatever the start has read so far, and never
    // waits on its own construction. Only the host thread starts the module (under the exports'
    // lock), so a plain flag tells a re-entered call from the first one.
    static bool started = false;
    if (!started) {
        started = true;
        owner.context->loadStartState();
    }
    return owner.context;
}

GlobalContext* GlobalContext::existingInstance() {
    return g_existingInstance.load();
}

GlobalContext::GlobalContext(HomeAppBLMessageProcessor& processor)
    : localizedTexts(processor),
      analytics(processor),
      portalServerUrl(kDefaultPortalServerUrl),
      storageServerUrl(kDefaultStorageServerUrl),
      messageQueue(kMessageQueueLockId, &wakeUpEvent),
      processor_(processor) {
    initNotificationSettingKeys();
    messageQueue.clear();

    const KeptHostTable* host = processor.getHostInterface();
    if (!quickStart.hasPreferences()) {
        quickStart.setPreferences(std::make_unique<PreferencesClient>(
            host, appletIdentity(processor, L"Z3Prefs_CoreExt", L"com.tolvane.tqdx.home")));
    }
    const ClientIdentity notificationPreferences =
        appletIdentity(processor, L"Z3Prefs_CoreExt", L"com.tolvane.tqd.notifications");
    traySettings = std::make_unique<SettingsHolder>(
        &traySettingKeys(), std::make_unique<PreferencesClient>(host, notificationPreferences));
    timelineSettings = std::make_unique<SettingsHolder>(
        &timelineSettingKeys(), std::make_unique<PreferencesClient>(host, notificationPreferences));
    generalPreferences = std::make_unique<PreferencesClient>(
        host, appletIdentity(processor, L"Z3Prefs_CoreExt", L"com.tolvane.tqd"));

    const ClientIdentity container = appletIdentity(processor, L"Z3Container_BL", L"");
    containerClient = std::make_unique<ContainerClient>(host, container);
    commandCenterClient = std::make_unique<CoreExtensionClient>(host, container);
    trayClient = std::make_unique<CoreExtensionClient>(host, container);

    wakeUpEvent.reset(kelvo::CreateEvnt());
    g_existingInstance = this;
}

void GlobalContext::loadStartState() {
    analytics.loadVersionInfo();
    quickStart.getPreferences()->loadLocalConfig();
}

bool GlobalContext::stopForExit() {
    g_existingInstance = nullptr;
    stopAndReset();
    finishPendingStop();
    if (!workerThread.joinable()) {
        return true;
    }
    // Never joined, never killed: the host may still return into it.
    keepModuleMappedWhileWorkerRuns();
    workerThread.detach();
    return false;
}

GlobalContext::~GlobalContext() {
    containerClient.reset();
    commandCenterClient.reset();
    trayClient.reset();
    traySettings.reset();
    timelineSettings.reset();
    generalPreferences.reset();
    // Released into DestroyEvent, which also logs an event that was never created.
    kelvo::DestroyEvent(wakeUpEvent.release());
    quickStart.setPreferences(nullptr);
}

void GlobalContext::initNotificationSettingKeys() {
    velmora::initNotificationSettingKeys();
}

bool GlobalContext::stopAndReset() {
    const bool onWorker = worker_gate::onWorkerThread();
    if (onWorker) {
        // Logged before the worker's gate closes, from inside the call the worker is in.
        appletLog(LogLevel::Warn,
                  L"Stop requested on the worker thread; its notifications are cleared once it "
                  L"ends");
    }
    worker_gate::closeForRunningWorker();
    alive = 0;
    kelvo::SetEvnt(wakeUpEvent.get());
    if (!onWorker) {
        std::thread finished;
        {
            std::scoped_lock lock(workerStateMutex);
            finished = std::move(endedWorker);
        }
        if (finished.joinable()) {
            finished.join();
        }
    }
    bool ended = !onWorker;
    if (!onWorker && workerThread.joinable()) {
        ended = waitForWorker(kWorkerStopWait);
        if (ended) {
            {
                // Taken before the join: an ended worker leaves its last step on seeing this.
                std::scoped_lock lock(workerStateMutex);
                stopPending = false;
                startPending = false;
            }
            workerThread.join();
        } else {
            appletLog(LogLevel::Warn,
                      L"Worker thread still running after 5000 ms; its "
                      L"notifications are cleared once it ends");
        }
    }
    // Lock-guarded and referenced by nothing the worker keeps: reset now even when it still runs,
    // so that nothing the next session receives is cleared later.
    resetTrayState();
    messageQueue.clear();
    if (jobsManager) {
        jobsManager->stopAll();
        jobsManager.reset();
    }
    if (ended) {
        // The worker may hold raw pointers into the stores: only once it has ended.
        notificationsManager.clear(true);
    }
    {
        std::scoped_lock lock(workerStateMutex);
        stopPending = !ended;
        // A start held for an earlier stop belongs to the session this stop ends.
        startPending = false;
    }
    quickStart.reset();
    if (kelvo::g_downloadHandle != nullptr) {
        kelvo::shutdownDownloadLogging(&kelvo::g_downloadHandle);
    }
    alive = 1;
    if (!downloadFolder.empty()) {
        if (platform::entryExists(downloadFolder)) {
            kelvo::FileUtils::deleteDirectoryTree(downloadFolder);
        }
        downloadFolder.clear();
    }
    return true;
}

bool GlobalContext::waitForWorker(std::chrono::milliseconds limit) {
    std::unique_lock lock(workerStateMutex);
    return workerEnded.wait_for(lock, limit, [this] { return !workerRunning; });
}

void GlobalContext::finishPendingStop() {
    if (worker_gate::onWorkerThread()) {
        return;
    }
    bool clearNotifications = false;
    bool start = false;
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
                start = startPending;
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
        notificationsManager.clear(true);
    }
    if (start) {
        startWorkerThread();
    }
}

void GlobalContext::finishStopOnEndingWorker() {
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
    bool start = false;
    std::thread finishedEarlier;
    {
        std::scoped_lock lock(workerStateMutex);
        // A worker that finished the stop before this one's: it only has to return.
        finishedEarlier = std::move(endedWorker);
        clearNotifications = stopPending;
        start = startPending;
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
            notificationsManager.clear(true);
        }
        if (start) {
            startWorkerThread();
        }
    } catch (...) {
        // Out of memory: the next session starts without its worker rather than ending the host.
    }
    ModuleCall::unlock();
}

void GlobalContext::keepModuleMappedWhileWorkerRuns() {
    {
        std::scoped_lock lock(workerStateMutex);
        // Not joined yet: even a worker marked ended may still be on its last instructions.
        if ((!workerThread.joinable() && !endedWorker.joinable()) || modulePinned) {
            return;
        }
        modulePinned = true;
    }
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&GlobalContext::WorkerThreadProc), &info) != 0 &&
        info.dli_fname != nullptr) {
        // The handle is never closed: it is what keeps the code mapped under the thread.
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

std::wstring GlobalContext::showTrayNotification(TrayNotificationData& data) {
    data.receiverId = processor_.getAppletID();
    data.receiverVersion = processor_.getAppletVersion();
    data.receiverInstanceId = processor_.getAppletInstanceID();
    // The one text serves the line and the request.
    const std::wstring xml = data.toXml();
    appletLog(LogLevel::Trace, L"GlobalContext::showTrayNotification : %s", xml.c_str());
    std::wstring reply;
    return trayClient->showTrayNotification(reply, data, xml);
}

void GlobalContext::sendToNotificationEngine(const std::wstring& payload) {
    std::wstring reply;
    processor_.sendToAppletWithFlag(reply, L"VRPClient_CoreExt", L"1.0", L"tqdx.notifications",
                                    payload);
}

bool GlobalContext::updateGettingStartedState(const std::wstring& name, const std::wstring& value) {
    return quickStart.updateValue(name, value);
}

GlobalContext::TrayCounts GlobalContext::trayCounts() {
    std::scoped_lock lock(trayStateLock);
    return {expectedTrayCount, updatesCount, newAppsCount};
}

void GlobalContext::recordRequestedTrayCount(TrayCount kind, std::int32_t count) {
    std::scoped_lock lock(trayStateLock);
    (kind == TrayCount::Updates ? updatesCount : newAppsCount) = count;
    // Each count saturates when read; so does their sum, which a host can push past 32 bits.
    const std::int64_t sum = std::int64_t{updatesCount} + std::int64_t{newAppsCount};
    expectedTrayCount = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void GlobalContext::lowerExpectedTrayCount(TrayCount kind) {
    std::scoped_lock lock(trayStateLock);
    // Wrapping, as a count read from the host may already stand at the lowest value.
    const auto lower = [](std::int32_t& value) {
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) - 1u);
    };
    lower(expectedTrayCount);
    lower(kind == TrayCount::Updates ? updatesCount : newAppsCount);
}

void GlobalContext::holdTrayRecord(const std::wstring& trayContext, TrayNotificationRecord record) {
    std::scoped_lock lock(trayStateLock);
    trayGroups.try_emplace(trayContext, std::move(record));
}

std::size_t GlobalContext::heldTrayRecordCount() {
    std::scoped_lock lock(trayStateLock);
    return trayGroups.size();
}

bool GlobalContext::takeCompleteTrayGroup(TrayNotificationRecord& first, std::size_t& count) {
    std::scoped_lock lock(trayStateLock);
    if (expectedTrayCount <= 0 || trayGroups.size() < static_cast<std::size_t>(expectedTrayCount)) {
        return false;
    }
    first = std::move(trayGroups.begin()->second);
    count = trayGroups.size();
    trayGroups.clear();
    expectedTrayCount = 0;
    return true;
}

void GlobalContext::resetTrayState() {
    std::scoped_lock lock(trayStateLock);
    expectedTrayCount = 0;
    updatesCount = 0;
    newAppsCount = 0;
    trayGroups.clear();
}

const std::wstring& GlobalContext::localizedText(VelmoraText text) const {
    return localizedTexts.get(text);
}

const std::wstring& GlobalContext::localizedText(TrayText text) const {
    return localizedTexts.get(text);
}

kelvo::HostLogCallback GlobalContext::logCallback() const {
    return appletLogCallback();
}

bool GlobalContext::pinnedNotificationsEnabled() const {
    return pinnedNotificationsFeature.load() != 0;
}

void GlobalContext::sendToApplet(const std::wstring& targetId, const std::wstring& message,
                                 const std::wstring& payload) {
    std::wstring reply;
    processor_.sendToAppletWithFlag(reply, targetId, L"1.0", message, payload);
}

void GlobalContext::openPanelTab(const std::wstring& tabPayload) {
    MessageReply ignored;
    processor_.openPanelTab(ignored, tabPayload, true);
}

bool GlobalContext::openJumpUrl(const JumpURLRequest& request) {
    return openUDXJumpURL(request);
}

bool GlobalContext::getProxyCredentials(ProxyCredentials& credentials) {
    return containerClient->getProxyCredentials(credentials);
}

bool GlobalContext::openInDefaultBrowser(const std::wstring& url) {
    return kelvo::FileUtils::openURLInDefaultBrowser(url);
}

void GlobalContext::sendAnalyticsEvent(AnalyticsEvent& event) {
    analytics.sendAnalyticsEvent(event);
}

void GlobalContext::markAnalyticsSentByAction() {
    analytics.analyticsSentByAction = true;
}

bool GlobalContext::isTrayNotificationEnabled(const std::wstring& type) {
    return traySettings != nullptr && traySettings->isSettingEnabled(type);
}

void GlobalContext::updateDock(const DockData& dock) {
    containerClient->updateDock(dock);
}

void GlobalContext::sendHeaderText(const std::wstring& text) {
    processor_.sendHeaderText(text);
}

bool GlobalContext::isIgnoredUpdate(const std::wstring& updateContext) {
    return quickStart.snapshot().isIgnoredUpdate(updateContext);
}

std::wstring GlobalContext::getIgnoredUpdatesList() {
    return quickStart.snapshot().getIgnoredUpdatesList();
}

bool GlobalContext::getPendingRequestsHeader(std::wstring& text, std::uint32_t& count) {
    bool allDone = false;
    return notificationsManager.getPendingRequestsHeader(text, count, allDone);
}

std::wstring GlobalContext::userLocale() {
    std::wstring locale;
    kelvo::FileUtils::getUserLocale(locale);
    return locale;
}

bool GlobalContext::isAllowedUrl(const std::wstring& url) const {
    return detail::isAllowedByList(url, urlAllowList);
}

}  // namespace velmora
