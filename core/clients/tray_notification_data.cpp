#include "core/clients/tray_notification_data.h"

#include <vector>

#include "utilities/xml/request_document.h"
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
    const std::vector<kelvo::TextChild> fields = {
        {L"iconType", trayIconTypeName(iconType)},
        {L"title", title},
        {L"message", message},
        {L"notificationID", notificationID},
        {L"activityRequired", kelvo::boolText(activityRequired)},
        {L"onActionMessage", onActionMessage},
        {L"context", context},
        {L"contextHasLocalizationInfo", kelvo::boolText(contextHasLocalizationInfo)},
    };
    const std::vector<kelvo::TextChild> receiverFields = {
        {L"id", receiverId},
        {L"version", receiverVersion},
        {L"instanceId", receiverInstanceId},
    };
    kelvo::XMLParser document;
    kelvo::IXMLDOMElementPtr root;
    if (!kelvo::startRequestDocument(document, L"<TrayNotificationData/>", fields, root)) {
        return {};
    }
    kelvo::IXMLDOMElementPtr receiver;
    if (!document.addTextChildToNodeAndGet(L"ActionReceiverClientInfo", L"", root, receiver) ||
        !kelvo::appendTextChildren(document, receiver, receiverFields)) {
        return {};
    }
    std::wstring xml;
    return document.getXMLString(xml) ? xml : std::wstring();
}

}  // namespace velmora
