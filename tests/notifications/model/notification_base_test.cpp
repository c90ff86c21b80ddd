/*
 * Drives NotificationBase, mainly through TestNotification, along the path a notification takes:
 * the base parse fills the fields and settles the state, the UI document is built from them, and a
 * refresh rewrites time text, state and pin mark before handing the document out. The fixture's
 * host records the log lines and its clock fixes the present, so whole logs and exact texts can be
 * compared. Parses on one object build on what earlier parses left, which is why many tests hold a
 * first set of values and then parse a second document. Tests that call the base parse alone start
 * without a UI document.
 */
#include "notifications/model/notification_base.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/notifications/model/test_notification.h"

namespace velmora {
namespace {

using test_support::notificationDocument;
using test_support::NotificationFields;
using test_support::TestNotification;

// The refresh with its header, taken apart as the manager takes it.
bool refreshWithHeader(NotificationBase& notification, std::wstring& xml,
                       UiDocumentHeader& header) {
    // The result carries the flag, the text and the header together. Both outputs are overwritten
    // whatever the flag says, unlike getNotificationXML, which leaves its output untouched when it
    // fails.
    NotificationXmlRefresh refresh = notification.getNotificationXMLAndHeader(L"");
    xml = std::move(refresh.xml);
    header = std::move(refresh.header);
    return refresh.made;
}

// The helpers separate the two depths of parsing: baseParse, hold and holdTimestamp stop after the
// common fields, while parseFull goes through the kind's own parse and leaves a UI document
// behind. A test picks the depth by whether it needs a stored document to refresh.
class NotificationBaseTest : public test_support::NotificationFixture {
  protected:
    // The base parse alone, without the kind's document.
    static bool baseParse(NotificationBase& notification, const std::wstring& document) {
        // Naming the base class in the call binds it to the base version even when the object is a
        // TestNotification. A plain call would run the kind's parse and build a document too.
        return notification.NotificationBase::parseNotification(document);
    }

    // A notification that holds what the base parse of `fields` gives, with the log cleared.
    void hold(NotificationBase& notification, const NotificationFields& fields) {
        // A failed ASSERT_TRUE returns from this helper, not from the test that called it. The
        // test then goes on with whatever the notification holds and with the log not cleared, so
        // the first failure reported is the one to look at.
        ASSERT_TRUE(baseParse(notification, notificationDocument(fields)));
        host.clearRecords();
    }

    // A notification whose timestamp is `timestamp`, read by the base parse.
    static void holdTimestamp(NotificationBase& notification, const std::wstring& timestamp) {
        NotificationFields fields;
        fields.timestamp = timestamp;
        ASSERT_TRUE(baseParse(notification, notificationDocument(fields)));
    }

    // A kind whose UI document has been built from `fields`.
    void parseFull(TestNotification& notification, const NotificationFields& fields) {
        ASSERT_TRUE(notification.parseNotification(notificationDocument(fields)));
        host.clearRecords();
    }

    // Counts back from kNow, so a negative argument gives a time in the future:
    // timestampBefore(-5000) is kNow + 5000.
    static std::wstring timestampBefore(std::int64_t milliseconds) {
        return std::to_wstring(kNow - milliseconds);
    }
};

// The common part of the test kind's document for the default fields.
constexpr const wchar_t* kCommonChildren =
    L"<id>n-1</id><type>APPS_NOTIFICATIONS</type><subtype>APP_INSTALL_NOTIFICATIONS</subtype>"
    L"<timestamp>1700000000000</timestamp>";

// The rows fall into groups by the held state. EXPIRED stays whatever arrives. COMPLETE gives way
// to the exact word EXPIRED alone; `expired` does not move it. READ is replaced for the installed
// sub-type, the fonts type and the custom type, but stays for the updates and new-app sub-types
// and for files. With another held state, or none, the document's state is taken as it is, and an
// absent one becomes NEW.
TEST_F(NotificationBaseTest, StateRulesDependOnTheHeldStateAndTheKind) {
    struct Case {
        const wchar_t* held;
        // Absent and empty are different cases. With nothing held, an absent element gives NEW,
        // while an empty element gives an empty state.
        std::optional<std::wstring> documentState;
        const wchar_t* type;
        const wchar_t* subType;
        const wchar_t* expected;
        // Tells whether the state held before the parse was COMPLETE or EXPIRED, not whether the
        // resulting state is. NEW turning into COMPLETE gives false; COMPLETE staying COMPLETE
        // against NEW gives true.
        bool stateFinal;
        // The applet's log lines; "{doc}" stands for the incoming document.
        std::vector<std::wstring> log;
    };
    const wchar_t* const apps = kAppsNotificationType;
    const wchar_t* const installed = kAppInstallSubType;
    const wchar_t* const updates = kUpdatesAvailableSubType;
    const std::wstring completeLine =
        L"received complete state for id: n-1, type : APPS_NOTIFICATIONS, subtype : "
        L"APP_INSTALL_NOTIFICATIONS";
    const std::wstring expiredLine = L"notification state already expired. ignoring state... n-1";
    const Case cases[] = {
        {L"", std::nullopt, apps, installed, L"NEW", false, {}},
        {L"", L"INPROGRESS", apps, installed, L"INPROGRESS", false, {}},
        {L"", L"", apps, installed, L"", false, {}},
        {L"", L"READ", apps, updates, L"READ", false, {}},
        {L"NEW", L"READ", apps, installed, L"READ", false, {}},
        {L"NEW", L"COMPLETE", apps, updates, L"COMPLETE", false, {}},
        {L"INPROGRESS", std::nullopt, apps, installed, L"NEW", false, {}},
        {L"SOMETHING", L"EXPIRED", apps, installed, L"EXPIRED", false, {}},
        {L"EXPIRED", L"NEW", apps, installed, L"EXPIRED", true, {expiredLine}},
        {L"EXPIRED", std::nullopt, apps, updates, L"EXPIRED", true, {expiredLine}},
        {L"EXPIRED", L"COMPLETE", apps, installed, L"EXPIRED", true, {expiredLine}},
        {L"COMPLETE", L"NEW", apps, installed, L"COMPLETE", true, {completeLine}},
        {L"COMPLETE", std::nullopt, apps, installed, L"COMPLETE", true, {completeLine}},
        {L"COMPLETE", L"expired", apps, installed, L"COMPLETE", true, {completeLine}},
        {L"COMPLETE",
         L"EXPIRED",
         apps,
         installed,
         L"EXPIRED",
         true,
         {completeLine,
          L"case where notification state was complete earlier, and we received expired "
          L"state... n-1"}},
        {L"READ", L"NEW", apps, installed, L"NEW", false, {}},
        {L"READ", L"", apps, installed, L"", false, {}},
        {L"READ",
         L"READ",
         apps,
         installed,
         L"READ",
         false,
         {L"In case of timeline notification is state is read and it is coming as read from "
          L"server: {doc}"}},
        {L"READ", std::nullopt, apps, installed, L"READ", false, {}},
        {L"READ", L"NEW", kFontsNotificationType, kLiveTypeSubType, L"NEW", false, {}},
        {L"READ", L"NEW", kCustomNotificationType, L"any", L"NEW", false, {}},
        {L"READ", L"NEW", apps, updates, L"READ", false, {}},
        {L"READ", L"READ", apps, kNewAppAvailableSubType, L"READ", false, {}},
        {L"READ", L"NEW", kFilesNotificationType, L"FILE", L"READ", false, {}},
    };
    for (const Case& c : cases) {
        NotificationFields fields;
        fields.type = c.type;
        fields.subType = c.subType;
        fields.state = c.documentState;
        const std::wstring document = notificationDocument(fields);
        SCOPED_TRACE(document + L" held " + c.held);
        // The host is shared by all rows and the log is compared as a whole, so lines left by the
        // previous row would fail this one.
        host.clearRecords();
        TestNotification notification{host};
        // Sets the held state directly, so that a row can start from any text, also SOMETHING,
        // without an earlier parse adding its own effects.
        notification.setState(c.held);
        ASSERT_TRUE(baseParse(notification, document));
        EXPECT_EQ(notification.getState(), c.expected);
        EXPECT_EQ(notification.hasFinalState(), c.stateFinal);
        std::vector<std::wstring> expectedLog = c.log;
        for (std::wstring& line : expectedLog) {
            // The row cannot hold the document itself, since the document is built from the row.
            // The 5 below is the length of the placeholder, and the first one in a line is filled.
            if (const std::size_t at = line.find(L"{doc}"); at != std::wstring::npos) {
                line.replace(at, 5, document);
            }
        }
        // An empty expected list is a check too: most transitions must log nothing, among them
        // READ held against an absent state, which ends in READ just like the logged case.
        EXPECT_EQ(appletLogLines(), expectedLog);
    }
}

TEST_F(NotificationBaseTest, StateLogLinesAreDebugExceptTheReadOne) {
    TestNotification complete{host};
    complete.setState(L"COMPLETE");
    NotificationFields fields;
    fields.state = L"EXPIRED";
    ASSERT_TRUE(baseParse(complete, notificationDocument(fields)));
    TestNotification read{host};
    read.setState(L"READ");
    fields.state = L"READ";
    ASSERT_TRUE(baseParse(read, notificationDocument(fields)));
    std::vector<int> levels;
    for (const auto& line : host.logLines()) {
        levels.push_back(line.level);
    }
    // In order of parsing: COMPLETE receiving EXPIRED logs two lines at 20, then READ receiving
    // READ logs one at 50. Both notifications write to the same host, so the order of the two
    // parses above fixes the order here.
    EXPECT_EQ(levels, (std::vector<int>{20, 20, 50}));
}

TEST_F(NotificationBaseTest, ExpiredIsFinalAndCompleteOnlyBecomesExpired) {
    TestNotification notification{host};
    NotificationFields fields;
    // One notification runs through these steps in order, each starting from the state the step
    // before left. The second step reaches COMPLETE and still reports false; the third, which
    // finds COMPLETE already held, is the first to report true. Reordering the steps changes what
    // they expect.
    const struct {
        const wchar_t* documentState;
        const wchar_t* expected;
        bool stateFinal;
    } steps[] = {
        {L"NEW", L"NEW", false},         {L"COMPLETE", L"COMPLETE", false},
        {L"NEW", L"COMPLETE", true},     {L"READ", L"COMPLETE", true},
        {L"EXPIRED", L"EXPIRED", true},  {L"NEW", L"EXPIRED", true},
        {L"COMPLETE", L"EXPIRED", true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.documentState);
        fields.state = step.documentState;
        ASSERT_TRUE(baseParse(notification, notificationDocument(fields)));
        EXPECT_EQ(notification.getState(), step.expected);
        EXPECT_EQ(notification.hasFinalState(), step.stateFinal);
    }
}

TEST_F(NotificationBaseTest, MissingIdTypeOrSubTypeFailsBeforeTheStateIsTouched) {
    struct Case {
        NotificationFields fields;
        std::wstring expectedId;
        std::wstring log;
    };
    NotificationFields noId;
    noId.notificationId.reset();
    NotificationFields noType;
    noType.notificationId = L"second";
    noType.type.reset();
    NotificationFields noSubType;
    noSubType.notificationId = L"second";
    noSubType.subType.reset();
    // The id is stored as soon as it is read, so a document that fails later for lack of a type or
    // sub-type has already replaced `first` with `second`. With the id missing, the old one stays.
    const Case cases[] = {
        {noId, L"first", L"failed to get notification id from notification.. "},
        {noType, L"second", L"failed to get notification type from notification.. "},
        {noSubType, L"second", L"failed to get notification subtype from notification.. "},
    };
    // The row is taken by copy because the loop adds to its fields and the table is const.
    for (Case c : cases) {
        // State, source and pin are present in the document so that a step running after the
        // failure would have something to change. The held values differ from them.
        c.fields.state = L"NEW";
        c.fields.sourceContext = L"new-source";
        c.fields.isPinned = L"true";
        const std::wstring document = notificationDocument(c.fields);
        SCOPED_TRACE(document);
        host.clearRecords();
        TestNotification notification{host};
        NotificationFields held;
        held.notificationId = L"first";
        held.state = L"COMPLETE";
        held.sourceContext = L"old-source";
        held.timestamp = L"1";
        hold(notification, held);
        EXPECT_FALSE(baseParse(notification, document));
        EXPECT_EQ(notification.getNotificationId(), c.expectedId);
        EXPECT_EQ(notification.getState(), L"COMPLETE");
        // The state alone could not show that the state step was skipped, since COMPLETE held
        // against NEW stays COMPLETE anyway. This flag can: applying the rule would have turned it
        // true.
        EXPECT_FALSE(notification.hasFinalState());
        EXPECT_EQ(notification.getSourceContext(), L"old-source");
        EXPECT_EQ(notification.getTimestamp(), L"1");
        EXPECT_FALSE(notification.isPinnedNotification());
        EXPECT_EQ(appletLogLines(), std::vector<std::wstring>{c.log + document});
    }
}

TEST_F(NotificationBaseTest, DocumentThatIsNotXmlFailsWithTheDocumentLogged) {
    TestNotification notification{host};
    notification.setState(L"READ");
    // The open elements make the load fail. Although an id can be seen in the text, nothing is
    // taken from a document that does not load, so the id stays empty and the state stays READ.
    const std::wstring document = L"<notification><notification-id>x";
    EXPECT_FALSE(baseParse(notification, document));
    EXPECT_EQ(notification.getState(), L"READ");
    EXPECT_EQ(notification.getNotificationId(), L"");
    EXPECT_EQ(appletLogLines(),
              std::vector<std::wstring>{L"Failed to parse Notification : " + document});
    EXPECT_EQ(host.logLines().at(0).level, 50);
}

TEST_F(NotificationBaseTest, MissingTimestampFailsAfterStateSourceOriginAndPayload) {
    NotificationFields fields;
    fields.notificationId = L"a&b";
    fields.state = L"INPROGRESS";
    fields.sourceContext = L"source";
    fields.origin = L"SERVER";
    fields.payload = L"<p/>";
    fields.timestamp.reset();
    fields.isPinned = L"true";
    fields.metaData =
        L"<metadata><entry key-name=\"tracking-system-payload\" key-value=\"t\"/>"
        L"</metadata>";
    TestNotification notification{host};
    NotificationFields held;
    held.timestamp = L"5";
    hold(notification, held);
    // A false result does not mean the notification is unchanged. Steps run in
    // document-independent order, and those ahead of the timestamp have already stored their
    // values, while the held timestamp `5` survives.
    EXPECT_FALSE(baseParse(notification, notificationDocument(fields)));
    EXPECT_EQ(notification.getState(), L"INPROGRESS");
    EXPECT_EQ(notification.getSourceContext(), L"source");
    EXPECT_EQ(notification.getOrigin(), L"SERVER");
    EXPECT_EQ(notification.getPayload(), L"<p/>");
    EXPECT_EQ(notification.getTimestamp(), L"5");
    // The later steps did not run: no pin, no metadata, no escaping.
    EXPECT_FALSE(notification.isPinnedNotification());
    EXPECT_EQ(notification.getMetaData(), L"");
    EXPECT_EQ(notification.getTrackingSystemPayload(), L"");
    EXPECT_EQ(notification.getNotificationId(), L"a&b");
    // The line carries the id as `a&b` because the escaping step comes after the timestamp check.
    EXPECT_EQ(appletLogLines(),
              std::vector<std::wstring>{L"No timestamp found. ignoring the notification.. a&b"});
}

TEST_F(NotificationBaseTest, OptionalFieldsKeepTheirValuesWhenAbsent) {
    TestNotification notification{host};
    NotificationFields held;
    held.sourceContext = L"held-source";
    held.origin = L"held-origin";
    held.payload = L"held-payload";
    held.metaData = L"held-meta";
    hold(notification, held);
    // The default fields leave out source, origin, payload and metadata, so this parse must
    // succeed without touching the four held values.
    ASSERT_TRUE(baseParse(notification, notificationDocument({})));
    EXPECT_EQ(notification.getSourceContext(), L"held-source");
    EXPECT_EQ(notification.getOrigin(), L"held-origin");
    EXPECT_EQ(notification.getPayload(), L"held-payload");
    EXPECT_EQ(notification.getMetaData(), L"held-meta");

    NotificationFields fields;
    // An empty element counts as present and overwrites the held source with an empty text, where
    // the absent one above left it alone.
    fields.sourceContext = L"";
    fields.payload = L"{\"json\": true}";
    ASSERT_TRUE(baseParse(notification, notificationDocument(fields)));
    EXPECT_EQ(notification.getSourceContext(), L"");
    EXPECT_EQ(notification.getPayload(), L"{\"json\": true}");
    EXPECT_EQ(notification.getTimestamp(), L"1700000000000");
}

TEST_F(NotificationBaseTest, OnlyTheExactWordTruePins) {
    struct Case {
        bool held;
        std::optional<std::wstring> element;
        bool expected;
    };
    // The rows with a wrong word start pinned, so a value that was merely ignored would show as
    // still pinned. Case and surrounding blanks count: `TRUE` and ` true` both unpin. An absent
    // element is the one way to keep an existing pin without the word.
    const Case cases[] = {
        {false, L"true", true},     {true, L"TRUE", false},       {true, L"True", false},
        {true, L" true", false},    {true, L"false", false},      {true, L"", false},
        {true, std::nullopt, true}, {false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element.value_or(L"(absent)"));
        NotificationFields fields;
        fields.isPinned = c.element;
        TestNotification notification{host};
        NotificationFields held;
        // The starting pin is set through a parse of its own, with the same rule that the row then
        // tests.
        held.isPinned = c.held ? L"true" : L"false";
        hold(notification, held);
        ASSERT_TRUE(baseParse(notification, notificationDocument(fields)));
        EXPECT_EQ(notification.isPinnedNotification(), c.expected);
    }
}

TEST_F(NotificationBaseTest, IdTypeSubTypeStateAndTimestampAreEscaped) {
    NotificationFields fields;
    fields.notificationId = L"a&b";
    fields.type = L"T<1>";
    fields.subType = L"it's";
    fields.state = L"\"quoted\"";
    fields.timestamp = L"1&2";
    fields.sourceContext = L"s&c";
    fields.origin = L"o<r";
    TestNotification notification{host};
    ASSERT_TRUE(baseParse(notification, notificationDocument(fields)));
    // Between them, id, type, sub-type and state use the five characters XML has named escapes
    // for: ampersand, the two angle brackets, apostrophe and quotation mark. The document's own
    // escapes are undone by the load, so `a&b` is the text the parse escapes once.
    EXPECT_EQ(notification.getNotificationId(), L"a&amp;b");
    EXPECT_EQ(notification.getType(), L"T&lt;1&gt;");
    EXPECT_EQ(notification.getSubType(), L"it&apos;s");
    EXPECT_EQ(notification.getState(), L"&quot;quoted&quot;");
    EXPECT_EQ(notification.getTimestamp(), L"1&amp;2");
    // Source and origin are held as the load gave them. Code that puts them into markup cannot
    // assume they are escaped like the other five fields.
    EXPECT_EQ(notification.getSourceContext(), L"s&c");
    EXPECT_EQ(notification.getOrigin(), L"o<r");
    // A second parse escapes the fresh text once more, not the stored one.
    ASSERT_TRUE(baseParse(notification, notificationDocument(fields)));
    EXPECT_EQ(notification.getNotificationId(), L"a&amp;b");
    EXPECT_EQ(notification.getState(), L"&quot;quoted&quot;");
}

TEST_F(NotificationBaseTest, MetadataEntriesGiveTheTrackingPayload) {
    struct Case {
        const wchar_t* name;
        std::optional<std::wstring> metaData;
        std::wstring expectedMetaData;
        std::wstring expectedTracking;
    };
    // What the notification holds before each case: its tracking payload is "held".
    const std::wstring heldMeta =
        L"<metadata><entry key-name=\"tracking-system-payload\" key-value=\"held\"/></metadata>";
    const std::wstring twice =
        L"<metadata><entry key-name=\"tracking-system-payload\" key-value=\"first\"/>"
        L"<entry key-name=\"other\" key-value=\"x\"/>"
        L"<entry key-name=\"tracking-system-payload\" key-value=\"second\"/></metadata>";
    const std::wstring noValue =
        L"<metadata><entry key-name=\"tracking-system-payload\"/></metadata>";
    // The two ways an entry can lack a usable name: no key-name attribute at all, and an empty
    // one. Neither value, `v` or `w`, may reach the tracking payload.
    const std::wstring noName =
        L"<metadata><entry key-value=\"v\"/><entry key-name=\"\" key-value=\"w\"/></metadata>";
    const std::wstring nested =
        L"<root><group><metadata><entry key-name=\"tracking-system-payload\" "
        L"key-value=\"deep\"/></metadata></group></root>";
    const std::wstring wrongPath =
        L"<meta><entry key-name=\"tracking-system-payload\" key-value=\"no\"/></meta>";
    // The metadata text and the tracking payload are kept apart. The text is stored as it arrives,
    // even when it is empty or does not load as XML, while the payload changes only when a
    // matching entry is found. After an empty element the text is therefore empty and the payload
    // is still `held`.
    const Case cases[] = {
        {L"later entry wins", twice, twice, L"second"},
        {L"missing value is empty", noValue, noValue, L""},
        {L"entries without the name leave it", noName, noName, L"held"},
        {L"entries at any depth", nested, nested, L"deep"},
        {L"entries outside metadata", wrongPath, wrongPath, L"held"},
        {L"not XML", L"<metadata><entry", L"<metadata><entry", L"held"},
        {L"empty", L"", L"", L"held"},
        {L"absent", std::nullopt, heldMeta, L"held"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.clearRecords();
        NotificationFields fields;
        fields.metaData = c.metaData;
        TestNotification notification{host};
        NotificationFields held;
        held.metaData = heldMeta;
        hold(notification, held);
        // Checked first because the row that expects an empty payload would also pass if nothing
        // had been held.
        ASSERT_EQ(notification.getTrackingSystemPayload(), L"held");
        ASSERT_TRUE(baseParse(notification, notificationDocument(fields)));
        EXPECT_EQ(notification.getMetaData(), c.expectedMetaData);
        EXPECT_EQ(notification.getTrackingSystemPayload(), c.expectedTracking);
        // No row logs anything, not even the one whose metadata is not XML, and the parse succeeds
        // there as well: bad metadata does not reject a notification.
        EXPECT_EQ(appletLogLines(), std::vector<std::wstring>{});
    }
}

TEST_F(NotificationBaseTest, KindBuildsTheCommonDocumentAroundItsParts) {
    TestNotification notification{host};
    NotificationFields fields;
    fields.sourceContext = L"src";
    fields.state = L"INPROGRESS";
    ASSERT_TRUE(notification.parseNotification(notificationDocument(fields)));
    // Compares the whole text, so the order of the elements is part of the check. The message
    // markup sits in msgHTML as escaped text, not as child elements, which is why `<b>` appears as
    // `&lt;b&gt;`.
    EXPECT_EQ(notification.getNotificationXml(),
              std::wstring(L"<Notification>") + kCommonChildren +
                  L"<state>INPROGRESS</state><sourceId>src</sourceId><screen>0</screen>"
                  L"<serviceIcon>icon.png</serviceIcon><msgHTML>&lt;b&gt;n-1&lt;/b&gt;</msgHTML>"
                  L"<timeString>few seconds ago</timeString><payload><detail>D</detail>"
                  L"</payload></Notification>");
    EXPECT_EQ(notification.getTrayMessage(), L"Message of n-1");
    EXPECT_EQ(notification.getTrayTitle(), L"Title");
    EXPECT_EQ(notification.getTimeString(), L"few seconds ago");
}

TEST_F(NotificationBaseTest, ElementsAfterTheMessageStandBeforeTheTimeText) {
    TestNotification notification{host};
    // Without the payload the time text is the last child, so the check on the end of the document
    // covers everything from the message onward.
    notification.withPayload = false;
    // The hook's result decides the build: returning false fails the document. Joined with &&, the
    // second element is not attempted once the first fails.
    notification.afterMessage = [](kelvo::XMLParser& document,
                                   const kelvo::IXMLDOMElementPtr& root) {
        return document.addTextChildToNode(L"readMoreText", L"more", root) &&
               document.addTextChildToNode(L"readLessText", L"less", root);
    };
    ASSERT_TRUE(notification.parseNotification(notificationDocument({})));
    EXPECT_TRUE(notification.getNotificationXml().ends_with(
        L"<msgHTML>&lt;b&gt;n-1&lt;/b&gt;</msgHTML><readMoreText>more</readMoreText>"
        L"<readLessText>less</readLessText><timeString>few seconds ago</timeString>"
        L"</Notification>"));
}

TEST_F(NotificationBaseTest, DocumentFailuresLogByTheKindsNameAndKeepTheOldDocument) {
    struct Case {
        const char* name;
        // Starts the log line of a failure. Null makes the kind fail without a line: the silent
        // row has an empty timestamp, which logs a TimeString failure under a named kind and
        // nothing here.
        const wchar_t* kindName;
        bool iconsSucceed;
        bool messageSucceeds;
        bool emptyTimestamp;
        bool extraElementsFail;
        std::vector<std::wstring> log;
        // A hook fails only once the document is built, at its first use: the generation
        // succeeds and the build keeps the old document.
        bool failsWhenBuilt;
    };
    // The rows differ in when they fail. A failed message or time text makes the generation itself
    // return false; failed icons or extra elements show up later, when the document is built. The
    // last row has `%s` in its name and expects it unchanged in the log, so the name must not be
    // used as a format string.
    const Case cases[] = {
        {"icons fail",
         L"AppsNotificationInstalled",
         false,
         true,
         false,
         false,
         {L"AppsNotificationInstalled : Notification Generation Failed"},
         true},
        {"message fails", L"TestNotification", true, false, false, false, {}, false},
        {"no timestamp",
         L"TestNotification",
         true,
         true,
         true,
         false,
         {L"TestNotification : TimeString Generation Failed"},
         false},
        {"extra elements fail",
         L"TestNotification",
         true,
         true,
         false,
         true,
         {L"TestNotification : Notification Generation Failed"},
         true},
        {"silent kind", nullptr, true, true, true, false, {}, false},
        {"percent in the name",
         L"Odd%sKind",
         false,
         true,
         false,
         false,
         {L"Odd%sKind : Notification Generation Failed"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.clearRecords();
        TestNotification notification{host};
        ASSERT_TRUE(baseParse(notification, notificationDocument({})));
        // A recognisable stored text, put in after a base parse that built none, so that a failed
        // build which replaced or emptied it would be seen.
        notification.setNotificationXml(L"<old/>");
        notification.kindName = c.kindName;
        notification.iconsSucceed = c.iconsSucceed;
        notification.messageSucceeds = c.messageSucceeds;
        if (c.emptyTimestamp) {
            NotificationFields noTime;
            noTime.timestamp = L"";
            // An empty timestamp passes the parse, which rejects only an absent one, and fails
            // later when the time text is made. The state of the stored document is not affected
            // by this second parse.
            hold(notification, noTime);
        }
        if (c.extraElementsFail) {
            notification.afterMessage = [](kelvo::XMLParser&, const kelvo::IXMLDOMElementPtr&) {
                return false;
            };
        }
        // True here promises only that the parts needed in advance could be made. With failing
        // icons the call returns true although no document will come of it.
        EXPECT_EQ(notification.generateNotificationXML(), c.failsWhenBuilt);
        EXPECT_EQ(notification.messageCalls, 1);
        // Must stand before the next line, because getNotificationXml is what triggers the build
        // and with it the log line. For failing icons the log has 0 lines here and 1 after the
        // read.
        EXPECT_EQ(appletLogLines().size(), c.failsWhenBuilt ? 0U : c.log.size());
        EXPECT_EQ(notification.getNotificationXml(), L"<old/>");
        EXPECT_EQ(appletLogLines(), c.log);
        for (const auto& line : host.logLines()) {
            EXPECT_EQ(line.level, 50);
        }
    }
}

TEST_F(NotificationBaseTest, RefreshShowsInProgressAsNewAndMovesTheThreeElementsLast) {
    TestNotification notification{host};
    NotificationFields fields;
    fields.state = L"INPROGRESS";
    parseFull(notification, fields);
    // The default timestamp is 1700000000000, so moving the clock on by 120000 ms makes the time
    // text `2 mins ago`, while the document built by the parse still says `few seconds ago`.
    clock.set(kNow + 120000);
    std::wstring xml = L"untouched";
    ASSERT_TRUE(notification.getNotificationXML(L"ignored", xml));
    // Time text, state and pin mark leave their places and are appended in that order, so the
    // payload now stands ahead of them.
    const std::wstring expected =
        std::wstring(L"<Notification>") + kCommonChildren +
        L"<sourceId/><screen>0</screen><serviceIcon>icon.png</serviceIcon>"
        L"<msgHTML>&lt;b&gt;n-1&lt;/b&gt;</msgHTML><payload><detail>D</detail></payload>"
        L"<timeString>2 mins ago</timeString><state>NEW</state><isPinned>false</isPinned>"
        L"</Notification>";
    EXPECT_EQ(xml, expected);
    EXPECT_EQ(notification.getNotificationXml(), expected);
    // NEW is written into the document alone. The notification keeps INPROGRESS, so the state must
    // not be read back from the UI document.
    EXPECT_EQ(notification.getState(), L"INPROGRESS");

    // A second refresh replaces the three elements again rather than adding to them.
    clock.set(kNow + 7200000);
    ASSERT_TRUE(notification.getNotificationXML(L"", xml));
    std::wstring again = expected;
    // The clock now stands 7200000 ms after kNow, which is 2 hours. The 10 is the length of `2
    // mins ago`; the rest of the text must be the same as after the first refresh.
    again.replace(again.find(L"2 mins ago"), 10, L"2 hrs ago");
    EXPECT_EQ(xml, again);
}

// The document just built serves the first refresh only while the stored text is still its text,
// and only when a load of that text would read it the same: a carriage return in a text comes out
// of the refresh as a load leaves it, a line feed.
TEST_F(NotificationBaseTest, RefreshReadsTheStoredTextAsALoadOfItReadsIt) {
    TestNotification changed{host};
    parseFull(changed, {});
    // Replaces the stored text behind the document that parseFull built. If the refresh still
    // worked on that document, id `n-1` and its siblings would come out instead of `x` and `tail`.
    changed.setNotificationXml(
        L"<Notification><id>x</id><timeString>old</timeString><tail/></Notification>");
    std::wstring xml;
    ASSERT_TRUE(changed.getNotificationXML(L"", xml));
    // The stored text had a time text and no state. The first is replaced and moved to the end,
    // and no state element is added.
    EXPECT_EQ(xml,
              L"<Notification><id>x</id><tail/><timeString>few seconds ago</timeString>"
              L"<isPinned>false</isPinned></Notification>");

    NotificationFields fields;
    fields.sourceContext = L"a@b";
    std::wstring text = notificationDocument(fields);
    // The reference is put in after the document is made, because an ampersand in a field value
    // would be escaped. It has to be a reference: XML turns a literal carriage return into a line
    // feed on loading, and the parse would not see one.
    text.replace(text.find(L'@'), 1, L"&#13;");
    TestNotification carriageReturn{host};
    ASSERT_TRUE(carriageReturn.parseNotification(text));
    EXPECT_EQ(carriageReturn.getSourceContext(), L"a\rb");
    EXPECT_NE(carriageReturn.getNotificationXml().find(L"<sourceId>a\rb</sourceId>"),
              std::wstring::npos);
    ASSERT_TRUE(carriageReturn.getNotificationXML(L"", xml));
    EXPECT_NE(xml.find(L"<sourceId>a\nb</sourceId>"), std::wstring::npos) << xml;
}

// Each element is selected after the edit before it: a removed time text takes any state inside
// it along, and the state replaced is the next one.
TEST_F(NotificationBaseTest, RefreshSelectsEachElementAfterTheEditBeforeIt) {
    TestNotification notification{host};
    parseFull(notification, {});
    // Selecting all three elements up front would pick the inner state and inner pin mark, which
    // come first in the document. They would go with the time text, and `outer` and the pin mark
    // `true` would be left standing.
    notification.setNotificationXml(
        L"<Notification><timeString><state>inner</state><isPinned/></timeString><id>i</id>"
        L"<state>outer</state><isPinned>true</isPinned><type>t</type><subtype>s</subtype>"
        L"</Notification>");
    std::wstring xml;
    UiDocumentHeader header;
    ASSERT_TRUE(refreshWithHeader(notification, xml, header));
    EXPECT_EQ(xml,
              L"<Notification><id>i</id><type>t</type><subtype>s</subtype>"
              L"<timeString>few seconds ago</timeString><state>NEW</state>"
              L"<isPinned>false</isPinned></Notification>");
    ASSERT_TRUE(header.read);
    EXPECT_EQ(header.id, L"i");
    EXPECT_EQ(header.type, L"t");
    EXPECT_EQ(header.subType, L"s");
}

// The header comes with the document when the refresh's own document gives it; it is what a load
// of the document handed out reads.
TEST_F(NotificationBaseTest, HeaderIsWhatTheDocumentHandedOutReads) {
    TestNotification notification{host};
    NotificationFields fields;
    // The parse holds this id as `id&amp;1`. Writing that into a text node escapes its ampersand
    // again, so one load of the document gives `id&amp;1` and not `id&1`.
    fields.notificationId = L"id&1";
    parseFull(notification, fields);
    std::wstring xml;
    UiDocumentHeader header;
    ASSERT_TRUE(refreshWithHeader(notification, xml, header));
    ASSERT_TRUE(header.read);
    kelvo::XMLParser loaded;
    ASSERT_TRUE(loaded.initWithXMLString(xml));
    std::wstring id;
    std::wstring type;
    std::wstring subType;
    ASSERT_TRUE(loaded.stringValueForXQuery(L"//id", id));
    ASSERT_TRUE(loaded.stringValueForXQuery(L"//type", type));
    ASSERT_TRUE(loaded.stringValueForXQuery(L"//subtype", subType));
    EXPECT_EQ(header.id, id);
    // Escaped once by the parse, read back as the load reads it.
    EXPECT_EQ(header.id, L"id&amp;1");
    EXPECT_EQ(header.type, type);
    EXPECT_EQ(header.subType, subType);

    // A stored text that does not load gives no header.
    notification.setNotificationXml(L"<Notification><id>");
    // The refresh still succeeds here and hands the stored text out. A caller has to look at
    // header.read before using the header; the success flag does not cover it.
    ASSERT_TRUE(refreshWithHeader(notification, xml, header));
    EXPECT_FALSE(header.read);
    EXPECT_EQ(xml, L"<Notification><id>");
}

TEST_F(NotificationBaseTest, PinMarkNeedsTheFeatureAndThePin) {
    struct Case {
        std::uint8_t feature;
        bool pinned;
        const wchar_t* mark;
    };
    // The mark is written in all four combinations, as false unless both conditions hold. A pin
    // held while the feature is off shows as false in the document.
    const Case cases[] = {
        {0, true, L"<isPinned>false</isPinned>"},
        {1, true, L"<isPinned>true</isPinned>"},
        {1, false, L"<isPinned>false</isPinned>"},
        {0, false, L"<isPinned>false</isPinned>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        // Set anew for every row, since the host outlives the rows and would carry the previous
        // row's setting over.
        host.setPinnedNotificationsEnabled(c.feature != 0);
        TestNotification notification{host};
        NotificationFields fields;
        fields.isPinned = c.pinned ? L"true" : L"false";
        parseFull(notification, fields);
        std::wstring xml;
        ASSERT_TRUE(notification.getNotificationXML(L"", xml));
        EXPECT_TRUE(xml.ends_with(std::wstring(c.mark) + L"</Notification>")) << xml;
    }
}

TEST_F(NotificationBaseTest, RefreshGeneratesAMissingDocumentWithThePinMarkLast) {
    TestNotification notification{host};
    NotificationFields fields;
    fields.state = L"INPROGRESS";
    // The base parse leaves no stored document, which sends the refresh down the path that
    // generates one. There the time text keeps its place before the payload, and INPROGRESS is not
    // turned into NEW; only the pin mark is appended.
    ASSERT_TRUE(baseParse(notification, notificationDocument(fields)));
    std::wstring xml;
    ASSERT_TRUE(notification.getNotificationXML(L"", xml));
    // Freshly generated, the state stands where the skeleton puts it, as held.
    EXPECT_EQ(xml, std::wstring(L"<Notification>") + kCommonChildren +
                       L"<state>INPROGRESS</state><sourceId/><screen>0</screen>"
                       L"<serviceIcon>icon.png</serviceIcon>"
                       L"<msgHTML>&lt;b&gt;n-1&lt;/b&gt;</msgHTML>"
                       L"<timeString>few seconds ago</timeString>"
                       L"<payload><detail>D</detail></payload><isPinned>false</isPinned>"
                       L"</Notification>");
    // The pin mark is part of what is stored, not just of what is handed out.
    EXPECT_EQ(notification.getNotificationXml(), xml);
}

TEST_F(NotificationBaseTest, RefreshWhoseGenerationFailsLeavesTheOutputUntouched) {
    TestNotification notification{host};
    ASSERT_TRUE(baseParse(notification, notificationDocument({})));
    // A failing message makes the generation return false, and with no stored document there is
    // nothing to fall back on. The refresh fails and stores nothing.
    notification.messageSucceeds = false;
    std::wstring xml = L"untouched";
    EXPECT_FALSE(notification.getNotificationXML(L"", xml));
    EXPECT_EQ(xml, L"untouched");
    EXPECT_EQ(notification.getNotificationXml(), L"");
}

TEST_F(NotificationBaseTest, RefreshAddsOnlyThePinMarkToADocumentWithoutTimeAndState) {
    TestNotification notification{host};
    ASSERT_TRUE(baseParse(notification, notificationDocument({})));
    // The `tail` element shows where the new mark goes: the old one is removed from the middle and
    // the replacement is appended after `tail`. Its value becomes false because the notification
    // is not pinned.
    notification.setNotificationXml(
        L"<Notification><id>x</id><isPinned>true</isPinned><tail/></Notification>");
    std::wstring xml;
    ASSERT_TRUE(notification.getNotificationXML(L"", xml));
    EXPECT_EQ(xml, L"<Notification><id>x</id><tail/><isPinned>false</isPinned></Notification>");
}

TEST_F(NotificationBaseTest, RefreshOfAStoredTextThatIsNotXmlHandsItOut) {
    TestNotification notification{host};
    ASSERT_TRUE(baseParse(notification, notificationDocument({})));
    notification.setNotificationXml(L"<Notification><id>");
    std::wstring xml;
    // Success means that a text was handed out, not that it is well formed. A stored text that
    // cannot be loaded goes out unedited, without a fresh time text or pin mark.
    EXPECT_TRUE(notification.getNotificationXML(L"", xml));
    EXPECT_EQ(xml, L"<Notification><id>");
    EXPECT_EQ(notification.getNotificationXml(), L"<Notification><id>");
}

TEST_F(NotificationBaseTest, RelativeTimeFollowsTheTableAtItsBoundaries) {
    struct Case {
        // Present minus timestamp in milliseconds; a negative value is a timestamp in the future.
        std::int64_t diff;
        std::wstring expected;
    };
    // The unit changes at 60000, 3600000 and 86400000 ms, and the count is rounded down: 3599999 /
    // 60000 gives 59 minutes, and 7199999 / 3600000 gives 1 hour, in the singular. Timestamps less
    // than 5000 ms ahead give an empty text, while those 5000 ms or more ahead read as `few
    // seconds ago`.
    const Case cases[] = {
        {0, L"few seconds ago"},
        {59999, L"few seconds ago"},
        {60000, L"1 min ago"},
        {119999, L"1 min ago"},
        {120000, L"2 mins ago"},
        {3599999, L"59 mins ago"},
        {3600000, L"1 hr ago"},
        {7199999, L"1 hr ago"},
        {7200000, L"2 hrs ago"},
        {86399999, L"23 hrs ago"},
        {86400000, L"1 day ago"},
        {172799999, L"1 day ago"},
        {172800000, L"2 days ago"},
        {10 * 86400000LL + 5, L"10 days ago"},
        {-1, L""},
        {-3000, L""},
        {-4999, L""},
        {-5000, L"few seconds ago"},
        {-10000, L"few seconds ago"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diff);
        TestNotification notification{host};
        // A time text of its own first, so that the case's text is seen to replace it.
        holdTimestamp(notification, timestampBefore(400 * 86400000LL));
        ASSERT_TRUE(notification.generateTimeString());
        ASSERT_EQ(notification.getTimeString(), L"400 days ago");
        holdTimestamp(notification, timestampBefore(c.diff));
        // True also for the rows whose text is empty, so a caller cannot take success to mean
        // there is a text to show.
        EXPECT_TRUE(notification.generateTimeString());
        EXPECT_EQ(notification.getTimeString(), c.expected);
    }
}

TEST_F(NotificationBaseTest, TimestampsThatAreNotPlainNumbersStillGiveAText) {
    struct Case {
        std::wstring timestamp;
        std::wstring expected;
    };
    // Leading digits count and what follows them is dropped; leading blanks are skipped. `soon`
    // reads as 0, and 1700000000000 / 86400000 rounds down to 19675 days. The smallest 64-bit
    // value is there because subtracting it from the present would not fit in 64 bits, and the
    // last row does not fit even before the subtraction.
    const Case cases[] = {
        // Not a number: read as 0, so the days since 1970.
        {L"soon", L"19675 days ago"},
        {L"1700000000000abc", L"few seconds ago"},
        {L"  1699999880000", L"2 mins ago"},
        // Far outside the calendar: no overflow, a text all the same.
        {L"9223372036854775807", L"few seconds ago"},
        {L"-9223372036854775808", L"few seconds ago"},
        {L"99999999999999999999999", L"few seconds ago"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timestamp);
        TestNotification notification{host};
        holdTimestamp(notification, c.timestamp);
        // The odd text is held exactly as it came: the parse does not check or tidy the number, so
        // the reading happens when the time text is made.
        ASSERT_EQ(notification.getTimestamp(), c.timestamp);
        EXPECT_TRUE(notification.generateTimeString());
        EXPECT_EQ(notification.getTimeString(), c.expected);
    }
}

TEST_F(NotificationBaseTest, EmptyTimestampKeepsTheOldTimeText) {
    TestNotification notification{host};
    holdTimestamp(notification, timestampBefore(120000));
    ASSERT_TRUE(notification.generateTimeString());
    ASSERT_EQ(notification.getTimeString(), L"2 mins ago");
    holdTimestamp(notification, L"");
    // The parse accepted the empty timestamp, but the time text is now the one made from the
    // previous timestamp. The false result is the sign that it is out of date.
    EXPECT_FALSE(notification.generateTimeString());
    EXPECT_EQ(notification.getTimeString(), L"2 mins ago");
}

TEST_F(NotificationBaseTest, TimeTextsAreReadWhenTheTextIsMade) {
    TestNotification notification{host};
    holdTimestamp(notification, timestampBefore(3 * 3600000LL));
    ASSERT_TRUE(notification.generateTimeString());
    EXPECT_EQ(notification.getTimeString(), L"3 hrs ago");
    // A service that translates only the hours text.
    host.clearTexts();
    host.setText(VelmoraText::LOC_TIME_HOURS, L"il y a {0} h ({0})");
    // No parse lies between the two calls. The same timestamp gives a different text because the
    // templates are fetched again on each call, so a change of language takes effect without a new
    // document.
    ASSERT_TRUE(notification.generateTimeString());
    // Only the first placeholder is filled.
    EXPECT_EQ(notification.getTimeString(), L"il y a 3 h ({0})");
}

TEST_F(NotificationBaseTest, DefaultsOfTheBaseClass) {
    // The base class itself, not the test kind, so the answers are those a kind gets for the
    // methods it does not override.
    NotificationBase notification{host};
    EXPECT_FALSE(notification.execute());
    // The document loads but has no notification id, which is why the parse fails; the full
    // document further down succeeds on the same object.
    EXPECT_FALSE(notification.parseNotification(L"<notification/>"));
    EXPECT_FALSE(notification.generateNotificationXML());
    EXPECT_FALSE(notification.generateMessage());
    EXPECT_FALSE(notification.takeActionOnTimelineItem(L""));
    EXPECT_FALSE(notification.takeActionOnItem(L""));
    EXPECT_FALSE(notification.takeActionOnOSTrayItem(L""));
    EXPECT_FALSE(notification.handleProgressMessage(L""));
    EXPECT_EQ(notification.getTrayContext(), L"");
    // Both outputs start with values the call could not leave by accident: the kind must stay 7,
    // while pending must be cleared, even though the call returns false.
    std::uint32_t kind = 7;
    bool pending = true;
    EXPECT_FALSE(notification.getPendingState(kind, pending));
    EXPECT_EQ(kind, 7u);
    EXPECT_FALSE(pending);
    EXPECT_TRUE(notification.shouldShowInTimeline());
    EXPECT_FALSE(notification.supportsGroupedTrayNotification());
    EXPECT_FALSE(notification.shouldShowOSTrayNotification());
    // The state decides the tray answer. It is false above, while no state has been set, and
    // becomes true with NEW.
    notification.setState(L"NEW");
    EXPECT_TRUE(notification.shouldShowOSTrayNotification());
    NotificationFields group;
    group.subType = L"GROUP";
    ASSERT_TRUE(notification.parseNotification(notificationDocument(group)));
    // The sub-type serves as the group key even though the base class does not support grouped
    // tray notifications.
    EXPECT_EQ(notification.getTrayGroupKey(), L"GROUP");
    std::wstring xml = L"untouched";
    // A successful parse is not enough for a refresh. The base class generates no document and
    // none is stored, so the call fails and leaves its output alone.
    EXPECT_FALSE(notification.getNotificationXML(L"", xml));
    EXPECT_EQ(xml, L"untouched");
}

TEST_F(NotificationBaseTest, EmptyDocumentStateHidesTheTrayNotification) {
    TestNotification notification{host};
    NotificationFields fields;
    // An empty state element is stored as an empty state, which hides the tray notification. The
    // second notification below has a state that is not empty and is shown.
    fields.state = L"";
    ASSERT_TRUE(baseParse(notification, notificationDocument(fields)));
    EXPECT_FALSE(notification.shouldShowOSTrayNotification());
    TestNotification fresh{host};
    ASSERT_TRUE(baseParse(fresh, notificationDocument({})));
    EXPECT_TRUE(fresh.shouldShowOSTrayNotification());
}

}  // namespace
// The worker's tray refresh leaves the UI document unbuilt; whatever comes first after it (a
// refresh, a change of state, a read of the document) sees what a document built at the parse
// and refreshed then would give, and the header is the one that refresh reads.
TEST_F(NotificationBaseTest, DocumentLeftByTheTrayRefreshIsBuiltAsItWouldHaveStood) {
    struct Case {
        const char* name;
        // Placed into the document as XML source, not as a field value, so that the character
        // references in the rows reach the load unescaped.
        const wchar_t* id;
        // A change of state between the tray refresh and the first ask.
        const wchar_t* newState;
        // The tray refresh left the document unbuilt.
        bool leftUnbuilt;
    };
    // The rows that get their document at once have an id with a carriage return, or one of white
    // space alone. A carriage return written out as it stands loads as a line feed, so the held id
    // would not be what a load reads. One other character beside the white space is enough for the
    // document to be left, as in `&#10; x&#9;`.
    const Case cases[] = {
        {"plain", L"n-1", nullptr, true},
        {"escaped id", L"id&amp;1", nullptr, true},
        {"state changed before the ask", L"n-1", L"READ", true},
        // As character references: a load keeps what they stand for.
        {"carriage return in the id", L"a&#13;b", nullptr, false},
        {"id of white space alone", L"&#32;&#9;", nullptr, false},
        {"line feed alone", L"&#10;", nullptr, false},
        {"white space around a character", L"&#10; x&#9;", nullptr, true},
        {"a control character that is no white space", L"&#32;&#1;", nullptr, true},
        {"beyond the basic plane", L"&#x1F600;&#xFFFD;&#xD7FF;", nullptr, true},
        {"empty id", L"", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotificationFields fields;
        fields.notificationId = L"{id}";
        std::wstring document = notificationDocument(fields);
        // The 4 is the length of `{id}`. Passing the id through the fields would turn `&#13;` into
        // plain text instead of a carriage return.
        document.replace(document.find(L"{id}"), 4, c.id);
        // Through the tray refresh, as the worker files a notification.
        TestNotification filed{host};
        ASSERT_TRUE(filed.parseNotification(document));
        // Into a header a previous notification left filled, as the worker's is.
        std::wstring trayXml;
        UiDocumentHeader trayHeader{L"a previous notification's id", L"its type", L"its sub-type",
                                    true};
        ASSERT_TRUE(filed.refreshForTray(L"", trayXml, trayHeader));
        // Refreshed with its document at once, as every notification was.
        TestNotification reference{host};
        ASSERT_TRUE(reference.parseNotification(document));
        const NotificationXmlRefresh expected = reference.getNotificationXMLAndHeader(L"");
        // An empty text is how the tray refresh says it left the document unbuilt. The header must
        // be filled in either way, and must equal the one the full refresh gives.
        EXPECT_EQ(trayXml.empty(), c.leftUnbuilt);
        if (!c.leftUnbuilt) {
            EXPECT_EQ(trayXml, expected.xml);
        }
        EXPECT_EQ(trayHeader.read, expected.header.read);
        EXPECT_EQ(trayHeader.id, expected.header.id);
        EXPECT_EQ(trayHeader.type, expected.header.type);
        EXPECT_EQ(trayHeader.subType, expected.header.subType);
        if (c.newState != nullptr) {
            // At this point the reference already has its refreshed document and, in this row,
            // `filed` has none. Equal texts afterwards show that the change has the same effect
            // whether it comes before or after the build.
            filed.setState(c.newState);
            reference.setState(c.newState);
            EXPECT_EQ(filed.getNotificationXml(), reference.getNotificationXml());
        }
        // Two asks, because they take different paths: the first may still have to build the
        // document that was left, and the second refreshes the text the first one stored.
        for (int ask = 0; ask < 2; ++ask) {
            std::wstring filedXml;
            std::wstring referenceXml;
            ASSERT_TRUE(filed.getNotificationXML(L"", filedXml));
            ASSERT_TRUE(reference.getNotificationXML(L"", referenceXml));
            EXPECT_EQ(filedXml, referenceXml);
        }
    }
}

}  // namespace velmora
