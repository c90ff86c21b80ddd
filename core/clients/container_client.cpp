#include "core/clients/container_client.h"

#include <utility>

#include "utilities/strings/leading_integer.h"

namespace velmora {
namespace {

constexpr const wchar_t* kContainerPayload = L"<container/>";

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
    return kelvo::readLeadingInt32(sendMessage(reply, L"OpenUDXJumpURL", payload, 0, 0));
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
