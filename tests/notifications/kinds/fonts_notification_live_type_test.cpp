/*
 * Checks, through GoogleTest, how a fonts notification is parsed and what it then shows and does
 * when clicked. Each case describes fonts as plain structs, turns them into a payload XML string,
 * wraps that in a notification document and hands it to parseNotification, then reads texts, flags
 * and grouped fonts back from the object. The fixture's host stands behind the notification
 * objects: it supplies the user locale and records logs, host calls, opened tabs and analytics
 * events. Those records pile up across objects, so a test that checks exact calls clears them
 * after parsing and before the click.
 */
#include "notifications/kinds/fonts_notification_live_type.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/notifications/model/test_notification.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

using test_support::NotificationFields;

// One localized entry of a font: the child elements of its "locale" element.
struct LocaleEntry {
    // Tags are written with a hyphen, as in "zh-Hant", while the user locale set on the host uses
    // an underscore, as in "zh_TW".
    std::optional<std::wstring> ianaTag;
    // Decides whether the entry counts at all: when it is absent from a matching entry, the family
    // name given beside it is ignored too.
    std::optional<std::wstring> fullName;
    std::optional<std::wstring> familyName;
};

// One "font" element of the payload; an empty optional leaves the element out.
struct FontEntry {
    // The defaults describe a font that parses on its own into the activated group, so a test
    // changes only the field it is about.
    std::optional<std::wstring> id = L"f";
    std::optional<std::wstring> status = L"activated";
    std::optional<std::wstring> familyName = L"Ferrin Sans";
    std::optional<std::wstring> fullName = L"Ferrin Sans Bold";
    std::vector<LocaleEntry> locales;
};

// Builds the payload through the XML library instead of joining strings, so names holding markup
// characters still give well-formed XML. The results of the builder calls are dropped, which means
// a failure here shows up only in the assertions of the calling test. An empty list yields a bare
// root element, the "no font" case.
std::wstring fontsPayload(const std::vector<FontEntry>& fonts) {
    kelvo::XMLParser document;
    static_cast<void>(document.initWithXMLString(L"<fontsInfo/>"));
    kelvo::IXMLDOMElementPtr root;
    static_cast<void>(document.getRootNode(root));
    // An absent optional adds no element at all, which differs from an element with empty text.
    // The tests on missing ids, statuses and names depend on that difference.
    const auto add = [&](const wchar_t* name, const std::optional<std::wstring>& text,
                         const kelvo::IXMLDOMElementPtr& parent) {
        if (text) {
            static_cast<void>(document.addTextChildToNode(name, *text, parent));
        }
    };
    for (const FontEntry& font : fonts) {
        kelvo::IXMLDOMElementPtr element;
        // The element is added with empty text just to get hold of it as the parent for the
        // children that follow.
        static_cast<void>(document.addTextChildToNodeAndGet(L"font", L"", root, element));
        add(L"id", font.id, element);
        add(L"status", font.status, element);
        kelvo::IXMLDOMElementPtr properties;
        static_cast<void>(
            document.addTextChildToNodeAndGet(L"properties", L"", element, properties));
        add(L"familyName", font.familyName, properties);
        add(L"fullName", font.fullName, properties);
        add(L"variationName", std::wstring(L"Bold"), properties);
        add(L"sortOrder", std::wstring(L"3"), properties);
        add(L"familyURL", std::wstring(L"https://fonts.tolvane.com/ferrin-sans"), properties);
        // A font without localized entries gets no i18n element, so its names can come only from
        // the properties.
        if (font.locales.empty()) {
            continue;
        }
        kelvo::IXMLDOMElementPtr i18n;
        kelvo::IXMLDOMElementPtr locales;
        // The localized entries sit below properties, not directly below font: properties, i18n,
        // locales, then one locale for each entry.
        static_cast<void>(document.addTextChildToNodeAndGet(L"i18n", L"", properties, i18n));
        static_cast<void>(document.addTextChildToNodeAndGet(L"locales", L"", i18n, locales));
        for (const LocaleEntry& entry : font.locales) {
            kelvo::IXMLDOMElementPtr locale;
            static_cast<void>(document.addTextChildToNodeAndGet(L"locale", L"", locales, locale));
            add(L"ianaTag", entry.ianaTag, locale);
            add(L"fullName", entry.fullName, locale);
            add(L"familyName", entry.familyName, locale);
        }
    }
    std::wstring xml;
    static_cast<void>(document.getXMLString(xml));
    return xml;
}

// `count` fonts of `status`, named "<prefix> 1" and on.
std::vector<FontEntry> fonts(int count, const std::wstring& status, const std::wstring& prefix) {
    std::vector<FontEntry> result;
    for (int i = 1; i <= count; ++i) {
        FontEntry font;
        font.id = prefix + std::to_wstring(i);
        font.status = status;
        font.fullName = prefix + L" " + std::to_wstring(i);
        result.push_back(font);
    }
    return result;
}

class FontsNotificationLiveTypeTest : public test_support::NotificationFixture {
  protected:
    // The timestamp lies 120000 milliseconds before the fixture's kNow, which is what the expected
    // "2 mins ago" in the UI document rests on. Changing one means changing the other.
    std::wstring document(const std::wstring& payload, const std::wstring& state = L"NEW") {
        NotificationFields fields;
        fields.type = L"FONTS_NOTIFICATIONS";
        fields.subType = L"LIVE_TYPE";
        fields.state = state;
        fields.timestamp = std::to_wstring(kNow - 120000);
        fields.payload = payload;
        return test_support::notificationDocument(fields);
    }
    std::wstring document(const std::vector<FontEntry>& entries) {
        return document(fontsPayload(entries));
    }

    // Bound to the host of the base fixture, which is constructed before this member. Tests that
    // need a second, untouched object create their own on the same host.
    FontsNotificationLiveType notification{host};
};

TEST_F(FontsNotificationLiveTypeTest, TextsAndFlagsFollowTheGroupSizes) {
    // The four counts are the input and the rest is expected. In these rows parsing succeeds once
    // there is an activated, deactivated or conflicting font, and the tray flag follows it. The
    // timeline needs an activated font, while the panel link needs an activated or a conflicting
    // one.
    struct Case {
        const char* name;
        int activated;
        int deactivated;
        int conflicts;
        int others;
        bool parsed;
        std::wstring message;
        std::wstring trayMessage;
        bool clickOpensPanel;
        bool showInTimeline;
        bool showInOSTray;
    };
    // Link ids number the links within the sentence, not the status: "Off 1" has id 1 after an
    // activated group but id 0 when it stands alone. A group of one is named, while a larger one
    // is only counted. Conflicts get a text of their own only in the tray, and only when no other
    // supported group is present; with one activated font, three conflicts and a pending font
    // change nothing.
    const Case cases[] = {
        {"one activated", 1, 0, 0, 0, true, L"The font <a id=\"0\">On 1</a> was activated",
         L"The font On 1 was activated", true, true, true},
        {"three activated", 3, 0, 0, 0, true, L"<a id=\"0\">3 fonts</a> were activated",
         L"3 fonts were activated", true, true, true},
        {"three activated, two deactivated", 3, 2, 0, 0, true,
         L"<a id=\"0\">3 fonts</a> were activated and <a id=\"1\">2 fonts</a> were deactivated",
         L"3 fonts were activated and 2 fonts were deactivated", true, true, true},
        {"one of each", 1, 1, 0, 0, true,
         L"The font <a id=\"0\">On 1</a> was activated and the font <a id=\"1\">Off 1</a> was "
         L"deactivated",
         L"The font On 1 was activated and the font Off 1 was deactivated", true, true, true},
        {"one deactivated", 0, 1, 0, 0, true, L"The font <a id=\"0\">Off 1</a> was deactivated",
         L"The font Off 1 was deactivated", false, false, true},
        {"two deactivated", 0, 2, 0, 0, true, L"<a id=\"0\">2 fonts</a> were deactivated",
         L"2 fonts were deactivated", false, false, true},
        {"conflicts only", 0, 0, 2, 0, true, L"", L"A font could not be added due to a conflict",
         true, false, true},
        {"conflicts beside activated", 1, 0, 3, 1, true,
         L"The font <a id=\"0\">On 1</a> was activated", L"The font On 1 was activated", true, true,
         true},
        {"other statuses only", 0, 0, 0, 2, false, L"", L"", false, false, false},
        {"no font", 0, 0, 0, 0, false, L"", L"", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FontEntry> entries;
        // Group order matches the order of the counts in the table. Groups with a count of 0 add
        // no entries.
        for (const auto& group :
             {fonts(c.activated, L"activated", L"On"), fonts(c.deactivated, L"deactivated", L"Off"),
              fonts(c.conflicts, L"conflict", L"Clash"), fonts(c.others, L"pending", L"Later")}) {
            entries.insert(entries.end(), group.begin(), group.end());
        }
        // Without this, the "not supported" log line of an earlier row would still be found in a
        // later one.
        host.clearRecords();
        // A new object for each row, because tray text survives a failed parse and would spoil the
        // rows that expect it empty.
        FontsNotificationLiveType fresh{host};
        EXPECT_EQ(fresh.parseNotification(document(entries)), c.parsed);
        EXPECT_EQ(fresh.getMsgHTML(), c.message);
        EXPECT_EQ(fresh.getTrayMessage(), c.trayMessage);
        EXPECT_EQ(fresh.getTrayTitle(), L"");
        EXPECT_EQ(fresh.opensFontsPanel(), c.clickOpensPanel);
        EXPECT_EQ(fresh.shouldShowInTimeline(), c.showInTimeline);
        EXPECT_EQ(fresh.shouldShowOSTrayNotification(), c.showInOSTray);
        // The message must appear exactly when parsing fails, so this also checks that supported
        // rows do not log it.
        EXPECT_EQ(loggedStartingWith(10,
                                     L"FontsNotificationLiveType : Ignoring Notification as this "
                                     L"notification status is not supported"),
                  !c.parsed);
        EXPECT_EQ(fresh.getNotificationXml().empty(), !c.parsed);
    }
}

// Pins down which localized entry supplies both names. The table shows that "zh_TW" takes
// "zh-Hant" or "zh", "zh_CN" takes "zh-Hans", and "zh_HK" takes neither of the script tags. For
// "fr_FR" the language tag "fr" matches but the full "fr-FR" does not. An untagged entry is used
// for the bare locale "fr" but not for "fr_FR". Where nothing matches, the names from the
// properties remain.
TEST_F(FontsNotificationLiveTypeTest, LocalizedNamesFollowTheUserLocale) {
    struct Case {
        std::wstring userLocale;
        std::vector<LocaleEntry> entries;
        std::wstring fullName;
        std::wstring familyName;
    };
    const LocaleEntry hant{L"zh-Hant", L"Hant Full", L"Hant Family"};
    const LocaleEntry hans{L"zh-Hans", L"Hans Full", L"Hans Family"};
    const LocaleEntry zh{L"zh", L"Zh Full", L"Zh Family"};
    const LocaleEntry fr{L"fr", L"Fr Full", L"Fr Family"};
    const LocaleEntry frRegion{L"fr-FR", L"FrFR Full", L"FrFR Family"};
    const LocaleEntry untagged{std::nullopt, L"Untagged Full", L"Untagged Family"};
    const Case cases[] = {
        {L"zh_TW", {hans, hant}, L"Hant Full", L"Hant Family"},
        {L"zh_TW", {hans, zh}, L"Zh Full", L"Zh Family"},
        {L"zh_CN", {hant, hans}, L"Hans Full", L"Hans Family"},
        {L"zh_HK", {hant, hans}, L"Ferrin Sans Bold", L"Ferrin Sans"},
        {L"fr_FR", {frRegion}, L"Ferrin Sans Bold", L"Ferrin Sans"},
        {L"fr_FR", {fr, frRegion}, L"Fr Full", L"Fr Family"},
        {L"fr_CA", {fr}, L"Fr Full", L"Fr Family"},
        {L"fr", {untagged}, L"Untagged Full", L"Untagged Family"},
        {L"fr_FR", {untagged}, L"Ferrin Sans Bold", L"Ferrin Sans"},
        // A later matching entry wins.
        {L"zh_TW", {hant, zh}, L"Zh Full", L"Zh Family"},
        // A matching entry without a full name gives way to the properties for both names.
        {L"fr_FR", {{L"fr", std::nullopt, L"Fr Family"}}, L"Ferrin Sans Bold", L"Ferrin Sans"},
        {L"en_US", {}, L"Ferrin Sans Bold", L"Ferrin Sans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << testing::PrintToString(c.userLocale) << " " << c.entries.size());
        // Set before parsing, since the names are chosen while the notification is parsed.
        host.setUserLocale(c.userLocale);
        FontEntry font;
        font.locales = c.entries;
        FontsNotificationLiveType fresh{host};
        // Asserted, not just expected, because at() on a missing status would throw and the index
        // below needs an element.
        ASSERT_TRUE(fresh.parseNotification(document({font})));
        const auto& activated = fresh.getFontsByStatus().at(L"activated");
        ASSERT_EQ(activated.size(), 1u);
        EXPECT_EQ(activated[0].fullName, c.fullName);
        EXPECT_EQ(activated[0].familyName, c.familyName);
    }
    // Rows above already ran with "zh_TW", so their log lines must go before the one from this
    // parse can be checked. The font used here has no localized entries, so the locale is logged
    // even when there is nothing to choose from.
    host.clearRecords();
    host.setUserLocale(L"zh_TW");
    ASSERT_TRUE(notification.parseNotification(document({FontEntry{}})));
    EXPECT_TRUE(loggedStartingWith(10, L"Current OS Locale: zh_TW"));
}

// Fonts lacking an id or a status are dropped one by one without failing the parse. Of "On 1", "On
// 2" and "On 3" only the middle one stays, so the message uses the singular form with its name.
TEST_F(FontsNotificationLiveTypeTest, FontsWithoutIdOrStatusAreSkipped) {
    std::vector<FontEntry> entries = fonts(3, L"activated", L"On");
    entries[0].id.reset();
    entries[2].status.reset();
    ASSERT_TRUE(notification.parseNotification(document(entries)));
    EXPECT_EQ(notification.getMsgHTML(), L"The font <a id=\"0\">On 2</a> was activated");
    EXPECT_TRUE(loggedStartingWith(50, L"failed to get notification fonts id.. <font>"));
    EXPECT_TRUE(loggedStartingWith(50, L"failed to get notification font status.. <font>"));
}

// A missing family name is stricter than a missing id or status: it fails the whole notification,
// even though the second font still has its full name and the first font is complete.
TEST_F(FontsNotificationLiveTypeTest, FontWithoutAnyFamilyNameRefusesTheNotification) {
    std::vector<FontEntry> entries = fonts(2, L"activated", L"On");
    entries[1].familyName.reset();
    EXPECT_FALSE(notification.parseNotification(document(entries)));
    EXPECT_TRUE(loggedStartingWith(
        50, L"failed to get fonts property familyname from notification.. <font>"));
    // The font read before it stays grouped; nothing was composed.
    EXPECT_EQ(notification.getFontsByStatus().at(L"activated").size(), 1u);
    EXPECT_EQ(notification.getNotificationXml(), L"");

    // Names from a matching locale need no family name in the properties.
    host.setUserLocale(L"de_DE");
    FontEntry localized;
    localized.familyName.reset();
    localized.fullName.reset();
    localized.locales = {{L"de", L"Ferrin Fett", L"Ferrin"}};
    FontsNotificationLiveType fresh{host};
    ASSERT_TRUE(fresh.parseNotification(document({localized})));
    EXPECT_EQ(fresh.getTrayMessage(), L"The font Ferrin Fett was activated");
}

// Two separate failures with their own log lines: the first document sets no payload, while the
// second has one whose root element is never closed.
TEST_F(FontsNotificationLiveTypeTest, PayloadsThatAreMissingOrNotXmlAreRefused) {
    NotificationFields fields;
    fields.type = L"FONTS_NOTIFICATIONS";
    fields.subType = L"LIVE_TYPE";
    EXPECT_FALSE(notification.parseNotification(test_support::notificationDocument(fields)));
    EXPECT_TRUE(
        loggedStartingWith(50, L"failed to get payload from notification.. <notification>"));
    EXPECT_FALSE(notification.parseNotification(document(L"<fontsInfo>")));
    EXPECT_TRUE(loggedStartingWith(50, L"failed to parse payload from notification.. <fontsInfo>"));
}

TEST_F(FontsNotificationLiveTypeTest, NamesAreEscapedInTheTimelineAndPlainInTheTray) {
    FontEntry font;
    font.fullName = L"Ferrin & <Sons>";
    ASSERT_TRUE(notification.parseNotification(document({font})));
    EXPECT_EQ(notification.getMsgHTML(),
              L"The font <a id=\"0\">Ferrin &amp; &lt;Sons&gt;</a> was activated");
    EXPECT_EQ(notification.getTrayMessage(), L"The font Ferrin & <Sons> was activated");
    const FontInfo& info = notification.getFontsByStatus().at(L"activated").front();
    // The stored name is already escaped, so code that puts it into markup must not escape it
    // again, or "&amp;" would become "&amp;amp;". The tray text above carries the plain form.
    EXPECT_EQ(info.fullName, L"Ferrin &amp; &lt;Sons&gt;");
    EXPECT_EQ(info.variationName, L"Bold");
    EXPECT_EQ(info.sortOrder, L"3");
    EXPECT_EQ(info.familyURL, L"https://fonts.tolvane.com/ferrin-sans");
}

// Fonts do not add up over parses: two and then one leave a group of one, not three. After a parse
// that fails, the timeline message is empty and both show flags are false, but the tray text is
// still that of the previous success. The flags, not the text, tell whether there is something to
// show.
TEST_F(FontsNotificationLiveTypeTest, ReparseRegroupsAndAFailedOneKeepsTheTrayText) {
    ASSERT_TRUE(notification.parseNotification(document(fonts(2, L"activated", L"On"))));
    ASSERT_TRUE(notification.parseNotification(document(fonts(1, L"activated", L"On"))));
    EXPECT_EQ(notification.getFontsByStatus().at(L"activated").size(), 1u);
    EXPECT_EQ(notification.getTrayMessage(), L"The font On 1 was activated");

    EXPECT_FALSE(notification.parseNotification(document(fonts(1, L"pending", L"Later"))));
    EXPECT_FALSE(notification.shouldShowInTimeline());
    EXPECT_FALSE(notification.shouldShowOSTrayNotification());
    EXPECT_EQ(notification.getMsgHTML(), L"");
    EXPECT_EQ(notification.getTrayMessage(), L"The font On 1 was activated");
}

// The state affects the toast alone: the same activated font marked READ still belongs in the
// timeline.
TEST_F(FontsNotificationLiveTypeTest, ToastOnlyWhileNew) {
    ASSERT_TRUE(notification.parseNotification(
        document(fontsPayload(fonts(1, L"activated", L"On")), L"READ")));
    EXPECT_FALSE(notification.shouldShowOSTrayNotification());
    EXPECT_TRUE(notification.shouldShowInTimeline());
    EXPECT_TRUE(notification.supportsGroupedTrayNotification());
    EXPECT_EQ(notification.getTrayContext(), L"");
}

TEST_F(FontsNotificationLiveTypeTest, UiDocumentHoldsOnlyTheCommonChildren) {
    ASSERT_TRUE(notification.parseNotification(document(fonts(1, L"activated", L"On"))));
    std::wstring xml;
    ASSERT_TRUE(notification.getNotificationXML(L"n-1", xml));
    // The link markup of the message is escaped here because it travels as the text of the msgHTML
    // element. The search covers neighbouring elements in one string, so their order is checked as
    // well.
    EXPECT_NE(xml.find(L"<screen>0</screen><msgHTML>The font &lt;a id=\"0\"&gt;On 1&lt;/a&gt; "
                       L"was activated</msgHTML><timeString>2 mins ago</timeString>"),
              std::wstring::npos)
        << xml;
    EXPECT_EQ(xml.find(L"serviceIcon"), std::wstring::npos);
}

// The toast click does not consult opensFontsPanel: a deactivated group opens the panel here
// although that flag is false for it.
TEST_F(FontsNotificationLiveTypeTest, ToastClickOpensTheFontsPanelWhateverItHolds) {
    for (const auto& entries : {fonts(1, L"activated", L"On"), fonts(2, L"deactivated", L"Off"),
                                fonts(1, L"conflict", L"Clash")}) {
        FontsNotificationLiveType fresh{host};
        ASSERT_TRUE(fresh.parseNotification(document(entries)));
        // Clearing after the parse leaves only what the click itself causes. The comparison below
        // is of whole vectors, so an extra call or a swapped order fails.
        host.clearRecords();
        EXPECT_TRUE(fresh.takeActionOnOSTrayItem(L"<data/>"));
        EXPECT_EQ(host.hostCalls(),
                  (std::vector<std::wstring>{L"markAnalyticsSentByAction", L"openPanelTab"}));
        EXPECT_EQ(host.openedTabs(),
                  std::vector<std::wstring>{L"<data><TabId>Ferrin_UI</TabId></data>"});
    }
}

// A click on the timeline entry depends on the group, unlike one on the toast. With an activated
// font it opens the panel tab and sends one read event, whose parameters are compared in order.
// With only a deactivated font it still returns true but sends nothing, so the return value does
// not tell whether the panel was opened.
TEST_F(FontsNotificationLiveTypeTest, TimelineClickOpensThePanelOnlyWhenTheEntryLinksIt) {
    ASSERT_TRUE(notification.parseNotification(document(fonts(1, L"activated", L"On"))));
    host.clearRecords();
    EXPECT_TRUE(notification.takeActionOnTimelineItem(L"<data/>"));
    EXPECT_EQ(host.openedTabs(),
              std::vector<std::wstring>{L"<data><TabId>Ferrin_UI</TabId></data>"});
    const auto events = host.analyticsEvents();
    // Guards the index access that follows, and also fixes the number of events for one click at
    // one.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventCode, L"TQDX_HOME_FEED_READ");
    EXPECT_EQ(events[0].params, (std::vector<std::pair<std::wstring, std::wstring>>{
                                    {L"TQDX_NotificationType", L"TimeLineEntry"},
                                    {L"TQDX_newsFeed_type", L"FontLiveTypeUpdates"}}));

    FontsNotificationLiveType deactivated{host};
    ASSERT_TRUE(deactivated.parseNotification(document(fonts(1, L"deactivated", L"Off"))));
    // Both objects share the host, so the tab and event from the first click have to be cleared
    // before nothingSent can hold.
    host.clearRecords();
    EXPECT_TRUE(deactivated.takeActionOnTimelineItem(L"<data/>"));
    EXPECT_TRUE(host.nothingSent());
}

}  // namespace
}  // namespace velmora
