/*
 * Reads the three naming fields of a notification document, and the id in the action document of a
 * tray click. The view overload does the lookup and logs the failure; the copying overload builds
 * on it, so a failed read is logged once.
 */
#include "notifications/model/notification_header.h"

#include "notifications/notification_host.h"

namespace velmora {

std::optional<NotificationHeaderView> readNotificationHeader(const NotificationHost& host,
                                                             const NotificationDocument& document) {
    using Field = NotificationDocument::NamingField;
    const std::wstring* id = document.namingField(Field::kId);
    const std::wstring* type = document.namingField(Field::kType);
    const std::wstring* subType = document.namingField(Field::kSubType);
    // One missing field rejects the whole header; the check must precede the dereferences that
    // bind the view's references.
    if (id != nullptr && type != nullptr && subType != nullptr) {
        return NotificationHeaderView{*id, *type, *subType};
    }
    notificationLog(host, LogLevel::Error, kNotificationParseFailure, document.text().c_str());
    return std::nullopt;
}

bool readNotificationHeader(const NotificationHost& host, const NotificationDocument& document,
                            NotificationHeader& header) {
    const std::optional<NotificationHeaderView> view = readNotificationHeader(host, document);
    // On failure `header` keeps its former contents.
    if (!view) {
        return false;
    }
    header = NotificationHeader{view->id, view->type, view->subType};
    return true;
}

bool readTrayActionId(const std::wstring& actionDocument, std::wstring& id) {
    kelvo::XMLParser parser;
    // The query runs only once the document has loaded.
    return parser.initWithXMLString(actionDocument) &&
           parser.stringValueForXQuery(L"//actionMessage/id", id);
}

}  // namespace velmora
