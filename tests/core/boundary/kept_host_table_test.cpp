/*
 * Drives KeptHostTable with a fake host and checks, through one ordered event list, that a reply
 * is read before its release function runs and that the release runs no more than once. The
 * fixture points the table's send at FakeHost::send; a test then sets the static reply and
 * leaveRelease to choose the answer, sends a message or a raw record, and compares the list. The
 * last test builds a table from a host interface and checks which fields carry over.
 */
#include "core/boundary/kept_host_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// A host that answers with a fixed text and records what happens to it.
struct FakeHost {
    // Static because send and release are plain function pointers without a context argument. The
    // state therefore outlives each test, and SetUp has to reset it.
    static inline std::vector<std::wstring> events;
    static inline const wchar_t* reply = nullptr;
    // False makes send answer with a text but leave the slot null, as for a text that nobody has
    // to free.
    static inline bool leaveRelease = true;

    static const wchar_t* send(const RawMessage* message, ReleaseFn* slot) {
        events.push_back(L"send " + std::wstring(message->name) + L" v" +
                         std::to_wstring(message->version));
        // The slot has to arrive null, or a host that leaves it alone could not be told from one
        // that stored a release function.
        EXPECT_EQ(*slot, nullptr);
        if (reply != nullptr && leaveRelease) {
            *slot = &release;
        }
        return reply;
    }
    static bool release(const wchar_t* text) {
        events.push_back(L"release " + std::wstring(text));
        return true;
    }
};

class KeptHostTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FakeHost::events.clear();
        FakeHost::reply = nullptr;
        FakeHost::leaveRelease = true;
        table.send = &FakeHost::send;
        // The version is not set here, so the v3 in the expected events is what a default
        // AppletMessage goes out with.
        message.name = L"GetValue";
    }
    KeptHostTable table;
    AppletMessage message;
};

TEST_F(KeptHostTableTest, ReplyIsCopiedThenReleasedOnce) {
    FakeHost::reply = L"value";
    EXPECT_EQ(table.sendMessage(message), L"value");
    EXPECT_EQ(FakeHost::events, (std::vector<std::wstring>{L"send GetValue v3", L"release value"}));
}

TEST_F(KeptHostTableTest, NullReplyIsEmptyAndNothingIsReleased) {
    EXPECT_EQ(table.sendMessage(message), L"");
    EXPECT_EQ(FakeHost::events, (std::vector<std::wstring>{L"send GetValue v3"}));
}

TEST_F(KeptHostTableTest, ReplyWithoutReleaseFunctionIsStillCopied) {
    FakeHost::reply = L"static";
    FakeHost::leaveRelease = false;
    EXPECT_EQ(table.sendMessage(message), L"static");
    EXPECT_EQ(FakeHost::events.size(), 1u);
}

TEST_F(KeptHostTableTest, NoSendFunctionSendsNothing) {
    table.send = nullptr;
    EXPECT_EQ(table.sendMessage(message), L"");
    EXPECT_TRUE(FakeHost::events.empty());
}

// The record the caller filled goes out as it stands; the reply is read in place, then released.
TEST_F(KeptHostTableTest, RecordIsSentAsGivenAndItsReplyReadBeforeTheRelease) {
    FakeHost::reply = L"value";
    RawMessage raw{};
    raw.version = 3;
    raw.name = L"ShowTrayNotification";
    auto read = [](const wchar_t* reply) {
        FakeHost::events.push_back(L"read " + std::wstring(reply));
    };
    EXPECT_TRUE(table.sendRecord(raw, read));
    EXPECT_EQ(FakeHost::events, (std::vector<std::wstring>{L"send ShowTrayNotification v3",
                                                           L"read value", L"release value"}));
}

TEST_F(KeptHostTableTest, RecordWithoutAnAnswerOrASendFunctionReadsNothing) {
    RawMessage raw{};
    raw.version = 3;
    raw.name = L"GetValue";
    int reads = 0;
    auto read = [&reads](const wchar_t* /*reply*/) { ++reads; };
    // The host is asked but answers null, so the result is false and the reader does not run.
    EXPECT_FALSE(table.sendRecord(raw, read));
    EXPECT_EQ(FakeHost::events, (std::vector<std::wstring>{L"send GetValue v3"}));
    table.send = nullptr;
    EXPECT_FALSE(table.sendRecord(raw, read));
    // Still the one event of the first call: without a send function nothing goes out.
    EXPECT_EQ(FakeHost::events.size(), 1u);
    EXPECT_EQ(reads, 0);
}

TEST_F(KeptHostTableTest, RecordReplyWithoutReleaseFunctionIsReadOnly) {
    FakeHost::reply = L"static";
    FakeHost::leaveRelease = false;
    RawMessage raw{};
    raw.version = 3;
    raw.name = L"GetValue";
    std::wstring seen;
    auto read = [&seen](const wchar_t* reply) { seen = reply; };
    EXPECT_TRUE(table.sendRecord(raw, read));
    EXPECT_EQ(seen, L"static");
    EXPECT_EQ(FakeHost::events.size(), 1u);
}

TEST(KeptHostTable, KeepsFieldsOneToFourOfTheHostTable) {
    // The markers only supply two distinct addresses, so that swapped or dropped fields show up in
    // the comparisons.
    int marker3 = 0;
    int marker4 = 0;
    HostInterface host{};
    host.reserved0 = &marker3;  // not kept
    host.send = &FakeHost::send;
    host.reserved3 = &marker3;
    host.reserved4 = &marker4;
    const KeptHostTable kept = KeptHostTable::fromHost(host);
    EXPECT_EQ(kept.send, &FakeHost::send);
    EXPECT_EQ(kept.log, nullptr);
    EXPECT_EQ(kept.reserved3, &marker3);
    EXPECT_EQ(kept.reserved4, &marker4);
}

}  // namespace
}  // namespace velmora
