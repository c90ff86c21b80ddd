// Custom notifications through the project's host against the real shared library: the JSON
// payload becomes a tray notification, and its click switches a tab or opens an address, the
// address only when the feature flags' allow-list admits it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/utf8_codec.h"
#include "tests/support/log_filters.h"
#include "tests/support/recording_program.h"
#include "tests/support/scoped_environment.h"
#include "tools/host/host_services.h"
#include "tools/host/test_host.h"

namespace velmora::host {
namespace {

constexpr const wchar_t* kStartArguments =
    L"<CommandLineArguments><appletID>Velmora_BL</appletID><appletVersion>1.0</appletVersion>"
    L"<appletInstanceID>{E2E}</appletInstanceID><appletDIR>/opt/velmora</appletDIR>"
    L"<isHighDPI>0</isHighDPI></CommandLineArguments>";

constexpr const wchar_t* kAllowList =
    L"<user-context><feature-response><feature-entry "
    L"id=\"com.tolvane.kelvo.tqd.v1.collaboration.whitelisted.urls\" state=\"ENABLED\">"
    L"<data>https://xx.tolvane.com</data></feature-entry></feature-response></user-context>";

// A custom notification whose toast opens `webURL` (a JSON string's content) with `sso`.
std::wstring openUrlNotification(const std::wstring& id, const std::wstring& webURL,
                                 const std::wstring& sso) {
    return L"<notifications><notification><notification-id>" + id +
           L"</notification-id><type>com.tolvane.tqdx.generic.v1</type><sub-type>invite"
           L"</sub-type><state>NEW</state><timestamp>1798675100000</timestamp><payload>"
           L"{\"timeline\":{\"title\":\"&lt;b&gt;Dana&lt;/b&gt; shared a board\"},"
           L"\"ostray\":{\"title\":\"Boards\",\"message\":\"Dana shared a board\","
           L"\"onOSTrayClick\":{\"clickAction\":\"openURL\",\"webURL\":\"" +
           webURL + L"\",\"SSO\":\"" + sso + L"\"}}}</payload></notification></notifications>";
}

class CustomNotificationSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        environment.set("VELMORA_URL_OPENER", opener.scriptPath());
        host.respondWith(L"LocManager_CoreExt", L"LocalizeData", [](const SentMessage& request) {
            return std::optional<std::wstring>(localizeWithDefaultWording(request.payload));
        });
        host.respond(L"Z3Prefs_CoreExt", L"GetValue", L"1");
        host.respond(L"TrayNotificationManager_CoreExt", L"ShowTrayNotification", L"Success");
        host.respond(L"Z3Container_BL", L"OpenUDXJumpURL", L"0");
        ASSERT_EQ(host.initialize(kStartArguments), 1);
        ASSERT_EQ(host.send(L"SignInComplete", L"<signin/>").text, L"Success");
        ASSERT_EQ(host.send(L"UserContextData", kAllowList).text, L"Success");
    }
    void TearDown() override { host.finalize(L"test end"); }

    // Delivers `batch` and waits for its tray notification; its payload.
    std::wstring deliver(const std::wstring& batch) {
        const std::size_t before = host.sentMessagesNamed(L"ShowTrayNotification").size();
        EXPECT_EQ(host.send(L"tqdx.home.BL.Notifications.Timeline.Data", batch).text, L"Success");
        EXPECT_TRUE(host.waitForSent([&](const std::vector<SentMessage>& sent) {
            return static_cast<std::size_t>(
                       std::count_if(sent.begin(), sent.end(), [](const SentMessage& m) {
                           return m.name == L"ShowTrayNotification";
                       })) > before;
        }));
        const auto trays = host.sentMessagesNamed(L"ShowTrayNotification");
        return trays.size() > before ? trays[before].payload : std::wstring();
    }

    std::wstring click(const std::wstring& id) {
        return host
            .send(L"timelineViewOSTrayAction",
                  L"<data><actionMessage><id>" + id +
                      L"</id></actionMessage><context>RestrictPopup</context></data>")
            .text;
    }

    std::vector<std::wstring> warnings() const { return test_support::logTexts(host, 40); }

    testing_support::ScopedEnvironment environment;
    testing_support::RecordingProgram opener;
    TestHost host;
};

TEST_F(CustomNotificationSessionTest, AddressesOutsideTheAllowListAreRefusedAndNothingOpens) {
    // As JSON string contents: "\\" is one backslash.
    const std::pair<std::wstring, std::wstring> refused[] = {
        {L"https://a.tolvane.com\\\\@evil.com/", L"https://a.tolvane.com\\@evil.com/"},
        {L"https://evil.com#.tolvane.com", L"https://evil.com#.tolvane.com"},
        {L"https://eviltolvane.com/", L"https://eviltolvane.com/"},
    };
    int n = 0;
    for (const auto& [json, url] : refused) {
        SCOPED_TRACE(url);
        const std::wstring id = L"c-" + std::to_wstring(++n);
        const std::wstring tray = deliver(openUrlNotification(id, json, L"TRUE"));
        EXPECT_NE(tray.find(L"<title>Boards</title><message>Dana shared a board</message>"),
                  std::wstring::npos)
            << tray;
        EXPECT_NE(tray.find(L"&lt;context&gt;RestrictPopup&lt;/context&gt;"), std::wstring::npos);
        host.clearRecords();
        EXPECT_EQ(click(id), L"Success");
        EXPECT_EQ(warnings(),
                  std::vector<std::wstring>{
                      L"GenericNotification URL launch : URL not whitelisted. Cancelling url "
                      L"launch : " +
                      url});
        EXPECT_TRUE(host.sentMessagesNamed(L"OpenUDXJumpURL").empty());
        EXPECT_TRUE(host.sentMessagesNamed(L"GetProxyCredentials").empty());
    }
    // The browser's first launch is the allowed address's: none of the refused ones came before.
    deliver(openUrlNotification(L"c-ok", L"https://boards.tolvane.com/b/1", L"TRUE"));
    host.clearRecords();
    EXPECT_EQ(click(L"c-ok"), L"Success");
    EXPECT_TRUE(warnings().empty());
    const auto record = opener.waitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, (std::vector<std::string>{
                           "1", "https://boards.tolvane.com/b/1?mv=product&mv2=tqdx"}));
    EXPECT_TRUE(host.sentMessagesNamed(L"OpenUDXJumpURL").empty());
}

// A plain entry written without a trailing "/" admits its host, with a port or a path, and no
// host that only begins with its text or names it as a user.
TEST_F(CustomNotificationSessionTest, PlainEntryAdmitsItsHostAndNoLookAlike) {
    ASSERT_EQ(host.send(L"UserContextData",
                        L"<user-context><feature-response><feature-entry "
                        L"id=\"com.tolvane.kelvo.tqd.v1.collaboration.whitelisted.urls\" "
                        L"state=\"ENABLED\"><data>https://share.tolvane.io</data></feature-entry>"
                        L"</feature-response></user-context>")
                  .text,
              L"Success");
    // Each admitted address's launch is the next one the opener sees: no refused one came before.
    const struct {
        const wchar_t* url;
        bool admitted;
    } cases[] = {
        {L"https://share.tolvane.io@evil.example/", false},
        {L"https://share.tolvane.io:443@evil.example/", false},
        {L"https://share.tolvane.io.evil.example/", false},
        {L"https://share.tolvane.io", true},
        {L"https://share.tolvane.io:8443/b/1", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const std::wstring id = L"p-" + std::to_wstring(++n);
        deliver(openUrlNotification(id, c.url, L"FALSE"));
        host.clearRecords();
        EXPECT_EQ(click(id), L"Success");
        if (!c.admitted) {
            EXPECT_EQ(warnings(),
                      std::vector<std::wstring>{
                          L"GenericNotification URL launch : URL not whitelisted. Cancelling url "
                          L"launch : " +
                          std::wstring(c.url)});
            continue;
        }
        EXPECT_TRUE(warnings().empty());
        const auto record = opener.waitForRecord();
        ASSERT_TRUE(record);
        ASSERT_EQ(record->size(), 2u);
        EXPECT_TRUE((*record)[1].starts_with(platform::wideToUtf8(c.url))) << (*record)[1];
    }
}

TEST_F(CustomNotificationSessionTest, AllowedAddressWithSsoOpensThroughTheJumpAddress) {
    host.respond(L"Z3Container_BL", L"GetProxyCredentials",
                 L"<proxy-preferences><proxy-user>pu</proxy-user></proxy-preferences>");
    deliver(openUrlNotification(L"c-sso", L"https://boards.tolvane.com/b/2", L"true"));
    host.clearRecords();
    EXPECT_EQ(click(L"c-sso"), L"Success");
    std::vector<std::wstring> names;
    for (const SentMessage& message : host.sentMessages()) {
        names.push_back(message.name);
    }
    EXPECT_EQ(names,
              (std::vector<std::wstring>{L"BroadCastMessageToAllPanels", L"GetProxyCredentials",
                                         L"OpenUDXJumpURL", L"tqdx.analytics.ets.sendEvent"}));
    const auto jumps = host.sentMessagesNamed(L"OpenUDXJumpURL");
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_NE(jumps[0].payload.find(L"<clientId>QuendelWeb1</clientId><redirectURI>"
                                    L"https://boards.tolvane.com/b/2</redirectURI>"),
              std::wstring::npos)
        << jumps[0].payload;
    EXPECT_NE(jumps[0].payload.find(L"<responseType>code</responseType><proxyUserName>pu"
                                    L"</proxyUserName>"),
              std::wstring::npos);
    const auto events = host.sentMessagesNamed(L"tqdx.analytics.ets.sendEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].payload.find(
                  L"<eventParam name=\"TQDX_newsFeed_type\">CustomNotifications</eventParam>"),
              std::wstring::npos)
        << events[0].payload;
}

TEST_F(CustomNotificationSessionTest, PanelSwitchOpensTheTabWithoutAQuickStartEvent) {
    deliver(
        L"<notifications><notification><notification-id>c-tab</notification-id>"
        L"<type>com.tolvane.tqdx.generic.v1</type><sub-type>fonts</sub-type><state>NEW</state>"
        L"<timestamp>1798675100000</timestamp><payload>{\"ostray\":{\"message\":\"New fonts\","
        L"\"onOSTrayClick\":{\"clickAction\":\"panelSwitch\",\"panelName\":\"Fonts\"}}}"
        L"</payload></notification></notifications>");
    host.clearRecords();
    EXPECT_EQ(click(L"c-tab"), L"Success");
    const auto switches = host.sentMessagesNamed(L"switchTabAndLaunchMardelIfNotRunning");
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].payload, L"<data><TabId>Ferrin_UI</TabId></data>");
    for (const SentMessage& event : host.sentMessagesNamed(L"tqdx.analytics.ets.sendEvent")) {
        EXPECT_EQ(event.payload.find(L"TQDX_HOME_QS_ADD_FONT"), std::wstring::npos);
    }
}

}  // namespace
}  // namespace velmora::host
