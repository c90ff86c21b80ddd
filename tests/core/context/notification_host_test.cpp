// The global context as the notifications' host, end to end: what a call of the notifications
// becomes at the project's host (the messages, their targets, versions and flags, the analytics
// documents with the OS facts, the preference keys), with the notifications layer's own tests
// driving a fake host instead.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/context/global_context.h"
#include "notifications/kinds/apps_notification_installed.h"
#include "notifications/kinds/apps_notification_new_app_available.h"
#include "notifications/kinds/apps_notification_updates_available.h"
#include "notifications/model/pallix_notification_base.h"
#include "tests/core/context/context_notification_fixture.h"
#include "tests/core/context/global_context_fixture.h"
#include "tests/notifications/kinds/application_payload.h"
#include "tests/notifications/model/test_notification.h"
#include "tests/notifications/stores/store_test_kind.h"
#include "tests/support/sent_events.h"
#include "tests/support/tray_setting_cases.h"

namespace velmora {
namespace {

using test_support::storeKindDocument;
using test_support::StoreKindFields;
using test_support::StoreTestKinds;
using test_support::trayAction;
using test_support::updatePayload;

constexpr const wchar_t* kUpdates = L"UPDATES_AVAILABLE_NOTIFICATIONS";

// The context's own manager, making test kinds for every store.
class NotificationHostTest : public test_support::GlobalContextFixture {
  protected:
    void SetUp() override {
        GlobalContextFixture::SetUp();
        manager().setNotificationFactory(kinds.factory());
    }
    void TearDown() override {
        GlobalContextFixture::TearDown();
        manager().setNotificationFactory({});
    }

    NotificationsManager& manager() { return context->notificationsManager; }

    bool parse(const StoreKindFields& fields) {
        std::wstring document = storeKindDocument(fields);
        return manager().parseNotification(document, 2);
    }

    StoreTestKinds kinds;
};

TEST_F(NotificationHostTest, TrayClickIsBroadcastToThePanelsWithTheFlag) {
    ASSERT_TRUE(parse({.id = L"n1", .origin = L"SERVER", .payload = L"<p a=\"1\">x &amp; y</p>"}));
    host.clearRecords();
    EXPECT_TRUE(manager().takeActionOnOSTrayItem(trayAction(L"n1")));
    const auto broadcasts = host.sentMessagesNamed(L"BroadCastMessageToAllPanels");
    ASSERT_EQ(broadcasts.size(), 1u);
    EXPECT_EQ(broadcasts[0].targetId, L"Z3Container_BL");
    EXPECT_EQ(broadcasts[0].targetVersion, L"1.0");
    EXPECT_EQ(broadcasts[0].flags[0], 1);
    kelvo::XMLParser broadcast;
    std::wstring message;
    std::wstring data;
    ASSERT_TRUE(broadcast.initWithXMLString(broadcasts[0].payload));
    EXPECT_TRUE(broadcast.stringValueForXQuery(L"/xmlData/message", message));
    EXPECT_TRUE(broadcast.stringValueForXQuery(L"/xmlData/payload", data));
    EXPECT_EQ(message, L"tqdx.onOSTrayClicked");
    EXPECT_EQ(data,
              L"<NotificationData><notificationID>n1</notificationID>"
              L"<type>APPS_NOTIFICATIONS</type><subType>APP_INSTALL_NOTIFICATIONS</subType>"
              L"<origin>SERVER</origin><payload>&lt;p a=\"1\"&gt;x &amp;amp; y&lt;/p&gt;"
              L"</payload></NotificationData>");
}

TEST_F(NotificationHostTest, TrayClickEventCarriesTheOsFactsAfterTheStoresParams) {
    ASSERT_TRUE(parse({.id = L"n1"}));
    ASSERT_TRUE(parse({.id = L"engine",
                       .subType = kUpdates,
                       .state = L"EXPIRED",
                       .payload = updatePayload(L"ctx")}));
    const struct {
        const wchar_t* id;
        std::vector<std::pair<std::wstring, std::wstring>> params;
    } cases[] = {
        {L"n1",
         {{L"Product_ID", L"Home"},
          {L"TQDX_NotificationType", L"TimeLineEntry"},
          {L"TQDX_newsFeed_type", L"ProductInstallNotification"}}},
        {L"ctx",
         {{L"Product_ID", L"UC"},
          {L"TQDX_NotificationType", L"RequestForAction"},
          {L"TQDX_newsFeed_type", L"AppsUpdatesAvailable"},
          {L"TQDX_CollabType", L"App_Updates"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id);
        host.clearRecords();
        static_cast<void>(manager().takeActionOnOSTrayItem(trayAction(c.id)));
        const auto events = test_support::sentEvents(host);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].eventCode, L"TQDX_ALL_PANELS_OS_NOTIFICATION");
        auto expected = c.params;
        expected.emplace_back(L"OS", context->analytics.osName);
        EXPECT_EQ(test_support::leadingParams(events[0], expected.size()), expected);
    }
}

TEST_F(NotificationHostTest, TraySettingsAskTheUsersPreferenceOfTheKindsArea) {
    for (const test_support::TraySettingCase& c : test_support::kTraySettingCases) {
        SCOPED_TRACE(testing::Message() << c.subType << " " << c.setting);
        host.clearRecords();
        host.respond(L"Z3Prefs_CoreExt", L"GetValue", c.setting);
        EXPECT_EQ(manager().isTrayNotificationEnabledForKind(c.type, c.subType), c.enabled);
        const auto asked = host.sentMessagesNamed(L"GetValue");
        if (c.key == nullptr) {
            EXPECT_TRUE(asked.empty());
        } else {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_NE(asked[0].payload.find(std::wstring(L"<key>") + c.key + L"</key>"),
                      std::wstring::npos);
        }
    }
}

TEST_F(NotificationHostTest, StopAndResetDeletesEveryNotification) {
    ASSERT_TRUE(parse({.id = L"n1"}));
    ASSERT_TRUE(parse({.id = L"engine", .subType = kUpdates, .payload = updatePayload(L"ctx")}));
    EXPECT_TRUE(context->stopAndReset());
    EXPECT_EQ(kinds.destroyed, 2);
    for (const wchar_t* id : {L"n1", L"ctx"}) {
        SCOPED_TRACE(testing::Message() << id);
        std::wstring xml;
        std::int32_t category = 42;
        EXPECT_FALSE(manager().getNotificationXML(id, xml, category));
        EXPECT_EQ(category, -1);
    }
}

TEST_F(NotificationHostTest, PallixJumpAddressGoesToTheContainerWhoseRefusalIsTheResult) {
    struct Case {
        const wchar_t* reply;
        bool result;
    };
    const Case cases[] = {{L"0", true}, {L"66", false}, {L"68", false}, {L"190", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        host.clearRecords();
        host.respond(L"Z3Container_BL", L"OpenUDXJumpURL", c.reply);
        EXPECT_EQ(PallixNotificationBase::launchPallixJumpUrl(context->notificationHost,
                                                              L"http://pallix.example/"),
                  c.result);
        const auto sent = host.sentMessagesNamed(L"OpenUDXJumpURL");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].targetId, L"Z3Container_BL");
        EXPECT_NE(sent[0].payload.find(L"<redirectURI>https://pallix.example/</redirectURI>"),
                  std::wstring::npos);
    }
}

TEST_F(NotificationHostTest, PendingRequestsHeaderComesFromTheUpdateStore) {
    std::wstring text = L"stale";
    std::uint32_t count = 9;
    EXPECT_FALSE(context->notificationHost.getPendingRequestsHeader(text, count));
    EXPECT_EQ(text, L"");
    EXPECT_EQ(count, 0u);
    kinds.prepare = [](test_support::StoreTestKind& kind) {
        kind.pendingKnown = true;
        kind.pendingKind = 1;
        kind.pending = true;
    };
    ASSERT_TRUE(parse({.id = L"e1", .subType = kUpdates, .payload = updatePayload(L"a")}));
    ASSERT_TRUE(parse({.id = L"e2", .subType = kUpdates, .payload = updatePayload(L"b")}));
    // The header's wording is the store's (tested there), from texts this fixture does not load.
    EXPECT_TRUE(context->notificationHost.getPendingRequestsHeader(text, count));
    EXPECT_EQ(count, 2u);
}

// An installed application's notification of the applications tab, on the context's texts.
class InstalledKindHostTest : public test_support::ContextNotificationFixture {
  protected:
    std::wstring document(const test_support::ProductPayload& product) {
        test_support::NotificationFields fields;
        fields.subType = L"APP_INSTALL_NOTIFICATIONS";
        fields.state = L"NEW";
        fields.timestamp = std::to_wstring(kNow - 120000);
        fields.payload = product.toXml();
        return test_support::notificationDocument(fields);
    }
};

TEST_F(InstalledKindHostTest, TrayClickSwitchesTheTabWithoutAQuickStartEvent) {
    AppsNotificationInstalled notification{context->notificationHost};
    ASSERT_TRUE(notification.parseNotification(document({})));
    host.clearRecords();
    EXPECT_TRUE(notification.takeActionOnOSTrayItem(L"<data/>"));
    const auto switches = host.sentMessagesNamed(L"switchTabAndLaunchMardelIfNotRunning");
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].payload, L"<data><TabId>Durnell_UI</TabId></data>");
    EXPECT_TRUE(host.sentMessagesNamed(L"tqdx.analytics.ets.sendEvent").empty());
    EXPECT_FALSE(context->analytics.analyticsSentByAction);
}

TEST_F(InstalledKindHostTest, TutorialActionOpensTheJumpAddressWithTheContainersProxy) {
    test_support::ProductPayload product;
    product.extra = {{L"ProdTutorialURL", L"https://learn.tolvane.com/cobbet"}};
    AppsNotificationInstalled notification{context->notificationHost};
    ASSERT_TRUE(notification.parseNotification(document(product)));
    host.clearRecords();
    host.respond(L"Z3Container_BL", L"GetProxyCredentials",
                 L"<proxy-preferences><proxy-user>u</proxy-user><proxy-password>p</proxy-password>"
                 L"</proxy-preferences>");
    EXPECT_TRUE(notification.takeActionOnTimelineItem(
        L"<data><actionMessage><itemIndex>1</itemIndex></actionMessage></data>"));
    const auto jumps = host.sentMessagesNamed(L"OpenUDXJumpURL");
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_NE(jumps[0].payload.find(L"<clientId>QuendelWeb1</clientId><redirectURI>"
                                    L"https://learn.tolvane.com/cobbet</redirectURI>"),
              std::wstring::npos);
    EXPECT_NE(jumps[0].payload.find(L"<proxyUserName>u</proxyUserName>"), std::wstring::npos);
    EXPECT_EQ(host.sentMessagesNamed(L"tqdx.analytics.ets.sendEvent").size(), 1u);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The update kinds on the context's services.
class UpdateKindHostTest : public test_support::ContextNotificationFixture {
  protected:
    static std::wstring document(const wchar_t* subType) {
        test_support::ProductPayload product;
        product.updateContext = L"CBT";
        test_support::NotificationFields fields;
        fields.notificationId = L"CBT";
        fields.subType = subType;
        fields.state = L"NEW";
        fields.timestamp = std::to_wstring(kNow);
        fields.payload = product.toXml();
        return test_support::notificationDocument(fields);
    }
};

TEST_F(UpdateKindHostTest, IgnoredUpdateLowersTheContextsCountsWithoutALowerBound) {
    using Kind = NotificationHost::TrayCount;
    ASSERT_TRUE(context->updateGettingStartedState(L"IgnoredUpdates", L",CBT"));
    struct Case {
        const wchar_t* subType;
        std::int32_t updates;
        std::int32_t newApps;
        TrayGrouping::Counts after;
    };
    const Case cases[] = {
        {L"UPDATES_AVAILABLE_NOTIFICATIONS", 2, 1, {2, 1, 1}},
        {L"NEWAPP_AVAILABLE_NOTIFICATIONS", 2, 1, {2, 2, 0}},
        {L"UPDATES_AVAILABLE_NOTIFICATIONS", 0, 0, {-1, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subType);
        context->trayGrouping.recordRequestedCount(Kind::Updates, c.updates);
        context->trayGrouping.recordRequestedCount(Kind::NewApps, c.newApps);
        std::unique_ptr<NotificationBase> request;
        if (std::wstring(c.subType) == L"UPDATES_AVAILABLE_NOTIFICATIONS") {
            request = std::make_unique<AppsNotificationUpdatesAvailable>(context->notificationHost);
        } else {
            request = std::make_unique<AppsNotificationNewAppAvailable>(context->notificationHost);
        }
        EXPECT_FALSE(request->parseNotification(document(c.subType)));
        const TrayGrouping::Counts counts = context->trayGrouping.counts();
        EXPECT_EQ(counts.expected, c.after.expected);
        EXPECT_EQ(counts.updates, c.after.updates);
        EXPECT_EQ(counts.newApps, c.after.newApps);
    }
}

TEST_F(UpdateKindHostTest, ActionsAndReportsReachTheApplicationsPanelAndTheDock) {
    AppsNotificationUpdatesAvailable notification{context->notificationHost};
    ASSERT_TRUE(notification.parseNotification(document(L"UPDATES_AVAILABLE_NOTIFICATIONS")));
    host.clearRecords();

    EXPECT_TRUE(notification.takeActionOnTimelineItem(
        L"<actionMessage><itemIndex>1</itemIndex></actionMessage>"));
    const auto actions = host.sentMessagesNamed(L"UserAction");
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].targetId, L"Durnell_BL");
    EXPECT_EQ(actions[0].targetVersion, L"1.0");
    EXPECT_NE(actions[0].payload.find(L"<context>CBT</context><event>click</event>"
                                      L"<componentMode>update</componentMode>"),
              std::wstring::npos);

    host.clearRecords();
    EXPECT_TRUE(notification.handleProgressMessage(
        L"<productsInfo><actionDetails><UpdateProducts/></actionDetails><objects><object>"
        L"<mode>update</mode></object></objects></productsInfo>"));
    const auto docks = host.sentMessagesNamed(L"UpdateDock");
    ASSERT_EQ(docks.size(), 1u);
    EXPECT_EQ(docks[0].targetId, L"Z3Container_BL");
}

}  // namespace
}  // namespace velmora
