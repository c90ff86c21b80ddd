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
    bool parseNotification(const NotificationDocument& document) override;
    // Copies the values at the payload's known paths into the fields.
    bool traverseJsonValue(const Json::Value& value, std::string path, std::wstring& text) override;

    // A click inside the timeline entry: the avatar's address through the Pallix jump address
    // (item 10), the comment's address (item 5), or the address the item index carries in Base64,
    // signed in through the jump address or in the browser. False when nothing could be opened.
    // Nothing in the applet calls it.
    bool takeActionOnTimelineItem(const std::wstring& actionDocument) override;
    // The tray click: "panelSwitch" opens the named panel's tab; "openURL" opens webURL, when the
    // allow-list admits it, through the jump address (SSO "true") or in the browser. The action
    // document is not read. Always true.
    bool takeActionOnOSTrayItem(const std::wstring& actionDocument) override;

    bool generateNotificationXML() override;
    // The message and tray texts; an empty message hides the timeline entry, an empty tray
    // message the tray notification, for good. Always true.
    bool generateMessage() override;
    // "RestrictPopup" for the click action "openURL", else empty.
    std::wstring getTrayContext() override;
    bool shouldShowInTimeline() override;
    // Only while the state is "NEW", and only when the tray message was not empty.
    bool shouldShowOSTrayNotification() override;

    std::wstring message;
    std::wstring avatar;
    std::wstring avatarURL;
    std::wstring service;
    std::wstring trayTitle;
    std::wstring trayMessage;
    std::wstring viewType = L"simpletimeline1";
    std::wstring clickAction;
    std::wstring panelName;
    std::wstring webURL;
    std::wstring traySSO;
    // Kept as received; nothing reads it.
    std::wstring appSapCode;
    std::wstring comment;
    std::wstring commentURL;
    std::wstring timelineSSO;
    // Only ever cleared.
    bool showInTimeline = true;
    bool showInOSTray = true;

  private:
    // Opens `address` from the timeline entry: through the jump address when timelineSSO is
    // "true", else in the browser. Whether it was opened.
    bool openTimelineAddress(const std::wstring& address);
};

}  // namespace velmora
