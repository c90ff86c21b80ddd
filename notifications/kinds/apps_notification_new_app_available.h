// A new application of the suite can be installed or tried. It lives beside the available updates
// in the update store, keyed by its update context; its UI document offers install (or try),
// ignore and what's new, and its tray notification is held back and grouped with the updates.
#pragma once

#include <string>

#include "notifications/kinds/apps_notification_update_request.h"

namespace velmora {

class AppsNotificationNewAppAvailable : public AppsNotificationUpdateRequest {
  public:
    explicit AppsNotificationNewAppAvailable(NotificationHost& host);
    ~AppsNotificationNewAppAvailable() override;

    // The base parse, the request's state rule and ignored-update test, the offer's payload
    // fields, then the UI document. False, logged, for a refused request or an update type other
    // than "WhatsNew".
    [[nodiscard]] bool parseNotification(const NotificationDocument& document) override;
    // Logs nothing when it fails.
    [[nodiscard]] bool generateNotificationXML() override;
    // msgHTML only: the tray message stays empty. Always true.
    [[nodiscard]] bool generateMessage() override;

    // "install" or "try", XML-escaped; kept when a later payload lacks it.
    const std::wstring& getMode() const { return mode_; }

  private:
    [[nodiscard]] bool readOfferPayload(const kelvo::XMLParser& payload);

    std::wstring mode_ = L"install";
};

}  // namespace velmora
