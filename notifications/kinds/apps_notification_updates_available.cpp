#include "notifications/kinds/apps_notification_updates_available.h"

#include "notifications/model/notification_kinds.h"
#include "notifications/model/notification_text.h"
#include "utilities/strings/string_utils.h"
#include "utilities/xml/xml_reading.h"

namespace velmora {
namespace {

using kelvo::IXMLDOMElementPtr;
using kelvo::XMLParser;

constexpr const wchar_t* kReleaseNoteQuery = L"//product/updatesInfo/infoList/info";

constexpr UpdateRequestKind kUpdateKind{
    .ignorePropertyId = L"userActionIgnoreUpdate",
    .subType = kUpdatesAvailableSubType,
    .installMode = L"update",
    .installInProgressLine =
        L"user selected to install an update... But update already in progress... : %s.",
    .installSendingLine = L"user selected to install an update...Sending message to Apps BL : %s.",
    .cancelAction = L"CancelUpdate",
    .failureText = VelmoraText::UpdateFailed,
    .ignoredCount = NotificationHost::TrayCount::Updates,
    .logsRefusedComplete = true,
    .refusesEmptyContext = false,
    .releaseNotesByUpdateType = true,
    .closesAndInforms = true,
    .cancelledOnInstallModes = false,
    .passesOverUninstall = true,
    .hasExtractingText = false,
};

}  // namespace

AppsNotificationUpdatesAvailable::AppsNotificationUpdatesAvailable(NotificationHost& host)
    : AppsNotificationUpdateRequest(host, kUpdateKind) {}
AppsNotificationUpdatesAvailable::~AppsNotificationUpdatesAvailable() = default;

bool AppsNotificationUpdatesAvailable::parseNotification(const NotificationDocument& document) {
    XMLParser payloadDocument;
    if (!parseRequest(document, payloadDocument)) {
        return false;
    }
    readUpdatePayload(payloadDocument);
    escapeAppContext();
    return generateNotificationXML();
}

void AppsNotificationUpdatesAvailable::readUpdatePayload(const XMLParser& payloadDocument) {
    std::wstring typeText = L"WhatsNew";
    // Stays empty when the document does not hold it.
    static_cast<void>(payloadDocument.stringValueForXQuery(L"//product/updateType", typeText));
    if (typeText == L"AppUpdate") {
        setUpdateType(UpdateType::AppUpdate);
    } else if (typeText == L"BugFixes") {
        // Its own type: the release-notes label and action have a case for bug fixes.
        setUpdateType(UpdateType::BugFixes);
    } else {
        setUpdateType(UpdateType::WhatsNew);
    }

    std::wstring reboot = L"false";
    // Stays empty when the document does not hold it.
    static_cast<void>(payloadDocument.stringValueForXQuery(L"//product/rebootRequired", reboot));
    if (reboot == L"true") {
        rebootRequired_ = true;
    } else if (reboot == L"false") {
        rebootRequired_ = false;
    }

    // Each selected note is read once, as a document of its own: an indexed query per note would
    // cost the whole selection again for every note.
    releaseNotes_.clear();
    kelvo::forEachSelected(payloadDocument, kReleaseNoteQuery, [&](const IXMLDOMElementPtr& info) {
        std::wstring xml;
        XMLParser noteDocument;
        std::wstring note;
        if (info && payloadDocument.getXMLStringOfNode(info, xml) &&
            noteDocument.initWithXMLString(xml) &&
            noteDocument.stringValueForXQuery(L"/info", note)) {
            releaseNotes_.push_back(std::move(note));
        }
    });
}

bool AppsNotificationUpdatesAvailable::generateNotificationXML() {
    NotificationDocumentParts parts;
    parts.kindName = L"AppsNotificationUpdatesAvailable";
    parts.appendIcons = [this](XMLParser& document, const IXMLDOMElementPtr& root) {
        return document.addTextChildToNode(L"avatarIcon", getIconPath(), root);
    };
    parts.appendPayload = [this](XMLParser& document, const IXMLDOMElementPtr& root) {
        IXMLDOMElementPtr payloadElement;
        if (!document.addTextChildToNodeAndGet(L"payload", L"", root, payloadElement)) {
            return false;
        }
        const auto add = [&](const wchar_t* name, const std::wstring& text) {
            // Fixed, valid names on a node of this document: the append does not fail.
            static_cast<void>(document.addTextChildToNode(name, text, payloadElement));
        };
        if (rebootRequired_) {
            add(L"restartRequiredString", host().localizedText(VelmoraText::RestartRequired));
        }
        add(L"positiveItem", host().localizedText(VelmoraText::Action_Update));
        add(L"negativeItem", host().localizedText(VelmoraText::Action_Ignore));
        add(L"moreInfoLink", host().localizedText(VelmoraText::MoreInformation));
        add(L"releaseNotesString",
            host().localizedText(getUpdateType() == UpdateType::BugFixes ? VelmoraText::BugFixes
                                                                         : VelmoraText::WhatNew));
        add(L"pendingString", host().localizedText(VelmoraText::Waiting));
        add(L"closeString", host().localizedText(VelmoraText::Close));
        if (getUpdateType() == UpdateType::AppUpdate) {
            add(L"updateType", L"AppUpdate");
        }
        IXMLDOMElementPtr notesElement;
        if (document.addTextChildToNodeAndGet(L"releaseNotes", L"", payloadElement, notesElement)) {
            for (const std::wstring& note : releaseNotes_) {
                // Fixed, valid names on a node of this document: the append does not fail.
                static_cast<void>(document.addTextChildToNode(L"note", note, notesElement));
            }
        }
        return true;
    };
    return buildNotificationDocument(parts);
}

bool AppsNotificationUpdatesAvailable::generateMessage() {
    setMsgHTML(getProductName());
    std::wstring tray = host().localizedText(TrayText::UpdateAvailable);
    // A text without the placeholder stays as it is.
    static_cast<void>(kelvo::StringUtils::replaceFirst(tray, L"{0}", getRawName()));
    setTrayMessage(std::move(tray));
    return true;
}

std::wstring AppsNotificationUpdatesAvailable::moreInformationUrl() const {
    return productLinkURL_;
}

void AppsNotificationUpdatesAvailable::finishDoneReport(const XMLParser& object, XMLParser& shown) {
    // Stays empty when the document does not hold it.
    static_cast<void>(object.stringValueForXQuery(L"//productLinkURL", productLinkURL_));
    const IXMLDOMElementPtr payloadElement = shown.getNodeForXQuery(L"//payload");
    if (!payloadElement) {
        return;
    }
    for (const wchar_t* query :
         {L"//payload/releaseNotesString", L"//payload/restartRequiredString"}) {
        if (const IXMLDOMElementPtr element = shown.getNodeForXQuery(query)) {
            // Found in this document under a parent: the removal does not fail.
            static_cast<void>(shown.deleteNode(element));
        }
    }
    // Fixed, valid names on a node of this document: the append does not fail.
    static_cast<void>(shown.addTextChildToNode(
        L"releaseNotesString", host().localizedText(VelmoraText::MoreInformation), payloadElement));
}

}  // namespace velmora
