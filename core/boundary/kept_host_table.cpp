#include "core/boundary/kept_host_table.h"

#include "core/worker/worker_gate.h"

namespace velmora {

KeptHostTable KeptHostTable::fromHost(const HostInterface& host) {
    return KeptHostTable{host.send, host.log, host.reserved3, host.reserved4};
}

std::wstring KeptHostTable::sendMessage(AppletMessage& message) const {
    // A stopped worker sends nothing more: the host may already have let the module go.
    if (send == nullptr || !worker_gate::mayCallHost()) {
        return {};
    }
    const RawMessage* raw = message.toRaw();
    ReleaseFn release = nullptr;
    const wchar_t* reply = send(raw, &release);
    if (reply == nullptr) {
        return {};
    }
    std::wstring copy(reply);
    if (release != nullptr) {
        release(reply);
    }
    return copy;
}

}  // namespace velmora
