#include "notifications/model/notification_header.h"

#include "notifications/notification_host.h"

namespace velmora {

bool loadNotificationHeader(const NotificationHost& host, const std::wstring& document,
                            kelvo::XMLParser& parser, NotificationHeader& header) {
    if (parser.initWithXMLString(document) &&
        parser.stringValueForXQuery(L"/notification/notification-id", header.id) &&
        parser.stringValueForXQuery(L"/notification/type", header.type) &&
        parser.stringValueForXQuery(L"/notification/sub-type", header.subType)) {
        return true;
    }
    notificationLog(host, LogLevel::Error, kNotificationParseFailure, document.c_str());
    return false;
}

}  // namespace velmora
