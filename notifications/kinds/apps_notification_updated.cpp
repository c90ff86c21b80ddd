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
    std::wstring version = updateVersion_;
    if (payload.stringValueForXQuery(L"//product/updateVersion", version)) {
        // Escaped as read, so a re-parse without the element does not escape it twice.
        static_cast<void>(xmlEscape(version));
        updateVersion_ = std::move(version);
    } else {
        log(LogLevel::Warn, L"No App Update version found in notification.. %s",
            document.text().c_str());
    }
    isSelfUpdate_ = isExactlyTrue(payload, L"//product/isSelfUpdate");
    isAutoUpdate_ = isExactlyTrue(payload, L"//product/isAutoUpdate");
}

bool AppsNotificationUpdated::generateNotificationXML() {
    NotificationDocumentParts parts;
    parts.kindName = L"AppsNotificationUpdated";
    parts.appendIcons = [this](kelvo::XMLParser& document, const kelvo::IXMLDOMElementPtr& root) {
        return document.addTextChildToNode(L"serviceIcon", getIconPath(), root);
    };
    parts.appendPayload = [this](kelvo::XMLParser& document, const kelvo::IXMLDOMElementPtr& root) {
        kelvo::IXMLDOMElementPtr payloadElement;
        return document.addTextChildToNodeAndGet(L"payload", L"", root, payloadElement) &&
               document.addTextChildToNode(L"isSelfUpdate",
                                           isSelfUpdate_ || isAutoUpdate_ ? L"true" : L"false",
                                           payloadElement);
    };
    return buildNotificationDocument(parts);
}

bool AppsNotificationUpdated::generateMessage() {
    const bool updatedItself = isSelfUpdate_ || isAutoUpdate_;
    std::wstring product;
    if (getProdInfoURL().empty()) {
        product = L"<strong>" + getProductName() + L"</strong>";
    } else if (updatedItself) {
        product = getProductName();
    } else {
        product = L"<a id=\"0\">" + getProductName() + L"</a>";
    }

    std::wstring tray;
    std::wstring html;
    if (updatedItself) {
        setTrayTitle(host().localizedText(VelmoraText::Quendel));
        tray = host().localizedText(isAutoUpdate_ ? TrayText::AutoUpdateInstalled
                                                  : TrayText::SelfUpdateInstalled);
        // A text without the placeholder stays as it is.
        static_cast<void>(
            kelvo::StringUtils::replaceFirst(tray, L"{0}", trayProductName(kTrayNameLength)));
        html = host().localizedText(VelmoraText::ProductUpgradedNoVersion);
        // A text without the placeholder stays as it is.
        static_cast<void>(kelvo::StringUtils::replaceFirst(html, L"{0}", product));
        if (!getProdInfoURL().empty()) {
            html += L"   |   <a id=\"0\">" + host().localizedText(VelmoraText::WhatNew) + L"</a>";
        }
    } else if (!updateVersion_.empty()) {
        tray = host().localizedText(TrayText::ProductUpdatedVersion);
        // A text without the placeholder stays as it is.
        static_cast<void>(kelvo::StringUtils::replaceFirst(
            tray, L"{0}", trayProductName(kTrayNameLengthWithVersion)));
        static_cast<void>(kelvo::StringUtils::replaceFirst(tray, L"{1}", updateVersion_));
        html = host().localizedText(VelmoraText::ProductUpgradedVersion);
        // A text without the placeholder stays as it is.
        static_cast<void>(kelvo::StringUtils::replaceFirst(html, L"{0}", product));
        static_cast<void>(kelvo::StringUtils::replaceFirst(html, L"{1}", updateVersion_));
    } else {
        tray = host().localizedText(TrayText::ProductUpdatedNoVersion);
        // A text without the placeholder stays as it is.
        static_cast<void>(
            kelvo::StringUtils::replaceFirst(tray, L"{0}", trayProductName(kTrayNameLength)));
        html = host().localizedText(VelmoraText::ProductUpgradedNoVersion);
        // A text without the placeholder stays as it is.
        static_cast<void>(kelvo::StringUtils::replaceFirst(html, L"{0}", product));
    }
    setTrayMessage(std::move(tray));
    setMsgHTML(std::move(html));
    return true;
}

bool AppsNotificationUpdated::takeActionOnOSTrayItem(const std::wstring& /*actionDocument*/) {
    if (!isSelfUpdate_ && !isAutoUpdate_) {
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
    if (!getProdInfoURL().empty()) {
        openJumpAddress(getProdInfoURL(), L"token");
    }
    sendFeedReadEvent(host, kAppsNotificationType, kUpdateInstallSubType);
    return true;
}

}  // namespace velmora
