// Opening a web address of a notification signed in to the Quendel web client through the identity
// service's jump address, as the application and add-on kinds do.
#pragma once

#include <string>

namespace velmora {

class NotificationHost;

// Sends the jump-address request for `url` with `responseType`, carrying the user's proxy
// credentials when the container has them. The container's answer is not reported: a refused
// address is not retried or shown.
void openQuendelJumpAddress(NotificationHost& host, const std::wstring& url,
                            const std::wstring& responseType);

}  // namespace velmora
