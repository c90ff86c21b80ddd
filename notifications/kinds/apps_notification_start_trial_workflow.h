// The user started a trial of an application: the texts name the trial's length in days.
#pragma once

#include <string>

#include "notifications/kinds/apps_notification_base.h"

namespace velmora {

class AppsNotificationStartTrialWorkflow : public AppsNotificationBase {
  public:
    explicit AppsNotificationStartTrialWorkflow(NotificationHost& host);
    ~AppsNotificationStartTrialWorkflow() override;

    [[nodiscard]] bool parseNotification(const NotificationDocument& document) override;
    // Opens the tutorials for the product link; nothing in the applet calls it.
    [[nodiscard]] bool takeActionOnTimelineItem(const std::wstring& actionDocument) override;
    // Whether the product has an information page; opens nothing.
    [[nodiscard]] bool takeActionOnOSTrayItem(const std::wstring& actionDocument) override;
    [[nodiscard]] bool generateNotificationXML() override;
    // Always true.
    [[nodiscard]] bool generateMessage() override;

  private:
    std::wstring launchPath_;
    // XML-escaped.
    std::wstring trialDaysRemaining_;
    std::wstring ProdTutorialURL_;
};

}  // namespace velmora
