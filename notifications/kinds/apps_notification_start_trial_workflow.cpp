#include "notifications/kinds/apps_notification_start_trial_workflow.h"

#include "notifications/model/analytics_kind_names.h"
#include "notifications/model/notification_kinds.h"
#include "notifications/model/notification_text.h"
#include "utilities/strings/string_utils.h"

namespace velmora {
namespace {

constexpr std::uint32_t kTrayNameLength = 36;
constexpr const wchar_t* kTutorialItemIndex = L"0";

}  // namespace

AppsNotificationStartTrialWorkflow::AppsNotificationStartTrialWorkflow(NotificationHost& host)
    : AppsNotificationBase(host) {}
AppsNotificationStartTrialWorkflow::~AppsNotificationStartTrialWorkflow() = default;

bool AppsNotificationStartTrialWorkflow::parseNotification(const NotificationDocument& document) {
    kelvo::XMLParser payload;
    std::wstring days;
    kelvo::XMLParser::ChildText fields[] = {
        {L"launchPath", &launchPath_},
        {L"trialDaysRemaining", &days},
        {L"ProdTutorialURL", &ProdTutorialURL_},
    };
    if (!parseProduct(document, payload, fields)) {
        return false;
    }
    warnWhenMissing(fields[0], L"No App launch path found in notification.. %s", document);
    if (fields[1].found) {
        // Escaped as read, so a re-parse without the element does not escape it twice.
        static_cast<void>(xmlEscape(days));
        trialDaysRemaining_ = std::move(days);
    } else {
        log(LogLevel::Warn, L"No App trialdays workflow found in notification.. %s",
            document.text().c_str());
    }
    warnWhenMissing(fields[2], L"No App tutorial link found in notification.. %s", document);
    return generateNotificationXML();
}

bool AppsNotificationStartTrialWorkflow::generateNotificationXML() {
    return generateWithServiceIcon(L"AppsNotificationStartTrialWorkflow");
}

bool AppsNotificationStartTrialWorkflow::generateMessage() {
    const std::wstring markup = ProdTutorialURL_.empty() ? productMarkup(L"<strong>", L"</strong>")
                                                         : productMarkup(L"<a id=\"0\">", L"</a>");
    std::wstring html = host().localizedText(VelmoraText::StartTrialWorkflow);
    // A text without the placeholder stays as it is.
    static_cast<void>(kelvo::StringUtils::replaceFirst(html, L"{0}", trialDaysRemaining_));
    static_cast<void>(kelvo::StringUtils::replaceFirst(html, L"{1}", markup));
    setMsgHTML(std::move(html));
    std::wstring tray = host().localizedText(VelmoraText::StartTrialWorkflow);
    // A text without the placeholder stays as it is.
    static_cast<void>(kelvo::StringUtils::replaceFirst(tray, L"{0}", trialDaysRemaining_));
    static_cast<void>(
        kelvo::StringUtils::replaceFirst(tray, L"{1}", trayProductName(kTrayNameLength)));
    setTrayMessage(std::move(tray));
    return true;
}

bool AppsNotificationStartTrialWorkflow::takeActionOnOSTrayItem(
    const std::wstring& /*actionDocument*/) {
    return !getProdInfoURL().empty();
}

bool AppsNotificationStartTrialWorkflow::takeActionOnTimelineItem(
    const std::wstring& actionDocument) {
    return openTutorialFromTimeline(actionDocument, kTutorialItemIndex, ProdTutorialURL_,
                                    analyticsKindName(kAppsNotificationType, kAppStartTrialSubType),
                                    false);
}

}  // namespace velmora
