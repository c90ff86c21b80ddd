#include "notifications/kinds/apps_notification_base.h"

#include "notifications/host/analytics_event.h"
#include "notifications/host/container_requests.h"
#include "notifications/model/notification_text.h"
#include "utilities/xml/xml_parser.h"
#include "utilities/xml/xml_reading.h"

namespace velmora {

void AppsNotificationBase::readEscaped(const kelvo::XMLParser& payload, const wchar_t* query,
                                       std::wstring& field) {
    std::wstring value;
    if (payload.stringValueForXQuery(query, value)) {
        xmlEscape(value);
        field = std::move(value);
    }
}

AppsNotificationBase::AppsNotificationBase(NotificationHost& host) : NotificationBase(host) {}
AppsNotificationBase::~AppsNotificationBase() = default;

bool AppsNotificationBase::parseNotification(const NotificationDocument& document) {
    kelvo::XMLParser product;
    return parseProduct(document, product);
}

bool AppsNotificationBase::parseProduct(const NotificationDocument& document,
                                        kelvo::XMLParser& product) {
    if (!NotificationBase::parseNotification(document)) {
        return false;
    }
    // Asked of the document again: the base parse keeps an earlier payload when the element is
    // absent, so only the document tells whether it has one.
    std::wstring payloadText;
    if (!document.field(L"payload", payloadText)) {
        log(LogLevel::Error, L"failed to get payload from notification.. %s",
            document.text().c_str());
        return false;
    }
    if (!product.initWithXMLString(payloadText)) {
        log(LogLevel::Error, L"failed to parse payload from notification.. %s",
            document.text().c_str());
        return false;
    }
    if (!product.stringValueForXQuery(L"//product/productName", productName)) {
        log(LogLevel::Error, L"failed to get product name from notification.. %s",
            document.text().c_str());
        return false;
    }
    // Escaped as read: a re-parse that lacks an element keeps the earlier value, escaped once.
    readEscaped(product, L"//product/version", version);
    readEscaped(product, L"//product/productLanguage", productLanguage);

    const kelvo::IXMLDOMElementPtr iconInfo = product.getNodeForXQuery(L"//product/iconInfo");
    const auto icon =
        iconInfo ? product.getAttrsMapOfNode(iconInfo) : kelvo::XMLParser::StringMap{};
    iconId = kelvo::valueOrEmpty(icon, L"iconId");
    iconPath = kelvo::valueOrEmpty(icon, L"iconPath");

    if (!product.stringValueForXQuery(L"//product/updateContext", updateContext)) {
        log(LogLevel::Warn, L"No App context exist in notification. Ignoring... %s",
            document.text().c_str());
    }
    if (!product.stringValueForXQuery(L"//product/ProdInfoURL", ProdInfoURL)) {
        log(LogLevel::Warn, L"No App Info URL exist in notification. Ignoring... %s",
            document.text().c_str());
    }
    rawName = productName;
    xmlEscape(productName);
    xmlEscape(iconId);
    return true;
}

void AppsNotificationBase::openApplicationsTab() {
    host().markAnalyticsSentByAction();
    host().openPanelTab(L"<data><TabId>Durnell_UI</TabId></data>");
}

void AppsNotificationBase::openJumpAddress(const std::wstring& url,
                                           const std::wstring& responseType) {
    JumpURLRequest request;
    request.clientId = L"QuendelWeb1";
    request.redirectURI = url;
    request.scope =
        L"openid,quendel,read_organizations,additional_info.screen_name,"
        L"additional_info.secondary_email";
    request.responseType = responseType;
    ProxyCredentials credentials;
    if (host().getProxyCredentials(credentials)) {
        request.proxyUserName = credentials.user;
        request.proxyPassword = credentials.password;
    }
    host().openJumpUrl(request);
}

std::wstring AppsNotificationBase::trayProductName(std::uint32_t maximum) const {
    return truncateWithEllipsis(rawName, maximum);
}

bool AppsNotificationBase::parseWithKindPayload(const NotificationDocument& document,
                                                kelvo::XMLParser& payload,
                                                std::wstring& launchPath) {
    if (!parseProduct(document, payload)) {
        return false;
    }
    readPayloadField(payload, L"//product/launchPath", launchPath,
                     L"No App launch path found in notification.. %s", document);
    return true;
}

void AppsNotificationBase::readPayloadField(const kelvo::XMLParser& payload, const wchar_t* query,
                                            std::wstring& field, const wchar_t* missingWarning,
                                            const NotificationDocument& document) const {
    if (!payload.stringValueForXQuery(query, field)) {
        log(LogLevel::Warn, missingWarning, document.text().c_str());
    }
}

bool AppsNotificationBase::generateWithServiceIcon(const wchar_t* kindName) {
    NotificationDocumentParts parts;
    parts.kindName = kindName;
    parts.appendIcons = [this](kelvo::XMLParser& document, const kelvo::IXMLDOMElementPtr& root) {
        return document.addTextChildToNode(L"serviceIcon", iconPath, root);
    };
    return buildNotificationDocument(parts);
}

bool AppsNotificationBase::openTutorialFromTimeline(const std::wstring& actionDocument,
                                                    const wchar_t* tutorialIndex,
                                                    const std::wstring& tutorialUrl,
                                                    const wchar_t* newsFeedType,
                                                    bool alwaysReportProductDetails) {
    kelvo::XMLParser action;
    std::wstring index;
    if (!action.initWithXMLString(actionDocument) ||
        !action.stringValueForXQuery(L"//actionMessage/itemIndex", index)) {
        return false;
    }
    if (index != tutorialIndex || tutorialUrl.empty()) {
        return true;
    }
    openJumpAddress(tutorialUrl, L"code");
    AnalyticsEvent event;
    event.eventCode = L"TQDX_LEARN_TUT";
    event.addParam(L"TQDX_LearnTut_Source", L"Home");
    event.addParam(L"TQDX_NotificationType", L"TimeLineEntry");
    event.addParam(L"TQDX_newsFeed_type", newsFeedType);
    event.addParam(L"Product_ID", productName.c_str());
    if (alwaysReportProductDetails || !version.empty()) {
        event.addParam(L"Product_Version", version.c_str());
    }
    if (alwaysReportProductDetails || !productLanguage.empty()) {
        event.addParam(L"Product_Language", productLanguage.c_str());
    }
    host().sendAnalyticsEvent(event);
    return true;
}

}  // namespace velmora
