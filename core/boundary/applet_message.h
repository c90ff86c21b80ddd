// The module's own message record and its conversion from and to the host's raw layout.
#pragma once

#include <cstdint>
#include <string>

#include "include/velmora_host.h"

namespace velmora {

class AppletMessage {
  public:
    AppletMessage();
    // A copy takes the strings and flags; its raw block is its own, zeroed until `toRaw`.
    AppletMessage(const AppletMessage& other);
    AppletMessage& operator=(const AppletMessage& other);

    // Reads a raw record of any version. Null strings read as empty. A version below 2 (signed: 0
    // and negative count as 1) is never read past `flag2`, since the host's buffer may end there.
    static AppletMessage fromRaw(const RawMessage& raw);

    // Fills the record's own raw block as version 3, pointing at the record's strings. The block
    // stays valid while the record lives and is not changed.
    const RawMessage* toRaw();

    std::wstring targetKind = L"Invalid";
    std::wstring targetId;
    std::wstring targetVersion;
    std::wstring targetInstanceId;
    std::wstring senderId;
    std::wstring senderVersion;
    std::wstring senderInstanceId;
    std::wstring extraText;
    std::wstring name;
    std::wstring payload;
    std::uint8_t flag0 = 0;
    std::uint8_t flag1 = 1;
    std::uint8_t flag2 = 0;
    std::uint8_t flag3 = 0;
    std::uint8_t flag4 = 0;
    std::uint8_t flag5 = 0;

  private:
    void copyFieldsFrom(const AppletMessage& other);

    RawMessage raw_{};
};

}  // namespace velmora
