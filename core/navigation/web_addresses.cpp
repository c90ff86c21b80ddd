#include "core/navigation/web_addresses.h"

#include <string_view>

#include "core/clients/container_client.h"
#include "core/context/global_context.h"
#include "notifications/host/container_requests.h"
#include "platform/url_scheme.h"

namespace velmora {
namespace {

constexpr std::wstring_view kWildcard = L"xx.";

// The host part of what follows an entry's prefix. Cut at the first character that ends a host in
// a web address, so a suffix in the path, query or fragment never passes for the host.
std::wstring_view hostAfterPrefix(std::wstring_view rest) {
    const std::size_t end = rest.find_first_of(L"?/#");
    return end == std::wstring_view::npos ? rest : rest.substr(0, end);
}

// Whether a backslash stands in the slashes after the address's scheme or in its host part (up to
// the first "/", "?" or "#"). Browsers read such a backslash as a slash, other URI parsers as part
// of the host's user information, so "https://a.tolvane.com\@evil.com/" names evil.com to one
// of them: no entry can vouch for where it leads.
bool hostPartHoldsBackslash(std::wstring_view url) {
    std::size_t start = platform::isUrl(url) ? url.find(L':') + 1 : 0;
    for (; start < url.size() && (url[start] == L'/' || url[start] == L'\\'); ++start) {
        if (url[start] == L'\\') {
            return true;
        }
    }
    const std::size_t end = url.find_first_of(L"?/#", start);
    return url.substr(start, end == std::wstring_view::npos ? end : end - start).find(L'\\') !=
           std::wstring_view::npos;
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
    if (hostPartHoldsBackslash(address)) {
        return false;
    }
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
