/*
 * Exercises the message manager in both directions against a recorded host. Inbound, a name is
 * looked up in static handler tables: a payload handler comes before a record handler, and
 * dispatchRecord prefers one that takes the payload over. Outbound, the senders build a message,
 * add the manager's own identity where sender fields are empty, and hand back the host's reply.
 * The registry of managers, the start arguments and the lookup of a related applet are covered as
 * well. initialize has to come first, since without it nothing is sent; the tables and log
 * pointers are global and must be cleared after use.
 */
#include "core/messaging/process_message_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/logging/applet_log.h"
#include "tools/host/host_recorder.h"
#include "utilities/logging/log_routing.h"

namespace velmora {
namespace {

// A manager whose handlers leave traces: the two payload handlers answer with different texts, and
// the record handler sets a status and keeps the sender, so a test can tell which of them ran.
class TestManager : public ProcessMessageManager {
  public:
    MessageReply& onPayload(MessageReply& reply, const std::wstring& payload) {
        reply.payload = L"payload:" + payload;
        return reply;
    }
    MessageReply& onTakenPayload(MessageReply& reply, std::wstring&& payload) {
        taken = std::move(payload);
        reply.payload = L"taken";
        return reply;
    }
    MessageReply& onRecord(MessageReply& reply, const AppletMessage& message) {
        reply.status = kStatusSuccess;
        lastSender = message.senderId;
        return reply;
    }
    // Both sits in the payload and record tables, Keep in the payload and taking tables, so that
    // precedence shows; ShowView and Init each have one handler. Keep is bound to the copying
    // handler first, because a later payload binding replaces the taking one.
    void bind() {
        registerPayloadHandler(L"Both", &TestManager::onPayload);
        registerRecordHandler(L"Both", &TestManager::onRecord);
        registerPayloadHandler(L"ShowView", &TestManager::onPayload);
        registerRecordHandler(L"Init", &TestManager::onRecord);
        registerPayloadHandler(L"Keep", &TestManager::onPayload);
        registerTakingPayloadHandler(L"Keep", &TestManager::onTakenPayload);
    }
    void rebindKeep() { registerPayloadHandler(L"Keep", &TestManager::onPayload); }
    void setIdentity(std::wstring id, std::wstring version, std::wstring instance) {
        appletID = std::move(id);
        appletVersion = std::move(version);
        appletInstanceID = std::move(instance);
    }
    std::wstring lastSender;
    std::wstring taken;
};

class ProcessMessageManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // initialize fills the utilities' log callback; the applet's own log function is pointed
        // at the same recorder here.
        g_appletLog = host.hostInterface()->log;
        manager.initialize(L"<CommandLineArguments/>", host.hostInterface());
        // The start document has no values, so the identity is set afterwards; the sender checks
        // rely on it.
        manager.setIdentity(L"Velmora_BL", L"1.0", L"{instance}");
        manager.bind();
    }
    void TearDown() override {
        // The tables are static and would carry these bindings into the next test.
        ProcessMessageManager::payloadHandlers().clear();
        ProcessMessageManager::recordHandlers().clear();
        ProcessMessageManager::takingPayloadHandlers().clear();
        g_appletLog = nullptr;
        kelvo::g_logCallback = nullptr;
    }

    MessageReply dispatch(const std::wstring& name, const std::wstring& payload = L"<p/>") {
        AppletMessage message;
        message.name = name;
        message.payload = payload;
        message.senderId = L"Durnell_BL";
        MessageReply reply;
        static_cast<void>(manager.dispatchMessage(name, payload, reply, message));
        return reply;
    }

    host::HostRecorder host;
    TestManager manager;
};

TEST_F(ProcessMessageManagerTest, InitializeHandsTheLogFunctionToTheUtilities) {
    EXPECT_EQ(kelvo::g_logCallback, host.hostInterface()->log);
    EXPECT_EQ(kelvo::g_defaultLogger, nullptr);
    EXPECT_EQ(manager.getHostInterface()->send, host.hostInterface()->send);
}

TEST_F(ProcessMessageManagerTest, PayloadHandlerGetsThePayload) {
    const MessageReply reply = dispatch(L"ShowView", L"<v/>");
    EXPECT_EQ(reply.payload, L"payload:<v/>");
    // onPayload leaves the status alone, so null here means dispatch sets none either.
    EXPECT_EQ(reply.status, nullptr);
}

TEST_F(ProcessMessageManagerTest, RecordHandlerGetsTheWholeRecord) {
    const MessageReply reply = dispatch(L"Init");
    EXPECT_EQ(reply.status, kStatusSuccess);
    EXPECT_EQ(manager.lastSender, L"Durnell_BL");
}

TEST_F(ProcessMessageManagerTest, NameInBothTablesTakesThePayloadHandler) {
    const MessageReply reply = dispatch(L"Both", L"x");
    EXPECT_EQ(reply.payload, L"payload:x");
    EXPECT_EQ(reply.status, nullptr);
    EXPECT_EQ(manager.lastSender, L"");
}

// A record the caller is done with gives its payload to the handler that takes it over; other
// names are dispatched as dispatchMessage does, the record untouched.
TEST_F(ProcessMessageManagerTest, RecordDispatchHandsThePayloadOverWhereAHandlerTakesIt) {
    AppletMessage record;
    record.name = L"Keep";
    record.payload = L"<large/>";
    MessageReply reply;
    EXPECT_TRUE(manager.dispatchRecord(record, reply));
    EXPECT_EQ(reply.payload, L"taken");
    EXPECT_EQ(manager.taken, L"<large/>");
    EXPECT_EQ(record.payload, L"");
    // Dispatched by name with a payload it may not take, the copying handler runs.
    EXPECT_EQ(dispatch(L"Keep", L"x").payload, L"payload:x");

    record.name = L"ShowView";
    record.payload = L"<v/>";
    EXPECT_TRUE(manager.dispatchRecord(record, reply));
    EXPECT_EQ(reply.payload, L"payload:<v/>");
    // ShowView has no taking handler, so the record keeps its payload.
    EXPECT_EQ(record.payload, L"<v/>");
    record.name = L"unknown";
    MessageReply untouched;
    EXPECT_FALSE(manager.dispatchRecord(record, untouched));

    // A later payload binding of the name replaces the taking one too.
    ProcessMessageManager::payloadHandlers().erase(L"Keep");
    manager.rebindKeep();
    record.name = L"Keep";
    record.payload = L"y";
    EXPECT_TRUE(manager.dispatchRecord(record, reply));
    EXPECT_EQ(reply.payload, L"payload:y");
}

TEST_F(ProcessMessageManagerTest, NamesAreCaseSensitive) {
    // Other letter case and a trailing space both count as other names, and a failed dispatch
    // leaves the reply as it was.
    for (const wchar_t* name : {L"showview", L"SHOWVIEW", L"init", L"ShowView "}) {
        SCOPED_TRACE(name);
        AppletMessage message;
        MessageReply reply;
        EXPECT_FALSE(manager.dispatchMessage(name, L"", reply, message));
        EXPECT_EQ(reply.payload, L"");
        EXPECT_EQ(reply.status, nullptr);
    }
}

TEST_F(ProcessMessageManagerTest, UnknownNameLogsOneDebugLine) {
    dispatch(L"tqdx.serverTimestamp");
    const auto lines = host.logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 20);
    EXPECT_EQ(lines[0].module, L"VelmoraBL");
    EXPECT_EQ(lines[0].component, L"ProcessMessageManager");
    EXPECT_EQ(lines[0].text, L"WARN: tqdx.serverTimestamp message is not defined");
}

TEST_F(ProcessMessageManagerTest, SendersAddressTargetsWithTheirFlag) {
    struct Case {
        const char* sender;
        std::wstring targetKind, targetId, targetVersion;
        std::uint8_t flag0;
    };
    // The rows stand in the same order as the calls below and are matched by index; sender only
    // labels a failure.
    const Case cases[] = {
        {"sendToCore", L"Core", L"", L"", 0},
        {"sendToCoreWithFlag", L"Core", L"", L"", 1},
        {"sendToContainer", L"Container", L"", L"", 0},
        {"sendToContainerWithFlag", L"Container", L"", L"", 1},
        {"sendToApplet", L"Applet", L"Analytics_CoreExt", L"1.0", 0},
        {"sendToAppletWithFlag", L"Applet", L"VRPClient_CoreExt", L"1.0", 1},
    };
    std::wstring reply;
    manager.sendToCore(reply, L"M", L"<m/>");
    manager.sendToCoreWithFlag(reply, L"M", L"<m/>");
    manager.sendToContainer(reply, L"M", L"<m/>");
    manager.sendToContainerWithFlag(reply, L"M", L"<m/>");
    manager.sendToApplet(reply, L"Analytics_CoreExt", L"1.0", L"M", L"<m/>");
    manager.sendToAppletWithFlag(reply, L"VRPClient_CoreExt", L"1.0", L"M", L"<m/>");
    const auto sentMessages = host.sentMessages();
    ASSERT_EQ(sentMessages.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].sender);
        const host::SentMessage& sent = sentMessages[i];
        EXPECT_EQ(sent.version, 3);
        EXPECT_EQ(sent.targetKind, cases[i].targetKind);
        EXPECT_EQ(sent.targetId, cases[i].targetId);
        EXPECT_EQ(sent.targetVersion, cases[i].targetVersion);
        EXPECT_EQ(sent.name, L"M");
        EXPECT_EQ(sent.payload, L"<m/>");
        // The WithFlag senders differ from the plain ones in the first flag alone; the second is
        // set for all six.
        EXPECT_EQ(sent.flags, (std::array<std::uint8_t, 6>{cases[i].flag0, 1, 0, 0, 0, 0}));
        EXPECT_EQ(sent.extraText, L"");
        EXPECT_EQ(sent.senderId, L"Velmora_BL");
        EXPECT_EQ(sent.senderVersion, L"1.0");
        EXPECT_EQ(sent.senderInstanceId, L"{instance}");
    }
}

// Each sender field is filled on its own: the empty version becomes 1.0 while the given id and
// instance stay.
TEST_F(ProcessMessageManagerTest, SenderFieldsAreFilledOnlyWhenEmpty) {
    AppletMessage message;
    message.senderId = L"Other_BL";
    message.senderInstanceId = L"{other}";
    std::wstring reply;
    manager.sendMessage(reply, message);
    const auto sent = host.sentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].senderId, L"Other_BL");
    EXPECT_EQ(sent[0].senderVersion, L"1.0");
    EXPECT_EQ(sent[0].senderInstanceId, L"{other}");
}

TEST_F(ProcessMessageManagerTest, SenderReturnsTheHostReply) {
    host.respond(L"Core", L"M", L"<reply/>");
    // Old text must be replaced by the host's answer, not kept or added to.
    std::wstring reply = L"stale";
    EXPECT_EQ(&manager.sendToCore(reply, L"M", L""), &reply);
    EXPECT_EQ(reply, L"<reply/>");
}

// Without initialize the manager has no host to send to, and the reply is still emptied, so
// callers do not read an older answer.
TEST(ProcessMessageManagerBeforeInitialize, SendsNothingAndAnswersEmpty) {
    host::HostRecorder host;
    TestManager manager;
    std::wstring reply = L"stale";
    manager.sendToCore(reply, L"UnloadApplet", L"");
    EXPECT_EQ(reply, L"");
    EXPECT_TRUE(host.sentMessages().empty());
}

// Holds only while the static registry is empty, so a test that adds a manager has to remove it
// again.
TEST(ProcessMessageManagerRegistry, NothingIsRegisteredSoNoProcessorIsFound) {
    EXPECT_EQ(ProcessMessageManager::findProcessor(L""), nullptr);
    EXPECT_EQ(ProcessMessageManager::findProcessor(L"{instance}"), nullptr);
}

TEST(ProcessMessageManagerRegistry, FinalizeDeletesRegisteredManagers) {
    auto owned = std::make_unique<TestManager>();
    // The raw pointer is for comparison only: the registry owns the manager, and after finalize it
    // points to a deleted object.
    TestManager* registered = owned.get();
    ProcessMessageManager::processorRegistry()[L"{x}"] = std::move(owned);
    EXPECT_EQ(ProcessMessageManager::findProcessor(L"{x}"), registered);
    // finalize is called on a manager outside the registry, because it deletes the ones inside.
    TestManager manager;
    EXPECT_EQ(manager.finalize(L""), 0);
    EXPECT_TRUE(ProcessMessageManager::processorRegistry().empty());
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Missing values become empty strings, and so do those of XML that does not parse, while
// initialize returns 1 in each case. The element may lie below another root. High DPI is true for
// the exact text 1: neither true nor 01 counts.
TEST(ProcessMessageManagerStartArguments, ReadsTheFiveValues) {
    struct Case {
        const wchar_t* xml;
        std::wstring id, version, instance, folder;
        bool highDPI;
    };
    const Case cases[] = {
        {L"<CommandLineArguments><appletID>Velmora_BL</appletID><appletVersion>1.0</appletVersion>"
         L"<appletInstanceID>{9}</appletInstanceID><appletDIR>/opt/v</appletDIR>"
         L"<isHighDPI>1</isHighDPI></CommandLineArguments>",
         L"Velmora_BL", L"1.0", L"{9}", L"/opt/v", true},
        {L"<host><CommandLineArguments><appletID>A</appletID><isHighDPI>true</isHighDPI>"
         L"</CommandLineArguments></host>",
         L"A", L"", L"", L"", false},
        {L"<CommandLineArguments><isHighDPI>01</isHighDPI></CommandLineArguments>", L"", L"", L"",
         L"", false},
        {L"<CommandLineArguments><appletID>broken", L"", L"", L"", L"", false},
        {L"", L"", L"", L"", L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        host::HostRecorder host;
        TestManager manager;
        EXPECT_EQ(manager.initialize(c.xml, host.hostInterface()), 1);
        EXPECT_EQ(manager.getAppletID(), c.id);
        EXPECT_EQ(manager.getAppletVersion(), c.version);
        EXPECT_EQ(manager.getAppletInstanceID(), c.instance);
        EXPECT_EQ(manager.getAppletDIR(), c.folder);
        EXPECT_EQ(manager.getIsHighDPI(), c.highDPI);
        // Each round has its own recorder, so the callback is cleared before that one goes away.
        kelvo::g_logCallback = nullptr;
    }
}

class RelatedAppletTest : public ::testing::Test {
  protected:
    void SetUp() override {
        manager.initialize(
            L"<CommandLineArguments><appletID>Velmora_BL</appletID>"
            L"</CommandLineArguments>",
            host.hostInterface());
    }
    void TearDown() override { kelvo::g_logCallback = nullptr; }

    std::vector<host::SentMessage> sentNamed(const std::wstring& name) {
        return host.sentMessagesNamed(name);
    }

    host::HostRecorder host;
    TestManager manager;
};

// The first send asks the core for the relative and the second uses the remembered answer, so one
// query serves two messages. The last argument becomes the first flag of the message, but not of
// the query, which keeps 0.
TEST_F(RelatedAppletTest, AsksTheCoreOnceAndAddressesTheRelative) {
    host.respond(L"Core", L"GetAppletRelation",
                 L"<relation><relative_name>Velmora_UI</relative_name>"
                 L"<relative_version>2.0</relative_version></relation>");
    std::wstring reply;
    manager.sendToRelatedApplet(reply, L"Refresh", L"<r/>", 1);
    manager.sendToRelatedApplet(reply, L"Refresh", L"<r/>", 0);
    ASSERT_EQ(sentNamed(L"GetAppletRelation").size(), 1u);
    EXPECT_EQ(sentNamed(L"GetAppletRelation")[0].flags[0], 0);
    const auto sent = sentNamed(L"Refresh");
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& message : sent) {
        EXPECT_EQ(message.targetKind, L"Applet");
        EXPECT_EQ(message.targetId, L"Velmora_UI");
        EXPECT_EQ(message.targetVersion, L"2.0");
        EXPECT_EQ(message.senderId, L"Velmora_BL");
    }
    EXPECT_EQ(sent[0].flags[0], 1);
    EXPECT_EQ(sent[1].flags[0], 0);
}

// A relation without a name is not remembered, even when it has a version, so two sends make two
// queries. The message goes out with an empty target.
TEST_F(RelatedAppletTest, UnknownRelativeIsAskedForAgainAndTheMessageStillLeaves) {
    for (const wchar_t* relation : {L"", L"not xml",
                                    L"<relation><relative_version>2.0"
                                    L"</relative_version></relation>"}) {
        SCOPED_TRACE(relation);
        // The counts are per round, and the manager is the same throughout, so nothing kept from
        // one relation may hide the next query.
        host.clearRecords();
        host.respond(L"Core", L"GetAppletRelation", relation);
        std::wstring reply;
        manager.sendToRelatedApplet(reply, L"Refresh", L"", 0);
        manager.sendToRelatedApplet(reply, L"Refresh", L"", 0);
        EXPECT_EQ(sentNamed(L"GetAppletRelation").size(), 2u);
        const auto sent = sentNamed(L"Refresh");
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].targetId, L"");
    }
}

}  // namespace
}  // namespace velmora
