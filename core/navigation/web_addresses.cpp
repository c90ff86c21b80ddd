#include "core/navigation/web_addresses.h"

#include <string_view>

#include "core/clients/container_client.h"
#include "core/context/global_context.h"
#include "notifications/host/container_requests.h"

namespace velmora {
namespace {

constexpr std::wstring_view kWildcard = L"xx.";

// The host part of what follows an entry's prefix. Cut at the first character that ends a host in
// a web address, so a suffix in the path, query or fragment never passes for the host.
std::wstring_view hostAfterPrefix(std::wstring_view rest) {
    const std::size_t end = rest.find_first_of(L"?/#\\");
    return end == std::wstring_view::npos ? rest : rest.substr(0, end);
}

bool hostMatchesSuffix(std::wstring_view host, std::wstring_view suffix) {
    if (suffix.empty() || host == suffix) {
        return true;
    }
    return host.size() > suffix.size() && host.ends_with(suffix) &&
           host[host.size() - suffix.size() - 1] == L'.';
}

}  // namespace

bool openUDXJumpURL(const JumpURLRequest& request) {
    ContainerClient& container = *GlobalContext::getInstance()->containerClient;
    switch (container.openJumpURL(request)) {
        case 66:
        case 68:
            return false;
        case 190:
        case 191:
            container.showProxyDialog();
            return false;
        default:
            return true;
    }
}

bool isAllowedUrl(const std::wstring& url) {
    return detail::isAllowedByList(url, GlobalContext::getInstance()->urlAllowList);
}

namespace detail {

bool isAllowedByList(const std::wstring& url, const std::vector<std::wstring>& allowList) {
    const std::wstring_view address(url);
    for (const std::wstring& entry : allowList) {
        if (address.starts_with(entry)) {
            return true;
        }
        const std::size_t wildcard = entry.find(kWildcard);
        if (wildcard == std::wstring::npos) {
            continue;
        }
        const std::wstring_view prefix = std::wstring_view(entry).substr(0, wildcard);
        const std::wstring_view suffix =
            std::wstring_view(entry).substr(wildcard + kWildcard.size());
        if (address.starts_with(prefix) &&
            hostMatchesSuffix(hostAfterPrefix(address.substr(prefix.size())), suffix)) {
            return true;
        }
    }
    return false;
}

}  // namespace detail
}  // namespace velmora
