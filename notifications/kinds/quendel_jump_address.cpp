#include "notifications/kinds/quendel_jump_address.h"

#include "notifications/host/container_requests.h"
#include "notifications/notification_host.h"

namespace velmora {

void openQuendelJumpAddress(NotificationHost& host, const std::wstring& url,
                            const std::wstring& responseType) {
    JumpURLRequest request;
    request.clientId = L"QuendelWeb1";
    request.redirectURI = url;
    request.scope =
        L"openid,quendel,read_organizations,additional_info.screen_name,"
        L"additional_info.secondary_email";
    request.responseType = responseType;
    ProxyCredentials credentials;
    if (host.getProxyCredentials(credentials)) {
        request.proxyUserName = credentials.user;
        request.proxyPassword = credentials.password;
    }
    host.openJumpUrl(request);
}

}  // namespace velmora
