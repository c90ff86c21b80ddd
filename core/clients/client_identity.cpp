/*
 * Builds request records that carry the client's sender fields and sends them to the host, in two
 * forms. requestRecord copies the texts into an owning AppletMessage, while requestView fills a
 * raw record with pointers only, which saves the copies but ties it to the lifetime of its
 * sources. Each form has its own sendClientRequest overload.
 */
#include "core/clients/client_identity.h"

#include <utility>

namespace velmora {

RequestTarget ClientIdentity::target(const std::wstring& kind) const {
    return RequestTarget{kind, targetId, targetVersion, {}};
}

// Holds pointers into this identity's strings, so it is usable only while the identity lives and
// they stay unchanged.
RequestAddress ClientIdentity::address(const wchar_t* kind) const {
    return RequestAddress{kind, targetId.c_str(), targetVersion.c_str(), L""};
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

// Only the pointer of `payload` is kept, so a temporary passed here is gone at the end of the
// statement and must not be sent later.
RawMessage ClientIdentity::requestView(const RequestAddress& target, const wchar_t* name,
                                       const std::wstring& payload, std::uint8_t flag0) const {
    // The layout AppletMessage::toRaw writes for a record made by requestRecord.
    RawMessage raw{};
    raw.version = 3;
    raw.targetKind = target.kind;
    raw.targetId = target.id;
    raw.targetVersion = target.version;
    raw.targetInstanceId = target.instanceId;
    raw.senderId = senderId.c_str();
    raw.senderVersion = senderVersion.c_str();
    raw.senderInstanceId = senderInstanceId.c_str();
    raw.name = name;
    raw.payload = payload.c_str();
    raw.flag0 = flag0;
    // flag1 as 1 and an empty rather than null extraText match the defaults of AppletMessage, so
    // both forms give the host the same values.
    raw.flag1 = 1;
    raw.flag2 = 0;
    raw.extraText = L"";
    raw.flag3 = 0;
    raw.flag4 = 0;
    raw.flag5 = 0;
    return raw;
}

// Without a host the answer is empty, which callers cannot tell from an empty reply.
std::wstring sendClientRequest(const KeptHostTable* host, AppletMessage& record) {
    if (host == nullptr) {
        return {};
    }
    return host->sendMessage(record);
}

void sendClientRequest(const KeptHostTable* host, const RawMessage& record, std::wstring& reply) {
    // Set only once the send is over: `reply` may be a text the record points at.
    std::wstring answer;
    if (host != nullptr) {
        auto keep = [&answer](const wchar_t* text) { answer.assign(text); };
        static_cast<void>(host->sendRecord(record, keep));
    }
    // Also runs when nothing was sent, so an old text in `reply` is cleared and not mistaken for
    // an answer.
    reply = std::move(answer);
}

}  // namespace velmora
