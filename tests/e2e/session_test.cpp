// Whole sessions through the project's host against the real shared library: start-up, sign-in,
// signals and data, tray notifications, a tray click, shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/utf8_codec.h"
#include "tests/support/application_session.h"
#include "tests/support/recording_program.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temporary_folder.h"
#include "tools/host/test_host.h"

namespace velmora::host {
namespace {

constexpr const wchar_t* kStartArguments =
    L"<CommandLineArguments><appletID>Velmora_BL</appletID><appletVersion>1.0</appletVersion>"
    L"<appletInstanceID>{E2E}</appletInstanceID><appletDIR>/opt/velmora</appletDIR>"
    L"<isHighDPI>0</isHighDPI></CommandLineArguments>";

// Three available updates, none with the smallest context first.
std::wstring threeUpdates() {
    return batch({updateNotification(L"e1", L"1798675300000", L"Tolvane Ferrin", L"FRN-27"),
                  updateNotification(L"e2", L"1798675300001", L"Tolvane Cobbet", L"CBT-28"),
                  updateNotification(L"e3", L"1798675300002", L"Tolvane Durnell", L"DRN-27")});
}

std::vector<std::wstring> names(const std::vector<SentMessage>& sent) {
    std::vector<std::wstring> result;
    for (const SentMessage& message : sent) {
        result.push_back(message.name);
    }
    return result;
}

class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override { answerAsTheApplication(host); }
    void TearDown() override { endSession(host); }

    void start() { startAndSignIn(host, kStartArguments); }

    // The payloads of the tab switches the module asked for, in order.
    std::vector<std::wstring> tabSwitches() const {
        std::vector<std::wstring> payloads;
        for (const SentMessage& message :
             host.sentMessagesNamed(L"switchTabAndLaunchMardelIfNotRunning")) {
            payloads.push_back(message.payload);
        }
        return payloads;
    }

    std::size_t countNamed(const std::wstring& name) const {
        return host.sentMessagesNamed(name).size();
    }

    bool waitForCount(const std::wstring& name, std::size_t count) {
        return host.waitForSent([&](const std::vector<SentMessage>& sent) {
            return static_cast<std::size_t>(std::count_if(
                       sent.begin(), sent.end(),
                       [&](const SentMessage& m) { return m.name == name; })) >= count;
        });
    }

    TestHost host;
};

TEST_F(SessionTest, StartUpAsksForVersionConfigurationTextsAndRegistersProperties) {
    ASSERT_EQ(host.initialize(kStartArguments), 1);
    const auto sent = names(host.sentMessages());
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent[0], L"GetApplicationVersion");
    EXPECT_EQ(sent[1], L"GetLocalConfigXmlPath");
    EXPECT_EQ(sent.back(), L"RegisterProperties");
    // One bulk request, then one request per key the bulk request does not carry.
    EXPECT_EQ(countNamed(L"LocalizeData"), 1u + 54u);
    const auto bindings = host.sentMessagesNamed(L"RegisterProperties");
    ASSERT_EQ(bindings.size(), 1u);
    EXPECT_EQ(bindings[0].targetKind, L"Core");
    EXPECT_EQ(bindings[0].flags[0], 1);
    EXPECT_EQ(bindings[0].payload,
              L"<propertyBindings targetID=\"Velmora_BL\" targetVersion=\"1.0\" "
              L"targetInstanceID=\"{E2E}\" targetMessage=\"HandleMessagesFromDurnell\">"
              L"<propertyID>productsAppListChanged</propertyID>"
              L"<propertyID>UpdatesRequestDone</propertyID>"
              L"<propertyID>NewAppsRequestDone</propertyID></propertyBindings>");
    const Reply tabName = host.send(L"GetTabDisplayName", L"");
    EXPECT_EQ(tabName.text, L"Home");
    EXPECT_NE(tabName.release, nullptr);
}

// A host that calls the module from inside the start's first requests, on the same thread: the
// calls are answered from what the start has read so far, and the start goes on to its end.
TEST_F(SessionTest, CallsFromInsideTheStartsRequestsAreAnsweredAndTheStartEnds) {
    std::vector<std::pair<std::wstring, Reply>> inner;
    const auto callBack = [&](const std::wstring& reply) {
        return [&, reply](const SentMessage& message) {
            inner.emplace_back(message.name, host.send(L"GetTabDisplayName", L""));
            inner.emplace_back(message.name, host.send(L"ShowView", L"<x/>"));
            return std::optional<std::wstring>(reply);
        };
    };
    host.respondWith(L"Z3Container_BL", L"GetApplicationVersion",
                     callBack(L"<version>27.1</version>"));
    host.respondWith(L"Z3Prefs_CoreExt", L"GetLocalConfigXmlPath", callBack(L""));

    auto started = std::async(std::launch::async, [&] { return host.initialize(kStartArguments); });
    if (started.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        // The host thread is stuck inside the module: nothing after this could end.
        ADD_FAILURE() << "initialize did not return";
        std::_Exit(1);
    }
    EXPECT_EQ(started.get(), 1);
    // The texts are loaded after both requests: until then the tab's name is empty.
    ASSERT_EQ(inner.size(), 4u);
    for (const auto& [during, reply] : inner) {
        SCOPED_TRACE(during);
        EXPECT_TRUE(reply.text == L"" || reply.text == L"Success")
            << std::string(reply.text.begin(), reply.text.end());
    }
    EXPECT_EQ(inner[0].second.text, L"");
    EXPECT_EQ(inner[1].second.text, L"Success");
    EXPECT_EQ(inner[2].first, L"GetLocalConfigXmlPath");
    EXPECT_EQ(inner[2].second.text, L"");
    EXPECT_EQ(inner[3].second.text, L"Success");
    EXPECT_EQ(names(host.sentMessages()).back(), L"RegisterProperties");
    EXPECT_EQ(host.send(L"GetTabDisplayName", L"").text, L"Home");
}

TEST_F(SessionTest, SignInRegistersTypesAndObserversAndStartsLoading) {
    ASSERT_EQ(host.initialize(kStartArguments), 1);
    host.clearRecords();
    EXPECT_EQ(host.send(L"SignInComplete", L"<signin/>").text, L"Success");
    const auto sent = names(host.sentMessages());
    const std::vector<std::wstring> expected = {L"UpdateDock",
                                                L"TQDX.CmdCntr.registerMsg",
                                                L"tqdx.notifications",
                                                L"tqdx.notifications",
                                                L"GetValue",
                                                L"GetValue",
                                                L"GetValue",
                                                L"GetValue",
                                                L"GetValue",
                                                L"GetValue",
                                                L"selfUpdatedNotificationRequestToContainer"};
    EXPECT_EQ(sent, expected);
    const auto types = host.sentMessagesNamed(L"TQDX.CmdCntr.registerMsg");
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].targetId, L"CmdCntr_CoreExt");
    EXPECT_EQ(types[0].targetVersion, L"1.0");
    EXPECT_EQ(types[0].targetInstanceId, L"");
    EXPECT_EQ(types[0].payload,
              L"<msgTypes><msgType>tqdx.home.BL.Notifications.UpdatesRequests</msgType>"
              L"<msgType>tqdx.home.BL.Notifications.Updates.Data</msgType>"
              L"<msgType>tqdx.home.BL.Notifications.Timeline</msgType>"
              L"<msgType>tqdx.home.BL.Notifications.Timeline.Data</msgType>"
              L"<msgType>tqdx.serverTimestamp</msgType></msgTypes>");
    const auto observers = host.sentMessagesNamed(L"tqdx.notifications");
    ASSERT_EQ(observers.size(), 2u);
    for (const auto& observer : observers) {
        EXPECT_EQ(observer.targetId, L"VRPClient_CoreExt");
        EXPECT_EQ(observer.flags[0], 1);
    }
    EXPECT_EQ(
        observers[0].payload,
        L"<NEMessage action=\"RegisterObservers\"><Observers>"
        L"<Observer><type>FONTS_NOTIFICATIONS</type><sub-type>LIVE_TYPE</sub-type></Observer>"
        L"<Observer><type>APPS_NOTIFICATIONS</type>"
        L"<sub-type>APP_INSTALL_NOTIFICATIONS</sub-type></Observer>"
        L"<Observer><type>APPS_NOTIFICATIONS</type>"
        L"<sub-type>UPDATE_INSTALL_NOTIFICATIONS</sub-type></Observer>"
        L"<Observer><type>APPS_NOTIFICATIONS</type>"
        L"<sub-type>APP_START_TRIAL_NOTIFICATIONS</sub-type></Observer>"
        L"<Observer><type>ADDON_NOTIFICATIONS</type><sub-type>ADDON_STATUS</sub-type></Observer>"
        L"<Observer><type>com.tolvane.tqdx.generic.v1</type></Observer></Observers>"
        L"<observer-namespace>tqdx.home.BL.Notifications.Timeline</observer-namespace>"
        L"</NEMessage>");
    EXPECT_EQ(observers[1].payload,
              L"<NEMessage action=\"RegisterObservers\"><Observers>"
              L"<Observer><type>APPS_NOTIFICATIONS</type>"
              L"<sub-type>UPDATES_AVAILABLE_NOTIFICATIONS</sub-type></Observer>"
              L"<Observer><type>APPS_NOTIFICATIONS</type>"
              L"<sub-type>NEWAPP_AVAILABLE_NOTIFICATIONS</sub-type></Observer></Observers>"
              L"<observer-namespace>tqdx.home.BL.Notifications.UpdatesRequests"
              L"</observer-namespace></NEMessage>");
    // Loading started once: a document-ready message does not start it again, not even after a
    // shutdown stopped it.
    host.clearRecords();
    EXPECT_EQ(host.send(L"onDocumentReady", L"<ready/>").text, L"Success");
    EXPECT_TRUE(host.sentMessages().empty());
    EXPECT_EQ(host.send(L"ShuttingDown", L"").text, L"Success");
    host.clearRecords();
    EXPECT_EQ(host.send(L"onDocumentReady", L"<ready/>").text, L"Success");
    host.send(L"tqdx.home.BL.Notifications.Timeline.Data",
              batch({installedNotification(L"late", L"1798675100000")}));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(countNamed(L"ShowTrayNotification"), 0u);
    EXPECT_EQ(countNamed(L"GetValue"), 0u);
}

TEST_F(SessionTest, SignalLeadsToADataRequestForTheKindsHandled) {
    start();
    host.clearRecords();
    host.send(L"tqdx.home.BL.Notifications.Timeline",
              L"<notifications-signal><notification-signal type=\"APPS_NOTIFICATIONS\" "
              L"sub-type=\"APP_INSTALL_NOTIFICATIONS\"><notification-id>a</notification-id>"
              L"</notification-signal><notification-signal type=\"FILES_NOTIFICATIONS\" "
              L"sub-type=\"X\"><notification-id>f</notification-id></notification-signal>"
              L"</notifications-signal>");
    const auto requests = host.sentMessagesNamed(L"tqdx.notifications");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].payload,
              L"<NEMessage action=\"GetDataByID\"><request-context>"
              L"tqdx.home.BL.Notifications.Timeline.Data</request-context><requestor-namespace>"
              L"tqdx.home.BL.Notifications.Timeline.Data</requestor-namespace><notification-ids>"
              L"<notification-id>a</notification-id></notification-ids></NEMessage>");
}

TEST_F(SessionTest, DataBatchGivesTrayNotificationsInTimestampTextOrder) {
    start();
    host.clearRecords();
    // "1000" sorts before "999" as text. Not from the server, so the newest server
    // notification's timestamp does not refuse the second.
    EXPECT_EQ(host.send(L"tqdx.home.BL.Notifications.Timeline.Data",
                        batch({installedNotification(L"late", L"999", L"Late App", L"LOCAL"),
                               installedNotification(L"early", L"1000", L"Early App", L"LOCAL")}))
                  .text,
              L"Success");
    ASSERT_TRUE(waitForCount(L"ShowTrayNotification", 2));
    const auto trays = host.sentMessagesNamed(L"ShowTrayNotification");
    EXPECT_NE(trays[0].payload.find(L"<notificationID>early</notificationID>"), std::wstring::npos);
    EXPECT_NE(trays[1].payload.find(L"<notificationID>late</notificationID>"), std::wstring::npos);
    EXPECT_NE(trays[0].payload.find(
                  L"<message>Early App was successfully installed. The app will now launch."
                  L"</message>"),
              std::wstring::npos);
    EXPECT_NE(trays[0].payload.find(L"<onActionMessage>timelineViewOSTrayAction"),
              std::wstring::npos);
    EXPECT_NE(trays[0].payload.find(L"<ActionReceiverClientInfo><id>Velmora_BL</id>"),
              std::wstring::npos);
}

TEST_F(SessionTest, TrayClickSwitchesToTheApplicationsTab) {
    start();
    host.send(L"tqdx.home.BL.Notifications.Timeline.Data",
              batch({installedNotification(L"n1", L"1798675100000")}));
    ASSERT_TRUE(waitForCount(L"ShowTrayNotification", 1));
    host.clearRecords();
    EXPECT_EQ(host.send(L"timelineViewOSTrayAction",
                        L"<data><actionMessage><id>n1</id></actionMessage><context/></data>")
                  .text,
              L"Success");
    EXPECT_EQ(tabSwitches(), std::vector<std::wstring>{L"<data><TabId>Durnell_UI</TabId></data>"});
    EXPECT_EQ(countNamed(L"BroadCastMessageToAllPanels"), 1u);
    // The click's own analytics event, and no quick-start event for the tab switch.
    const auto events = host.sentMessagesNamed(L"tqdx.analytics.ets.sendEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].payload.find(L"TQDX_HOME_QS_DL_APP"), std::wstring::npos);
    EXPECT_NE(events[0].payload.find(L"<eventCode>TQDX_ALL_PANELS_OS_NOTIFICATION</eventCode>"),
              std::wstring::npos);
    EXPECT_NE(events[0].payload.find(
                  L"<eventParam name=\"Product_ID\">Home</eventParam>"
                  L"<eventParam name=\"TQDX_NotificationType\">TimeLineEntry</eventParam>"
                  L"<eventParam name=\"TQDX_newsFeed_type\">ProductInstallNotification"
                  L"</eventParam>"),
              std::wstring::npos)
        << events[0].payload;
    EXPECT_EQ(events[0].payload.find(L"TQDX_CollabType"), std::wstring::npos);
    EXPECT_EQ(host.send(L"timelineViewOSTrayAction", L"not xml").text, L"Failure");
}

TEST_F(SessionTest, AddOnFailureToastIsRestrictedAndOpensTheErrorPage) {
    testing_support::RecordingProgram opener;
    testing_support::ScopedEnvironment environment;
    environment.set("VELMORA_URL_OPENER", opener.scriptPath());
    start();
    host.send(L"tqdx.home.BL.Notifications.Timeline.Data",
              batch({addOnNotification(L"a-ok", L"1798675100000",
                                       L"&lt;status&gt;installed&lt;/status&gt;"),
                     addOnNotification(L"a-err", L"1798675200000",
                                       L"&lt;status&gt;error&lt;/status&gt;&lt;errorInfo&gt;"
                                       L"&lt;errorType&gt;InstallFailed&lt;/errorType&gt;"
                                       L"&lt;errorURL&gt;https://help.tolvane.com/addons/E42"
                                       L"&lt;/errorURL&gt;&lt;errorCode&gt;E42&lt;/errorCode&gt;"
                                       L"&lt;/errorInfo&gt;")}));
    ASSERT_TRUE(waitForCount(L"ShowTrayNotification", 2));
    const auto trays = host.sentMessagesNamed(L"ShowTrayNotification");
    EXPECT_NE(trays[0].payload.find(L"<title>Quendel</title>"
                                    L"<message>The Add-on Cobbet Brushes was installed</message>"),
              std::wstring::npos)
        << trays[0].payload;
    EXPECT_EQ(trays[0].payload.find(L"RestrictPopup"), std::wstring::npos);
    EXPECT_NE(trays[1].payload.find(
                  L"<message>Unable to install the Add-on Cobbet Brushes (error E42)</message>"),
              std::wstring::npos)
        << trays[1].payload;
    EXPECT_NE(trays[1].payload.find(L"&lt;context&gt;RestrictPopup&lt;/context&gt;"),
              std::wstring::npos);

    host.clearRecords();
    EXPECT_EQ(host.send(L"timelineViewOSTrayAction",
                        L"<data><actionMessage><id>a-ok</id></actionMessage><context/></data>")
                  .text,
              L"Success");
    EXPECT_EQ(tabSwitches(), std::vector<std::wstring>{L"<data><TabId>Velmora_UI</TabId></data>"});

    host.clearRecords();
    host.send(L"timelineViewOSTrayAction",
              L"<data><actionMessage><id>a-err</id></actionMessage>"
              L"<context>RestrictPopup</context></data>");
    const auto launched = opener.waitForRecord();
    ASSERT_TRUE(launched.has_value());
    // The browser launch adds the suite's tracking parameters.
    EXPECT_EQ(*launched, (std::vector<std::string>{
                             "1", "https://help.tolvane.com/addons/E42?mv=product&mv2=tqdx"}));
    EXPECT_EQ(countNamed(L"switchTabAndLaunchMardelIfNotRunning"), 0u);
    EXPECT_EQ(countNamed(L"OpenUDXJumpURL"), 0u);
}

TEST_F(SessionTest, FontToastNamesTheFontInTheUsersLocaleAndOpensTheFontsPanel) {
    // The user's language preference asks for traditional Chinese.
    testing_support::TemporaryFolder configuration;
    configuration.writeFile("Tolvane/TORLID/QDLangPref", "zh_TW");
    testing_support::ScopedEnvironment environment;
    environment.set("XDG_CONFIG_HOME", configuration.path());
    start();
    host.send(
        L"tqdx.home.BL.Notifications.Timeline.Data",
        batch({L"<notification><notification-id>f-1</notification-id>"
               L"<type>FONTS_NOTIFICATIONS</type><sub-type>LIVE_TYPE</sub-type>"
               L"<state>NEW</state><timestamp>1798675100000</timestamp><origin>SERVER"
               L"</origin><payload>&lt;fontsInfo&gt;&lt;font&gt;&lt;id&gt;m1&lt;/id&gt;"
               L"&lt;status&gt;activated&lt;/status&gt;&lt;properties&gt;&lt;familyName&gt;"
               L"Ming&lt;/familyName&gt;&lt;fullName&gt;Ming Bold&lt;/fullName&gt;"
               L"&lt;i18n&gt;&lt;locales&gt;&lt;locale&gt;&lt;ianaTag&gt;zh-Hant&lt;/ianaTag&gt;"
               L"&lt;fullName&gt;\u660E\u9AD4 \u7C97&lt;/fullName&gt;&lt;familyName&gt;"
               L"\u660E\u9AD4&lt;/familyName&gt;&lt;/locale&gt;&lt;/locales&gt;&lt;/i18n&gt;"
               L"&lt;/properties&gt;&lt;/font&gt;&lt;/fontsInfo&gt;</payload></notification>"}));
    ASSERT_TRUE(waitForCount(L"ShowTrayNotification", 1));
    const auto trays = host.sentMessagesNamed(L"ShowTrayNotification");
    EXPECT_NE(
        trays[0].payload.find(L"<message>The font \u660E\u9AD4 \u7C97 was activated</message>"),
        std::wstring::npos)
        << trays[0].payload;

    host.clearRecords();
    EXPECT_EQ(host.send(L"timelineViewOSTrayAction",
                        L"<data><actionMessage><id>f-1</id></actionMessage><context/></data>")
                  .text,
              L"Success");
    EXPECT_EQ(tabSwitches(), std::vector<std::wstring>{L"<data><TabId>Ferrin_UI</TabId></data>"});
    // The click's own event names the kind; the tab switch sends none of its own.
    const auto events = host.sentMessagesNamed(L"tqdx.analytics.ets.sendEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].payload.find(
                  L"<eventParam name=\"TQDX_newsFeed_type\">FontLiveTypeUpdates</eventParam>"),
              std::wstring::npos)
        << events[0].payload;
}

TEST_F(SessionTest, ExpectedUpdatesGoOutAsOneGroupedTrayNotification) {
    start();
    ASSERT_EQ(host.send(L"HandleMessagesFromDurnell", updatesCount(3)).text, L"Success");
    host.clearRecords();
    host.send(L"tqdx.home.BL.Notifications.Updates.Data", threeUpdates());
    ASSERT_TRUE(waitForCount(L"ShowTrayNotification", 1));
    // Only one, once the batch is done.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto trays = host.sentMessagesNamed(L"ShowTrayNotification");
    ASSERT_EQ(trays.size(), 1u);
    EXPECT_EQ(trays[0].targetId, L"TrayNotificationManager_CoreExt");
    EXPECT_NE(trays[0].payload.find(L"<title/><message>You have 3 App updates available</message>"
                                    L"<notificationID/><activityRequired>false</activityRequired>"
                                    L"<onActionMessage>updateRequestViewOSTrayAction"
                                    L"</onActionMessage><context>&lt;data&gt;&lt;actionMessage&gt;"
                                    L"&lt;id&gt;CBT-28&lt;/id&gt;&lt;/actionMessage&gt;&lt;context"
                                    L"&gt;CBT-28&lt;/context&gt;&lt;/data&gt;</context>"),
              std::wstring::npos)
        << trays[0].payload;

    // The click on it opens the applications tab for the update it carries.
    host.clearRecords();
    EXPECT_EQ(host.send(L"updateRequestViewOSTrayAction",
                        L"<data><actionMessage><id>CBT-28</id></actionMessage>"
                        L"<context>CBT-28</context></data>")
                  .text,
              L"Success");
    EXPECT_EQ(tabSwitches(), std::vector<std::wstring>{L"<data><TabId>Durnell_UI</TabId></data>"});
    EXPECT_EQ(countNamed(L"BroadCastMessageToAllPanels"), 1u);
    const auto events = host.sentMessagesNamed(L"tqdx.analytics.ets.sendEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].payload.find(L"<eventParam name=\"Product_ID\">UC</eventParam>"),
              std::wstring::npos);
}

TEST_F(SessionTest, SingleExpectedUpdateKeepsItsOwnText) {
    start();
    host.send(L"HandleMessagesFromDurnell", updatesCount(1));
    host.clearRecords();
    host.send(L"tqdx.home.BL.Notifications.Updates.Data",
              batch({updateNotification(L"e1", L"1798675300000", L"Tolvane Ferrin", L"FRN-27")}));
    ASSERT_TRUE(waitForCount(L"ShowTrayNotification", 1));
    const auto trays = host.sentMessagesNamed(L"ShowTrayNotification");
    EXPECT_NE(trays[0].payload.find(L"<title/><message>Update available for Tolvane Ferrin"
                                    L"</message><notificationID/>"),
              std::wstring::npos)
        << trays[0].payload;
}

TEST_F(SessionTest, IgnoredUpdateLowersTheExpectedCount) {
    // The user ignored FRN-27 earlier: the preferences hold it.
    host.respondWith(L"Z3Prefs_CoreExt", L"GetValue", [](const SentMessage& request) {
        return std::optional<std::wstring>(
            request.payload.find(L"IgnoredUpdates") != std::wstring::npos ? L",FRN-27" : L"1");
    });
    start();
    // Signing in reads the quick-start values, the ignored updates among them.
    ASSERT_GE(countNamed(L"GetValue"), 1u);
    host.send(L"HandleMessagesFromDurnell", updatesCount(3));
    host.clearRecords();
    host.send(L"tqdx.home.BL.Notifications.Updates.Data", threeUpdates());
    ASSERT_TRUE(waitForCount(L"ShowTrayNotification", 1));
    const auto trays = host.sentMessagesNamed(L"ShowTrayNotification");
    EXPECT_NE(trays[0].payload.find(L"<message>You have 2 App updates available</message>"),
              std::wstring::npos)
        << trays[0].payload;
}

TEST_F(SessionTest, UnparsablePayloadsGetTheFailureAnswers) {
    start();
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"UserContextData", L"Failure"},
        {L"HandleMessagesFromDurnell", L"Failure"},
        {L"tqdx.home.BL.Notifications.Timeline.Data", L"Failure"},
        {L"tqdx.home.BL.Notifications.Updates.Data", L"Failure"},
        {L"updateRequestViewOSTrayAction", L"Failure"},
    };
    for (const auto& [name, answer] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(host.send(name, L"<broken").text, answer);
    }
    EXPECT_EQ(host.send(L"tqdx.home.BL.Notifications.Timeline.Data", L"<notifications/>").text,
              L"Failure");
}

TEST_F(SessionTest, SecondSignInReplacesTheWorker) {
    const auto downloadFolders = [this] {
        std::vector<std::wstring> folders;
        const std::wstring prefix = L"Creating download folder : ";
        for (const auto& line : host.logLines()) {
            if (line.text.starts_with(prefix)) {
                folders.push_back(line.text.substr(prefix.size()));
            }
        }
        return folders;
    };
    start();
    const auto first = downloadFolders();
    ASSERT_EQ(first.size(), 1u);
    // Only the user may read the downloads or put files among them.
    EXPECT_EQ(std::filesystem::status(platform::wideToUtf8(first[0])).permissions(),
              std::filesystem::perms::owner_all);
    host.clearRecords();
    EXPECT_EQ(host.send(L"SignInComplete", L"<signin/>").text, L"Success");
    EXPECT_EQ(countNamed(L"TQDX.CmdCntr.registerMsg"), 1u);
    EXPECT_EQ(countNamed(L"UpdateDock"), 1u);
    EXPECT_EQ(countNamed(L"tqdx.notifications"), 2u);
    // The new user's downloads go to a folder of their own; the old one is gone.
    const auto second = downloadFolders();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0], first[0]);
    EXPECT_FALSE(std::filesystem::exists(platform::wideToUtf8(first[0])));
    host.send(L"tqdx.home.BL.Notifications.Timeline.Data",
              batch({installedNotification(L"after", L"1798675100000")}));
    EXPECT_TRUE(waitForCount(L"ShowTrayNotification", 1));
}

TEST_F(SessionTest, ShutdownWhileTheWorkerHasABacklogStopsCleanly) {
    start();
    for (int i = 0; i < 200; ++i) {
        host.send(L"tqdx.home.BL.Notifications.Timeline.Data",
                  batch({installedNotification(L"n" + std::to_wstring(i),
                                               std::to_wstring(1798675100000 + i))}));
    }
    EXPECT_EQ(host.send(L"ShuttingDown", L"").text, L"Success");
    // Stopped: nothing more goes out, even after a while.
    const std::size_t trays = countNamed(L"ShowTrayNotification");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(countNamed(L"ShowTrayNotification"), trays);
    EXPECT_LT(trays, 200u);
    host.clearRecords();
    EXPECT_EQ(host.finalize(L"bye"), 1);
    const auto sent = host.sentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, L"UnloadApplet");
    EXPECT_EQ(sent[0].payload, L"<applet appletID=\"Velmora_UI\" appletVersion=\"1.0\"/>");
}

TEST_F(SessionTest, FinalizeWhileTheWorkerHasABacklogStopsItFirst) {
    start();
    for (int i = 0; i < 200; ++i) {
        host.send(L"tqdx.home.BL.Notifications.Timeline.Data",
                  batch({installedNotification(L"n" + std::to_wstring(i),
                                               std::to_wstring(1798675100000 + i))}));
    }
    EXPECT_EQ(host.finalize(L"bye"), 1);
    // Once finalize has returned the module sends nothing more.
    const std::size_t sent = host.sentMessages().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(host.sentMessages().size(), sent);
    EXPECT_LT(countNamed(L"ShowTrayNotification"), 200u);
    EXPECT_EQ(countNamed(L"UnloadApplet"), 1u);
}

TEST_F(SessionTest, FinalizeWithoutSignInStillUnloadsTheUi) {
    ASSERT_EQ(host.initialize(kStartArguments), 1);
    host.clearRecords();
    EXPECT_EQ(host.finalize(L"bye"), 1);
    EXPECT_EQ(names(host.sentMessages()), std::vector<std::wstring>{L"UnloadApplet"});
}

}  // namespace
}  // namespace velmora::host

namespace velmora::host {
namespace {

// Nothing the module keeps per thread holds it in memory once the host has let it go, so a host
// that loads it again gets a fresh one.
TEST(SessionLifetime, ModuleUnloadsAfterASessionOfBothThreads) {
    {
        TestHost host;
        answerAsTheApplication(host);
        ASSERT_EQ(host.initialize(kStartArguments), 1);
        ASSERT_EQ(host.send(L"SignInComplete", L"<signin/>").text, L"Success");
        host.send(L"tqdx.home.BL.Notifications.Timeline.Data",
                  batch({installedNotification(L"n1", L"1798675100000")}));
        ASSERT_TRUE(host.waitForSent([](const std::vector<SentMessage>& sent) {
            return std::any_of(sent.begin(), sent.end(), [](const SentMessage& m) {
                return m.name == L"ShowTrayNotification";
            });
        }));
        EXPECT_EQ(host.finalize(L"bye"), 1);
        ASSERT_TRUE(moduleIsLoaded());
    }
    EXPECT_FALSE(moduleIsLoaded());
}

TEST(SessionMessages, AcknowledgedNamesAnswerSuccess) {
    TestHost host;
    ASSERT_EQ(host.initialize(kStartArguments), 1);
    const wchar_t* acknowledged[] = {L"ShowView",
                                     L"UpdatePanelsVisitedStatus",
                                     L"ZIM_NETWORK_ERROR_RETRY",
                                     L"ZIM_NETWORK_ERROR",
                                     L"OnLoadEnd",
                                     L"OnRenderProcessTerminated",
                                     L"skipGuideClicked",
                                     L"timelineViewAction",
                                     L"timelineViewActionForContrast",
                                     L"changePinState",
                                     L"updateRequestViewAction",
                                     L"ActivityFeedEmptyViewAction",
                                     L"DebugMessageHandler",
                                     L"SignedOut",
                                     L"SigningOut",
                                     L"UpdateCloudList",
                                     L"getHistoricalNotifications",
                                     L"ContainerMenuItemClicked",
                                     L"GetMenuList",
                                     L"ShowUpdatesAndRequestsView",
                                     L"ChangeNotificationState",
                                     L"ErrorAcceptReject",
                                     L"HandleAcceptRejectViaHttp",
                                     L"UpdateAllClicked",
                                     L"UpdateAllNewAppClicked",
                                     L"proxyCredentialsUpdated"};
    host.clearRecords();
    for (const wchar_t* name : acknowledged) {
        SCOPED_TRACE(name);
        const Reply reply = host.send(name, L"<x/>");
        EXPECT_EQ(reply.text, L"Success");
        EXPECT_EQ(reply.release, nullptr);
    }
    IncomingMessage init;
    init.name = L"Init";
    EXPECT_EQ(host.send(init).text, L"Success");
    EXPECT_TRUE(host.sentMessages().empty());
    EXPECT_EQ(host.send(L"OnUIQuit", L"").text, L"0");
    host.finalize(L"bye");
}

}  // namespace
}  // namespace velmora::host
