#include "notifications/kinds/apps_notification_installed.h"

#include "notifications/model/analytics_kind_names.h"
#include "notifications/model/notification_kinds.h"
#include "notifications/model/notification_text.h"
#include "utilities/strings/string_utils.h"

namespace velmora {
namespace {

constexpr std::uint32_t kTrayNameLength = 36;
constexpr const wchar_t* kTutorialItemIndex = L"1";

}  // namespace

AppsNotificationInstalled::AppsNotificationInstalled(NotificationHost& host)
    : AppsNotificationBase(host) {}
AppsNotificationInstalled::~AppsNotificationInstalled() = default;

bool AppsNotificationInstalled::parseNotification(const NotificationDocument& document) {
    kelvo::XMLParser payload;
    // Only compared with "true": as the document holds it, which reads so exactly when it is so.
    std::string willLaunch;
    kelvo::XMLParser::ChildText fields[] = {
        {L"launchPath", &launchPath_},
        {L"ProdTutorialURL", &ProdTutorialURL_},
        {L"willLaunch", nullptr, false, nullptr, &willLaunch},
    };
    if (!parseProduct(document, payload, fields)) {
        return false;
    }
    if (fields[2].found) {
        willLaunch_ = willLaunch == "true";
    }
    warnWhenMissing(fields[0], L"No App launch path found in notification.. %s", document);
    warnWhenMissing(fields[1], L"No App tutorial link found in notification.. %s", document);
    warnWhenMissing(fields[2], L"No Will Launch parameter found in notification.. %s", document);
    return generateNotificationXML();
}

bool AppsNotificationInstalled::generateNotificationXML() {
    return generateWithServiceIcon(L"AppsNotificationInstalled");
}

bool AppsNotificationInstalled::generateMessage() {
    const std::wstring& wording = host().localizedText(VelmoraText::ProductInstalled);
    if (ProdTutorialURL_.empty()) {
        setProductMessage(wording, "<strong>", "</strong>");
    } else {
        const HeldText::Piece tutorialLink[] = {
            "   |   <a id=\"1\">",
            host().localizedText(VelmoraText::ProductInstalledTutorial),
            "</a>",
        };
        setProductMessage(wording, "", "", tutorialLink);
    }
    setTrayTitle(host().localizedText(VelmoraText::Quendel));
    // A text without the placeholder stays as it is.
    setTrayMessage(
        trayTextWithName(host().localizedText(willLaunch_ ? TrayText::ProductInstalledandLaunched
                                                          : TrayText::ProductInstalled),
                         kTrayNameLength));
    return true;
}

bool AppsNotificationInstalled::takeActionOnOSTrayItem(const std::wstring& /*actionDocument*/) {
    openApplicationsTab();
    return true;
}

bool AppsNotificationInstalled::takeActionOnTimelineItem(const std::wstring& actionDocument) {
    return openTutorialFromTimeline(actionDocument, kTutorialItemIndex, ProdTutorialURL_,
                                    analyticsKindName(kAppsNotificationType, kAppInstallSubType),
                                    true);
}

}  // namespace velmora
