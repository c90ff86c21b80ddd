#include <gtest/gtest.h>

#include "core/navigation/web_addresses.h"
#include "notifications/host/container_requests.h"
#include "tests/core/context/global_context_fixture.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

using PanelTabsTest = test_support::GlobalContextFixture;

std::wstring eventCodeOf(const host::SentMessage& event) {
    kelvo::XMLParser document;
    std::wstring code;
    static_cast<void>(document.initWithXMLString(event.payload));
    static_cast<void>(document.stringValueForXQuery(L"/event/eventCode", code));
    return code;
}

TEST_F(PanelTabsTest, QuickStartEventFollowsTheTabAndTheActionFlag) {
    struct Case {
        std::wstring tab;
        bool sentByAction;
        std::optional<std::wstring> eventCode;  // none: no event
    };
    const Case cases[] = {
        {L"Ferrin_UI", false, L"TQDX_HOME_QS_ADD_FONT"},
        {L"Ferrin_UI", true, std::nullopt},
        {L"Durnell_UI", false, L"TQDX_HOME_QS_DL_APP"},
        {L"Cobbet_UI", false, L"TQDX_HOME_QS_ADD_FILE"},
        {L"Pallixen_UI", false, L"TQDX_HOME_QS_LINK_PX"},
        {L"Velmora_UI", false, std::nullopt},
        {L"Sorvanel_UI", false, std::nullopt},
        {L"Tresselin_UI", false, std::nullopt},
        {L"ferrin_ui", false, L""},
        {L"", false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        host.clearRecords();
        context->analytics.analyticsSentByAction = c.sentByAction;
        MessageReply reply;
        processor().openPanelTab(reply, L"<data><TabId>" + c.tab + L"</TabId></data>", false);
        EXPECT_EQ(reply.status, kStatusSuccess);
        EXPECT_FALSE(context->analytics.analyticsSentByAction);
        const auto events = host.sentMessagesNamed(L"tqdx.analytics.ets.sendEvent");
        ASSERT_EQ(events.size(), c.eventCode ? 1u : 0u);
        if (c.eventCode) {
            EXPECT_EQ(eventCodeOf(events[0]), *c.eventCode);
        }
        EXPECT_TRUE(host.sentMessagesNamed(L"switchTabAndLaunchMardelIfNotRunning").empty());
    }
}

TEST_F(PanelTabsTest, LaunchSendsOneSwitchWithTheTab) {
    MessageReply reply;
    processor().openPanelTab(reply, L"<data><TabId>Durnell_UI</TabId></data>", true);
    const auto switches = host.sentMessagesNamed(L"switchTabAndLaunchMardelIfNotRunning");
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].targetKind, L"Container");
    EXPECT_EQ(switches[0].flags[0], 1);
    EXPECT_EQ(switches[0].payload, L"<data><TabId>Durnell_UI</TabId></data>");
}

TEST_F(PanelTabsTest, UnreadablePayloadStillSwitchesToAnEmptyTab) {
    MessageReply reply;
    processor().openPanelTab(reply, L"<data><TabId>", true);
    const auto switches = host.sentMessagesNamed(L"switchTabAndLaunchMardelIfNotRunning");
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].payload, L"<data><TabId/></data>");
    const auto events = host.sentMessagesNamed(L"tqdx.analytics.ets.sendEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(eventCodeOf(events[0]), L"");
}

TEST_F(PanelTabsTest, JumpAddressResultCodes) {
    struct Case {
        const wchar_t* reply;
        bool result;
        std::size_t proxyDialogs;
    };
    const Case cases[] = {
        {L"66", false, 0},  {L"68", false, 0}, {L"190", false, 1},
        {L"191", false, 1}, {L"0", true, 0},   {L"200", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        host.clearRecords();
        host.respond(L"Z3Container_BL", L"OpenUDXJumpURL", c.reply);
        JumpURLRequest request;
        request.redirectURI = L"https://tolvane.com";
        EXPECT_EQ(openUDXJumpURL(request), c.result);
        EXPECT_EQ(host.sentMessagesNamed(L"ShowProxyDialog").size(), c.proxyDialogs);
        EXPECT_EQ(host.sentMessages().size(), 1u + c.proxyDialogs);
    }
}

TEST_F(PanelTabsTest, AllowListIsTheGlobalContexts) {
    EXPECT_FALSE(isAllowedUrl(L"https://assets.tolvane.com/"));
    context->urlAllowList = {L"https://xx.tolvane.com"};
    EXPECT_TRUE(isAllowedUrl(L"https://assets.tolvane.com/"));
    context->urlAllowList.clear();
}

}  // namespace
}  // namespace velmora
