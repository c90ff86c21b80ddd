/*
 * Checks the two requests of a CoreExtensionClient against the recording host: a command-centre
 * message to a target the caller names, and a tray notification to a fixed target. The first
 * returns true for a non-empty name, whatever the reply. The second hands back the reply and
 * writes the sender's identity into receiver fields the caller left empty; those fields are part
 * of the payload, so they have to be filled before the document is built.
 */
#include "core/clients/core_extension_client.h"

#include <gtest/gtest.h>

#include "tests/core/clients/client_test_host.h"

namespace velmora {
namespace {

using testing_clients::appletIdentity;
using testing_clients::ClientTest;
using testing_clients::Flags;

class CoreExtensionClientTest : public ClientTest {
  protected:
    // Built from an identity with a target, which neither request uses.
    CoreExtensionClient client{&table, appletIdentity()};
};

TEST_F(CoreExtensionClientTest, CommandCentreMessageGoesToTheGivenTarget) {
    // No reply is scripted, yet the result is true: it does not tell whether the target answered.
    EXPECT_TRUE(client.sendCommandCenterMessage(L"TQDX.CmdCntr.registerMsg", L"<msgTypes/>",
                                                L"CmdCntr_CoreExt", L"1.0", L""));
    const host::SentMessage sent = onlySent();
    expectFromApplet(sent);
    EXPECT_EQ(sent.targetKind, L"CmdCtr");
    EXPECT_EQ(sent.targetId, L"CmdCntr_CoreExt");
    EXPECT_EQ(sent.targetVersion, L"1.0");
    EXPECT_EQ(sent.targetInstanceId, L"");
    EXPECT_EQ(sent.name, L"TQDX.CmdCntr.registerMsg");
    EXPECT_EQ(sent.payload, L"<msgTypes/>");
    EXPECT_EQ(sent.flags, (Flags{1, 1, 0, 0, 0, 0}));
}

TEST_F(CoreExtensionClientTest, CommandCentreMessageCarriesTheTargetInstance) {
    // A reply of "Failure" does not change the result either, since the reply's text is not
    // examined.
    recorder.respond(L"CmdCntr_CoreExt", L"Ping", L"Failure");
    EXPECT_TRUE(client.sendCommandCenterMessage(L"Ping", L"", L"CmdCntr_CoreExt", L"1.0", L"{c}"));
    const host::SentMessage sent = onlySent();
    EXPECT_EQ(sent.targetInstanceId, L"{c}");
    EXPECT_EQ(sent.payload, L"");
    // The reply is dropped, but still handed back to the host's release once.
    EXPECT_EQ(recorder.unreleasedReplies(), 0u);
    EXPECT_EQ(recorder.badReleases(), 0u);
}

TEST_F(CoreExtensionClientTest, EmptyNameSendsNothing) {
    // The name is checked before the send, so a rejected message leaves no record at the host.
    EXPECT_FALSE(
        client.sendCommandCenterMessage(L"", L"<msgTypes/>", L"CmdCntr_CoreExt", L"1.0", L""));
    EXPECT_TRUE(recorder.sentMessages().empty());
}

TEST_F(CoreExtensionClientTest, TrayRequestFillsEmptyReceiverFromTheIdentityAndKeepsIt) {
    recorder.respond(L"TrayNotificationManager_CoreExt", L"ShowTrayNotification", L"shown");
    TrayNotificationData data;
    data.title = L"T";
    // The context is markup carried as text. Its angle brackets must arrive escaped, or its parts
    // would become child elements of the notification.
    data.context = L"<data><actionMessage>x</actionMessage><id>1</id></data>";
    std::wstring reply;
    EXPECT_EQ(client.showTrayNotification(reply, data), L"shown");
    EXPECT_EQ(reply, L"shown");
    // data is an in-out argument: the filled receiver stays in the caller's object, so sending it
    // again names the same receiver.
    EXPECT_EQ(data.receiverId, L"Velmora_BL");
    EXPECT_EQ(data.receiverVersion, L"2.4");
    EXPECT_EQ(data.receiverInstanceId, L"{instance-7}");

    const host::SentMessage sent = onlySent();
    expectFromApplet(sent);
    EXPECT_EQ(sent.targetKind, L"Applet");
    EXPECT_EQ(sent.targetId, L"TrayNotificationManager_CoreExt");
    EXPECT_EQ(sent.targetVersion, L"1.0");
    EXPECT_EQ(sent.targetInstanceId, L"");
    EXPECT_EQ(sent.name, L"ShowTrayNotification");
    EXPECT_EQ(sent.flags, (Flags{1, 1, 0, 0, 0, 0}));
    // Texts that were not set go out as empty elements instead of being left out, and the two
    // switches go out as false.
    EXPECT_EQ(sent.payload,
              L"<TrayNotificationData><iconType>info</iconType><title>T</title><message/>"
              L"<notificationID/><activityRequired>false</activityRequired><onActionMessage/>"
              L"<context>&lt;data&gt;&lt;actionMessage&gt;x&lt;/actionMessage&gt;&lt;id&gt;1"
              L"&lt;/id&gt;&lt;/data&gt;</context>"
              L"<contextHasLocalizationInfo>false</contextHasLocalizationInfo>"
              L"<ActionReceiverClientInfo><id>Velmora_BL</id><version>2.4</version>"
              L"<instanceId>{instance-7}</instanceId></ActionReceiverClientInfo>"
              L"</TrayNotificationData>");
}

TEST_F(CoreExtensionClientTest, TrayRequestKeepsReceiverFieldsAlreadySet) {
    TrayNotificationData data;
    // The version is left empty on purpose of the case: each receiver field is filled on its own,
    // so the result mixes the caller's id and instance with the identity's version 2.4.
    data.receiverId = L"Other_BL";
    data.receiverInstanceId = L"{other}";
    std::wstring reply = L"old";
    EXPECT_EQ(client.showTrayNotification(reply, data), L"");
    EXPECT_EQ(data.receiverId, L"Other_BL");
    EXPECT_EQ(data.receiverVersion, L"2.4");
    EXPECT_EQ(data.receiverInstanceId, L"{other}");
    EXPECT_NE(onlySent().payload.find(L"<ActionReceiverClientInfo><id>Other_BL</id>"
                                      L"<version>2.4</version><instanceId>{other}</instanceId>"),
              std::wstring::npos);
}

TEST_F(CoreExtensionClientTest, NullHostStillFillsTheReceiverAndRepliesEmpty) {
    // Being const, this client compiles here only because both requests are const members.
    const CoreExtensionClient detached(nullptr, appletIdentity());
    TrayNotificationData data;
    std::wstring reply = L"old";
    EXPECT_EQ(detached.showTrayNotification(reply, data), L"");
    // Filling the receiver does not depend on a host being there.
    EXPECT_EQ(data.receiverId, L"Velmora_BL");
    // True even without a host, so the result is no proof that a message went out.
    EXPECT_TRUE(detached.sendCommandCenterMessage(L"Ping", L"", L"CmdCntr_CoreExt", L"1.0", L""));
    EXPECT_TRUE(recorder.sentMessages().empty());
}

}  // namespace
}  // namespace velmora
