#include "core/clients/core_extension_client.h"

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

std::wstring& CoreExtensionClient::showTrayNotification(std::wstring& reply,
                                                        TrayNotificationData& data,
                                                        const std::wstring& builtXml) const {
    bool filled = fillWhenEmpty(data.receiverId, identity_.senderId);
    filled = fillWhenEmpty(data.receiverVersion, identity_.senderVersion) || filled;
    filled = fillWhenEmpty(data.receiverInstanceId, identity_.senderInstanceId) || filled;
    // The caller's text goes into the record as it is, without a copy in between.
    const bool rewrite = filled || builtXml.empty();
    const std::wstring rewritten = rewrite ? data.toXml() : std::wstring();
    sendClientRequest(
        hostInterface_,
        identity_.requestView(RequestAddress{L"Applet", L"TrayNotificationManager_CoreExt", L"1.0"},
                              L"ShowTrayNotification", rewrite ? rewritten : builtXml, 1),
        reply);
    return reply;
}

}  // namespace velmora
