#include "notifications/kinds/custom_notification.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/notifications/model/test_notification.h"
#include "tests/support/log_filters.h"

namespace velmora {
namespace {

using test_support::NotificationFields;

class CustomNotificationTest : public test_support::NotificationFixture {
  protected:
    static NotificationFields fields(std::optional<std::wstring> payload,
                                     std::wstring state = L"NEW") {
        NotificationFields result;
        result.type = kCustomNotificationType;
        result.subType = L"any";
        result.state = std::move(state);
        result.timestamp = std::to_wstring(kNow - 120000);
        result.payload = std::move(payload);
        return result;
    }
    static std::wstring document(std::optional<std::wstring> payload, std::wstring state = L"NEW") {
        return test_support::notificationDocument(fields(std::move(payload), std::move(state)));
    }

    // A notification parsed from `payload`; the parse's result in `parsed`.
    CustomNotification& parsed(const std::wstring& payload, bool expected = true) {
        EXPECT_EQ(notification.parseNotification(document(payload)), expected) << payload;
        return notification;
    }

    std::vector<std::wstring> errors() const { return test_support::logTexts(host, 50); }

    CustomNotification notification{host};
};

TEST_F(CustomNotificationTest, PayloadsWithoutTheKnownPathsShowNothing) {
    for (const std::wstring payload :
         {L"{}", L"\"a bare string\"", L"42", L"{\"other\":{\"timeline\":{\"title\":\"x\"}}}",
          L"{\"Timeline\":{\"title\":\"x\"}}", L"[{\"timeline\":{\"title\":\"x\"}}]"}) {
        SCOPED_TRACE(payload);
        CustomNotification fresh{host};
        ASSERT_TRUE(fresh.parseNotification(document(payload)));
        EXPECT_EQ(fresh.getMsgHTML(), L"");
        EXPECT_FALSE(fresh.shouldShowInTimeline());
        EXPECT_FALSE(fresh.shouldShowOSTrayNotification());
        EXPECT_NE(fresh.getNotificationXml().find(L"<viewType>simpletimeline1</viewType>"),
                  std::wstring::npos);
    }
}

TEST_F(CustomNotificationTest, MessageComesFromTitleOrContentTitleLast) {
    struct Case {
        std::wstring timeline;
        std::wstring msgHTML;
        bool shown;
    };
    const Case cases[] = {
        {L"{\"content\":\"A\",\"title\":\"\"}", L"", false},
        {L"{\"title\":\"\",\"content\":\"A\"}", L"", false},
        {L"{\"content\":\"A\",\"title\":null}", L"", false},
        {L"{\"title\":\"B\"}", L"B", true},
        {L"{\"content\":\"A\"}", L"A", true},
        {L"{\"title\":\"B\",\"content\":\"A\"}", L"B", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeline);
        CustomNotification fresh{host};
        ASSERT_TRUE(fresh.parseNotification(document(L"{\"timeline\":" + c.timeline + L"}")));
        EXPECT_EQ(fresh.getMsgHTML(), c.msgHTML);
        EXPECT_EQ(fresh.shouldShowInTimeline(), c.shown);
    }
}

TEST_F(CustomNotificationTest, MemberNamesRepeatedInAnotherCaseKeepTheFirstSpelling) {
    CustomNotification first{host};
    ASSERT_TRUE(first.parseNotification(
        document(L"{\"timeline\":{\"title\":\"A\"},\"TIMELINE\":{\"title\":\"B\"}}")));
    EXPECT_EQ(first.getMsgHTML(), L"B");
    CustomNotification second{host};
    ASSERT_TRUE(second.parseNotification(
        document(L"{\"TIMELINE\":{\"title\":\"A\"},\"timeline\":{\"title\":\"B\"}}")));
    EXPECT_EQ(second.getMsgHTML(), L"");
    EXPECT_FALSE(second.shouldShowInTimeline());
}

TEST_F(CustomNotificationTest, NumbersAndLiteralsBecomeTheirTexts) {
    struct Case {
        std::wstring json;
        std::wstring text;
    };
    const Case cases[] = {
        {L"7", L"7"},       {L"-3", L"-3"},        {L"4294967295", L"4294967295"},
        {L"2.5", L"2.500"}, {L"1e3", L"1000.000"}, {L"true", L"true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        CustomNotification fresh{host};
        ASSERT_TRUE(
            fresh.parseNotification(document(L"{\"timeline\":{\"title\":" + c.json +
                                             L"},\"ostray\":{\"message\":" + c.json + L"}}")));
        EXPECT_EQ(fresh.getMsgHTML(), c.text);
        EXPECT_EQ(fresh.getTrayMessage(), c.text);
        EXPECT_TRUE(fresh.shouldShowOSTrayNotification());
    }
    CustomNotification nulls{host};
    ASSERT_TRUE(
        nulls.parseNotification(document(L"{\"ostray\":{\"title\":\"T\",\"message\":null}}")));
    EXPECT_FALSE(nulls.shouldShowOSTrayNotification());
}

TEST_F(CustomNotificationTest, HugeNumbersAndDeepNestingFailTheParseWithoutACrash) {
    struct Case {
        std::wstring payload;
        std::wstring error;  // the start of the one ERROR line
    };
    std::wstring deepArrays(100000, L'[');
    std::wstring deepObjects;
    for (int i = 0; i < 3000; ++i) {
        deepObjects += L"{\"timeline\":";
    }
    deepObjects += L"1" + std::wstring(3000, L'}');
    const Case cases[] = {
        {L"{\"ostray\":{\"message\":4294967296}}",
         L"failed to traverse json value from notification.. <notification>"},
        {L"{\"timeline\":{\"title\":-2147483649}}",
         L"failed to traverse json value from notification.. <notification>"},
        {L"{\"timeline\":{\"avatar\":18446744073709551615}}",
         L"failed to traverse json value from notification.. <notification>"},
        {L"{\"ostray\":{\"message\":1e400}}",
         L"failed to parse Json payload Custom Notification.. {\"ostray\""},
        {deepArrays, L"failed to parse Json payload Custom Notification.. [[[["},
        {deepObjects, L"failed to parse Json payload Custom Notification.. {\"timeline\":{"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload.substr(0, 40));
        host.clearRecords();
        CustomNotification fresh{host};
        EXPECT_FALSE(fresh.parseNotification(document(c.payload)));
        const auto lines = errors();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].starts_with(c.error)) << lines[0].substr(0, 120);
        EXPECT_TRUE(fresh.getNotificationXml().empty());
    }
}

TEST_F(CustomNotificationTest, HugeNumbersOutsideTheKnownPathsAreNeverRead) {
    ASSERT_TRUE(parsed(L"{\"big\":99999999999,\"timeline\":{\"title\":\"T\",\"x\":-99999999999}}")
                    .shouldShowInTimeline());
    EXPECT_EQ(notification.getMsgHTML(), L"T");
    // A real number too large for a whole one is written out in full.
    ASSERT_TRUE(parsed(L"{\"timeline\":{\"title\":123456789012345678901234567890}}")
                    .getMsgHTML()
                    .ends_with(L".000"));
}

TEST_F(CustomNotificationTest, WalkFailureKeepsTheFieldsWrittenBeforeIt) {
    parsed(L"{\"ostray\":{\"message\":\"M\",\"title\":4294967296}}", false);
    EXPECT_EQ(notification.getPayloadTrayMessage(), L"M");
    EXPECT_EQ(notification.getPayloadTrayTitle(), L"");
}

TEST_F(CustomNotificationTest, MissingEmptyAndBrokenPayloadsFailWithTheirLines) {
    struct Case {
        std::optional<std::wstring> payload;
        std::wstring error;
    };
    const Case cases[] = {
        {std::nullopt, L"failed to get payload from notification.. " + document(std::nullopt)},
        {L"", L"failed to parse Json payload Custom Notification.. "},
        {L"{\"timeline\":", L"failed to parse Json payload Custom Notification.. {\"timeline\":"},
        {L"<product/>", L"failed to parse Json payload Custom Notification.. <product/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload.value_or(L"(none)"));
        host.clearRecords();
        CustomNotification fresh{host};
        EXPECT_FALSE(fresh.parseNotification(document(c.payload)));
        EXPECT_EQ(errors(), std::vector<std::wstring>{c.error});
    }
}

TEST_F(CustomNotificationTest, ViewTypesOutsideTheThreeRejectTheNotificationSilently) {
    struct Case {
        std::wstring viewType;
        bool parses;
        std::wstring element;
        bool payload;
    };
    const Case cases[] = {
        {L"\"commenttimeline\"", true, L"<viewType>commenttimeline</viewType>", true},
        {L"\"simpletimeline1\"", true, L"<viewType>simpletimeline1</viewType>", false},
        {L"\"\"", true, L"<viewType/>", false},
        {L"null", true, L"<viewType/>", false},
        {L"\"CommentTimeline\"", false, L"", false},
        {L"\"simpletimeline2\"", false, L"", false},
        {L"5", false, L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewType);
        host.clearRecords();
        CustomNotification fresh{host};
        EXPECT_EQ(fresh.parseNotification(document(L"{\"timeline\":{\"title\":\"T\",\"viewtype\":" +
                                                   c.viewType + L"}}")),
                  c.parses);
        EXPECT_TRUE(errors().empty());
        if (c.parses) {
            EXPECT_NE(fresh.getNotificationXml().find(L"<avatarIcon/>" + c.element),
                      std::wstring::npos)
                << fresh.getNotificationXml();
            EXPECT_EQ(fresh.getNotificationXml().find(L"<payload>") != std::wstring::npos,
                      c.payload);
        }
    }
}

TEST_F(CustomNotificationTest, CommentEntryDocumentHoldsItsChildrenInOrder) {
    parsed(
        L"{\"timeline\":{\"viewtype\":\"commenttimeline\",\"avatar\":\"a.png\","
        L"\"service\":\"s.png\",\"content\":\"<p>Hi <b>you</b><script>x()</script></p>\","
        L"\"comment\":\"<p>Nice <script>y()</script>\\\"well\\\"</p>\"}}");
    EXPECT_EQ(notification.getNotificationXml(),
              L"<Notification><id>n-1</id><type>com.tolvane.tqdx.generic.v1</type>"
              L"<subtype>any</subtype><timestamp>" +
                  std::to_wstring(kNow - 120000) +
                  L"</timestamp><state>NEW</state><sourceId/><screen>0</screen>"
                  L"<avatarIcon>a.png</avatarIcon><viewType>commenttimeline</viewType>"
                  L"<serviceIcon>s.png</serviceIcon>"
                  L"<msgHTML>&lt;p&gt;Hi &lt;b&gt;you&lt;/b&gt;&lt;/p&gt;</msgHTML>"
                  L"<readMoreText>+ Show More</readMoreText><readLessText>- Show Less"
                  L"</readLessText><timeString>2 mins ago</timeString><payload><comment>"
                  L"\"&lt;p&gt;Nice \"well\"&lt;/p&gt;\"</comment></payload></Notification>");
}

TEST_F(CustomNotificationTest, CommentEntryWithoutCommentQuotesNothing) {
    parsed(L"{\"timeline\":{\"viewtype\":\"commenttimeline\",\"title\":\"T\"}}");
    EXPECT_NE(notification.getNotificationXml().find(L"<payload><comment>\"\"</comment></payload>"),
              std::wstring::npos);
    // No service: no serviceIcon element; no avatar: an empty avatarIcon element.
    EXPECT_EQ(notification.getNotificationXml().find(L"serviceIcon"), std::wstring::npos);
    EXPECT_NE(notification.getNotificationXml().find(L"<screen>0</screen><avatarIcon/>"),
              std::wstring::npos);
}

TEST_F(CustomNotificationTest, TrayToastNeedsATrayMessageAndTheNewState) {
    struct Case {
        std::wstring ostray;
        std::wstring state;
        bool shown;
    };
    const Case cases[] = {
        {L"{\"title\":\"T\",\"message\":\"M\"}", L"NEW", true},
        {L"{\"message\":\"M\"}", L"NEW", true},
        {L"{\"title\":\"T\",\"message\":\"\"}", L"NEW", false},
        {L"{\"title\":\"T\"}", L"NEW", false},
        {L"{\"title\":\"T\",\"message\":\"M\"}", L"READ", false},
        {L"{\"title\":\"T\",\"message\":\"M\"}", L"INPROGRESS", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ostray + L" " + c.state);
        CustomNotification fresh{host};
        ASSERT_TRUE(fresh.parseNotification(document(L"{\"ostray\":" + c.ostray + L"}", c.state)));
        EXPECT_EQ(fresh.shouldShowOSTrayNotification(), c.shown);
    }
    CustomNotification titled{host};
    ASSERT_TRUE(
        titled.parseNotification(document(L"{\"ostray\":{\"title\":\"T\",\"message\":\"M\"}}")));
    EXPECT_EQ(titled.getTrayTitle(), L"T");
    EXPECT_EQ(titled.getTrayMessage(), L"M");
}

TEST_F(CustomNotificationTest, TrayContextRestrictsThePopupOnlyForOpenUrl) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"openURL", L"RestrictPopup"}, {L"OpenURL", L""}, {L"panelSwitch", L""}, {L"", L""}};
    for (const auto& [action, context] : cases) {
        SCOPED_TRACE(action);
        CustomNotification fresh{host};
        ASSERT_TRUE(fresh.parseNotification(
            document(L"{\"ostray\":{\"onOSTrayClick\":{\"clickAction\":\"" + action + L"\"}}}")));
        EXPECT_EQ(fresh.getTrayContext(), context);
    }
}

TEST_F(CustomNotificationTest, ShowWhenMachineActiveOnlyForTrue) {
    const std::pair<std::wstring, bool> cases[] = {{L"true", true},
                                                   {L"\"true\"", true},
                                                   {L"1", false},
                                                   {L"\"True\"", false},
                                                   {L"false", false}};
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        CustomNotification fresh{host};
        ASSERT_TRUE(fresh.parseNotification(
            document(L"{\"ostray\":{\"showWhenMachineActive\":" + value + L"}}")));
        EXPECT_EQ(fresh.showsWhenMachineActive(), expected);
    }
}

TEST_F(CustomNotificationTest, TrackingPayloadOfTheMetadataComesFirst) {
    NotificationFields withMeta = fields(L"{\"tracking-system-payload\":\"json\"}");
    withMeta.metaData =
        L"<metadata><entry key-name=\"tracking-system-payload\" key-value=\"meta\"/></metadata>";
    ASSERT_TRUE(notification.parseNotification(test_support::notificationDocument(withMeta)));
    EXPECT_EQ(notification.getTrackingSystemPayload(), L"meta");
    CustomNotification plain{host};
    ASSERT_TRUE(plain.parseNotification(document(L"{\"tracking-system-payload\":\"json\"}")));
    EXPECT_EQ(plain.getTrackingSystemPayload(), L"json");
}

TEST_F(CustomNotificationTest, ReparseKeepsUnmentionedFieldsAndClearedFlags) {
    parsed(L"{\"ostray\":{\"message\":\"M\",\"onOSTrayClick\":{\"webURL\":\"https://w\"}}}");
    EXPECT_FALSE(notification.shouldShowInTimeline());
    parsed(L"{\"timeline\":{\"title\":\"T\"}}");
    EXPECT_EQ(notification.getMsgHTML(), L"T");
    EXPECT_EQ(notification.getWebURL(), L"https://w");
    EXPECT_EQ(notification.getPayloadTrayMessage(), L"M");
    // Cleared by the first parse, never set back.
    EXPECT_FALSE(notification.shouldShowInTimeline());
    EXPECT_TRUE(notification.shouldShowOSTrayNotification());
}

// --- Clicks ---

class CustomNotificationClickTest : public CustomNotificationTest {
  protected:
    void parseClick(const std::wstring& onClick) {
        parsed(L"{\"ostray\":{\"message\":\"M\",\"onOSTrayClick\":" + onClick + L"}}");
        host.clearRecords();
    }
};

TEST_F(CustomNotificationClickTest, PanelSwitchOpensThePanelsTabByExactName) {
    struct Case {
        std::wstring panel;
        std::optional<std::wstring> tab;
    };
    const Case cases[] = {
        {L"Apps", L"Durnell_UI"},    {L"Files", L"Cobbet_UI"},    {L"Fonts", L"Ferrin_UI"},
        {L"Pallix", L"Pallixen_UI"}, {L"Sorvan", L"Sorvanel_UI"}, {L"Tressel", L"Tresselin_UI"},
        {L"fonts", std::nullopt},    {L"", std::nullopt},         {L"Home", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        CustomNotification fresh{host};
        ASSERT_TRUE(fresh.parseNotification(document(
            L"{\"ostray\":{\"onOSTrayClick\":{\"clickAction\":\"panelSwitch\",\"panelName\":\"" +
            c.panel + L"\"}}}")));
        host.clearRecords();
        EXPECT_TRUE(fresh.takeActionOnOSTrayItem(L"<data/>"));
        if (c.tab) {
            EXPECT_EQ(host.hostCalls(),
                      (std::vector<std::wstring>{L"markAnalyticsSentByAction", L"openPanelTab"}));
            EXPECT_EQ(host.openedTabs(),
                      std::vector<std::wstring>{L"<data><TabId>" + *c.tab + L"</TabId></data>"});
        } else {
            EXPECT_TRUE(host.nothingSent());
        }
    }
}

TEST_F(CustomNotificationClickTest, OpenUrlGoesThroughTheAllowListToJumpAddressOrBrowser) {
    struct Case {
        std::wstring webURL;
        bool allowed;
        std::wstring sso;
        std::vector<std::wstring> calls;
        std::vector<std::pair<int, std::wstring>> log;
    };
    const Case cases[] = {
        {L"",
         true,
         L"true",
         {},
         {{50, L"CustomNotification : URL to open afer clicking OS notification is empty"}}},
        {L"https://evil.example/",
         false,
         L"true",
         {},
         {{40,
           L"GenericNotification URL launch : URL not whitelisted. Cancelling url launch : "
           L"https://evil.example/"}}},
        {L"https://a.tolvane.com/x", true, L"true", {L"getProxyCredentials", L"openJumpUrl"}, {}},
        {L"https://a.tolvane.com/x", true, L"TRUE", {L"openInDefaultBrowser"}, {}},
        {L"https://a.tolvane.com/x", true, L"", {L"openInDefaultBrowser"}, {}},
        {L"https://a.tolvane.com/x", true, L"yes", {L"openInDefaultBrowser"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.webURL + L" " + c.sso);
        host.setAllowListAnswer(c.allowed);
        parseClick(L"{\"clickAction\":\"openURL\",\"webURL\":\"" + c.webURL + L"\",\"SSO\":\"" +
                   c.sso + L"\"}");
        EXPECT_TRUE(notification.takeActionOnOSTrayItem(L"<data/>"));
        EXPECT_EQ(host.hostCalls(), c.calls);
        EXPECT_EQ(test_support::appletLogLines(host), c.log);
        EXPECT_EQ(host.allowListQuestions().size(), c.webURL.empty() ? 0u : 1u);
    }
    const auto browser = host.browserOpens();
    EXPECT_EQ(browser, std::vector<std::wstring>{L"https://a.tolvane.com/x"});
}

TEST_F(CustomNotificationClickTest, JumpAddressCarriesTheProxyCredentialsWhenKnown) {
    host.setAllowListAnswer(true);
    parseClick(
        L"{\"clickAction\":\"openURL\",\"webURL\":\"https://a.tolvane.com/\",\"SSO\":\"true\"}");
    EXPECT_TRUE(notification.takeActionOnOSTrayItem(L"<data/>"));
    host.setProxyCredentials({.user = L"u", .password = L"p"});
    EXPECT_TRUE(notification.takeActionOnOSTrayItem(L"<data/>"));
    const auto jumps = host.jumpUrlRequests();
    ASSERT_EQ(jumps.size(), 2u);
    EXPECT_EQ(jumps[0].toXml(),
              L"<JumpUrlData><clientId>QuendelWeb1</clientId><redirectURI>https://a.tolvane.com/"
              L"</redirectURI><scope>openid,quendel,read_organizations,additional_info."
              L"screen_name,additional_info.secondary_email</scope><responseType>code"
              L"</responseType><proxyUserName/><proxyPassword/><errorHandlingEnabled/>"
              L"</JumpUrlData>");
    EXPECT_EQ(jumps[1].proxyUserName, L"u");
    EXPECT_EQ(jumps[1].proxyPassword, L"p");
}

TEST_F(CustomNotificationClickTest, OtherClickActionsDoNothingAndStillSucceed) {
    host.setAllowListAnswer(true);
    for (const std::wstring action : {L"OpenURL", L"panelswitch", L"", L"launch"}) {
        SCOPED_TRACE(action);
        parseClick(L"{\"clickAction\":\"" + action +
                   L"\",\"webURL\":\"https://a.tolvane.com/\",\"panelName\":\"Apps\"}");
        EXPECT_TRUE(notification.takeActionOnOSTrayItem(L"not even xml"));
        EXPECT_TRUE(host.hostCalls().empty());
    }
}

// A timeline action document naming `itemIndex`.
std::wstring timelineAction(const std::wstring& itemIndex) {
    return L"<data><actionMessage><itemIndex>" + itemIndex + L"</itemIndex></actionMessage></data>";
}

TEST_F(CustomNotificationClickTest, TimelineItemOpensTheAddressItNamesOrCarries) {
    struct Case {
        std::wstring timeline;
        std::wstring action;
        bool result;
        std::vector<std::wstring> calls;
        std::wstring opened;  // the browser's or the jump address's address
    };
    const Case cases[] = {
        // "aHR0cHM6Ly9sLnRvbHZhbmUuY29tL3A/cT0x" is https://l.tolvane.com/p?q=1 in Base64.
        {L"{}",
         timelineAction(L"aHR0cHM6Ly9sLnRvbHZhbmUuY29tL3A/cT0x"),
         true,
         {L"openInDefaultBrowser", L"sendAnalyticsEvent"},
         L"https://l.tolvane.com/p?q=1"},
        {L"{\"SSO\":\"true\"}",
         timelineAction(L"aHR0cHM6Ly9sLnRvbHZhbmUuY29tL3A/cT0x"),
         true,
         {L"getProxyCredentials", L"openJumpUrl", L"sendAnalyticsEvent"},
         L"https://l.tolvane.com/p?q=1"},
        {L"{\"commentURL\":\"https://c.tolvane.com/\"}",
         timelineAction(L"5"),
         true,
         {L"openInDefaultBrowser", L"sendAnalyticsEvent"},
         L"https://c.tolvane.com/"},
        {L"{\"avatarURL\":\"http://px.example/me\"}",
         timelineAction(L"10"),
         true,
         {L"openJumpUrl"},
         L"https://px.example/me"},
        {L"{}", timelineAction(L"10"), false, {}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeline + L" " + c.action);
        CustomNotification fresh{host};
        ASSERT_TRUE(fresh.parseNotification(document(L"{\"timeline\":" + c.timeline + L"}")));
        host.clearRecords();
        EXPECT_EQ(fresh.takeActionOnTimelineItem(c.action), c.result);
        EXPECT_EQ(host.hostCalls(), c.calls);
        const auto browser = host.browserOpens();
        const auto jumps = host.jumpUrlRequests();
        EXPECT_EQ(browser.empty() ? (jumps.empty() ? L"" : jumps[0].redirectURI) : browser[0],
                  c.opened);
        if (!jumps.empty() && c.action == timelineAction(L"10")) {
            EXPECT_EQ(jumps[0].clientId, L"PallixWebSusi1");
        } else if (!jumps.empty()) {
            EXPECT_EQ(jumps[0].responseType, L"token");
        }
    }
}

TEST_F(CustomNotificationClickTest, TimelineItemReportsTheReadWhateverTheOpeningGave) {
    parsed(L"{}");
    host.clearRecords();
    host.setBrowserResult(false);
    EXPECT_FALSE(notification.takeActionOnTimelineItem(timelineAction(L"5")));
    const auto events = host.analyticsEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventCode, L"TQDX_HOME_FEED_READ");
    EXPECT_EQ(events[0].params, (std::vector<std::pair<std::wstring, std::wstring>>{
                                    {L"TQDX_NotificationType", L"TimeLineEntry"},
                                    {L"TQDX_newsFeed_type", L"CustomNotifications"}}));
    // The allow-list is not asked for the timeline entry's addresses.
    EXPECT_TRUE(host.allowListQuestions().empty());
}

TEST_F(CustomNotificationClickTest, TimelineItemWithoutAnAddressFails) {
    struct Case {
        std::wstring action;
        std::vector<std::wstring> errors;
    };
    const Case cases[] = {
        {L"<broken", {}},
        {L"<data><actionMessage/></data>", {L"CustomNotification : Failed To Parse URL"}},
        {timelineAction(L""), {L"CustomNotification : URL is empty"}},
        {timelineAction(L"0"), {L"CustomNotification : URL is empty"}},
    };
    parsed(L"{}");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        host.clearRecords();
        EXPECT_FALSE(notification.takeActionOnTimelineItem(c.action));
        EXPECT_EQ(errors(), c.errors);
        EXPECT_TRUE(host.nothingSent());
    }
}

}  // namespace
}  // namespace velmora
