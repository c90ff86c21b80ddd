#include "core/context/global_context.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "core/clients/notification_setting_keys.h"
#include "core/logging/applet_log.h"
#include "core/messaging/home_app_bl_message_processor.h"
#include "core/navigation/web_addresses.h"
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

    wakeUpEvent.reset(kelvo::CreateEvnt());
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
    // Released into DestroyEvent, which also logs an event that was never created.
    kelvo::DestroyEvent(wakeUpEvent.release());
    quickStart.setPreferences(nullptr);
}

void GlobalContext::initNotificationSettingKeys() {
    velmora::initNotificationSettingKeys();
}

bool GlobalContext::stopAndReset() {
    alive = 0;
    kelvo::SetEvnt(wakeUpEvent.get());
    if (workerThread.joinable()) {
        waitForWorker();
        workerThread.join();
    }
    resetTrayState();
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
    return g_appletLog;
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
