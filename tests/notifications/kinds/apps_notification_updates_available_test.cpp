/*
 * Checks the request that offers an available update: which deliveries it accepts, what it keeps
 * from them, and the XML, texts and tray behaviour that follow. Documents are built from update
 * request fields, parsed by a request that talks to the fixture's host, and then judged by the
 * getters, the payload inside the XML and the host's records. The state held before a parse
 * matters, since it can make the request refuse a delivery. Several tests parse repeatedly into
 * one request on purpose, to show what a later delivery replaces, clears or leaves alone.
 */
#include "notifications/kinds/apps_notification_updates_available.h"

#include <gtest/gtest.h>

#include "tests/notifications/kinds/update_request_documents.h"

namespace velmora {
namespace {

using test_support::ProductPayload;
using test_support::UpdateRequestFields;

class UpdatesAvailableTest : public test_support::NotificationFixture {
  protected:
    std::wstring document(const UpdateRequestFields& fields) const {
        // Two minutes, in milliseconds, before the fixture's present time.
        return test_support::updateRequestDocument(fields, kNow - 120000);
    }
    // A request whose product carries `extra` children and `raw` XML.
    std::wstring productDocument(std::vector<std::pair<std::wstring, std::wstring>> extra,
                                 std::wstring raw = L"") const {
        UpdateRequestFields fields;
        fields.product.extra = std::move(extra);
        fields.rawProductXml = std::move(raw);
        return document(fields);
    }
    // Cuts the payload element out of the whole XML, so that tests can compare it without the
    // parts around it.
    std::wstring payloadOf(AppsNotificationUpdatesAvailable& request) const {
        return test_support::uiPayloadXml(request.getNotificationXml());
    }

    AppsNotificationUpdatesAvailable notification{host};
};

TEST_F(UpdatesAvailableTest, StateRuleAfterTheCommonOne) {
    struct Case {
        const wchar_t* held;
        std::optional<std::wstring> incoming;
        bool parsed;
        const wchar_t* state;
    };
    // A delivery without a state counts as NEW, so it reopens even a COMPLETE request. The only
    // pair refused here is COMPLETE arriving at EXPIRED, and the held state then stays as it was.
    const Case cases[] = {
        // An expired request does not become complete again...
        {L"EXPIRED", L"COMPLETE", false, L"EXPIRED"},
        // ...but takes any other state the engine sends.
        {L"EXPIRED", L"NEW", true, L"NEW"},
        {L"COMPLETE", std::nullopt, true, L"NEW"},
        {L"COMPLETE", L"COMPLETE", true, L"COMPLETE"},
        {L"READ", L"INPROGRESS", true, L"INPROGRESS"},
        {L"", L"READ", true, L"READ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " <- " << c.incoming.value_or(L"(none)"));
        // All cases share the host, so traces of an earlier case would spoil the count below.
        host.clearRecords();
        AppsNotificationUpdatesAvailable request{host};
        // The held state has to be set before the parse, which compares it with the incoming one.
        request.setState(c.held);
        UpdateRequestFields fields;
        fields.state = c.incoming;
        const std::wstring incoming = document(fields);
        EXPECT_EQ(request.parseNotification(incoming), c.parsed);
        EXPECT_EQ(request.getState(), c.state);
        const auto traces = test_support::logTexts(host, 10);
        // A refusal leaves exactly one trace, holding the whole document; an accepted delivery
        // leaves none at this level.
        EXPECT_EQ(traces.size(), c.parsed ? 0u : 1u);
        // EXPECT_EQ does not end the test, so the empty check keeps traces[0] from reading past
        // the end when the count was wrong.
        if (!c.parsed && !traces.empty()) {
            EXPECT_EQ(traces[0], L"Ignoring Notification " + incoming);
        }
    }
}

TEST_F(UpdatesAvailableTest, IgnoredContextLowersTheCountsOnEveryDelivery) {
    // CBT is the update context of the default product, so the documents below name an update that
    // is already ignored.
    host.setIgnoredUpdates({L"CBT"}, L"CBT");
    EXPECT_FALSE(notification.parseNotification(productDocument({})));
    EXPECT_FALSE(notification.parseNotification(productDocument({})));
    // No lower bound here: the counts are the host's, lowered once per delivery.
    EXPECT_EQ(host.trayCountLowerings(),
              (std::vector<NotificationHost::TrayCount>{NotificationHost::TrayCount::Updates,
                                                        NotificationHost::TrayCount::Updates}));
    const auto warnings = test_support::logTexts(host, 40);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), L"Update ignored earlier : CBT"), 2);
    // A refused request builds no XML, so there is nothing to show in the timeline.
    EXPECT_TRUE(notification.getNotificationXml().empty());
}

TEST_F(UpdatesAvailableTest, UpdateTypeSelectsTheReleaseNotesLabel) {
    struct Case {
        std::optional<std::wstring> text;
        UpdateType type;
        const wchar_t* label;
        bool appUpdateChild;
    };
    // The text is compared exactly, with case. An absent, unknown or differently written type
    // falls back to WhatsNew. AppUpdate shares the label of WhatsNew but is the only type written
    // into the payload as a child of its own.
    const Case cases[] = {
        {std::nullopt, UpdateType::WhatsNew, L"What's New?", false},
        {L"WhatsNew", UpdateType::WhatsNew, L"What's New?", false},
        {L"BugFixes", UpdateType::BugFixes, L"Bug Fixes", false},
        {L"AppUpdate", UpdateType::AppUpdate, L"What's New?", true},
        {L"appupdate", UpdateType::WhatsNew, L"What's New?", false},
        {L"Security", UpdateType::WhatsNew, L"What's New?", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or(L"(absent)"));
        AppsNotificationUpdatesAvailable request{host};
        std::vector<std::pair<std::wstring, std::wstring>> extra;
        if (c.text) {
            extra.emplace_back(L"updateType", *c.text);
        }
        ASSERT_TRUE(request.parseNotification(productDocument(extra)));
        EXPECT_EQ(request.getUpdateType(), c.type);
        const std::wstring payload = payloadOf(request);
        EXPECT_NE(payload.find(L"<releaseNotesString>" + std::wstring(c.label) +
                               L"</releaseNotesString>"),
                  std::wstring::npos)
            << payload;
        // Both sides are bools: the child has to be there for AppUpdate and missing for the
        // others.
        EXPECT_EQ(payload.find(L"<updateType>AppUpdate</updateType>") != std::wstring::npos,
                  c.appUpdateChild);
    }
}

TEST_F(UpdatesAvailableTest, UiPayloadChildrenInTheirOrder) {
    // The empty info in the middle is there to show that it keeps its place as an empty note
    // instead of being skipped.
    ASSERT_TRUE(notification.parseNotification(productDocument(
        {{L"updateType", L"AppUpdate"}, {L"rebootRequired", L"true"}},
        L"<updatesInfo><infoList><info>First</info><info></info><info>A &amp; B</info>"
        L"</infoList></updatesInfo>")));
    // Compared as one string, so a child that moves, disappears or is added fails the test.
    EXPECT_EQ(payloadOf(notification),
              L"<payload><restartRequiredString>(Restart Required)</restartRequiredString>"
              L"<positiveItem>Update</positiveItem><negativeItem>Ignore</negativeItem>"
              L"<moreInfoLink>More Information</moreInfoLink>"
              L"<releaseNotesString>What's New?</releaseNotesString>"
              L"<pendingString>Waiting...</pendingString><closeString>Close</closeString>"
              L"<updateType>AppUpdate</updateType><releaseNotes><note>First</note><note/>"
              L"<note>A &amp; B</note></releaseNotes></payload>");
    // The notes are kept as plain text: "A &amp; B" is read as "A & B" and escaped again only when
    // the XML is written.
    EXPECT_EQ(notification.getReleaseNotes(), (std::vector<std::wstring>{L"First", L"", L"A & B"}));
    EXPECT_NE(notification.getNotificationXml().find(
                  L"<screen>0</screen><avatarIcon>/icons/cobbet.png</avatarIcon><msgHTML>"),
              std::wstring::npos);

    // Without notes, restart or type: the plain offer with an empty list of notes.
    ASSERT_TRUE(notification.parseNotification(productDocument({{L"rebootRequired", L"false"}})));
    EXPECT_EQ(payloadOf(notification),
              L"<payload><positiveItem>Update</positiveItem><negativeItem>Ignore</negativeItem>"
              L"<moreInfoLink>More Information</moreInfoLink>"
              L"<releaseNotesString>What's New?</releaseNotesString>"
              L"<pendingString>Waiting...</pendingString><closeString>Close</closeString>"
              L"<releaseNotes/></payload>");
    EXPECT_TRUE(notification.getReleaseNotes().empty());
}

TEST_F(UpdatesAvailableTest, RebootRequiredChangesOnlyOnTrueOrFalse) {
    struct Case {
        std::vector<std::optional<std::wstring>> deliveries;
        bool required;
    };
    // An absent element clears the flag, but a text other than "true" or "false" leaves it alone:
    // "true" then "yes" stays true, "true" then nothing becomes false. "TRUE" and "1" give false
    // only because a new request starts with false.
    const Case cases[] = {
        {{L"true"}, true},
        {{L"true", L"yes"}, true},
        {{L"true", std::nullopt}, false},
        {{L"true", L"false"}, false},
        {{L"TRUE"}, false},
        {{L"1"}, false},
    };
    for (const Case& c : cases) {
        // One request takes all deliveries of a case, since the rule is about what the later one
        // does to the earlier; the next case starts afresh.
        AppsNotificationUpdatesAvailable request{host};
        for (const auto& text : c.deliveries) {
            std::vector<std::pair<std::wstring, std::wstring>> extra;
            if (text) {
                extra.emplace_back(L"rebootRequired", *text);
            }
            ASSERT_TRUE(request.parseNotification(productDocument(extra)));
        }
        EXPECT_EQ(request.isRebootRequired(), c.required) << c.deliveries.size();
        // When a restart is needed its text is the first child of the payload, so looking at the
        // start is enough.
        EXPECT_EQ(payloadOf(request).starts_with(L"<payload><restartRequiredString>"), c.required);
    }
}

TEST_F(UpdatesAvailableTest, ReleaseNotesFromTheFirstInfoOnInDocumentOrder) {
    ASSERT_TRUE(notification.parseNotification(
        productDocument({},
                        L"<updatesInfo><infoList><info>one</info><info>two</info><info>three</info>"
                        L"</infoList></updatesInfo>")));
    EXPECT_EQ(notification.getReleaseNotes(),
              (std::vector<std::wstring>{L"one", L"two", L"three"}));
    // A later delivery replaces the notes, also by none.
    ASSERT_TRUE(notification.parseNotification(productDocument({})));
    EXPECT_TRUE(notification.getReleaseNotes().empty());
    // Every list's notes count, in document order.
    ASSERT_TRUE(notification.parseNotification(
        productDocument({},
                        L"<updatesInfo><infoList><info>a</info><info>b</info></infoList>"
                        L"<infoList><info>c</info></infoList></updatesInfo>")));
    EXPECT_EQ(notification.getReleaseNotes(), (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

TEST_F(UpdatesAvailableTest, TextsEscapeTheNameForHtmlOnly) {
    UpdateRequestFields fields;
    fields.product.productName = L"Cobbet & Co";
    fields.product.updateContext = L"C&B";
    ASSERT_TRUE(notification.parseNotification(document(fields)));
    // The HTML text and the app and tray contexts come back escaped. The tray message and
    // getUpdateContext give the plain characters, so a caller must not mix up the two forms of the
    // context.
    EXPECT_EQ(notification.getMsgHTML(), L"Cobbet &amp; Co");
    EXPECT_EQ(notification.getTrayMessage(), L"Update available for Cobbet & Co");
    EXPECT_EQ(notification.getTrayTitle(), L"");
    EXPECT_EQ(notification.getAppContext(), L"C&amp;B");
    EXPECT_EQ(notification.getTrayContext(), L"C&amp;B");
    EXPECT_EQ(notification.getUpdateContext(), L"C&B");
}

TEST_F(UpdatesAvailableTest, MissingUpdateContextRefusesTheRequest) {
    UpdateRequestFields fields;
    fields.product.updateContext.reset();
    EXPECT_FALSE(notification.parseNotification(document(fields)));
    const auto errors = test_support::logTexts(host, 50);
    // Stops the test here unless there is exactly one error, since the next line reads errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with(
        L"failed to get update context from notification payload... <product>"))
        << errors[0];
    // An empty context is accepted.
    fields.product.updateContext = L"";
    EXPECT_TRUE(notification.parseNotification(document(fields)));
}

TEST_F(UpdatesAvailableTest, TrayOfferAndPendingStateByState) {
    struct Case {
        const wchar_t* state;
        bool offered;
        bool pending;
    };
    // Offering and pending are separate: READ and the empty state are still offered in the tray,
    // but only NEW is pending.
    const Case cases[] = {
        {L"NEW", true, true},          {L"READ", true, false},      {L"", true, false},
        {L"INPROGRESS", false, false}, {L"COMPLETE", false, false}, {L"EXPIRED", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // No document is parsed here; both answers follow from the state alone, so one request can
        // serve all cases.
        notification.setState(c.state);
        EXPECT_EQ(notification.shouldShowOSTrayNotification(), c.offered);
        // 7 is a marker: the call sets kind to 0 when the request is pending and must leave it
        // untouched otherwise.
        std::uint32_t kind = 7;
        // Starts as the opposite of the expected answer, so the check fails if the call does not
        // write it. The return value is true either way.
        bool pending = !c.pending;
        EXPECT_TRUE(notification.getPendingState(kind, pending));
        EXPECT_EQ(pending, c.pending);
        EXPECT_EQ(kind, c.pending ? 0u : 7u);
    }
}

TEST_F(UpdatesAvailableTest, DefaultsAndTrayGrouping) {
    EXPECT_TRUE(notification.hasFinalState());
    // None is the type before a parse only; a parsed request without a type has WhatsNew.
    EXPECT_EQ(notification.getUpdateType(), UpdateType::None);
    ASSERT_TRUE(notification.parseNotification(productDocument({})));
    EXPECT_TRUE(notification.shouldShowInTimeline());
    EXPECT_FALSE(notification.supportsGroupedTrayNotification());
    // The key is given even though grouping is not supported.
    EXPECT_EQ(notification.getTrayGroupKey(), L"UPDATES_AVAILABLE_NOTIFICATIONS");
}

TEST_F(UpdatesAvailableTest, TrayClickOpensTheApplicationsTab) {
    ASSERT_TRUE(notification.parseNotification(productDocument({})));
    host.clearRecords();
    // Even an expired request, which the tray would no longer offer, still handles the click.
    notification.setState(L"EXPIRED");
    EXPECT_TRUE(notification.takeActionOnOSTrayItem(L"not read"));
    // The order counts: the analytics are marked before the tab is opened.
    EXPECT_EQ(host.hostCalls(),
              (std::vector<std::wstring>{L"markAnalyticsSentByAction", L"openPanelTab"}));
    EXPECT_EQ(host.openedTabs(),
              std::vector<std::wstring>{L"<data><TabId>Durnell_UI</TabId></data>"});
}

}  // namespace
}  // namespace velmora
