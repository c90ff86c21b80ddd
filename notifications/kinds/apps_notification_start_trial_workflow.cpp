#include "notifications/kinds/apps_notification_start_trial_workflow.h"

#include "core/analytics/analytics_event.h"
#include "core/context/global_context.h"
#include "core/logging/applet_log.h"
#include "notifications/kinds/application_kind_support.h"
#include "notifications/model/notification_text.h"
#include "utilities/strings/string_utils.h"

namespace velmora {
namespace {

constexpr std::uint32_t kTrayNameLength = 36;
constexpr const wchar_t* kTutorialItemIndex = L"0";

}  // namespace

AppsNotificationStartTrialWorkflow::AppsNotificationStartTrialWorkflow() = default;
AppsNotificationStartTrialWorkflow::~AppsNotificationStartTrialWorkflow() = default;

bool AppsNotificationStartTrialWorkflow::parseNotification(const std::wstring& document) {
    if (!AppsNotificationBase::parseNotification(document)) {
        return false;
    }
    kelvo::XMLParser payload;
    if (!detail::loadKindPayload(document, payload)) {
        return false;
    }
    detail::readPayloadField(payload, L"//product/launchPath", launchPath,
                             L"No App launch path found in notification.. %s", document);
    std::wstring days = trialDaysRemaining;
    if (payload.stringValueForXQuery(L"//product/trialDaysRemaining", days)) {
        // Escaped as read, so a re-parse without the element does not escape it twice.
        xmlEscape(days);
        trialDaysRemaining = std::move(days);
    } else {
        appletLog(LogLevel::Warn, L"No App trialdays workflow found in notification.. %s",
                  document.c_str());
    }
    detail::readPayloadField(payload, L"//product/ProdTutorialURL", ProdTutorialURL,
                             L"No App tutorial link found in notification.. %s", document);
    return generateNotificationXML();
}

bool AppsNotificationStartTrialWorkflow::generateNotificationXML() {
    NotificationDocumentParts parts;
    parts.kindName = L"AppsNotificationStartTrialWorkflow";
    parts.appendIcons = [this](kelvo::XMLParser& document, const kelvo::IXMLDOMElementPtr& root) {
        return detail::appendServiceIcon(document, root, iconPath);
    };
    return buildNotificationDocument(parts);
}

bool AppsNotificationStartTrialWorkflow::generateMessage() {
    const LocalizedStringTable& texts = GlobalContext::getInstance()->localizedTexts;
    const std::wstring product = L"<span class=\"prodName\">" + productName + L"</span>";
    const std::wstring markup = ProdTutorialURL.empty() ? L"<strong>" + product + L"</strong>"
                                                        : L"<a id=\"0\">" + product + L"</a>";
    msgHTML = texts.get(VelmoraText::StartTrialWorkflow);
    kelvo::StringUtils::replaceFirst(msgHTML, L"{0}", trialDaysRemaining);
    kelvo::StringUtils::replaceFirst(msgHTML, L"{1}", markup);
    osTrayMessage = texts.get(VelmoraText::StartTrialWorkflow);
    kelvo::StringUtils::replaceFirst(osTrayMessage, L"{0}", trialDaysRemaining);
    kelvo::StringUtils::replaceFirst(osTrayMessage, L"{1}", trayProductName(kTrayNameLength));
    return true;
}

bool AppsNotificationStartTrialWorkflow::takeActionOnOSTrayItem(
    const std::wstring& /*actionDocument*/) {
    return !ProdInfoURL.empty();
}

bool AppsNotificationStartTrialWorkflow::takeActionOnTimelineItem(
    const std::wstring& actionDocument) {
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
        event.addParam(L"TQDX_newsFeed_type", L"ProductTrialStartedNotification");
        event.addParam(L"Product_ID", productName.c_str());
        if (!version.empty()) {
            event.addParam(L"Product_Version", version.c_str());
        }
        if (!productLanguage.empty()) {
            event.addParam(L"Product_Language", productLanguage.c_str());
        }
        GlobalContext::getInstance()->analytics.sendAnalyticsEvent(event);
    }
    return true;
}

}  // namespace velmora
