// A notification whose content the notification service defines freely in a JSON payload: a
// timeline entry with an avatar, a service icon, an HTML message and an optional quoted comment,
// and a tray notification whose click switches a panel's tab or opens a web address.
#pragma once

#include <string>

#include "notifications/kinds/custom_notification_base.h"

namespace velmora {

class CustomNotification : public CustomNotificationBase {
  public:
    explicit CustomNotification(NotificationHost& host);
    ~CustomNotification() override;

    // The payload's parse and walk, script elements removed from the comment and the message,
    // then the UI document. False, logged, when the payload is missing or not JSON, or the walk
    // meets a value it cannot write; false, silently, for a view type other than
    // "simpletimeline1", "commenttimeline" or empty. Fields the walk wrote stay written.
    [[nodiscard]] bool parseNotification(const NotificationDocument& document) override;
    // Copies the values at the payload's known paths into the fields.
    [[nodiscard]] bool traverseJsonValue(const Json::Value& value, std::string path,
                                         std::wstring& text) override;

    // A click inside the timeline entry: the avatar's address through the Pallix jump address
    // (item 10), the comment's address (item 5), or the address the item index carries in Base64,
    // signed in through the jump address or in the browser. False when nothing could be opened.
    // Nothing in the applet calls it.
    [[nodiscard]] bool takeActionOnTimelineItem(const std::wstring& actionDocument) override;
    // The tray click: "panelSwitch" opens the named panel's tab; "openURL" opens webURL, when the
    // allow-list admits it, through the jump address (SSO "true") or in the browser. The action
    // document is not read. Always true.
    [[nodiscard]] bool takeActionOnOSTrayItem(const std::wstring& actionDocument) override;

    [[nodiscard]] bool generateNotificationXML() override;
    // The message and tray texts; an empty message hides the timeline entry, an empty tray
    // message the tray notification, for good. Always true.
    [[nodiscard]] bool generateMessage() override;
    // "RestrictPopup" for the click action "openURL", else empty.
    std::wstring getTrayContext() override;
    [[nodiscard]] bool shouldShowInTimeline() override;
    // Only while the state is "NEW", and only when the tray message was not empty.
    [[nodiscard]] bool shouldShowOSTrayNotification() override;

    // The payload's tray texts, which generateMessage copies into the tray title and message.
    const std::wstring& getPayloadTrayTitle() const { return trayTitle_; }
    const std::wstring& getPayloadTrayMessage() const { return trayMessage_; }
    const std::wstring& getWebURL() const { return webURL_; }

  private:
    // Opens `address` from the timeline entry: through the jump address when timelineSSO is
    // "true", else in the browser. Whether it was opened.
    [[nodiscard]] bool openTimelineAddress(const std::wstring& address);

    // The payload's values as the walk found them; the message and the comment with their script
    // elements removed.
    std::wstring message_;
    std::wstring avatar_;
    std::wstring avatarURL_;
    std::wstring service_;
    std::wstring trayTitle_;
    std::wstring trayMessage_;
    std::wstring viewType_ = L"simpletimeline1";
    std::wstring clickAction_;
    std::wstring panelName_;
    std::wstring webURL_;
    std::wstring traySSO_;
    // Kept as received; nothing reads it.
    std::wstring appSapCode_;
    std::wstring comment_;
    std::wstring commentURL_;
    std::wstring timelineSSO_;
    // Only ever cleared.
    bool showInTimeline_ = true;
    bool showInOSTray_ = true;
};

}  // namespace velmora
