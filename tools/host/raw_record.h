// Raw message records in the host's layout, of version 1, 2 or 3, as a host would build them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "include/velmora_host.h"

namespace velmora::host {

// The fields of one incoming message; defaults address the Velmora applet.
struct IncomingMessage {
    std::wstring targetKind = L"Applet";
    std::wstring targetId = L"Velmora_BL";
    std::wstring targetVersion = L"1.0";
    std::wstring targetInstanceId{};
    std::wstring senderId = L"TestHost";
    std::wstring senderVersion = L"1.0";
    std::wstring senderInstanceId{};
    std::wstring name{};
    std::wstring payload{};
    std::wstring extraText{};
    std::array<std::uint8_t, 6> flags{};
};

// Owns a record and its strings. A version-1 record ends right after its last flag, with an
// unreadable page behind it, so a reader that looks further faults instead of passing silently.
class RawRecord {
  public:
    RawRecord(const IncomingMessage& message, int version);
    ~RawRecord();
    RawRecord(const RawRecord&) = delete;
    RawRecord& operator=(const RawRecord&) = delete;

    const RawMessage* get() const { return record_; }

    // The number of bytes a version-1 reader may touch.
    static std::size_t version1Size();

  private:
    IncomingMessage strings_;
    RawMessage* record_ = nullptr;
    void* mapping_ = nullptr;
    std::size_t mappingSize_ = 0;
};

}  // namespace velmora::host
