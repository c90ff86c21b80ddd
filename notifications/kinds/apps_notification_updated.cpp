#include "notifications/kinds/apps_notification_updated.h"

#include "notifications/model/analytics_kind_names.h"
#include "notifications/model/notification_kinds.h"
#include "notifications/model/notification_text.h"
#include "utilities/strings/string_utils.h"

namespace velmora {
namespace {

constexpr std::uint32_t kTrayNameLength = 36;
// The version makes the tray text longer, so the name gets less room.
constexpr std::uint32_t kTrayNameLengthWithVersion = 30;

bool isExactlyTrue(const kelvo::XMLParser& payload, const wchar_t* query) {
    std::wstring text;
    return payload.stringValueForXQuery(query, text) && text == L"true";
}

}  // namespace

AppsNotificationUpdated::AppsNotificationUpdated(NotificationHost& host)
    : AppsNotificationBase(host) {}
AppsNotificationUpdated::~AppsNotificationUpdated() = default;

bool AppsNotificationUpdated::parseNotification(const NotificationDocument& document) {
    kelvo::XMLParser payload;
    if (!parseProduct(document, payload)) {
        return false;
    }
    readUpdatePayload(payload, document);
    return generateNotificationXML();
}

void AppsNotificationUpdated::readUpdatePayload(const kelvo::XMLParser& payload,
                                                const NotificationDocument& document) {
    std::wstring version = updateVersion;
    if (payload.stringValueForXQuery(L"//product/updateVersion", version)) {
        // Escaped as read, so a re-parse without the element does not escape it twice.
        xmlEscape(version);
        updateVersion = std::move(version);
    } else {
        log(LogLevel::Warn, L"No App Update version found in notification.. %s",
            document.text().c_str());
    }
    isSelfUpdate = isExactlyTrue(payload, L"//product/isSelfUpdate");
    isAutoUpdate = isExactlyTrue(payload, L"//product/isAutoUpdate");
}

bool AppsNotificationUpdated::generateNotificationXML() {
    NotificationDocumentParts parts;
    parts.kindName = L"AppsNotificationUpdated";
    parts.appendIcons = [this](kelvo::XMLParser& document, const kelvo::IXMLDOMElementPtr& root) {
        return document.addTextChildToNode(L"serviceIcon", iconPath, root);
    };
    parts.appendPayload = [this](kelvo::XMLParser& document, const kelvo::IXMLDOMElementPtr& root) {
        kelvo::IXMLDOMElementPtr payloadElement;
        return document.addTextChildToNodeAndGet(L"payload", L"", root, payloadElement) &&
               document.addTextChildToNode(L"isSelfUpdate",
                                           isSelfUpdate || isAutoUpdate ? L"true" : L"false",
                                           payloadElement);
    };
    return buildNotificationDocument(parts);
}

bool AppsNotificationUpdated::generateMessage() {
    const bool updatedItself = isSelfUpdate || isAutoUpdate;
    std::wstring product;
    if (ProdInfoURL.empty()) {
        product = L"<strong>" + productName + L"</strong>";
    } else if (updatedItself) {
        product = productName;
    } else {
        product = L"<a id=\"0\">" + productName + L"</a>";
    }

    if (updatedItself) {
        osTrayTitle = host().localizedText(VelmoraText::Quendel);
        osTrayMessage = host().localizedText(isAutoUpdate ? TrayText::AutoUpdateInstalled
                                                          : TrayText::SelfUpdateInstalled);
        kelvo::StringUtils::replaceFirst(osTrayMessage, L"{0}", trayProductName(kTrayNameLength));
        msgHTML = host().localizedText(VelmoraText::ProductUpgradedNoVersion);
        kelvo::StringUtils::replaceFirst(msgHTML, L"{0}", product);
        if (!ProdInfoURL.empty()) {
            msgHTML +=
                L"   |   <a id=\"0\">" + host().localizedText(VelmoraText::WhatNew) + L"</a>";
        }
        return true;
    }
    if (!updateVersion.empty()) {
        osTrayMessage = host().localizedText(TrayText::ProductUpdatedVersion);
        kelvo::StringUtils::replaceFirst(osTrayMessage, L"{0}",
                                         trayProductName(kTrayNameLengthWithVersion));
        kelvo::StringUtils::replaceFirst(osTrayMessage, L"{1}", updateVersion);
        msgHTML = host().localizedText(VelmoraText::ProductUpgradedVersion);
        kelvo::StringUtils::replaceFirst(msgHTML, L"{0}", product);
        kelvo::StringUtils::replaceFirst(msgHTML, L"{1}", updateVersion);
    } else {
        osTrayMessage = host().localizedText(TrayText::ProductUpdatedNoVersion);
        kelvo::StringUtils::replaceFirst(osTrayMessage, L"{0}", trayProductName(kTrayNameLength));
        msgHTML = host().localizedText(VelmoraText::ProductUpgradedNoVersion);
        kelvo::StringUtils::replaceFirst(msgHTML, L"{0}", product);
    }
    return true;
}

bool AppsNotificationUpdated::takeActionOnOSTrayItem(const std::wstring& /*actionDocument*/) {
    if (!isSelfUpdate && !isAutoUpdate) {
        openApplicationsTab();
    } else {
        host().openPanelTabNamed(L"Velmora_UI");
    }
    return true;
}

bool AppsNotificationUpdated::takeActionOnTimelineItem(const std::wstring& /*actionDocument*/) {
    // The host may call back into the module from inside the jump address: nothing of this
    // object is read after it.
    NotificationHost& host = this->host();
    if (!ProdInfoURL.empty()) {
        openJumpAddress(ProdInfoURL, L"token");
    }
    sendFeedReadEvent(host, kAppsNotificationType, kUpdateInstallSubType);
    return true;
}

}  // namespace velmora
