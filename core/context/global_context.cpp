#include "core/context/global_context.h"

#include "core/clients/notification_setting_keys.h"
#include "core/logging/applet_log.h"
#include "core/messaging/home_app_bl_message_processor.h"
#include "core/worker/worker_gate.h"
#include "platform/file_system.h"
#include "utilities/files/file_utils.h"
#include "utilities/logging/download_logger.h"

namespace velmora {
namespace {

constexpr const wchar_t* kMessageQueueLockId =
    L"TQDX.VELMORA.BL.GlobalContext.MessageQueue.LOCK.ID";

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
      notificationHost(*this, processor),
      messageQueue(kMessageQueueLockId, &wakeUpEvent),
      worker({.alive = alive,
              .messageQueue = messageQueue,
              .wakeUpEvent = wakeUpEvent,
              .notificationsManager = notificationsManager,
              .localizedTexts = localizedTexts,
              .trayGrouping = trayGrouping,
              .showTrayNotification =
                  [this](TrayNotificationData& data) { showTrayNotification(data); }}),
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
    // Always true.
    static_cast<void>(stopAndReset());
    worker.finishPendingStop();
    return !worker.detachAtExit();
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
    // On the worker thread the stop never waits for itself.
    const bool ended = !onWorker && worker.endForStop();
    // Lock-guarded and referenced by nothing the worker keeps: reset now even when it still runs,
    // so that nothing the next session receives is cleared later.
    trayGrouping.reset();
    messageQueue.clear();
    if (jobsManager) {
        // Always true.
        static_cast<void>(jobsManager->stopAll());
        jobsManager.reset();
    }
    if (ended) {
        // The worker may hold raw pointers into the stores: only once it has ended.
        static_cast<void>(notificationsManager.clear(true));
    }
    worker.recordStop(ended);
    quickStart.reset();
    if (kelvo::g_downloadHandle != nullptr) {
        kelvo::shutdownDownloadLogging(&kelvo::g_downloadHandle);
    }
    alive = 1;
    if (!downloadFolder.empty()) {
        if (platform::entryExists(downloadFolder)) {
            static_cast<void>(kelvo::FileUtils::deleteDirectoryTree(downloadFolder));
        }
        downloadFolder.clear();
    }
    return true;
}

std::wstring GlobalContext::showTrayNotification(TrayNotificationData& data) {
    data.receiverId = processor_.getAppletID();
    data.receiverVersion = processor_.getAppletVersion();
    data.receiverInstanceId = processor_.getAppletInstanceID();
    // The one text serves the line and the request. Written into the storage of the last request
    // this thread sent: a request of a few kilobytes is a large block to the allocator, dear to
    // take anew each time. Per thread, as a worker left behind by a stop may still be inside its
    // send while the next one sends; no request is sent from within a send on the same thread.
    thread_local std::wstring requestText;
    requestText = data.toXml(std::move(requestText));
    appletLog(LogLevel::Trace, L"GlobalContext::showTrayNotification : %s", requestText.c_str());
    std::wstring reply;
    trayClient->showTrayNotification(reply, data, requestText);
    return reply;
}

void GlobalContext::sendToNotificationEngine(const std::wstring& payload) {
    std::wstring reply;
    processor_.sendToAppletWithFlag(reply, L"VRPClient_CoreExt", L"1.0", L"tqdx.notifications",
                                    payload);
}

bool GlobalContext::updateGettingStartedState(const std::wstring& name, const std::wstring& value) {
    return quickStart.updateValue(name, value);
}

}  // namespace velmora
