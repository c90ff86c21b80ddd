// The three fields by which every incoming notification document names itself, read in one place
// by the manager and both stores.
#pragma once

#include <string>

#include "notifications/model/notification_document.h"

namespace velmora {
class NotificationHost;
}

namespace velmora {

// Logged at ERROR, with the document, when a notification document cannot be used.
inline constexpr const wchar_t* kNotificationParseFailure = L"Failed to parse Notification : %s";

struct NotificationHeader {
    std::wstring id;
    std::wstring type;
    std::wstring subType;
};

// Reads the notification's "notification-id", "type" and "sub-type" in one pass. False, with
// kNotificationParseFailure, when the document did not load or lacks one of them, logged through
// `host`.
[[nodiscard]] bool readNotificationHeader(const NotificationHost& host,
                                          const NotificationDocument& document,
                                          NotificationHeader& header);

// `id` = the "//actionMessage/id" by which a click on an OS tray notification names it, for the
// manager and both stores. False when the document does not load or names none.
[[nodiscard]] bool readTrayActionId(const std::wstring& actionDocument, std::wstring& id);

}  // namespace velmora
