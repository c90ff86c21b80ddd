// Opening a web address of the Pallix service through the identity service's jump address.
#pragma once

#include <string>

namespace velmora {

class NotificationHost;

class PallixNotificationBase {
  public:
    // Opens `url` (an "http:" address is raised to "https:") signed in through the jump address.
    // False when the container refuses it.
    [[nodiscard]] static bool launchPallixJumpUrl(NotificationHost& host, const std::wstring& url);
};

}  // namespace velmora
