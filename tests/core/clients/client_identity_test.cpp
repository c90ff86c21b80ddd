/*
 * Checks the two ways a request is built from a ClientIdentity and sent. requestRecord gives an
 * AppletMessage that holds its own texts, while requestView gives a RawMessage that points at the
 * texts of the identity, the address and the caller. Both go through sendClientRequest to a
 * recording host, and describe flattens what arrived so that the two forms can be compared. The
 * view form writes its reply into a caller's string, so stale content, a null host and a reply
 * string that doubles as the payload are covered too.
 */
#include "core/clients/client_identity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/clients/client_test_host.h"

namespace velmora {
namespace {

using testing_clients::appletIdentity;
using testing_clients::ClientTest;
using testing_clients::Flags;

TEST(ClientIdentity, TargetIsTheIdentitysOwnWithoutInstance) {
    const RequestTarget target = appletIdentity().target(L"Applet");
    EXPECT_EQ(target.kind, L"Applet");
    EXPECT_EQ(target.id, L"Z3Prefs_CoreExt");
    EXPECT_EQ(target.version, L"1.0");
    EXPECT_EQ(target.instanceId, L"");
}

TEST(ClientIdentity, RecordCarriesSenderTargetAndOnlyTheGivenFlag) {
    const ClientIdentity identity = appletIdentity();
    // The braces fill a RequestTarget in the order kind, id, version, instance; the final 1 is
    // flag0.
    const AppletMessage record = identity.requestRecord(
        {L"CmdCtr", L"CmdCntr_CoreExt", L"1.0", L"{cmd}"}, L"Name", L"<p/>", 1);
    EXPECT_EQ(record.targetKind, L"CmdCtr");
    EXPECT_EQ(record.targetId, L"CmdCntr_CoreExt");
    EXPECT_EQ(record.targetVersion, L"1.0");
    EXPECT_EQ(record.targetInstanceId, L"{cmd}");
    EXPECT_EQ(record.senderId, L"Velmora_BL");
    EXPECT_EQ(record.senderVersion, L"2.4");
    EXPECT_EQ(record.senderInstanceId, L"{instance-7}");
    EXPECT_EQ(record.name, L"Name");
    EXPECT_EQ(record.payload, L"<p/>");
    EXPECT_EQ(record.extraText, L"");
    // flag0 takes the value passed in, flag1 is 1 without being asked for, and the other four stay
    // 0.
    const Flags flags{record.flag0, record.flag1, record.flag2,
                      record.flag3, record.flag4, record.flag5};
    EXPECT_EQ(flags, (Flags{1, 1, 0, 0, 0, 0}));
}

using SendClientRequestTest = ClientTest;

TEST_F(SendClientRequestTest, ReturnsTheHostsReply) {
    recorder.respond(L"Z3Prefs_CoreExt", L"GetValue", L"42");
    AppletMessage record =
        appletIdentity().requestRecord(appletIdentity().target(L"Applet"), L"GetValue", L"", 0);
    EXPECT_EQ(sendClientRequest(&table, record), L"42");
    EXPECT_EQ(onlySent().name, L"GetValue");
}

TEST_F(SendClientRequestTest, NullHostGivesEmptyReplyAndSendsNothing) {
    AppletMessage record =
        appletIdentity().requestRecord(appletIdentity().target(L"Applet"), L"GetValue", L"", 0);
    // Without a host the result is the same empty text that an unanswered request gives.
    EXPECT_EQ(sendClientRequest(nullptr, record), L"");
    EXPECT_TRUE(recorder.sentMessages().empty());
}

// Every field the host can read of a record, in one comparable line.
std::wstring describe(const host::SentMessage& message) {
    std::wstring text = std::to_wstring(message.version);
    for (const std::wstring* field :
         {&message.targetKind, &message.targetId, &message.targetVersion, &message.targetInstanceId,
          &message.senderId, &message.senderVersion, &message.senderInstanceId, &message.name,
          &message.payload, &message.extraText}) {
        // The length goes before the text so that a separator inside a field cannot make two
        // different records look alike. An empty field adds "|0:" and the version 1.0 adds
        // "|3:1.0".
        text += L"|" + std::to_wstring(field->size()) + L":" + *field;
    }
    for (const std::uint8_t flag : message.flags) {
        text += L"|" + std::to_wstring(flag);
    }
    return text;
}

// Only the sender texts vary; the target and namespace stay those of appletIdentity.
ClientIdentity identityWith(const std::wstring& senderId, const std::wstring& senderVersion,
                            const std::wstring& senderInstanceId) {
    ClientIdentity identity = appletIdentity();
    identity.senderId = senderId;
    identity.senderVersion = senderVersion;
    identity.senderInstanceId = senderInstanceId;
    return identity;
}

TEST_F(SendClientRequestTest, ViewRecordReachesTheHostAsTheCopiedRecordDoes) {
    // At 850 characters the text does not fit a string object's internal buffer, so heap-held text
    // is covered as well as short text.
    const std::wstring trayPayload(850, L'x');
    struct Case {
        const char* label;
        ClientIdentity identity;
        RequestTarget target;
        std::wstring name;
        std::wstring payload;
        std::uint8_t flag0;
    };
    const std::vector<Case> cases = {
        {"preferences", appletIdentity(), appletIdentity().target(L"Applet"), L"GetValue",
         L"<z3prefs><key>k</key></z3prefs>", 0},
        {"tray",
         appletIdentity(),
         {L"Applet", L"TrayNotificationManager_CoreExt", L"1.0", {}},
         L"ShowTrayNotification",
         trayPayload,
         1},
        {"empty payload", appletIdentity(), appletIdentity().target(L"Applet"), L"GetValue", L"",
         0},
        {"empty sender",
         identityWith(L"", L"", L""),
         {L"CmdCtr", L"", L"", L""},
         L"Name",
         L"<p/>",
         1},
        {"instance and wide text",
         identityWith(L"Velmora_BL", L"1.0", L"{\u00e9\u4e2d}"),
         {L"CmdCtr", L"CmdCntr_CoreExt", L"2.0", L"{cmd \U0001f600}"},
         L"N\u00e4me",
         L"<p>\u00e9\U0001f600</p>",
         1},
        {"all empty", identityWith(L"", L"", L""), {L"", L"", L"", L""}, L"", L"", 0},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.label);
        // Leaves just this case's two sends in the recorder: index 0 is the copied record, index 1
        // the view.
        recorder.clearRecords();
        AppletMessage copied =
            item.identity.requestRecord(item.target, item.name, item.payload, item.flag0);
        // No reply is scripted in this test, so both forms have to come back empty.
        EXPECT_EQ(sendClientRequest(&table, copied), L"");
        // The address holds bare pointers into item, which stays alive until both sends are over.
        const RequestAddress address{item.target.kind.c_str(), item.target.id.c_str(),
                                     item.target.version.c_str(), item.target.instanceId.c_str()};
        // Starts non-empty, so an empty string afterwards proves that the call overwrote it.
        std::wstring reply = L"stale";
        sendClientRequest(
            &table, item.identity.requestView(address, item.name.c_str(), item.payload, item.flag0),
            reply);
        EXPECT_EQ(reply, L"");
        const std::vector<host::SentMessage> sent = recorder.sentMessages();
        // Asserted rather than expected, since the next line indexes both entries.
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(describe(sent[1]), describe(sent[0]));
    }
}

TEST(ClientIdentity, ViewRecordPointsAtTheIdentitysAndCallersTexts) {
    const ClientIdentity identity = appletIdentity();
    const std::wstring payload = L"<z3prefs/>";
    const RequestAddress address = identity.address(L"Applet");
    const RawMessage raw = identity.requestView(address, L"GetValue", payload, 0);
    // These operands are pointers, so the checks compare addresses and an equal text held
    // elsewhere would fail. It follows that the identity and the payload must outlive the raw
    // record.
    EXPECT_EQ(raw.targetId, identity.targetId.c_str());
    EXPECT_EQ(raw.targetVersion, identity.targetVersion.c_str());
    EXPECT_EQ(raw.senderId, identity.senderId.c_str());
    EXPECT_EQ(raw.senderVersion, identity.senderVersion.c_str());
    EXPECT_EQ(raw.senderInstanceId, identity.senderInstanceId.c_str());
    EXPECT_EQ(raw.payload, payload.c_str());
    // The empty texts are there, never null.
    ASSERT_NE(raw.targetInstanceId, nullptr);
    EXPECT_EQ(std::wstring(raw.targetInstanceId), L"");
    ASSERT_NE(raw.extraText, nullptr);
    EXPECT_EQ(std::wstring(raw.extraText), L"");
}

TEST_F(SendClientRequestTest, ViewRecordHandsBackTheRepliedTextReleasedOnce) {
    recorder.respond(L"Z3Prefs_CoreExt", L"GetValue", L"a reply longer than a short string");
    // Held in a named local because the address and the view point into its strings, which must
    // exist until the send returns.
    const ClientIdentity identity = appletIdentity();
    std::wstring reply;
    sendClientRequest(
        &table, identity.requestView(identity.address(L"Applet"), L"GetValue", L"", 0), reply);
    EXPECT_EQ(reply, L"a reply longer than a short string");
    // Nothing left unreleased and no bad release together show that the reply went back to the
    // host once.
    EXPECT_EQ(recorder.unreleasedReplies(), 0u);
    EXPECT_EQ(recorder.badReleases(), 0u);
}

TEST_F(SendClientRequestTest, ViewRecordWithNullHostEmptiesTheReplyAndSendsNothing) {
    const ClientIdentity identity = appletIdentity();
    std::wstring reply = L"stale";
    sendClientRequest(
        nullptr, identity.requestView(identity.address(L"Applet"), L"GetValue", L"", 0), reply);
    EXPECT_EQ(reply, L"");
    EXPECT_TRUE(recorder.sentMessages().empty());
}

// The reply may be the very text the record carries: it is set only once the send is over.
TEST_F(SendClientRequestTest, ReplyIntoThePayloadsOwnStringSendsThePayloadFirst) {
    recorder.respond(L"Z3Prefs_CoreExt", L"SetValue", L"Success");
    const ClientIdentity identity = appletIdentity();
    std::wstring text = L"<z3prefs><value>v</value></z3prefs>";
    // The record points into text's own buffer. Clearing or assigning the reply before the send
    // would change or free the characters the host is about to read.
    sendClientRequest(
        &table, identity.requestView(identity.address(L"Applet"), L"SetValue", text, 0), text);
    EXPECT_EQ(onlySent().payload, L"<z3prefs><value>v</value></z3prefs>");
    EXPECT_EQ(text, L"Success");
}

}  // namespace
}  // namespace velmora
