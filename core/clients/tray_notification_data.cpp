#include "core/clients/tray_notification_data.h"

#include "utilities/xml/request_document.h"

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
    // Written as text: it is the same document as one built and serialised.
    kelvo::TextElementWriter xml;
    xml.open(L"TrayNotificationData");
    xml.textElement(L"iconType", trayIconTypeName(iconType));
    xml.textElement(L"title", title);
    xml.textElement(L"message", message);
    xml.textElement(L"notificationID", notificationID);
    xml.textElement(L"activityRequired", kelvo::boolText(activityRequired));
    xml.textElement(L"onActionMessage", onActionMessage);
    xml.textElement(L"context", context);
    xml.textElement(L"contextHasLocalizationInfo", kelvo::boolText(contextHasLocalizationInfo));
    xml.open(L"ActionReceiverClientInfo");
    xml.textElement(L"id", receiverId);
    xml.textElement(L"version", receiverVersion);
    xml.textElement(L"instanceId", receiverInstanceId);
    xml.close();
    xml.close();
    return xml.take();
}

}  // namespace velmora
