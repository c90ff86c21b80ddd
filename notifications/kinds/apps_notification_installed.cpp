#include "notifications/kinds/apps_notification_installed.h"

#include "core/analytics/analytics_event.h"
#include "core/context/global_context.h"
#include "notifications/kinds/application_kind_support.h"
#include "utilities/strings/string_utils.h"

namespace velmora {
namespace {

constexpr std::uint32_t kTrayNameLength = 36;
constexpr const wchar_t* kTutorialItemIndex = L"1";

}  // namespace

AppsNotificationInstalled::AppsNotificationInstalled() = default;
AppsNotificationInstalled::~AppsNotificationInstalled() = default;

bool AppsNotificationInstalled::parseNotification(const std::wstring& document) {
    if (!AppsNotificationBase::parseNotification(document)) {
        return false;
    }
    kelvo::XMLParser payload;
    if (!detail::loadKindPayload(document, payload)) {
        return false;
    }
    detail::readPayloadField(payload, L"//product/launchPath", launchPath,
                             L"No App launch path found in notification.. %s", document);
    detail::readPayloadField(payload, L"//product/ProdTutorialURL", ProdTutorialURL,
                             L"No App tutorial link found in notification.. %s", document);
    detail::readPayloadField(payload, L"//product/willLaunch", willLaunch,
                             L"No Will Launch parameter found in notification.. %s", document);
    return generateNotificationXML();
}

bool AppsNotificationInstalled::generateNotificationXML() {
    NotificationDocumentParts parts;
    parts.kindName = L"AppsNotificationInstalled";
    parts.appendIcons = [this](kelvo::XMLParser& document, const kelvo::IXMLDOMElementPtr& root) {
        return detail::appendServiceIcon(document, root, iconPath);
    };
    return buildNotificationDocument(parts);
}

bool AppsNotificationInstalled::generateMessage() {
    const LocalizedStringTable& texts = GlobalContext::getInstance()->localizedTexts;
    const bool hasTutorial = !ProdTutorialURL.empty();
    const std::wstring product = L"<span class=\"prodName\">" + productName + L"</span>";
    msgHTML = texts.get(VelmoraText::ProductInstalled);
    kelvo::StringUtils::replaceFirst(msgHTML, L"{0}",
                                     hasTutorial ? product : L"<strong>" + product + L"</strong>");
    if (hasTutorial) {
        msgHTML +=
            L"   |   <a id=\"1\">" + texts.get(VelmoraText::ProductInstalledTutorial) + L"</a>";
    }
    osTrayTitle = texts.get(VelmoraText::Quendel);
    osTrayMessage = texts.get(willLaunch == L"true" ? TrayText::ProductInstalledandLaunched
                                                    : TrayText::ProductInstalled);
    kelvo::StringUtils::replaceFirst(osTrayMessage, L"{0}", trayProductName(kTrayNameLength));
    return true;
}

bool AppsNotificationInstalled::takeActionOnOSTrayItem(const std::wstring& /*actionDocument*/) {
    openApplicationsTab();
    return true;
}

bool AppsNotificationInstalled::takeActionOnTimelineItem(const std::wstring& actionDocument) {
    const std::optional<std::wstring> index = detail::actionItemIndex(actionDocument);
    if (!index) {
        return false;
    }
    if (*index == kTutorialItemIndex && !ProdTutorialURL.empty()) {
        openJumpAddress(ProdTutorialURL, L"code");
        AnalyticsEvent event;
        event.eventCode = L"TQDX_LEARN_TUT";
        event.addParam(L"TQDX_LearnTut_Source", L"Home");
        event.addParam(L"TQDX_NotificationType", L"TimeLineEntry");
        event.addParam(L"TQDX_newsFeed_type", L"ProductInstallNotification");
        event.addParam(L"Product_ID", productName.c_str());
        event.addParam(L"Product_Version", version.c_str());
        event.addParam(L"Product_Language", productLanguage.c_str());
        GlobalContext::getInstance()->analytics.sendAnalyticsEvent(event);
    }
    return true;
}

}  // namespace velmora
