// An update is available for one of the suite's installed applications. The update store keeps one
// object per update context; its UI document offers update, ignore, more information and the
// release notes, and its tray notification is held back and grouped with the other requests.
#pragma once

#include <string>
#include <vector>

#include "notifications/kinds/apps_notification_update_request.h"

namespace velmora {

class AppsNotificationUpdatesAvailable : public AppsNotificationUpdateRequest {
  public:
    explicit AppsNotificationUpdatesAvailable(NotificationHost& host);
    ~AppsNotificationUpdatesAvailable() override;

    // The base parse, the request's state rule and ignored-update test, the update's payload
    // fields, then the UI document. False, logged, for a refused request.
    [[nodiscard]] bool parseNotification(const NotificationDocument& document) override;
    [[nodiscard]] bool generateNotificationXML() override;
    // msgHTML and the tray message. Always true.
    [[nodiscard]] bool generateMessage() override;

    // Given by the applications panel when the update is done; the more-information item opens it.
    const std::wstring& getProductLinkURL() const { return productLinkURL_; }
    [[nodiscard]] bool isRebootRequired() const { return rebootRequired_; }
    // In document order.
    const std::vector<std::wstring>& getReleaseNotes() const { return releaseNotes_; }

  protected:
    std::wstring moreInformationUrl() const override;
    // The done update's page address, and the payload's release-notes label becomes a link to it.
    void finishDoneReport(const kelvo::XMLParser& object, kelvo::XMLParser& shown) override;

  private:
    void readUpdatePayload(const kelvo::XMLParser& payload);

    std::wstring productLinkURL_;
    bool rebootRequired_ = false;
    std::vector<std::wstring> releaseNotes_;
};

}  // namespace velmora
