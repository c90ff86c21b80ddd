// Opening a web address signed in to the Quendel web client through the identity service's jump
// address, with the user's proxy credentials when the container has them.
#pragma once

#include <string>

namespace velmora {

class NotificationHost;

// Asks the container for the proxy credentials, then opens `url` through the jump address with
// response type `responseType` ("code" or "token"). False when the container refuses it.
[[nodiscard]] bool openQuendelJumpAddress(NotificationHost& host, const std::wstring& url,
                                          const std::wstring& responseType);

}  // namespace velmora
