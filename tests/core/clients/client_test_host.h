// The host the client tests talk to: a recorder and the kept table a client holds, and the
// identities the applet gives its clients.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/boundary/kept_host_table.h"
#include "core/clients/client_identity.h"
#include "tools/host/host_recorder.h"

namespace velmora::testing_clients {

using Flags = std::array<std::uint8_t, 6>;

inline ClientIdentity appletIdentity(const std::wstring& targetId = L"Z3Prefs_CoreExt",
                                     const std::wstring& targetVersion = L"1.0",
                                     const std::wstring& nameSpace = L"com.tolvane.tqdx.home") {
    ClientIdentity identity;
    identity.senderId = L"Velmora_BL";
    identity.senderVersion = L"2.4";
    identity.senderInstanceId = L"{instance-7}";
    identity.targetId = targetId;
    identity.targetVersion = targetVersion;
    identity.nameSpace = nameSpace;
    return identity;
}

class ClientTest : public ::testing::Test {
  protected:
    // The only message sent so far; a failed expectation and an empty record otherwise.
    host::SentMessage onlySent() const {
        const std::vector<host::SentMessage> sent = recorder.sentMessages();
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? host::SentMessage{} : sent.front();
    }

    void expectFromApplet(const host::SentMessage& message) const {
        EXPECT_EQ(message.version, 3);
        EXPECT_EQ(message.senderId, L"Velmora_BL");
        EXPECT_EQ(message.senderVersion, L"2.4");
        EXPECT_EQ(message.senderInstanceId, L"{instance-7}");
        EXPECT_EQ(message.extraText, L"");
    }

    host::HostRecorder recorder;
    const KeptHostTable table = KeptHostTable::fromHost(*recorder.hostInterface());
};

}  // namespace velmora::testing_clients
