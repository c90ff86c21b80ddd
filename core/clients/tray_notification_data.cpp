#include "core/clients/tray_notification_data.h"

#include "core/clients/request_document.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {

std::wstring trayIconTypeName(std::int32_t iconType) {
    switch (iconType) {
        case 1:
            return L"warning";
        case 2:
            return L"error";
        case 3:
            return L"app";
        default:
            return L"info";
    }
}

std::wstring TrayNotificationData::toXml() const {
    kelvo::XMLParser document;
    kelvo::IXMLDOMElementPtr root;
    kelvo::IXMLDOMElementPtr receiver;
    std::wstring xml;
    const bool built =
        startRequestDocument(
            document, L"<TrayNotificationData/>",
            {{L"iconType", trayIconTypeName(iconType)},
             {L"title", title},
             {L"message", message},
             {L"notificationID", notificationID},
             {L"activityRequired", boolText(activityRequired)},
             {L"onActionMessage", onActionMessage},
             {L"context", context},
             {L"contextHasLocalizationInfo", boolText(contextHasLocalizationInfo)}},
            root) &&
        document.addTextChildToNodeAndGet(L"ActionReceiverClientInfo", L"", root, receiver) &&
        appendTextChildren(document, receiver,
                           {{L"id", receiverId},
                            {L"version", receiverVersion},
                            {L"instanceId", receiverInstanceId}}) &&
        document.getXMLString(xml);
    return built ? xml : std::wstring();
}

}  // namespace velmora
