// An application of the suite was installed: the timeline entry may link its tutorials, the tray
// notification says whether it now starts.
#pragma once

#include <string>

#include "notifications/kinds/apps_notification_base.h"

namespace velmora {

class AppsNotificationInstalled : public AppsNotificationBase {
  public:
    explicit AppsNotificationInstalled(NotificationHost& host);
    ~AppsNotificationInstalled() override;

    [[nodiscard]] bool parseNotification(const NotificationDocument& document) override;
    // Opens the tutorials for the tutorial link; nothing in the applet calls it.
    [[nodiscard]] bool takeActionOnTimelineItem(const std::wstring& actionDocument) override;
    // Opens the applications tab. True.
    [[nodiscard]] bool takeActionOnOSTrayItem(const std::wstring& actionDocument) override;
    [[nodiscard]] bool generateNotificationXML() override;
    // Always true.
    [[nodiscard]] bool generateMessage() override;

  private:
    std::wstring launchPath_;
    std::wstring ProdTutorialURL_;
    // Whether the payload's "willLaunch" read "true"; kept by a delivery without the element.
    bool willLaunch_ = false;
};

}  // namespace velmora
