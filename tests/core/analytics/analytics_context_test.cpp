/*
 * Runs an AnalyticsContext against a recording host and compares the messages and log lines it
 * produces as exact text, so the order of parameters counts. The first fixture installs the host's
 * log and table, then fills the facts by hand where a test needs them. The second fixture derives
 * from it and lets loadVersionInfo gather the facts from a controlled environment, the running
 * kernel and a canned container reply. Expected payloads are mostly built by small XML helpers
 * that follow the same element order as the sent document.
 */
#include "core/analytics/analytics_context.h"

#include <sys/utsname.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/logging/applet_log.h"
#include "core/messaging/home_app_bl_message_processor.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temporary_folder.h"
#include "tools/host/host_recorder.h"
#include "utilities/files/file_utils.h"
#include "utilities/logging/log_routing.h"

namespace velmora {
namespace {

using Params = std::vector<std::pair<std::wstring, std::wstring>>;

constexpr const wchar_t* kSendEvent = L"tqdx.analytics.ets.sendEvent";

// Empty text gives the self-closing form: element(L"eventSubCode", L"") is <eventSubCode/>, not an
// open and close pair. The comparison is textual, so the two forms would not match.
std::wstring element(const std::wstring& name, const std::wstring& text) {
    return text.empty() ? L"<" + name + L"/>" : L"<" + name + L">" + text + L"</" + name + L">";
}

// The document as the host should see it; the texts here hold no markup.
std::wstring eventXml(const std::wstring& code, const std::wstring& subCode, const Params& params) {
    // The elements between the sub code and the parameters are fixed as empty because these tests
    // leave them unset in the event.
    std::wstring xml = L"<event>" + element(L"eventCode", code) +
                       element(L"eventSubCode", subCode) +
                       L"<userGuid/><eventReqActionCode/><userTID/><blob/><eventParamData>";
    for (const auto& [key, value] : params) {
        xml += value.empty() ? L"<eventParam name=\"" + key + L"\"/>"
                             : L"<eventParam name=\"" + key + L"\">" + value + L"</eventParam>";
    }
    return xml + L"</eventParamData></event>";
}

// Takes the first list by value and appends to that copy, so the shared expectation lists of the
// fixture stay unchanged between cases.
Params concat(Params first, const Params& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Gives each test its own host and context. The context is constructed with the fixture, before
// SetUp hands the host table to the message processor, so sending has to wait until SetUp has run.
class AnalyticsContextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_appletLog = host.hostInterface()->log;
        // Only the base keeps the host table; the applet's start-up is not under test here.
        HomeAppBLMessageProcessor::getInstance().ProcessMessageManager::initialize(
            L"<CommandLineArguments/>", host.hostInterface());
    }
    // Runs before the fixture's members are destroyed, so the global log pointer is cleared while
    // the host it came from still exists. The callback is reset as well, which keeps later tests
    // from inheriting it.
    void TearDown() override {
        g_appletLog = nullptr;
        kelvo::g_logCallback = nullptr;
    }

    // A context with known facts, as loadVersionInfo would leave it.
    void giveFacts() {
        context.osName = L"Linux";
        context.osVersion = L"6.1.0";
        context.language = L"fr_FR";
        context.appVersion = L"24.0.1";
    }

    // The order inside these lists is part of the expectation: the OS parameters go out in this
    // order, followed by the product parameters of the event's code, if it has some. The values
    // match those set by giveFacts.
    const Params osParams = {{L"OS", L"Linux"}, {L"OSVersion", L"6.1.0"}, {L"OS_Lang", L"fr_FR"}};
    const Params homeParams = {
        {L"Product_ID", L"Home"}, {L"Product_Version", L"24.0.1"}, {L"Product_Language", L"fr_FR"}};
    const Params updatesParams = {{L"Product_ID", L"UC"}};

    host::HostRecorder host;
    AnalyticsContext context{HomeAppBLMessageProcessor::getInstance()};
};

// Each row names a code, the sub code expected on the wire and the parameters expected after the
// OS ones. Every event starts with sub code "SUB", so a row with NULL_SUB_CODE shows that the
// caller's value was overwritten, and a row with "SUB" shows that it was kept. An unknown or empty
// code is still sent, with the OS parameters alone.
TEST_F(AnalyticsContextTest, CompletesEachEventByItsCode) {
    struct Case {
        std::wstring code;
        std::wstring sentSubCode;
        Params added;
    };
    const Case cases[] = {
        {L"TQDX_HOME_FEED_READ", L"NULL_SUB_CODE", homeParams},
        {L"TQDX_LEARN_TUT", L"SUB", {}},
        {L"TQDX_HOME_QS_DL_APP", L"SUB", homeParams},
        {L"TQDX_HOME_QS_DL_APP_SKIP", L"SUB", homeParams},
        {L"TQDX_HOME_QS_ADD_FILE", L"SUB", homeParams},
        {L"TQDX_HOME_QS_ADD_FILE_SKIP", L"SUB", homeParams},
        {L"TQDX_HOME_QS_ADD_FONT", L"SUB", homeParams},
        {L"TQDX_HOME_QS_ADD_FONT_SKIP", L"SUB", homeParams},
        {L"TQDX_HOME_QS_LINK_PX", L"SUB", homeParams},
        {L"TQDX_HOME_QS_LINK_PX_SKIP", L"SUB", homeParams},
        {L"TQDX_UC_ACCEPT_REQUEST", L"NULL_SUB_CODE", updatesParams},
        {L"TQDX_UC_REJECT_REQUEST", L"NULL_SUB_CODE", updatesParams},
        {L"TQDX_UC_ACCEPT_ALL", L"NULL_SUB_CODE", updatesParams},
        {L"TQDX_UC_UPDATE_ALL",
         L"NULL_SUB_CODE",
         {{L"TQDX_newsFeed_type", L"ProductUpdated"}, {L"Product_ID", L"UC"}}},
        {L"TQDX_UC_ERRORS", L"SUB", updatesParams},
        {L"TQDX_UC_VISITS", L"SUB", updatesParams},
        {L"TQDX_UC_ACTION_TYPE", L"SUB", updatesParams},
        {L"TQDX_ALL_PANELS_OS_NOTIFICATION", L"SUB", {}},
        // Codes compare exactly: neither case nor a longer code matches a row.
        {L"tqdx_home_feed_read", L"SUB", {}},
        {L"TQDX_HOME_FEED_READ ", L"SUB", {}},
        {L"TQDX_SOMETHING_NEW", L"SUB", {}},
        {L"", L"SUB", {}},
    };
    giveFacts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The host collects messages across cases, so it is emptied first to let the count below
        // mean this case only. The event is also new each time, because sending appends parameters
        // to the event it is given.
        host.clearRecords();
        AnalyticsEvent event;
        event.eventCode = c.code;
        event.eventSubCode = L"SUB";
        context.sendAnalyticsEvent(event);
        const auto sent = host.sentMessagesNamed(kSendEvent);
        // Stops the test on a wrong count, since the next line indexes the first message.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].payload, eventXml(c.code, c.sentSubCode, concat(osParams, c.added)));
    }
}

// Four caller parameters, three OS parameters and one product parameter must arrive in that order.
// The sub code is never set, so this also shows that this code leaves an empty one empty.
TEST_F(AnalyticsContextTest, CallersParamsComeBeforeTheContextsOwn) {
    giveFacts();
    AnalyticsEvent event;
    event.eventCode = L"TQDX_UC_ACTION_TYPE";
    const Params callers = {{L"TQDX_newsFeed_type", L"AppsUpdatesAvailable"},
                            {L"TQDX_ActionOnApps", L"Update"},
                            {L"TQDX_NotificationType", L"RequestForAction"},
                            {L"TQDX_CollabType", L"App_Updates"}};
    for (const auto& [key, value] : callers) {
        ASSERT_TRUE(event.addParam(key.c_str(), value.c_str()));
    }
    context.sendAnalyticsEvent(event);
    const auto sent = host.sentMessagesNamed(kSendEvent);
    ASSERT_EQ(sent.size(), 1u);
    const Params expected = concat(concat(callers, osParams), updatesParams);
    EXPECT_EQ(sent[0].payload, eventXml(L"TQDX_UC_ACTION_TYPE", L"", expected));
    // The caller's event is completed in place.
    EXPECT_EQ(event.params, expected);
}

TEST_F(AnalyticsContextTest, EventGoesToTheAnalyticsServiceAndIsLogged) {
    giveFacts();
    AnalyticsEvent event;
    event.eventCode = L"TQDX_HOME_FEED_READ";
    event.eventSubCode = L"mine";
    context.sendAnalyticsEvent(event);
    // The overwritten sub code is visible in the caller's event too, not just in the message.
    EXPECT_EQ(event.eventSubCode, L"NULL_SUB_CODE");

    // Reads the messages without a name filter, so an additional message of another name would
    // fail the count.
    const auto sent = host.sentMessages();
    ASSERT_EQ(sent.size(), 1u);
    const std::wstring expected =
        eventXml(L"TQDX_HOME_FEED_READ", L"NULL_SUB_CODE", concat(osParams, homeParams));
    EXPECT_EQ(sent[0].targetKind, L"Applet");
    EXPECT_EQ(sent[0].targetId, L"Analytics_CoreExt");
    EXPECT_EQ(sent[0].targetVersion, L"1.0");
    EXPECT_EQ(sent[0].name, kSendEvent);
    EXPECT_EQ(sent[0].payload, expected);
    // Only the second flag is set, the same pattern as a freshly constructed AppletMessage.
    EXPECT_EQ(sent[0].flags, (std::array<std::uint8_t, 6>{0, 1, 0, 0, 0, 0}));

    const auto lines = host.logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 10);
    EXPECT_EQ(lines[0].module, L"VelmoraBL");
    EXPECT_EQ(lines[0].component, L"Velmora_BL");
    // The log line carries the whole payload, so it must equal the sent text character for
    // character after the prefix.
    EXPECT_EQ(lines[0].text, L"Sending Analytics event : " + expected);
}

// The expected document is spelled out because eventXml does not escape. Angle brackets and the
// ampersand become entities, while the double quotes stay as they are, being in element text and
// not in an attribute.
TEST_F(AnalyticsContextTest, MarkupInAValueIsEscapedAndTheKeyIsTheNameAttribute) {
    giveFacts();
    AnalyticsEvent event;
    event.eventCode = L"TQDX_LEARN_TUT";
    ASSERT_TRUE(event.addParam(L"Product_ID", L"<Tom & \"Jerry\">"));
    context.sendAnalyticsEvent(event);
    const auto sent = host.sentMessagesNamed(kSendEvent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload,
              L"<event><eventCode>TQDX_LEARN_TUT</eventCode><eventSubCode/><userGuid/>"
              L"<eventReqActionCode/><userTID/><blob/><eventParamData>"
              L"<eventParam name=\"Product_ID\">&lt;Tom &amp; \"Jerry\"&gt;</eventParam>"
              L"<eventParam name=\"OS\">Linux</eventParam>"
              L"<eventParam name=\"OSVersion\">6.1.0</eventParam>"
              L"<eventParam name=\"OS_Lang\">fr_FR</eventParam></eventParamData></event>");
}

// Checks the state before loading, so giveFacts is deliberately not called here.
TEST_F(AnalyticsContextTest, StartsWithEmptyFactsAndTheFlagClear) {
    EXPECT_EQ(context.osVersion, L"");
    EXPECT_EQ(context.osName, L"");
    EXPECT_EQ(context.language, L"");
    EXPECT_EQ(context.appVersion, L"");
    EXPECT_FALSE(context.analyticsSentByAction);
}

// Adds control over the sources that loadVersionInfo reads. The base SetUp runs first, so host and
// log are in place before a test loads anything.
class AnalyticsContextLoadTest : public AnalyticsContextTest {
  protected:
    void SetUp() override {
        AnalyticsContextTest::SetUp();
        // No language preference, a French interface.
        environment.set("XDG_CONFIG_HOME", folder.path("config"));
        environment.set("LC_ALL", "fr_FR.UTF-8");
    }

    // What the version probes find on the running kernel.
    static std::wstring kernelVersion() {
        utsname name{};
        unsigned major = 0, minor = 0, patch = 0;
        if (uname(&name) == 0) {
            std::sscanf(name.release, "%u.%u.%u", &major, &minor, &patch);
        }
        const kelvo::OSVersionNumbers probed = kelvo::probeOSVersionNumbers(major, minor, patch);
        return std::to_wstring(probed.major) + L"." + std::to_wstring(probed.minor) + L"." +
               std::to_wstring(probed.servicePackMajor);
    }

    testing_support::TemporaryFolder folder;
    testing_support::ScopedEnvironment environment;
};

TEST_F(AnalyticsContextLoadTest, ReadsTheFactsAndAsksTheContainerForTheVersion) {
    // The reply has to be registered before the load, because the version is asked for during that
    // call and is expected to be there when it returns.
    host.respond(L"Z3Container_BL", L"GetApplicationVersion",
                 L"<ApplicationVersion><version>24.0.1</version></ApplicationVersion>");
    context.loadVersionInfo();
    EXPECT_EQ(context.osName, L"Linux");
    EXPECT_EQ(context.osVersion, kernelVersion());
    EXPECT_EQ(context.language, L"fr_FR");
    EXPECT_EQ(context.appVersion, L"24.0.1");

    const auto sent = host.sentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].targetKind, L"Applet");
    EXPECT_EQ(sent[0].targetId, L"Z3Container_BL");
    EXPECT_EQ(sent[0].targetVersion, L"1.0");
    EXPECT_EQ(sent[0].name, L"GetApplicationVersion");
    EXPECT_EQ(sent[0].payload, L"<noxml/>");
    EXPECT_EQ(sent[0].flags, (std::array<std::uint8_t, 6>{0, 1, 0, 0, 0, 0}));
}

// First means first in document order, not nearest the root: the nested 3.2 wins over the later,
// shallower 9. The root itself may be the match, as in the last row. An empty reply, text that is
// not XML, a missing element and an empty element all give an empty version.
TEST_F(AnalyticsContextLoadTest, ApplicationVersionComesFromTheFirstVersionElement) {
    struct Case {
        std::wstring reply;
        std::wstring appVersion;
    };
    const Case cases[] = {
        {L"", L""},
        {L"not xml", L""},
        {L"<ApplicationVersion><build>7</build></ApplicationVersion>", L""},
        {L"<ApplicationVersion><version/></ApplicationVersion>", L""},
        {L"<r><app><version>3.2</version></app><version>9</version></r>", L"3.2"},
        {L"<version>1.0</version>", L"1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        host.respond(L"Z3Container_BL", L"GetApplicationVersion", c.reply);
        // A new context for each row keeps a version found by an earlier row from hiding a failed
        // lookup.
        AnalyticsContext fresh(HomeAppBLMessageProcessor::getInstance());
        fresh.loadVersionInfo();
        EXPECT_EQ(fresh.appVersion, c.appVersion);
    }
}

// With no reply registered the version stays empty, yet the event still goes out. Its
// Product_Version parameter is kept as a self-closing element instead of being dropped, so the
// list has the same six names either way.
TEST_F(AnalyticsContextLoadTest, WithoutContainerAnswerProductVersionIsSentEmpty) {
    context.loadVersionInfo();
    EXPECT_EQ(context.appVersion, L"");
    // Drops the version request that the load has just sent.
    host.clearRecords();

    AnalyticsEvent event;
    event.eventCode = L"TQDX_HOME_FEED_READ";
    context.sendAnalyticsEvent(event);
    const auto sent = host.sentMessagesNamed(kSendEvent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload, eventXml(L"TQDX_HOME_FEED_READ", L"NULL_SUB_CODE",
                                        {{L"OS", L"Linux"},
                                         {L"OSVersion", kernelVersion()},
                                         {L"OS_Lang", L"fr_FR"},
                                         {L"Product_ID", L"Home"},
                                         {L"Product_Version", L""},
                                         {L"Product_Language", L"fr_FR"}}));
}

}  // namespace
}  // namespace velmora
