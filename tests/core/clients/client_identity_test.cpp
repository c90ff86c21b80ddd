#include "core/clients/client_identity.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(sendClientRequest(nullptr, record), L"");
    EXPECT_TRUE(recorder.sentMessages().empty());
}

}  // namespace
}  // namespace velmora
