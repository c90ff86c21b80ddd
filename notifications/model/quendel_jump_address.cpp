/*
 * Builds one jump-address request for the Quendel client and hands it to the host, whose answer is
 * returned as it is.
 */
#include "notifications/model/quendel_jump_address.h"

#include "notifications/host/container_requests.h"
#include "notifications/notification_host.h"

namespace velmora {

bool openQuendelJumpAddress(NotificationHost& host, const std::wstring& url,
                            const std::wstring& responseType) {
    JumpURLRequest request;
    ProxyCredentials credentials;
    // Credentials are optional: without them the request keeps its default proxy fields and is
    // still sent.
    if (host.getProxyCredentials(credentials)) {
        request.proxyUserName = credentials.user;
        request.proxyPassword = credentials.password;
    }
    request.clientId = L"QuendelWeb1";
    request.redirectURI = url;
    request.scope =
        L"openid,quendel,read_organizations,additional_info.screen_name,"
        L"additional_info.secondary_email";
    request.responseType = responseType;
    return host.openJumpUrl(request);
}

}  // namespace velmora
