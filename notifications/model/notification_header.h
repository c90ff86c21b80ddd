// The three fields by which every incoming notification document names itself, read in one place
// by the manager and both stores.
#pragma once

#include <optional>
#include <string>

#include "notifications/model/notification_document.h"

namespace velmora {
class NotificationHost;
}

namespace velmora {

// Logged at ERROR, with the document, when a notification document cannot be used.
inline constexpr const wchar_t* kNotificationParseFailure = L"Failed to parse Notification : %s";

// Copies of the three texts, for a reader that keeps them or edits the document.
struct NotificationHeader {
    std::wstring id;
    std::wstring type;
    std::wstring subType;
};

// The three texts where the document holds them, for readers that only look at them: valid until
// the document is edited (replaceField), moved or destroyed.
struct NotificationHeaderView {
    const std::wstring& id;
    const std::wstring& type;
    const std::wstring& subType;
};

// Reads the notification's "notification-id", "type" and "sub-type" in one pass. None, with
// kNotificationParseFailure, when the document did not load or lacks one of them, logged through
// `host`.
[[nodiscard]] std::optional<NotificationHeaderView> readNotificationHeader(
    const NotificationHost& host, const NotificationDocument& document);

// The same, into copies. False when the view above is none.
[[nodiscard]] bool readNotificationHeader(const NotificationHost& host,
                                          const NotificationDocument& document,
                                          NotificationHeader& header);

// `id` = the "//actionMessage/id" by which a click on an OS tray notification names it, for the
// manager and both stores. False when the document does not load or names none.
[[nodiscard]] bool readTrayActionId(const std::wstring& actionDocument, std::wstring& id);

}  // namespace velmora
