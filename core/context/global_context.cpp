#include "core/context/global_context.h"

#include <chrono>

#include "core/clients/notification_setting_keys.h"
#include "core/logging/applet_log.h"
#include "core/messaging/home_app_bl_message_processor.h"
#include "platform/file_system.h"
#include "utilities/files/file_utils.h"
#include "utilities/logging/download_logger.h"

namespace velmora {
namespace {

constexpr const wchar_t* kMessageQueueLockId =
    L"TQDX.VELMORA.BL.GlobalContext.MessageQueue.LOCK.ID";
constexpr auto kWorkerStopWait = std::chrono::milliseconds(5000);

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

GlobalContext* GlobalContext::getInstance() {
    // Constructed after the processor, so destroyed before it at unload.
    static GlobalContext instance(HomeAppBLMessageProcessor::getInstance());
    return &instance;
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
    analytics.loadVersionInfo();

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

    wakeUpEvent = kelvo::CreateEvnt();
    quickStart.getPreferences()->loadLocalConfig();
}

GlobalContext::~GlobalContext() {
    stopAndReset();
    containerClient.reset();
    commandCenterClient.reset();
    trayClient.reset();
    traySettings.reset();
    timelineSettings.reset();
    generalPreferences.reset();
    kelvo::DestroyEvent(wakeUpEvent);
    wakeUpEvent = nullptr;
    quickStart.setPreferences(nullptr);
}

void GlobalContext::initNotificationSettingKeys() {
    velmora::initNotificationSettingKeys();
}

bool GlobalContext::stopAndReset() {
    alive = 0;
    kelvo::SetEvnt(wakeUpEvent);
    if (workerThread.joinable()) {
        waitForWorker();
        workerThread.join();
    }
    {
        std::scoped_lock lock(trayStateLock);
        expectedTrayCount = 0;
        updatesCount = 0;
        newAppsCount = 0;
        trayGroups.clear();
    }
    messageQueue.clear();
    if (jobsManager) {
        jobsManager->stopAll();
        jobsManager.reset();
    }
    notificationsManager.clear(true);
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

void GlobalContext::waitForWorker() {
    std::unique_lock lock(workerStateMutex);
    if (workerEnded.wait_for(lock, kWorkerStopWait, [this] { return !workerRunning; })) {
        return;
    }
    appletLog(LogLevel::Warn,
              L"Worker thread still running after 5000 ms; waiting for it to end before reset");
    workerEnded.wait(lock, [this] { return !workerRunning; });
}

std::wstring GlobalContext::showTrayNotification(TrayNotificationData& data) {
    data.receiverId = processor_.getAppletID();
    data.receiverVersion = processor_.getAppletVersion();
    data.receiverInstanceId = processor_.getAppletInstanceID();
    appletLog(LogLevel::Trace, L"GlobalContext::showTrayNotification : %s", data.toXml().c_str());
    std::wstring reply;
    return trayClient->showTrayNotification(reply, data);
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
