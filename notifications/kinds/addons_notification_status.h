// An add-on was installed, updated or removed, or one of these failed. Successes are shown in the
// timeline and as a tray notification; failures only as a tray notification, which leads to the
// error page or the add-on's page.
#pragma once

#include <string>

#include "notifications/kinds/addons_notification_base.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {

class AddOnsNotificationStatus : public AddOnsNotificationBase {
  public:
    explicit AddOnsNotificationStatus(NotificationHost& host);
    ~AddOnsNotificationStatus() override;

    // The add-on fields (name, version and icon id then XML-escaped), the outcome and its error
    // details, then the UI document. False, logged, when a field the outcome needs is missing or
    // empty, or when the status or error type is not one the messages know.
    [[nodiscard]] bool parseNotification(const NotificationDocument& document) override;
    // For the item "0" of `actionDocument`, opens the add-on's page and reports it; nothing in the
    // applet calls it. False when the document or its item index is missing.
    [[nodiscard]] bool takeActionOnTimelineItem(const std::wstring& actionDocument) override;
    // A success opens this applet's tab; "InstallFailed" and "AppRequired" open the error page in
    // the browser, "Retry3" the add-on's page. False for a failure without an error page.
    [[nodiscard]] bool takeActionOnOSTrayItem(const std::wstring& actionDocument) override;
    [[nodiscard]] bool generateNotificationXML() override;
    // False, logged, for a status or error type outside its tables.
    [[nodiscard]] bool generateMessage() override;
    // "RestrictPopup" for a failure, else empty.
    std::wstring getTrayContext() override;
    // False for failures: they are never shown in the timeline.
    [[nodiscard]] bool shouldShowInTimeline() override;

    // The add-on's name before escaping, for the tray texts.
    const std::wstring& getRawName() const { return rawName_; }

  private:
    // The outcome fields of the loaded `payload`; `document` is the incoming text the log lines
    // quote.
    [[nodiscard]] bool readOutcome(const kelvo::XMLParser& payload,
                                   const NotificationDocument& document);
    // The error message of `errorType` into osTrayMessage.
    [[nodiscard]] bool generateErrorMessage();

    // As received. The error fields are read only for the error types that use them, so a field
    // this delivery does not read keeps its earlier value.
    std::wstring status_;
    std::wstring errorType_;
    std::wstring conflictingAppName_;
    std::wstring errorURL_;
    std::wstring errorCode_;
    std::wstring rawName_;
    bool showInTimeline_ = false;
};

}  // namespace velmora
