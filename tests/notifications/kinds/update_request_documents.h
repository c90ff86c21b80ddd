// Builds the documents the update-request kinds read in tests: their incoming notifications and
// the applications panel's progress reports.
#pragma once

#include <optional>
#include <string>

#include "notifications/model/notification_kinds.h"
#include "tests/notifications/kinds/application_payload.h"
#include "tests/notifications/model/test_notification.h"

namespace velmora::test_support {

// One incoming update-request notification.
struct UpdateRequestFields {
    std::wstring subType = kUpdatesAvailableSubType;
    std::optional<std::wstring> state = L"NEW";
    ProductPayload product;
    // Raw XML put inside `product` after its other children (the release notes' lists).
    std::wstring rawProductXml;
};

inline std::wstring updateRequestDocument(const UpdateRequestFields& fields,
                                          std::int64_t timestamp) {
    std::wstring payload = fields.product.toXml();
    const std::size_t end = payload.rfind(L"</product>");
    if (end != std::wstring::npos) {
        payload.insert(end, fields.rawProductXml);
    }
    NotificationFields notification;
    // The update store would have made the update context the id.
    notification.notificationId = fields.product.updateContext.value_or(L"n-1");
    notification.subType = fields.subType;
    notification.state = fields.state;
    notification.timestamp = std::to_wstring(timestamp);
    notification.payload = payload;
    return notificationDocument(notification);
}

// One progress report of the applications panel; an empty optional leaves the element out.
struct ProgressFields {
    std::optional<std::wstring> mode = std::nullopt;
    std::optional<std::wstring> currUIActivity = std::nullopt;
    std::optional<std::wstring> progressText = std::nullopt;
    std::optional<std::wstring> progress = std::nullopt;
    std::optional<std::wstring> isCanceledEnabled = std::nullopt;
    std::optional<std::wstring> productLinkURL = std::nullopt;
    bool withUpdateProducts = true;
    bool withObject = true;
};

inline std::wstring progressDocument(const ProgressFields& fields) {
    std::wstring object = L"<object>";
    const std::pair<const wchar_t*, const std::optional<std::wstring>*> children[] = {
        {L"mode", &fields.mode},
        {L"currUIActivity", &fields.currUIActivity},
        {L"progressText", &fields.progressText},
        {L"progress", &fields.progress},
        {L"isCanceledEnabled", &fields.isCanceledEnabled},
        {L"productLinkURL", &fields.productLinkURL},
    };
    for (const auto& [name, value] : children) {
        if (value->has_value()) {
            object += std::wstring(L"<") + name + L">" + **value + L"</" + name + L">";
        }
    }
    object += L"</object>";
    return std::wstring(L"<productsInfo>") +
           (fields.withUpdateProducts ? L"<actionDetails><UpdateProducts/></actionDetails>"
                                      : L"<actionDetails/>") +
           L"<objects>" + (fields.withObject ? object : L"") + L"</objects></productsInfo>";
}

// The XML of the UI document's `payload` element; empty when there is none.
inline std::wstring uiPayloadXml(const std::wstring& notificationXml) {
    kelvo::XMLParser document;
    std::wstring xml;
    if (document.initWithXMLString(notificationXml)) {
        static_cast<void>(
            document.getXMLStringOfNode(document.getNodeForXQuery(L"/Notification/payload"), xml));
    }
    return xml;
}

// The name of the UI document's last root child.
inline std::wstring lastChildXml(const std::wstring& notificationXml) {
    kelvo::XMLParser document;
    kelvo::IXMLDOMElementPtr root;
    std::wstring xml;
    if (document.initWithXMLString(notificationXml) && document.getRootNode(root)) {
        std::int32_t count = 0;
        const auto children = document.getChildNodesOfNode(root, &count);
        static_cast<void>(document.getXMLStringOfNode(
            document.getNodeAtIndexFromNodeList(children, count - 1), xml));
    }
    return xml;
}

}  // namespace velmora::test_support
