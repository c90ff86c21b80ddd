// Opening web addresses through the identity service's jump address, and the allow-list check for
// addresses that come from notifications.
#pragma once

#include <string>
#include <vector>

namespace velmora {

struct JumpURLRequest;

// Sends the request through the global context's container client and maps its result code: 66
// and 68 refuse; 190 and 191 ask for the proxy dialog and refuse; anything else succeeds.
[[nodiscard]] bool openUDXJumpURL(const JumpURLRequest& request);

// Whether `url` may be opened by the allow-list of the global context: an entry is a plain
// prefix, or a prefix and a host suffix split by the wildcard "xx.", which matches the suffix's
// own host or any subdomain of it. Case-sensitive; an empty list refuses everything, and so does
// any address with a backslash before or in its host part, where parsers disagree on the host.
[[nodiscard]] bool isAllowedUrl(const std::wstring& url);

namespace detail {
// The check itself, over an explicit list.
[[nodiscard]] bool isAllowedByList(const std::wstring& url,
                                   const std::vector<std::wstring>& allowList);
}  // namespace detail

}  // namespace velmora
