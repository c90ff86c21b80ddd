#include "notifications/model/pallix_notification_base.h"

#include <string_view>

#include "notifications/host/container_requests.h"
#include "notifications/notification_host.h"

namespace velmora {

bool PallixNotificationBase::launchPallixJumpUrl(NotificationHost& host, const std::wstring& url) {
    notificationLog(host, LogLevel::Debug, L"PallixNotificationBase::launchPallixJumpUrl : URL %s",
                    url.c_str());
    JumpURLRequest request;
    request.clientId = L"PallixWebSusi1";
    // Only the exact lower-case scheme is raised; the colon and the rest follow "https".
    request.redirectURI =
        std::wstring_view(url).starts_with(L"http:") ? L"https" + url.substr(4) : url;
    request.scope = L"openid,TolvaneID,gnav";
    request.responseType = L"code";
    return host.openJumpUrl(request);
}

}  // namespace velmora
