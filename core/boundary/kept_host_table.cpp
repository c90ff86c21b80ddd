/*
 * Copies the host's callbacks and passes outgoing records through one guarded send, which reads
 * the reply before handing it back to the host.
 */
#include "core/boundary/kept_host_table.h"

#include "core/worker/worker_gate.h"

namespace velmora {

KeptHostTable KeptHostTable::fromHost(const HostInterface& host) {
    return KeptHostTable{host.send, host.log, host.reserved3, host.reserved4};
}

std::wstring KeptHostTable::sendMessage(AppletMessage& message) const {
    std::wstring copy;
    // The host's text is valid only until its release, so the reader takes a copy.
    auto keep = [&copy](const wchar_t* reply) { copy.assign(reply); };
    static_cast<void>(sendRecord(*message.toRaw(), keep));
    return copy;
}

bool KeptHostTable::sendRecord(const RawMessage& raw, ReplyReader reader, void* context) const {
    // A stopped worker sends nothing more: the host may already have let the module go.
    if (send == nullptr || !worker_gate::mayCallHost()) {
        return false;
    }
    // Starts as null, so a host that leaves the slot untouched causes no release call.
    ReleaseFn release = nullptr;
    const wchar_t* reply = send(&raw, &release);
    if (reply == nullptr) {
        return false;
    }
    reader(context, reply);
    if (release != nullptr) {
        release(reply);
    }
    return true;
}

}  // namespace velmora
