// Who a client of the host's services speaks for and whom it addresses, and the request record
// every client builds from that and sends through the kept host table.
#pragma once

#include <cstdint>
#include <string>

#include "core/boundary/applet_message.h"
#include "core/boundary/kept_host_table.h"

namespace velmora {

// Where one request goes.
struct RequestTarget {
    std::wstring kind;
    std::wstring id;
    std::wstring version;
    std::wstring instanceId;
};

// Where one request goes, as texts that outlive the send it is used for; never null.
struct RequestAddress {
    const wchar_t* kind = L"";
    const wchar_t* id = L"";
    const wchar_t* version = L"";
    const wchar_t* instanceId = L"";
};

struct ClientIdentity {
    std::wstring senderId;
    std::wstring senderVersion;
    std::wstring senderInstanceId;
    std::wstring targetId;
    std::wstring targetVersion;
    // The preferences namespace the client reads and writes under ("appID" of its requests).
    std::wstring nameSpace;
    bool encrypted = false;

    // The identity's own target (id and version, no instance) under `kind`.
    RequestTarget target(const std::wstring& kind) const;

    // The same target as `target(kind)`, pointing at this identity's strings: valid while the
    // identity lives unchanged.
    RequestAddress address(const wchar_t* kind) const;

    // A record from this identity's sender fields to `target`, with the name, payload and flag0
    // given; flag1 and flag2 keep the record's defaults (1 and 0).
    AppletMessage requestRecord(const RequestTarget& target, const std::wstring& name,
                                const std::wstring& payload, std::uint8_t flag0) const;

    // The raw record `requestRecord(...).toRaw()` gives, field for field, but pointing at this
    // identity's strings, `target`'s, `name` and `payload` instead of copies of them: all of them
    // must outlive the send it is used for.
    RawMessage requestView(const RequestAddress& target, const wchar_t* name,
                           const std::wstring& payload, std::uint8_t flag0) const;
};

// Sends `record` through `host` and returns the reply; "" when `host` is null or the host answers
// none.
std::wstring sendClientRequest(const KeptHostTable* host, AppletMessage& record);

// Sends a record from `ClientIdentity::requestView` and sets `reply` to the host's reply; "" when
// `host` is null or the host answers none.
void sendClientRequest(const KeptHostTable* host, const RawMessage& record, std::wstring& reply);

}  // namespace velmora
