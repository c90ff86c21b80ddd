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
    AppletMessage record = identity_.requestRecord(
        RequestTarget{L"CmdCtr", targetId, targetVersion, targetInstanceId}, name, payload, 1);
    sendClientRequest(hostInterface_, record);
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
    AppletMessage record = identity_.requestRecord(
        RequestTarget{L"Applet", L"TrayNotificationManager_CoreExt", L"1.0", {}},
        L"ShowTrayNotification", rewrite ? rewritten : builtXml, 1);
    reply = sendClientRequest(hostInterface_, record);
    return reply;
}

}  // namespace velmora
