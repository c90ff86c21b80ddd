// A handler's answer and its hand-over to the host.
#pragma once

#include <string>

#include "include/velmora_host.h"

namespace velmora {

// The status literals a handler may answer with. Each is one static text with one address in
// the whole module, returned to the host as it stands.
extern const wchar_t kStatusSuccess[];
extern const wchar_t kStatusFailure[];
extern const wchar_t kStatusZero[];
extern const wchar_t kStatusError[];

// Either `status` is set (and `payload` empty) or the answer is `payload`.
struct MessageReply {
    std::wstring payload;
    const wchar_t* status = nullptr;

    // Hands the answer to the host: the status literal itself, a static "" for an empty payload
    // (neither to be released), or a heap copy of the payload with `releaseReply` in the slot.
    // The slot is always written, first with null.
    const wchar_t* toHost(ReleaseFn* releaseSlot) const;
};

// Frees a text made by `MessageReply::toHost`. Null is allowed. Returns true.
[[nodiscard]] bool releaseReply(const wchar_t* text);

}  // namespace velmora
