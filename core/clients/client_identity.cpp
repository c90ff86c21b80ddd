#include "core/clients/client_identity.h"

namespace velmora {

RequestTarget ClientIdentity::target(const std::wstring& kind) const {
    return RequestTarget{kind, targetId, targetVersion, {}};
}

AppletMessage ClientIdentity::requestRecord(const RequestTarget& target, const std::wstring& name,
                                            const std::wstring& payload, std::uint8_t flag0) const {
    AppletMessage record;
    record.targetKind = target.kind;
    record.targetId = target.id;
    record.targetVersion = target.version;
    record.targetInstanceId = target.instanceId;
    record.senderId = senderId;
    record.senderVersion = senderVersion;
    record.senderInstanceId = senderInstanceId;
    record.name = name;
    record.payload = payload;
    record.flag0 = flag0;
    return record;
}

std::wstring sendClientRequest(const KeptHostTable* host, AppletMessage& record) {
    if (host == nullptr) {
        return {};
    }
    return host->sendMessage(record);
}

}  // namespace velmora
