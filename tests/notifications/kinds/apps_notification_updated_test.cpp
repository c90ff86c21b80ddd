/*
 * Checks the notification about an installed update: its HTML and tray texts, the XML made for the
 * timeline, and what a click on either item asks of the host. Each document is built from a
 * product payload whose extra children carry the version and the two flags, isSelfUpdate and
 * isAutoUpdate, which choose the wording and the tab to open. Parsing comes first, and the host's
 * records are cleared after it where only the effects of a click are to be counted. A parse can
 * keep values from the one before, so the table tests use a new notification for each case.
 */
#include "notifications/kinds/apps_notification_updated.h"

#include <gtest/gtest.h>

#include "tests/notifications/kinds/application_payload.h"
#include "tests/notifications/model/test_notification.h"

namespace velmora {
namespace {

using test_support::NotificationFields;
using test_support::ProductPayload;

// 50 characters, a blank after the 26th and after the 34th.
constexpr const wchar_t* kLongName = L"Tolvane Cobbet Illustrator Studio Pro Edition 2027";

class AppsNotificationUpdatedTest : public test_support::NotificationFixture {
  protected:
    std::wstring document(const ProductPayload& product) const {
        NotificationFields fields;
        fields.subType = L"UPDATE_INSTALL_NOTIFICATIONS";
        fields.state = L"NEW";
        // 120000 milliseconds before the fixture's present time, which the timeline XML has to
        // show as "2 mins ago".
        fields.timestamp = std::to_wstring(kNow - 120000);
        fields.payload = product.toXml();
        return test_support::notificationDocument(fields);
    }
    AppsNotificationUpdated notification{host};
};

TEST_F(AppsNotificationUpdatedTest, TextVariants) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::wstring, std::wstring>> extra;
        bool withInfoPage;
        std::wstring msgHTML;
        std::wstring tray;
        std::wstring title;
    };
    // The auto-update flag is looked at before the self-update flag, and both before the version.
    // With either flag set the tray text leaves the version out and gets a title. The information
    // page matters to the HTML text only: it decides between a link and strong, and for a
    // self-update it adds the separate "What's New?" link.
    const Case cases[] = {
        {"version, info page",
         {{L"updateVersion", L"27.1"}},
         true,
         L"You updated <a id=\"0\">Tolvane Cobbet</a> to version 27.1",
         L"Tolvane Cobbet 27.1 has been updated",
         L""},
        {"no version, no info page",
         {},
         false,
         L"You updated <strong>Tolvane Cobbet</strong>",
         L"Tolvane Cobbet has been updated",
         L""},
        {"self-update with info page, version ignored",
         {{L"isSelfUpdate", L"true"}, {L"updateVersion", L"27.1"}},
         true,
         L"You updated Tolvane Cobbet   |   <a id=\"0\">What's New?</a>",
         L"Tolvane Cobbet has been updated to the latest version.",
         L"Quendel"},
        {"self-update without info page",
         {{L"isSelfUpdate", L"true"}},
         false,
         L"You updated <strong>Tolvane Cobbet</strong>",
         L"Tolvane Cobbet has been updated to the latest version.",
         L"Quendel"},
        {"auto-update wins over self-update",
         {{L"isSelfUpdate", L"true"}, {L"isAutoUpdate", L"true"}},
         false,
         L"You updated <strong>Tolvane Cobbet</strong>",
         L"Tolvane Cobbet has been updated to the latest version and will always be kept "
         L"up-to-date.",
         L"Quendel"},
        {"flags only exactly true",
         {{L"isSelfUpdate", L"TRUE"}, {L"isAutoUpdate", L"1"}},
         false,
         L"You updated <strong>Tolvane Cobbet</strong>",
         L"Tolvane Cobbet has been updated",
         L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProductPayload product;
        product.extra = c.extra;
        if (!c.withInfoPage) {
            product.ProdInfoURL.reset();
        }
        // A version outlives the next parse, so a shared notification would carry 27.1 from the
        // first case into the second, which expects none.
        AppsNotificationUpdated updated{host};
        ASSERT_TRUE(updated.parseNotification(document(product)));
        EXPECT_EQ(updated.getMsgHTML(), c.msgHTML);
        EXPECT_EQ(updated.getTrayMessage(), c.tray);
        EXPECT_EQ(updated.getTrayTitle(), c.title);
    }
}

TEST_F(AppsNotificationUpdatedTest, TrayNameIsCutAtThirtyWithAVersionAndThirtySixOtherwise) {
    struct Case {
        std::vector<std::pair<std::wstring, std::wstring>> extra;
        std::wstring tray;
    };
    // With a version the limit is 30: the third word ends at character 26 and the fourth would end
    // at 33, so 26 characters stay. Without one the limit is 36: the fourth word fits, the fifth
    // would end at 37, so 33 stay. An automatic update does not show its version and therefore
    // gets the longer limit, even when a version was sent.
    const Case cases[] = {
        {{{L"updateVersion", L"2"}}, L"Tolvane Cobbet Illustrator... 2 has been updated"},
        {{}, L"Tolvane Cobbet Illustrator Studio... has been updated"},
        {{{L"isAutoUpdate", L"true"}, {L"updateVersion", L"2"}},
         L"Tolvane Cobbet Illustrator Studio... has been updated to the latest version and will "
         L"always be kept up-to-date."},
    };
    for (const Case& c : cases) {
        ProductPayload product;
        product.productName = kLongName;
        product.extra = c.extra;
        AppsNotificationUpdated updated{host};
        ASSERT_TRUE(updated.parseNotification(document(product)));
        EXPECT_EQ(updated.getTrayMessage(), c.tray);
    }
}

TEST_F(AppsNotificationUpdatedTest, FlagsAreSetOnEveryParseAndTheVersionKept) {
    ProductPayload product;
    product.extra = {{L"isAutoUpdate", L"true"}, {L"updateVersion", L"1<2"}};
    ASSERT_TRUE(notification.parseNotification(document(product)));
    EXPECT_TRUE(notification.isAutoUpdate());
    // Only isAutoUpdate was sent, yet the XML says isSelfUpdate is true: for the timeline an
    // automatic update counts as a self-update too.
    EXPECT_NE(notification.getNotificationXml().find(
                  L"<timeString>2 mins ago</timeString><payload><isSelfUpdate>true</isSelfUpdate>"
                  L"</payload>"),
              std::wstring::npos)
        << notification.getNotificationXml();
    EXPECT_NE(notification.getNotificationXml().find(
                  L"<screen>0</screen><serviceIcon>/icons/cobbet.png</serviceIcon>"),
              std::wstring::npos);

    // The flag goes with its element; the version stays, escaped once.
    product.extra.clear();
    // Drops the records of the first parse, so the warning looked for below can only come from the
    // second one.
    host.clearRecords();
    ASSERT_TRUE(notification.parseNotification(document(product)));
    EXPECT_FALSE(notification.isAutoUpdate());
    // Escaping the kept value again on the second parse would give "1&amp;lt;2".
    EXPECT_EQ(notification.getUpdateVersion(), L"1&lt;2");
    EXPECT_NE(
        notification.getNotificationXml().find(L"<payload><isSelfUpdate>false</isSelfUpdate>"),
        std::wstring::npos);
    const auto warnings = test_support::logTexts(host, 40);
    EXPECT_NE(std::find_if(warnings.begin(), warnings.end(),
                           [](const std::wstring& line) {
                               return line.starts_with(
                                   L"No App Update version found in notification.. <notification>");
                           }),
              warnings.end());
}

TEST_F(AppsNotificationUpdatedTest, TrayClickOpensTheTabOfWhoUpdated) {
    struct Case {
        std::vector<std::pair<std::wstring, std::wstring>> extra;
        std::wstring tab;
        int marks;
    };
    // An update with neither flag opens another tab than a self-update or an automatic one, and it
    // alone marks the analytics as sent by the action.
    const Case cases[] = {
        {{}, L"<data><TabId>Durnell_UI</TabId></data>", 1},
        {{{L"isSelfUpdate", L"true"}}, L"<data><TabId>Velmora_UI</TabId></data>", 0},
        {{{L"isAutoUpdate", L"true"}}, L"<data><TabId>Velmora_UI</TabId></data>", 0},
    };
    for (const Case& c : cases) {
        ProductPayload product;
        product.extra = c.extra;
        AppsNotificationUpdated updated{host};
        ASSERT_TRUE(updated.parseNotification(document(product)));
        host.clearRecords();
        // The click gets empty data, so the tab can only come from the flags parsed before.
        EXPECT_TRUE(updated.takeActionOnOSTrayItem(L""));
        EXPECT_EQ(host.openedTabs(), std::vector<std::wstring>{c.tab});
        EXPECT_EQ(host.analyticsSentByActionMarks(), c.marks);
    }
}

TEST_F(AppsNotificationUpdatedTest, TimelineClickOpensTheInformationPageAndReportsTheRead) {
    ASSERT_TRUE(notification.parseNotification(document(ProductPayload{})));
    host.clearRecords();
    // The argument is no XML and the click still succeeds: address and event come from the parsed
    // notification.
    EXPECT_TRUE(notification.takeActionOnTimelineItem(L"not read"));
    const auto jumps = host.jumpUrlRequests();
    // An ASSERT, because the next lines index the first element.
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(jumps[0].redirectURI, L"https://www.tolvane.com/cobbet");
    EXPECT_EQ(jumps[0].responseType, L"token");
    const auto events = host.analyticsEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventCode, L"TQDX_HOME_FEED_READ");
    EXPECT_EQ(events[0].params, (std::vector<std::pair<std::wstring, std::wstring>>{
                                    {L"TQDX_NotificationType", L"TimeLineEntry"},
                                    {L"TQDX_newsFeed_type", L"ProductUpdatedNotification"}}));

    ProductPayload noPage;
    noPage.ProdInfoURL.reset();
    // A new notification, so that no page address from the first parse can play a part.
    AppsNotificationUpdated plain{host};
    ASSERT_TRUE(plain.parseNotification(document(noPage)));
    host.clearRecords();
    EXPECT_TRUE(plain.takeActionOnTimelineItem(L""));
    EXPECT_TRUE(host.jumpUrlRequests().empty());
    // Without a page no address is opened, but the read is still reported and the click still
    // counts as handled.
    EXPECT_EQ(host.analyticsEvents().size(), 1u);
}

}  // namespace
}  // namespace velmora
