// The three fields by which every incoming notification document names itself, read in one place
// by the manager and both stores.
#pragma once

#include <string>

#include "utilities/xml/xml_parser.h"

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

// Loads `document` into `parser` and reads "/notification/notification-id", "/notification/type"
// and "/notification/sub-type". False, with kNotificationParseFailure, when the document does not
// load or lacks one of them, logged through `host`.
bool loadNotificationHeader(const NotificationHost& host, const std::wstring& document,
                            kelvo::XMLParser& parser, NotificationHeader& header);

}  // namespace velmora
