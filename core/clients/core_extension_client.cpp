#include "core/clients/core_extension_client.h"

#include <utility>

namespace velmora {
namespace {

// True when `field` was empty and took `value`.
bool fillWhenEmpty(std::wstring& field, const std::wstring& value) {
    if (!field.empty()) {
        return false;
    }
    field = value;
    return true;
}

}  // namespace

CoreExtensionClient::CoreExtensionClient(const KeptHostTable* hostInterface,
                                         const ClientIdentity& identity)
    : hostInterface_(hostInterface) {
    identity_.senderId = identity.senderId;
    identity_.senderVersion = identity.senderVersion;
    identity_.senderInstanceId = identity.senderInstanceId;
}

bool CoreExtensionClient::sendCommandCenterMessage(const std::wstring& name,
                                                   const std::wstring& payload,
                                                   const std::wstring& targetId,
                                                   const std::wstring& targetVersion,
                                                   const std::wstring& targetInstanceId) const {
    if (name.empty()) {
        return false;
    }
    if (hostInterface_ == nullptr) {
        return true;
    }
    // The reply is not used, so it is not copied either; the host's release still runs.
    auto ignore = [](const wchar_t* /*reply*/) {};
    static_cast<void>(hostInterface_->sendRecord(
        identity_.requestView(RequestAddress{L"CmdCtr", targetId.c_str(), targetVersion.c_str(),
                                             targetInstanceId.c_str()},
                              name.c_str(), payload, 1),
        ignore));
    return true;
}

template <typename Reader>
void CoreExtensionClient::sendTray(TrayNotificationData& data, const std::wstring& builtXml,
                                   Reader& reader) const {
    bool filled = fillWhenEmpty(data.receiverId, identity_.senderId);
    filled = fillWhenEmpty(data.receiverVersion, identity_.senderVersion) || filled;
    filled = fillWhenEmpty(data.receiverInstanceId, identity_.senderInstanceId) || filled;
    if (hostInterface_ == nullptr) {
        return;
    }
    // The caller's text goes into the record as it is, without a copy in between.
    const bool rewrite = filled || builtXml.empty();
    const std::wstring rewritten = rewrite ? data.toXml() : std::wstring();
    static_cast<void>(hostInterface_->sendRecord(
        identity_.requestView(RequestAddress{L"Applet", L"TrayNotificationManager_CoreExt", L"1.0"},
                              L"ShowTrayNotification", rewrite ? rewritten : builtXml, 1),
        reader));
}

std::wstring& CoreExtensionClient::showTrayNotification(std::wstring& reply,
                                                        TrayNotificationData& data,
                                                        const std::wstring& builtXml) const {
    // Set only once the send is over: `reply` may be a text the record points at.
    std::wstring answer;
    auto keep = [&answer](const wchar_t* text) { answer.assign(text); };
    sendTray(data, builtXml, keep);
    reply = std::move(answer);
    return reply;
}

void CoreExtensionClient::sendTrayNotification(TrayNotificationData& data,
                                               const std::wstring& builtXml) const {
    // The host's release still runs.
    auto ignore = [](const wchar_t* /*reply*/) {};
    sendTray(data, builtXml, ignore);
}

}  // namespace velmora
