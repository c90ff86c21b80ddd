// The applet's side of NotificationHost: what the notifications manager, its stores and the
// notification objects ask of the applet, answered from the global context's texts, flags,
// clients, stores and tray grouping and through the message processor's senders.
//
// The global context holds it and hands it to its notifications manager, which it outlives. It
// keeps no state of its own and takes no lock of its own: each operation runs on the thread and
// under the lock NotificationHost names for it, and takes only the locks of what it calls (the
// tray grouping's, the quick-start store's, the manager's re-entrant one).
#pragma once

#include <cstdint>
#include <string>

#include "notifications/notification_host.h"

namespace velmora {

class GlobalContext;
class HomeAppBLMessageProcessor;

class AppletNotificationHost final : public NotificationHost {
  public:
    // Both must outlive this object; the context holds it.
    AppletNotificationHost(GlobalContext& context, HomeAppBLMessageProcessor& processor);
    AppletNotificationHost(const AppletNotificationHost&) = delete;
    AppletNotificationHost& operator=(const AppletNotificationHost&) = delete;

    const std::wstring& localizedText(VelmoraText text) const override;
    const std::wstring& localizedText(TrayText text) const override;
    kelvo::HostLogCallback logCallback() const override;
    [[nodiscard]] bool pinnedNotificationsEnabled() const override;
    void sendToNotificationEngine(const std::wstring& payload) override;
    void sendToApplet(const std::wstring& targetId, const std::wstring& message,
                      const std::wstring& payload) override;
    void openPanelTab(const std::wstring& tabPayload) override;
    [[nodiscard]] bool openJumpUrl(const JumpURLRequest& request) override;
    [[nodiscard]] bool getProxyCredentials(ProxyCredentials& credentials) override;
    [[nodiscard]] bool openInDefaultBrowser(const std::wstring& url) override;
    void sendAnalyticsEvent(AnalyticsEvent& event) override;
    void markAnalyticsSentByAction() override;
    [[nodiscard]] bool isTrayNotificationEnabled(const std::wstring& type) override;
    [[nodiscard]] bool updateGettingStartedState(const std::wstring& name,
                                                 const std::wstring& value) override;
    void updateDock(const DockData& dock) override;
    void sendHeaderText(const std::wstring& text) override;
    [[nodiscard]] bool isIgnoredUpdate(const std::wstring& updateContext) override;
    std::wstring getIgnoredUpdatesList() override;
    [[nodiscard]] bool getPendingRequestsHeader(std::wstring& text, std::uint32_t& count) override;
    void lowerExpectedTrayCount(TrayCount count) override;
    std::wstring userLocale() override;
    [[nodiscard]] bool isAllowedUrl(const std::wstring& url) const override;

  private:
    GlobalContext& context_;
    HomeAppBLMessageProcessor& processor_;
};

}  // namespace velmora
