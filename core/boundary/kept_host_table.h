// The module's copy of the host's callback table, and the one path every outgoing message takes.
#pragma once

#include <string>

#include "core/boundary/applet_message.h"
#include "include/velmora_host.h"

namespace velmora {

// Fields 1 to 4 of the host's table, in that order. Kept for the module's lifetime by the message
// manager; the clients hold a pointer to it. Set once during `initialize`, read-only afterwards.
struct KeptHostTable {
    // Reads the host's reply in place, before the host's release function runs.
    using ReplyReader = void (*)(void* context, const wchar_t* reply);

    HostSendFn send = nullptr;
    HostLogCallback log = nullptr;
    void* reserved3 = nullptr;
    void* reserved4 = nullptr;

    static KeptHostTable fromHost(const HostInterface& host);

    // Sends `message` as a version-3 raw record and returns a copy of the reply; "" when there is
    // no send function, the host answers null or the caller is a worker that a stop has ended. The
    // host's release function, when it leaves one, runs exactly once, after the copy. No lock: the
    // host accepts calls from both threads.
    std::wstring sendMessage(AppletMessage& message) const;

    // The same send for a record the caller has filled: `raw` and every text it points at must
    // stay valid until the call returns, also when the host re-enters the module meanwhile.
    // `reader` gets a reply that is not null, then the host's release function runs once. False,
    // with nothing read, when nothing was sent or the host answered null.
    bool sendRecord(const RawMessage& raw, ReplyReader reader, void* context) const;

    template <typename Read>
    bool sendRecord(const RawMessage& raw, Read& read) const {
        return sendRecord(
            raw, [](void* context, const wchar_t* reply) { (*static_cast<Read*>(context))(reply); },
            &read);
    }
};

}  // namespace velmora
