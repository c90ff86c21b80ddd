#include "notifications/kinds/apps_notification_installed.h"

#include <gtest/gtest.h>

#include "tests/notifications/kinds/application_payload.h"
#include "tests/notifications/model/test_notification.h"

namespace velmora {
namespace {

using test_support::NotificationFields;
using test_support::ProductPayload;

class AppsNotificationInstalledTest : public test_support::NotificationFixture {
  protected:
    std::wstring document(const ProductPayload& product) {
        NotificationFields fields;
        fields.subType = L"APP_INSTALL_NOTIFICATIONS";
        fields.state = L"NEW";
        fields.timestamp = std::to_wstring(kNow - 120000);
        fields.payload = product.toXml();
        return test_support::notificationDocument(fields);
    }
    AppsNotificationInstalled notification{host};
};

TEST_F(AppsNotificationInstalledTest, TrayTextFollowsWillLaunchExactly) {
    struct Case {
        std::optional<std::wstring> willLaunch;
        std::wstring message;
    };
    const Case cases[] = {
        {L"true", L"Tolvane Cobbet was successfully installed. The app will now launch."},
        {L"True", L"Tolvane Cobbet has been installed"},
        {std::nullopt, L"Tolvane Cobbet has been installed"},
        {L"true ", L"Tolvane Cobbet has been installed"},
        {L"tru", L"Tolvane Cobbet has been installed"},
        {L"", L"Tolvane Cobbet has been installed"},
        {L"tr\u00fce", L"Tolvane Cobbet has been installed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.willLaunch.value_or(L"(absent)"));
        ProductPayload product;
        if (c.willLaunch) {
            product.extra = {{L"willLaunch", *c.willLaunch}};
        }
        AppsNotificationInstalled fresh{host};
        ASSERT_TRUE(fresh.parseNotification(document(product)));
        EXPECT_EQ(fresh.getTrayMessage(), c.message);
        EXPECT_EQ(fresh.getTrayTitle(), L"Quendel");
    }
}

// A later delivery without the element keeps what the earlier one said.
TEST_F(AppsNotificationInstalledTest, DeliveryWithoutWillLaunchKeepsTheEarlierOne) {
    ProductPayload launching;
    launching.extra = {{L"willLaunch", L"true"}};
    ASSERT_TRUE(notification.parseNotification(document(launching)));
    ASSERT_TRUE(notification.parseNotification(document(ProductPayload{})));
    EXPECT_EQ(notification.getTrayMessage(),
              L"Tolvane Cobbet was successfully installed. The app will now launch.");

    ProductPayload notLaunching;
    notLaunching.extra = {{L"willLaunch", L"false"}};
    ASSERT_TRUE(notification.parseNotification(document(notLaunching)));
    EXPECT_EQ(notification.getTrayMessage(), L"Tolvane Cobbet has been installed");
}

TEST_F(AppsNotificationInstalledTest, TimelineTextLinksTheTutorialsWhenThereAreAny) {
    ProductPayload product;
    product.extra = {{L"ProdTutorialURL", L"https://learn.tolvane.com/cobbet"}};
    ASSERT_TRUE(notification.parseNotification(document(product)));
    EXPECT_EQ(notification.getMsgHTML(),
              L"You installed <span class=\"prodName\">Tolvane Cobbet</span>   |   "
              L"<a id=\"1\">View tutorials</a>");

    AppsNotificationInstalled plain{host};
    ASSERT_TRUE(plain.parseNotification(document(ProductPayload{})));
    EXPECT_EQ(plain.getMsgHTML(),
              L"You installed <strong><span class=\"prodName\">Tolvane Cobbet</span></strong>");
}

// The product markup takes the first placeholder of any wording, beside text UTF-8 carries or not.
TEST_F(AppsNotificationInstalledTest, TimelineTextFillsTheFirstPlaceholderOfAnyWording) {
    const std::wstring halfPair(1, static_cast<wchar_t>(0xD800));
    const std::wstring markup =
        L"<strong><span class=\"prodName\">Caf\u00e9 &amp; \U0001F600"
        L"</span></strong>";
    const struct {
        std::wstring wording;
        std::wstring tutorialWording;
        bool tutorial;
        std::wstring message;
    } cases[] = {
        {L"You installed {0}", L"", false, L"You installed " + markup},
        {L"{0} is yours", L"", false, markup + L" is yours"},
        {L"{0} and {0}", L"", false, markup + L" and {0}"},
        {L"No product named", L"", false, L"No product named"},
        {L"Almost {0 there", L"", false, L"Almost {0 there"},
        {L"Vous avez install\u00e9 {0}.", L"", false, L"Vous avez install\u00e9 " + markup + L"."},
        {L"Half " + halfPair + L" {0}", L"", false, L"Half " + halfPair + L" " + markup},
        {L"{0}!", L"Tutoriels \u2192", true,
         L"<span class=\"prodName\">Caf\u00e9 &amp; \U0001F600</span>!   |   "
         L"<a id=\"1\">Tutoriels \u2192</a>"},
        {L"No product", L"Half " + halfPair, true,
         L"No product   |   <a id=\"1\">Half " + halfPair + L"</a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.wording));
        host.setText(VelmoraText::ProductInstalled, c.wording);
        host.setText(VelmoraText::ProductInstalledTutorial, c.tutorialWording);
        ProductPayload product;
        product.productName = L"Caf\u00e9 & \U0001F600";
        if (c.tutorial) {
            product.extra = {{L"ProdTutorialURL", L"https://learn.tolvane.com/cobbet"}};
        }
        AppsNotificationInstalled fresh{host};
        ASSERT_TRUE(fresh.parseNotification(document(product)));
        EXPECT_EQ(fresh.getMsgHTML(), c.message);
    }
}

TEST_F(AppsNotificationInstalledTest, UiDocumentCarriesTheServiceIconAfterScreen) {
    ASSERT_TRUE(notification.parseNotification(document(ProductPayload{})));
    std::wstring xml;
    ASSERT_TRUE(notification.getNotificationXML(L"n-1", xml));
    EXPECT_NE(xml.find(L"<screen>0</screen><serviceIcon>/icons/cobbet.png</serviceIcon><msgHTML>"),
              std::wstring::npos)
        << xml;
    EXPECT_EQ(xml.find(L"<payload>"), std::wstring::npos);
    EXPECT_NE(xml.find(L"<timeString>2 mins ago</timeString>"), std::wstring::npos);
}

TEST_F(AppsNotificationInstalledTest, ProductFieldsAreEscapedForHtmlButNotForTheTray) {
    ProductPayload product;
    product.productName = L"A<B & Co";
    product.icon = std::pair<std::wstring, std::wstring>{L"i<d", L"/icons/a&b.png"};
    ASSERT_TRUE(notification.parseNotification(document(product)));
    EXPECT_EQ(notification.getProductName(), L"A&lt;B &amp; Co");
    EXPECT_EQ(notification.getRawName(), L"A<B & Co");
    EXPECT_EQ(notification.getIconId(), L"i&lt;d");
    EXPECT_EQ(notification.getIconPath(), L"/icons/a&b.png");
    EXPECT_EQ(notification.getTrayMessage(), L"A<B & Co has been installed");
}

TEST_F(AppsNotificationInstalledTest, LongProductNamesAreCutForTheTray) {
    ProductPayload product;
    product.productName = L"Tolvane Cobbet Professional Creative Edition Deluxe 2027";
    ASSERT_TRUE(notification.parseNotification(document(product)));
    EXPECT_EQ(notification.getTrayMessage(), L"Tolvane Cobbet Professional... has been installed");
}

// The name takes the first placeholder of any wording, cut at 36 characters and not before, of
// whatever script; a wording without the placeholder stays as it is.
TEST_F(AppsNotificationInstalledTest, TrayTextFillsTheFirstPlaceholderWithTheCutName) {
    const std::wstring exact(36, L'x');
    const std::wstring accented = L"Caf\u00e9 \U0001F600 Cobbet";
    const std::wstring longAccented =
        std::wstring(30, L'\u00e9') + L" \u00e9\u00e9\u00e9\u00e9\u00e9\u00e9";
    const struct {
        std::wstring wording;
        std::wstring name;
        std::wstring message;
    } cases[] = {
        {L"{0} has been installed", exact, exact + L" has been installed"},
        {L"{0} has been installed", exact + L"y", exact + L"..." + L" has been installed"},
        {L"{0} has been installed", L"", L" has been installed"},
        {L"{0} has been installed", accented, accented + L" has been installed"},
        {L"{0} has been installed", longAccented,
         std::wstring(30, L'\u00e9') + L"... has been installed"},
        {L"Installed: {0}", L"Cobbet", L"Installed: Cobbet"},
        {L"{0}", L"Cobbet", L"Cobbet"},
        {L"{0} and {0}", L"Cobbet", L"Cobbet and {0}"},
        {L"Installed", L"Cobbet", L"Installed"},
        {L"Install\u00e9 {0} !", L"Cobbet", L"Install\u00e9 Cobbet !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.wording + L" / " + c.name));
        host.setText(TrayText::ProductInstalled, c.wording);
        ProductPayload product;
        product.productName = c.name;
        AppsNotificationInstalled fresh{host};
        ASSERT_TRUE(fresh.parseNotification(document(product)));
        EXPECT_EQ(fresh.getTrayMessage(), c.message);
    }
}

TEST_F(AppsNotificationInstalledTest, MissingProductNameFailsAndEmptyOneIsAccepted) {
    ProductPayload missing;
    missing.productName.reset();
    EXPECT_FALSE(notification.parseNotification(document(missing)));
    ProductPayload empty;
    empty.productName = L"";
    empty.icon.reset();
    AppsNotificationInstalled accepted{host};
    EXPECT_TRUE(accepted.parseNotification(document(empty)));
    EXPECT_EQ(accepted.getIconId(), L"");
    EXPECT_EQ(accepted.getIconPath(), L"");
}

TEST_F(AppsNotificationInstalledTest, ReparseWithoutVersionKeepsItEscapedOnce) {
    ProductPayload first;
    first.version = L"1 & 2";
    ASSERT_TRUE(notification.parseNotification(document(first)));
    ProductPayload second;
    second.version.reset();
    ASSERT_TRUE(notification.parseNotification(document(second)));
    EXPECT_EQ(notification.getVersion(), L"1 &amp; 2");
}

// The version and icon path are held as the payload holds them; they read back as the wide
// read of the payload gives them, the version escaped, whatever their script.
TEST_F(AppsNotificationInstalledTest, VersionAndIconPathReadBackAsThePayloadHoldsThem) {
    const struct {
        std::wstring version;
        std::wstring iconPath;
        std::wstring shownVersion;
    } cases[] = {
        {L"27.0", L"/icons/c.png", L"27.0"},
        {L"", L"", L""},
        {L"caf\u00e9 <1> & \U0001F600", L"/ic\u00f4nes/\u540D & <x>.png",
         L"caf\u00e9 &lt;1&gt; &amp; \U0001F600"},
        {L"'2' \"3\"", L"/icons/'q'.png", L"&apos;2&apos; &quot;3&quot;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.version + L" / " + c.iconPath));
        ProductPayload product;
        product.version = c.version;
        product.icon = std::pair<std::wstring, std::wstring>{L"i", c.iconPath};
        AppsNotificationInstalled fresh{host};
        ASSERT_TRUE(fresh.parseNotification(document(product)));
        EXPECT_EQ(fresh.getVersion(), c.shownVersion);
        EXPECT_EQ(fresh.getIconPath(), c.iconPath);
        std::wstring xml;
        ASSERT_TRUE(fresh.getNotificationXML(L"n-1", xml));
        kelvo::XMLParser shown;
        ASSERT_TRUE(shown.initWithXMLString(xml));
        std::wstring serviceIcon;
        ASSERT_TRUE(shown.stringValueForXQuery(L"//serviceIcon", serviceIcon));
        EXPECT_EQ(serviceIcon, c.iconPath);
    }
}

TEST_F(AppsNotificationInstalledTest, TrayClickOpensTheApplicationsTabWithoutAQuickStartEvent) {
    ASSERT_TRUE(notification.parseNotification(document(ProductPayload{})));
    host.clearRecords();
    EXPECT_TRUE(notification.takeActionOnOSTrayItem(L"<data/>"));
    EXPECT_EQ(host.openedTabs(),
              std::vector<std::wstring>{L"<data><TabId>Durnell_UI</TabId></data>"});
    EXPECT_TRUE(host.analyticsEvents().empty());
    // The action's mark comes first, so the tab switch reports no event of its own.
    EXPECT_EQ(host.hostCalls(),
              (std::vector<std::wstring>{L"markAnalyticsSentByAction", L"openPanelTab"}));
}

TEST_F(AppsNotificationInstalledTest, TutorialActionOpensTheJumpAddressAndReportsIt) {
    ProductPayload product;
    product.extra = {{L"ProdTutorialURL", L"https://learn.tolvane.com/cobbet"}};
    ASSERT_TRUE(notification.parseNotification(document(product)));
    host.clearRecords();
    host.setProxyCredentials({.user = L"u", .password = L"p"});
    EXPECT_TRUE(notification.takeActionOnTimelineItem(
        L"<data><actionMessage><itemIndex>1</itemIndex></actionMessage></data>"));
    const auto jumps = host.jumpUrlRequests();
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_NE(jumps[0].toXml().find(L"<clientId>QuendelWeb1</clientId><redirectURI>"
                                    L"https://learn.tolvane.com/cobbet</redirectURI>"),
              std::wstring::npos);
    EXPECT_EQ(jumps[0].proxyUserName, L"u");
    EXPECT_EQ(host.analyticsEvents().size(), 1u);

    host.clearRecords();
    EXPECT_TRUE(notification.takeActionOnTimelineItem(
        L"<data><actionMessage><itemIndex>0</itemIndex></actionMessage></data>"));
    EXPECT_TRUE(host.nothingSent());
    EXPECT_FALSE(notification.takeActionOnTimelineItem(L"<data/>"));
}

}  // namespace
}  // namespace velmora
