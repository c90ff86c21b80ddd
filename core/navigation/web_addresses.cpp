#include "core/navigation/web_addresses.h"

#include <algorithm>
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

// Where the authority of an address lies: after its scheme and the slashes that follow, up to
// the first "/", "?" or "#". It holds the host with any user information and port.
struct Authority {
    std::size_t start = 0;
    std::size_t end = 0;
    // A backslash among the slashes after the scheme.
    bool backslashBefore = false;
};

Authority authorityOf(std::wstring_view url) {
    Authority authority;
    std::size_t start = platform::isUrl(url) ? url.find(L':') + 1 : 0;
    for (; start < url.size() && (url[start] == L'/' || url[start] == L'\\'); ++start) {
        authority.backslashBefore = authority.backslashBefore || url[start] == L'\\';
    }
    authority.start = start;
    authority.end = std::min(url.find_first_of(L"?/#", start), url.size());
    return authority;
}

// Whether an address names a host that no entry can vouch for. A backslash in the slashes after
// the scheme or in the authority: browsers read it as a slash, other URI parsers as part of the
// user information, so "https://a.tolvane.com\\@evil.com/" names evil.com to one of them. User
// information ("@" in the authority): the text before it, an entry's text included, is only a
// user name, and the host comes after it.
bool hostIsAmbiguous(std::wstring_view url, const Authority& authority) {
    const std::wstring_view part = url.substr(authority.start, authority.end - authority.start);
    return authority.backslashBefore || part.find_first_of(L"\\@") != std::wstring_view::npos;
}

// A plain entry that ends inside the authority names a host only up to where it ends, so the
// address's host must end there too: "https://a.tolvane.com" is not a prefix of the host
// "a.tolvane.com.evil.example".
bool entryEndsTheHost(std::wstring_view url, const Authority& authority, std::size_t entryEnd) {
    if (entryEnd <= authority.start || entryEnd >= authority.end) {
        return true;
    }
    return url[entryEnd] == L':';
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
            // The open failed whatever the user answers the dialog.
            static_cast<void>(container.showProxyDialog());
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
    const Authority authority = authorityOf(address);
    if (hostIsAmbiguous(address, authority)) {
        return false;
    }
    for (const std::wstring& entry : allowList) {
        if (address.starts_with(entry) && entryEndsTheHost(address, authority, entry.size())) {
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
