// The analytics event that a click on an OS tray notification sends.
#pragma once

#include <string>

namespace velmora {
class NotificationBase;
class NotificationHost;
}  // namespace velmora

namespace velmora::detail {

// Sends "TQDX_ALL_PANELS_OS_NOTIFICATION" for the kind (type, sub-type) with the two given
// parameters first, through `host`; sends nothing for a kind that analytics does not report.
void sendTrayClickAnalytics(NotificationHost& host, const std::wstring& type,
                            const std::wstring& subType, const wchar_t* productId,
                            const wchar_t* notificationType);

// Runs the kind's tray action on `object`, then sends the click's event as above; the kind is
// read before the action, since the object is not touched once the kind has acted. Answers the
// kind's action.
[[nodiscard]] bool actOnTrayClick(NotificationHost& host, NotificationBase& object,
                                  const std::wstring& actionDocument, const wchar_t* productId,
                                  const wchar_t* notificationType);

}  // namespace velmora::detail
