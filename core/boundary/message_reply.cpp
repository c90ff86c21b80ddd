#include "core/boundary/message_reply.h"

#include <algorithm>

namespace velmora {

const wchar_t kStatusSuccess[] = L"Success";
const wchar_t kStatusFailure[] = L"Failure";
const wchar_t kStatusZero[] = L"0";
const wchar_t kStatusError[] = L"<error/>";

namespace {

constexpr const wchar_t* kEmptyReply = L"";

}  // namespace

const wchar_t* MessageReply::toHost(ReleaseFn* releaseSlot) const {
    if (releaseSlot != nullptr) {
        *releaseSlot = nullptr;
    }
    if (status != nullptr) {
        return status;
    }
    if (payload.empty()) {
        return kEmptyReply;
    }
    // Without a slot the host could never free a copy, so it gets nothing to free.
    if (releaseSlot == nullptr) {
        return kEmptyReply;
    }
    auto* copy = new wchar_t[payload.size() + 1];
    std::copy_n(payload.c_str(), payload.size() + 1, copy);
    *releaseSlot = &releaseReply;
    return copy;
}

bool releaseReply(const wchar_t* text) {
    delete[] text;
    return true;
}

}  // namespace velmora
