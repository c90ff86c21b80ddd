// An application of the suite was updated: by the user (with or without the new version number),
// by itself, or by the suite's automatic updates. Ordinary updates lead to the applications tab,
// self- and automatic updates to this applet's own tab.
#pragma once

#include <string>

#include "notifications/kinds/apps_notification_base.h"

namespace velmora {

class AppsNotificationUpdated : public AppsNotificationBase {
  public:
    explicit AppsNotificationUpdated(NotificationHost& host);
    ~AppsNotificationUpdated() override;

    [[nodiscard]] bool parseNotification(const NotificationDocument& document) override;
    // Opens the information page and reports the read; nothing in the applet calls it. True.
    [[nodiscard]] bool takeActionOnTimelineItem(const std::wstring& actionDocument) override;
    // The applications tab for an ordinary update, this applet's tab otherwise. True.
    [[nodiscard]] bool takeActionOnOSTrayItem(const std::wstring& actionDocument) override;
    [[nodiscard]] bool generateNotificationXML() override;
    // Always true.
    [[nodiscard]] bool generateMessage() override;

    // XML-escaped; kept from an earlier parse when a later payload lacks it.
    const std::wstring& getUpdateVersion() const { return updateVersion_; }
    // Set on every parse: exactly "true" in the payload, false otherwise.
    [[nodiscard]] bool isAutoUpdate() const { return isAutoUpdate_; }

  private:
    void readUpdatePayload(const kelvo::XMLParser& payload, const NotificationDocument& document);

    std::wstring updateVersion_;
    // As isAutoUpdate.
    bool isSelfUpdate_ = false;
    bool isAutoUpdate_ = false;
};

}  // namespace velmora
