#include "notifications/model/notification_header.h"

#include "notifications/notification_host.h"

namespace velmora {

bool readNotificationHeader(const NotificationHost& host, const NotificationDocument& document,
                            NotificationHeader& header) {
    kelvo::XMLParser::ChildText fields[] = {
        {L"notification-id", &header.id}, {L"type", &header.type}, {L"sub-type", &header.subType}};
    document.readFields(fields);
    if (fields[0].found && fields[1].found && fields[2].found) {
        return true;
    }
    notificationLog(host, LogLevel::Error, kNotificationParseFailure, document.text().c_str());
    return false;
}

bool readTrayActionId(const std::wstring& actionDocument, std::wstring& id) {
    kelvo::XMLParser parser;
    return parser.initWithXMLString(actionDocument) &&
           parser.stringValueForXQuery(L"//actionMessage/id", id);
}

}  // namespace velmora
