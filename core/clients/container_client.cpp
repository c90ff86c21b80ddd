#include "core/clients/container_client.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace velmora {
namespace {

constexpr const wchar_t* kContainerPayload = L"<container/>";

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

// The leading decimal integer of `text`, saturated at the 32-bit limits so that a long digit
// string cannot overflow; 0 when there are no digits.
std::int32_t readLeadingInteger(const std::wstring& text) {
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) {
        negative = text[at] == L'-';
        ++at;
    }
    // Accumulated as a magnitude above the largest one that matters, so the limit test is simple.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        magnitude = magnitude * 10 + (text[at] - L'0');
        if (magnitude > kLimit) {
            magnitude = kLimit;
        }
    }
    if (negative) {
        return static_cast<std::int32_t>(-magnitude);
    }
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(magnitude, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

ContainerClient::ContainerClient(const KeptHostTable* hostInterface, const ClientIdentity& identity,
                                 std::wstring targetKind)
    : identity_(identity), targetKind_(std::move(targetKind)), hostInterface_(hostInterface) {}

ContainerClient::~ContainerClient() = default;

bool ContainerClient::showProxyDialog() {
    std::wstring reply;
    return sendMessage(reply, L"ShowProxyDialog", kContainerPayload, 1, 0) == L"true";
}

bool ContainerClient::updateDock(const DockData& dock) {
    const std::wstring payload = dock.toXml();
    if (payload.empty()) {
        return false;
    }
    std::wstring reply;
    return sendMessage(reply, L"UpdateDock", payload, 1, 0) == L"true";
}

std::int32_t ContainerClient::openJumpURL(const JumpURLRequest& request) {
    const std::wstring payload = request.toXml();
    if (payload.empty()) {
        return 0;
    }
    std::wstring reply;
    return readLeadingInteger(sendMessage(reply, L"OpenUDXJumpURL", payload, 0, 0));
}

bool ContainerClient::getProxyCredentials(ProxyCredentials& credentials) {
    std::wstring reply;
    if (sendMessage(reply, L"GetProxyCredentials", kContainerPayload, 0, 0).empty()) {
        return false;
    }
    return credentials.fromXml(reply);
}

std::wstring& ContainerClient::sendMessage(std::wstring& reply, const std::wstring& name,
                                           const std::wstring& payload, std::uint8_t flag0,
                                           std::uint8_t flag2) {
    AppletMessage record = identity_.requestRecord(
        identity_.target(targetKind_.empty() ? L"Applet" : targetKind_), name, payload, flag0);
    record.flag2 = flag2;
    reply = sendClientRequest(hostInterface_, record);
    return reply;
}

}  // namespace velmora
