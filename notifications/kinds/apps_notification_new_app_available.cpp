#include "notifications/kinds/apps_notification_new_app_available.h"

#include "notifications/model/notification_kinds.h"
#include "notifications/model/notification_text.h"

namespace velmora {
namespace {

using kelvo::IXMLDOMElementPtr;
using kelvo::XMLParser;

constexpr UpdateRequestKind kNewAppKind{
    .ignorePropertyId = L"userActionIgnoreNewAppUpdate",
    .subType = kNewAppAvailableSubType,
    .installMode = L"download",
    .installInProgressLine =
        L"User selected to install an update... But update already in progress... : %s.",
    .installSendingLine = L"User selected to install an update...Sending message to Apps BL : %s.",
    .cancelAction = L"CancelDownload",
    .failureText = VelmoraText::InstallationFailed,
    .ignoredCount = NotificationHost::TrayCount::NewApps,
    .logsRefusedComplete = false,
    .refusesEmptyContext = true,
    .releaseNotesByUpdateType = false,
    .closesAndInforms = false,
    .cancelledOnInstallModes = true,
    .passesOverUninstall = false,
    .hasExtractingText = true,
};

}  // namespace

AppsNotificationNewAppAvailable::AppsNotificationNewAppAvailable(NotificationHost& host)
    : AppsNotificationUpdateRequest(host, kNewAppKind) {}
AppsNotificationNewAppAvailable::~AppsNotificationNewAppAvailable() = default;

bool AppsNotificationNewAppAvailable::parseNotification(const NotificationDocument& document) {
    XMLParser payloadDocument;
    if (!parseRequest(document, payloadDocument) || !readOfferPayload(payloadDocument)) {
        return false;
    }
    escapeAppContext();
    return generateNotificationXML();
}

bool AppsNotificationNewAppAvailable::readOfferPayload(const XMLParser& payloadDocument) {
    std::wstring typeText = L"WhatsNew";
    // Stays empty when the document does not hold it.
    static_cast<void>(payloadDocument.stringValueForXQuery(L"//product/updateType", typeText));
    if (typeText != L"WhatsNew") {
        log(LogLevel::Error, L"Undefined update type... %s", getPayload().c_str());
        return false;
    }
    setUpdateType(UpdateType::WhatsNew);
    std::wstring offered;
    if (payloadDocument.stringValueForXQuery(L"//product/mode", offered)) {
        // Escaped as read, so a re-parse without the element does not escape it twice.
        static_cast<void>(xmlEscape(offered));
        mode_ = std::move(offered);
    } else {
        log(LogLevel::Error, L"Undefined mode ... %s", getPayload().c_str());
    }
    return true;
}

bool AppsNotificationNewAppAvailable::generateNotificationXML() {
    NotificationDocumentParts parts;
    parts.appendIcons = [this](XMLParser& document, const IXMLDOMElementPtr& root) {
        return document.addTextChildToNode(L"avatarIcon", getIconPath(), root);
    };
    parts.appendPayload = [this](XMLParser& document, const IXMLDOMElementPtr& root) {
        IXMLDOMElementPtr payloadElement;
        if (!document.addTextChildToNodeAndGet(L"payload", L"", root, payloadElement)) {
            return false;
        }
        std::wstring positive;
        if (mode_.empty() || mode_ == L"install") {
            positive = host().localizedText(VelmoraText::Action_Install);
        } else if (mode_ == L"try") {
            positive = host().localizedText(VelmoraText::Action_Try);
        }
        // Fixed, valid names on a node of this document: the append does not fail.
        static_cast<void>(document.addTextChildToNode(L"positiveItem", positive, payloadElement));
        static_cast<void>(document.addTextChildToNode(
            L"negativeItem", host().localizedText(VelmoraText::Action_Ignore), payloadElement));
        if (!getProdInfoURL().empty()) {
            // Fixed, valid names on a node of this document: the append does not fail.
            static_cast<void>(document.addTextChildToNode(
                L"info", host().localizedText(VelmoraText::WhatNew), payloadElement));
        }
        // Fixed, valid names on a node of this document: the append does not fail.
        static_cast<void>(document.addTextChildToNode(
            L"pendingString", host().localizedText(VelmoraText::Waiting), payloadElement));
        return true;
    };
    return buildNotificationDocument(parts);
}

bool AppsNotificationNewAppAvailable::generateMessage() {
    setMsgHTML(getProductName());
    return true;
}

}  // namespace velmora
