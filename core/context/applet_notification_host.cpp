#include "core/context/applet_notification_host.h"

#include "core/boundary/message_reply.h"
#include "core/context/global_context.h"
#include "core/logging/applet_log.h"
#include "core/messaging/home_app_bl_message_processor.h"
#include "core/navigation/web_addresses.h"
#include "utilities/files/file_utils.h"

namespace velmora {

AppletNotificationHost::AppletNotificationHost(GlobalContext& context,
                                               HomeAppBLMessageProcessor& processor)
    : context_(context), processor_(processor) {}

const std::wstring& AppletNotificationHost::localizedText(VelmoraText text) const {
    return context_.localizedTexts.get(text);
}

const std::wstring& AppletNotificationHost::localizedText(TrayText text) const {
    return context_.localizedTexts.get(text);
}

kelvo::HostLogCallback AppletNotificationHost::logCallback() const {
    return appletLogCallback();
}

bool AppletNotificationHost::pinnedNotificationsEnabled() const {
    return context_.pinnedNotificationsFeature.load() != 0;
}

void AppletNotificationHost::sendToNotificationEngine(const std::wstring& payload) {
    context_.sendToNotificationEngine(payload);
}

void AppletNotificationHost::sendToApplet(const std::wstring& targetId, const std::wstring& message,
                                          const std::wstring& payload) {
    std::wstring reply;
    processor_.sendToAppletWithFlag(reply, targetId, L"1.0", message, payload);
}

void AppletNotificationHost::openPanelTab(const std::wstring& tabPayload) {
    MessageReply ignored;
    processor_.openPanelTab(ignored, tabPayload, true);
}

bool AppletNotificationHost::openJumpUrl(const JumpURLRequest& request) {
    return openUDXJumpURL(request);
}

bool AppletNotificationHost::getProxyCredentials(ProxyCredentials& credentials) {
    return context_.containerClient->getProxyCredentials(credentials);
}

bool AppletNotificationHost::openInDefaultBrowser(const std::wstring& url) {
    return kelvo::FileUtils::openURLInDefaultBrowser(url);
}

void AppletNotificationHost::sendAnalyticsEvent(AnalyticsEvent& event) {
    context_.analytics.sendAnalyticsEvent(event);
}

void AppletNotificationHost::markAnalyticsSentByAction() {
    context_.analytics.analyticsSentByAction = true;
}

bool AppletNotificationHost::isTrayNotificationEnabled(const std::wstring& type) {
    return context_.traySettings != nullptr && context_.traySettings->isSettingEnabled(type);
}

bool AppletNotificationHost::updateGettingStartedState(const std::wstring& name,
                                                       const std::wstring& value) {
    return context_.updateGettingStartedState(name, value);
}

void AppletNotificationHost::updateDock(const DockData& dock) {
    // The dock's reply is not read.
    static_cast<void>(context_.containerClient->updateDock(dock));
}

void AppletNotificationHost::sendHeaderText(const std::wstring& text) {
    processor_.sendHeaderText(text);
}

bool AppletNotificationHost::isIgnoredUpdate(const std::wstring& updateContext) {
    return context_.quickStart.snapshot().isIgnoredUpdate(updateContext);
}

std::wstring AppletNotificationHost::getIgnoredUpdatesList() {
    return context_.quickStart.snapshot().getIgnoredUpdatesList();
}

bool AppletNotificationHost::getPendingRequestsHeader(std::wstring& text, std::uint32_t& count) {
    bool allDone = false;
    return context_.notificationsManager.getPendingRequestsHeader(text, count, allDone);
}

void AppletNotificationHost::lowerExpectedTrayCount(TrayCount count) {
    context_.trayGrouping.lowerExpectedCount(count);
}

std::wstring AppletNotificationHost::userLocale() {
    std::wstring locale;
    // Always true.
    static_cast<void>(kelvo::FileUtils::getUserLocale(locale));
    return locale;
}

bool AppletNotificationHost::isAllowedUrl(const std::wstring& url) const {
    return detail::isAllowedByList(url, context_.urlAllowList);
}

}  // namespace velmora
