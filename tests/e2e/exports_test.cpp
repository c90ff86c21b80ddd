// The three exports, driven through the project's host against the real shared library.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/host/test_host.h"

namespace velmora::host {
namespace {

constexpr const wchar_t* kStartArguments =
    L"<CommandLineArguments><appletID>Velmora_BL</appletID><appletVersion>1.0</appletVersion>"
    L"<appletInstanceID>{42}</appletInstanceID><appletDIR>/opt/velmora</appletDIR>"
    L"<isHighDPI>1</isHighDPI></CommandLineArguments>";

// A value the module must leave alone or overwrite; never called.
bool hostSentinel(const wchar_t*) {
    return false;
}

class ExportsTest : public ::testing::Test {
  protected:
    TestHost host;
};

TEST_F(ExportsTest, InitializeWithNullArgumentsDoesNothing) {
    EXPECT_EQ(host.rawInitialize(nullptr, host.hostInterface()), 0);
    EXPECT_EQ(host.rawInitialize(kStartArguments, nullptr), 0);
    EXPECT_TRUE(host.logLines().empty());
    EXPECT_TRUE(host.sentMessages().empty());
}

TEST_F(ExportsTest, InitializeLogsItsArgumentsWithEmptyComponent) {
    EXPECT_EQ(host.initialize(kStartArguments), 1);
    const auto lines = host.logLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].level, 30);
    EXPECT_EQ(lines[0].module, L"VelmoraBL");
    EXPECT_EQ(lines[0].component, L"");
    EXPECT_EQ(lines[0].reserved1, L"");
    EXPECT_EQ(lines[0].reserved2, L"");
    EXPECT_EQ(lines[0].text, std::wstring(L"Initialize called: ") + kStartArguments);
}

TEST_F(ExportsTest, NothingIsLoggedBeforeInitialize) {
    host.send(L"NoSuchMessage", L"");
    EXPECT_EQ(host.finalize(L"early"), 1);
    EXPECT_TRUE(host.logLines().empty());
}

TEST_F(ExportsTest, NullRecordIsInvalidArgumentsAndTheSlotIsUntouched) {
    ReleaseFn slot = &hostSentinel;
    EXPECT_EQ(std::wstring(host.rawProcessMessage(nullptr, &slot)), L"InvalidArguments");
    EXPECT_EQ(slot, &hostSentinel);
}

TEST_F(ExportsTest, AnyNullVersion1StringIsInvalidArguments) {
    host.initialize(kStartArguments);
    host.clearRecords();
    const IncomingMessage message{.name = L"Init", .payload = L"<p/>"};
    const RawRecord record(message, 3);
    const wchar_t* RawMessage::*fields[] = {
        &RawMessage::targetKind,       &RawMessage::targetId, &RawMessage::targetVersion,
        &RawMessage::targetInstanceId, &RawMessage::senderId, &RawMessage::senderVersion,
        &RawMessage::senderInstanceId, &RawMessage::name,     &RawMessage::payload,
    };
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        SCOPED_TRACE(i);
        RawMessage raw = *record.get();
        raw.*fields[i] = nullptr;
        ReleaseFn slot = &hostSentinel;
        EXPECT_EQ(std::wstring(host.rawProcessMessage(&raw, &slot)), L"InvalidArguments");
        EXPECT_EQ(slot, &hostSentinel);
    }
    // Nothing was dispatched, so nothing was logged.
    EXPECT_TRUE(host.logLines().empty());
}

TEST_F(ExportsTest, NullExtraTextOfVersion2IsAccepted) {
    host.initialize(kStartArguments);
    const IncomingMessage message{.name = L"NoSuchMessage"};
    const RawRecord record(message, 2);
    RawMessage raw = *record.get();
    raw.extraText = nullptr;
    ReleaseFn slot = &hostSentinel;
    EXPECT_EQ(std::wstring(host.rawProcessMessage(&raw, &slot)), L"");
    EXPECT_EQ(slot, nullptr);
}

TEST_F(ExportsTest, UnknownNameAnswersEmptyAndLogsOneDebugLineInEveryVersion) {
    host.initialize(kStartArguments);
    for (int version : {1, 2, 3}) {
        SCOPED_TRACE(version);
        host.clearRecords();
        const Reply reply = host.send(L"tqdx.serverTimestamp", L"<ts/>", version);
        EXPECT_EQ(reply.text, L"");
        EXPECT_EQ(reply.release, nullptr);
        const auto lines = host.logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, 20);
        EXPECT_EQ(lines[0].component, L"ProcessMessageManager");
        EXPECT_EQ(lines[0].text, L"WARN: tqdx.serverTimestamp message is not defined");
    }
}

TEST_F(ExportsTest, FinalizeWithNullTextDoesNothing) {
    host.initialize(kStartArguments);
    host.clearRecords();
    EXPECT_EQ(host.rawFinalize(nullptr), 0);
    EXPECT_TRUE(host.logLines().empty());
}

TEST_F(ExportsTest, FinalizeLogsItsTextAndReturnsOne) {
    host.initialize(kStartArguments);
    host.clearRecords();
    EXPECT_EQ(host.finalize(L"bye"), 1);
    const auto lines = host.logLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].level, 30);
    EXPECT_EQ(lines[0].component, L"");
    EXPECT_EQ(lines[0].text, L"Finalize called: bye");
}

TEST_F(ExportsTest, EveryHostReplyIsReleasedExactlyOnce) {
    host.setDefaultResponder([](const SentMessage&) { return std::wstring(L"<ok/>"); });
    host.initialize(kStartArguments);
    host.send(L"NoSuchMessage", L"");
    host.finalize(L"bye");
    EXPECT_EQ(host.unreleasedReplies(), 0u);
    EXPECT_EQ(host.badReleases(), 0u);
}

}  // namespace
}  // namespace velmora::host
