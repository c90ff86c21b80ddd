#include "notifications/notifications_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/notifications/kinds/application_payload.h"
#include "tests/notifications/stores/store_test_kind.h"
#include "tests/support/fake_notification_host.h"
#include "tests/support/log_filters.h"
#include "tests/support/tray_click_assertions.h"
#include "tests/support/tray_setting_cases.h"

namespace velmora {
namespace {

using test_support::asTestKind;
using test_support::storeKindDocument;
using test_support::StoreKindFields;
using test_support::StoreTestKind;
using test_support::StoreTestKinds;
using test_support::trayAction;
using test_support::updatePayload;

constexpr const wchar_t* kUpdates = L"UPDATES_AVAILABLE_NOTIFICATIONS";

// A manager of its own over a fake host of its own, making test kinds for every store.
class NotificationsManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { manager().setNotificationFactory(kinds.factory()); }

    NotificationsManager& manager() { return manager_; }

    bool parse(const StoreKindFields& fields) {
        std::wstring document = storeKindDocument(fields);
        return manager().parseNotification(document, 2);
    }

    // The category getNotificationXML reports, and whether it found a document.
    std::pair<bool, std::int32_t> lookUp(const std::wstring& id) {
        std::wstring xml;
        std::int32_t category = 42;
        const bool found = manager().getNotificationXML(id, xml, category);
        return {found, category};
    }

    // The user's tray setting of every area, as the preferences answer it ("1" is on).
    // The UI document of the notification filed under `id`; empty when there is none.
    std::wstring uiDocument(const std::wstring& id) {
        std::wstring xml;
        std::int32_t category = 0;
        static_cast<void>(manager().getNotificationXML(id, xml, category));
        return xml;
    }

    // A UI document of a kind that shows, for an id that is not filed.
    static constexpr const wchar_t* kUnfiledUiDocument =
        L"<Notification><id>unfiled</id><type>APPS_NOTIFICATIONS</type>"
        L"<subtype>APP_INSTALL_NOTIFICATIONS</subtype></Notification>";

    void setTraySetting(const wchar_t* value) {
        host.setTraySettingDefault(std::wstring(value) == L"1");
    }

    test_support::FakeNotificationHost host;
    StoreTestKinds kinds;
    NotificationsManager manager_{host};
};

TEST_F(NotificationsManagerTest, FilesEachKindInItsStore) {
    EXPECT_TRUE(parse({.id = L"n1"}));
    EXPECT_TRUE(
        parse({.id = L"engine-7", .subType = kUpdates, .payload = updatePayload(L"ctx-7")}));

    std::wstring xml;
    std::int32_t category = 42;
    EXPECT_TRUE(manager().getNotificationXML(L"n1", xml, category));
    EXPECT_EQ(category, 0);
    EXPECT_EQ(xml, manager().getNotification(L"n1")->getNotificationXml());
    EXPECT_EQ(lookUp(L"ctx-7"), std::make_pair(true, 1));
    // The update store knows the request by its update context only.
    EXPECT_EQ(lookUp(L"engine-7"), std::make_pair(false, -1));
    EXPECT_EQ(manager().getNotification(L"engine-7"), nullptr);
    EXPECT_EQ(manager().getNotification(L"ctx-7")->getSubType(), kUpdates);
    EXPECT_EQ(test_support::logTexts(host, 30),
              (std::vector<std::wstring>{
                  L"NotificationsManager::parseNotification : parsing notification : type: "
                  L"APPS_NOTIFICATIONS, subtype : APP_INSTALL_NOTIFICATIONS, NotificationID : n1",
                  L"NotificationsManager::parseNotification : parsing notification : type: "
                  L"APPS_NOTIFICATIONS, subtype : UPDATES_AVAILABLE_NOTIFICATIONS, "
                  L"NotificationID : engine-7"}));
}

TEST_F(NotificationsManagerTest, RereadKeepsFirstCategory) {
    ASSERT_TRUE(parse({.id = L"X"}));
    ASSERT_TRUE(parse({.id = L"X", .state = L"READ"}));
    EXPECT_EQ(lookUp(L"X"), std::make_pair(true, 0));

    // An update request whose context is the same text is filed in its store, but the id keeps
    // the category it had.
    ASSERT_TRUE(parse({.id = L"engine", .subType = kUpdates, .payload = updatePayload(L"X")}));
    EXPECT_EQ(lookUp(L"X"), std::make_pair(true, 0));
    EXPECT_EQ(manager().getNotification(L"X")->getSubType(), L"APP_INSTALL_NOTIFICATIONS");
}

TEST_F(NotificationsManagerTest, KindsOfNoStoreAreIgnored) {
    const struct {
        const wchar_t* type;
        const wchar_t* subType;
    } cases[] = {
        {L"FILES_NOTIFICATIONS", L"APP_INSTALL_NOTIFICATIONS"},
        {L"APPS_NOTIFICATIONS", L"NO_SUCH_NOTIFICATIONS"},
        {L"FONTS_NOTIFICATIONS", L"ADDON_STATUS"},
        {L"apps_notifications", L"APP_INSTALL_NOTIFICATIONS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.subType);
        host.clearRecords();
        EXPECT_FALSE(parse({.id = L"i", .type = c.type, .subType = c.subType}));
        EXPECT_EQ(test_support::logTexts(host, 10),
                  std::vector<std::wstring>{
                      std::wstring(L"NotificationsManager:: Notification ignored. This may be due "
                                   L"to some error or unsupported parameters. Detailed reason "
                                   L"logged earlier. : type: ") +
                      c.type + L", subtype : " + c.subType + L", NotificationID : i"});
        EXPECT_EQ(lookUp(L"i"), std::make_pair(false, -1));
    }
    EXPECT_EQ(kinds.created, 0);
}

TEST_F(NotificationsManagerTest, RefusedNotificationLeavesTheIndexUnchanged) {
    EXPECT_FALSE(parse({.id = L"r", .refuse = true}));
    EXPECT_EQ(test_support::logTexts(host, 10).size(), 1u);
    EXPECT_EQ(lookUp(L"r"), std::make_pair(false, -1));

    const std::wstring unreadable = L"<notification><notification-id>r</notification-id>";
    std::wstring document = unreadable;
    host.clearRecords();
    EXPECT_FALSE(manager().parseNotification(document, 2));
    EXPECT_EQ(test_support::logTexts(host, 50),
              std::vector<std::wstring>{L"Failed to parse Notification : " + unreadable});
    EXPECT_TRUE(test_support::logTexts(host, 10).empty());
}

// The update store puts the update context into the document as its id before the kind parses
// it; a refusal after that edit still names the notification by the id it came with.
TEST_F(NotificationsManagerTest, UpdateRefusedAfterTheEditIsNamedByItsOwnId) {
    host.clearRecords();
    EXPECT_FALSE(parse({.id = L"engine-9",
                        .subType = kUpdates,
                        .payload = updatePayload(L"ctx-9"),
                        .refuse = true}));
    EXPECT_EQ(test_support::logTexts(host, 10),
              std::vector<std::wstring>{
                  std::wstring(L"NotificationsManager:: Notification ignored. This may be due "
                               L"to some error or unsupported parameters. Detailed reason "
                               L"logged earlier. : type: APPS_NOTIFICATIONS, subtype : ") +
                  kUpdates + L", NotificationID : engine-9"});
    EXPECT_EQ(lookUp(L"ctx-9"), std::make_pair(false, -1));
}

TEST_F(NotificationsManagerTest, ByIdQueriesAskTheObjectOrDefaultToTrue) {
    kinds.prepare = [](StoreTestKind& kind) { kind.showInTimeline = false; };
    ASSERT_TRUE(parse({.id = L"read", .state = L"READ"}));
    ASSERT_TRUE(parse({.id = L"new"}));
    ASSERT_TRUE(parse({.id = L"engine", .subType = kUpdates, .payload = updatePayload(L"ctx")}));

    EXPECT_FALSE(manager().shouldShowOSTrayNotificationById(L"read"));
    EXPECT_TRUE(manager().shouldShowOSTrayNotificationById(L"new"));
    EXPECT_TRUE(manager().shouldShowOSTrayNotificationById(L"ctx"));
    EXPECT_TRUE(manager().shouldShowOSTrayNotificationById(L"unknown"));
    EXPECT_FALSE(manager().shouldShowInTimelineById(L"new"));
    EXPECT_FALSE(manager().shouldShowInTimelineById(L"ctx"));
    EXPECT_TRUE(manager().shouldShowInTimelineById(L"unknown"));
}

TEST_F(NotificationsManagerTest, TimelineSignalAsksForTheWantedIdsInOrder) {
    const std::wstring signal =
        L"<notifications-signal>"
        L"<notification-signal type=\"FILES_NOTIFICATIONS\" sub-type=\"X\">"
        L"<notification-id>f1</notification-id></notification-signal>"
        L"<notification-signal type=\"APPS_NOTIFICATIONS\" sub-type=\"APP_INSTALL_NOTIFICATIONS\">"
        L"<notification-id>a1</notification-id><notification-id/>"
        L"<notification-id>a2</notification-id></notification-signal>"
        L"<notification-signal type=\"APPS_NOTIFICATIONS\" "
        L"sub-type=\"UPDATES_AVAILABLE_NOTIFICATIONS\">"
        L"<notification-id>u1</notification-id></notification-signal>"
        L"<notification-signal type=\"com.tolvane.tqdx.generic.v1\">"
        L"<notification-id>c1</notification-id><notification-id>a1</notification-id>"
        L"</notification-signal>"
        L"<notification-signal type=\"APPS_NOTIFICATIONS\">"
        L"<notification-id>x1</notification-id></notification-signal>"
        L"</notifications-signal>";
    manager().onTimelineNotificationSignal(signal);
    const auto sent = host.engineMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(host.appletSends().empty());
    EXPECT_EQ(sent[0],
              L"<NEMessage action=\"GetDataByID\">"
              L"<request-context>tqdx.home.BL.Notifications.Timeline.Data</request-context>"
              L"<requestor-namespace>tqdx.home.BL.Notifications.Timeline.Data"
              L"</requestor-namespace><notification-ids><notification-id>a1</notification-id>"
              L"<notification-id>a2</notification-id><notification-id>c1</notification-id>"
              L"<notification-id>a1</notification-id></notification-ids></NEMessage>");
    EXPECT_EQ(test_support::logTexts(host, 20),
              std::vector<std::wstring>{L"Sending request for timeline notifications to NE"});

    host.clearRecords();
    manager().onUpdatesNotificationSignal(signal);
    const auto updates = host.engineMessages();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0],
              L"<NEMessage action=\"GetDataByID\">"
              L"<request-context>tqdx.home.BL.Notifications.Updates.Data</request-context>"
              L"<requestor-namespace>tqdx.home.BL.Notifications.Updates.Data"
              L"</requestor-namespace><notification-ids><notification-id>u1</notification-id>"
              L"</notification-ids></NEMessage>");
    EXPECT_EQ(test_support::logTexts(host, 20),
              std::vector<std::wstring>{L"Sending request for updates notifications to NE"});
}

TEST_F(NotificationsManagerTest, SignalWithoutAWantedIdSendsNothing) {
    const wchar_t* signals[] = {
        L"<notifications-signal><notification-signal type=\"FILES_NOTIFICATIONS\" "
        L"sub-type=\"FILES\"><notification-id>f1</notification-id></notification-signal>"
        L"</notifications-signal>",
        L"<notifications-signal><notification-signal type=\"APPS_NOTIFICATIONS\" "
        L"sub-type=\"APP_INSTALL_NOTIFICATIONS\"><notification-id/></notification-signal>"
        L"</notifications-signal>",
        L"<notifications-signal><notification-signal type=\"APPS_NOTIFICATIONS\" "
        L"sub-type=\"APP_INSTALL_NOTIFICATIONS\"/></notifications-signal>",
        L"<other><notification-signal type=\"com.tolvane.tqdx.generic.v1\">"
        L"<notification-id>c1</notification-id></notification-signal></other>",
        L"<notifications-signal>",
        L"",
    };
    for (const wchar_t* signal : signals) {
        SCOPED_TRACE(testing::Message() << signal);
        manager().onTimelineNotificationSignal(signal);
        manager().onUpdatesNotificationSignal(signal);
        EXPECT_TRUE(host.nothingSent());
    }
}

TEST_F(NotificationsManagerTest, TrayClickGoesToTheStoreOfTheIdAndIsAnnounced) {
    ASSERT_TRUE(parse({.id = L"n1", .origin = L"SERVER", .payload = L"<p a=\"1\">x &amp; y</p>"}));
    ASSERT_TRUE(parse({.id = L"engine", .subType = kUpdates, .payload = updatePayload(L"ctx")}));
    host.clearRecords();

    EXPECT_TRUE(manager().takeActionOnOSTrayItem(trayAction(L"n1")));
    EXPECT_EQ(asTestKind(manager().getNotification(L"n1"))->actions.size(), 1u);
    const auto broadcasts = test_support::trayClickAnnouncements(host);
    ASSERT_EQ(broadcasts.size(), 1u);
    EXPECT_EQ(broadcasts[0].targetId, L"Z3Container_BL");
    EXPECT_EQ(broadcasts[0].message, L"tqdx.onOSTrayClicked");
    EXPECT_EQ(broadcasts[0].data,
              L"<NotificationData><notificationID>n1</notificationID>"
              L"<type>APPS_NOTIFICATIONS</type><subType>APP_INSTALL_NOTIFICATIONS</subType>"
              L"<origin>SERVER</origin><payload>&lt;p a=\"1\"&gt;x &amp;amp; y&lt;/p&gt;"
              L"</payload></NotificationData>");
    ASSERT_EQ(host.analyticsEvents().size(), 1u);
    EXPECT_EQ(host.analyticsEvents()[0].params[0].second, L"Home");

    host.clearRecords();
    EXPECT_TRUE(manager().takeActionOnOSTrayItem(trayAction(L"ctx")));
    EXPECT_EQ(asTestKind(manager().getNotification(L"ctx"))->actions.size(), 1u);
    EXPECT_TRUE(test_support::announcedOneTrayClick(host, L"ctx"));
    ASSERT_EQ(host.analyticsEvents().size(), 1u);
    EXPECT_EQ(host.analyticsEvents()[0].params[0].second, L"UC");
}

// A host may answer the broadcast by calling back into the module, here by clearing the stores:
// the click then finds no request to act on.
TEST_F(NotificationsManagerTest, UpdateTrayClickWhoseBroadcastClearsTheStoresStops) {
    ASSERT_TRUE(parse({.id = L"engine", .subType = kUpdates, .payload = updatePayload(L"ctx")}));
    host.setOnAppletSend([this](const test_support::AppletSend& send) {
        if (send.message == L"BroadCastMessageToAllPanels") {
            static_cast<void>(manager().clear(true));
        }
    });
    host.clearRecords();
    EXPECT_FALSE(manager().takeActionOnOSTrayItem(trayAction(L"ctx")));
    EXPECT_TRUE(test_support::announcedOneTrayClick(host, L"ctx"));
    EXPECT_EQ(manager().getNotification(L"ctx"), nullptr);
    EXPECT_TRUE(host.analyticsEvents().empty());
    EXPECT_TRUE(host.openedTabs().empty());
}

TEST_F(NotificationsManagerTest, TimelineActionsAndProgressReachTheFiledObjectById) {
    manager().setNotificationFactory({});
    test_support::ProductPayload product;
    product.updateContext = L"CBT";
    ASSERT_TRUE(parse({.id = L"engine", .subType = kUpdates, .payload = product.toXml()}));
    host.clearRecords();
    EXPECT_TRUE(manager().takeActionOnTimelineItemById(
        L"CBT", L"<actionMessage><itemIndex>1</itemIndex></actionMessage>"));
    EXPECT_EQ(manager().getNotification(L"CBT")->getState(), L"INPROGRESS");
    EXPECT_EQ(host.appletSendsNamed(L"UserAction").size(), 1u);
    EXPECT_TRUE(manager().handleProgressMessageById(
        L"CBT",
        L"<productsInfo><actionDetails><UpdateProducts/></actionDetails><objects><object>"
        L"<mode>update</mode></object></objects></productsInfo>"));
    EXPECT_EQ(manager().getNotification(L"CBT")->getState(), L"NEW");

    // An id that is not filed, and one the engine used before the store rewrote it.
    EXPECT_FALSE(manager().takeActionOnTimelineItemById(
        L"engine", L"<actionMessage><itemIndex>1</itemIndex></actionMessage>"));
    EXPECT_FALSE(manager().handleProgressMessageById(L"unknown", L"<productsInfo/>"));
}

TEST_F(NotificationsManagerTest, TrayClickWithoutAFiledIdFails) {
    ASSERT_TRUE(parse({.id = L"n1"}));
    host.clearRecords();
    EXPECT_FALSE(manager().takeActionOnOSTrayItem(trayAction(L"unknown")));
    EXPECT_FALSE(manager().takeActionOnOSTrayItem(L"<actionMessage><action/></actionMessage>"));
    EXPECT_FALSE(manager().takeActionOnOSTrayItem(L"<actionMessage>"));
    EXPECT_TRUE(host.nothingSent());
    EXPECT_EQ(lookUp(L"unknown"), std::make_pair(false, -1));
}

TEST_F(NotificationsManagerTest, BroadcastOfNoNotificationSendsNothing) {
    NotificationsManager::broadcastOSTrayClicked(host, nullptr);
    EXPECT_TRUE(host.nothingSent());
}

TEST_F(NotificationsManagerTest, TrayNotificationsFollowTheUsersSettingByKind) {
    for (const test_support::TraySettingCase& c : test_support::kTraySettingCases) {
        SCOPED_TRACE(testing::Message() << c.subType << " " << c.setting);
        host.clearRecords();
        setTraySetting(c.setting);
        EXPECT_EQ(manager().isTrayNotificationEnabledForKind(c.type, c.subType), c.enabled);
        const auto asked = host.traySettingQuestions();
        if (c.key == nullptr) {
            EXPECT_TRUE(asked.empty());
        } else {
            EXPECT_EQ(asked, std::vector<std::wstring>{c.type});
        }
    }
}

TEST_F(NotificationsManagerTest, TrayDecisionFromTheUiDocument) {
    ASSERT_TRUE(parse({.id = L"new"}));
    ASSERT_TRUE(parse({.id = L"read", .state = L"READ"}));
    ASSERT_TRUE(parse({.id = L"custom", .type = L"com.tolvane.tqdx.generic.v1", .subType = L""}));
    const std::wstring unfiled = kUnfiledUiDocument;
    const struct {
        const char* name;
        std::wstring xml;
        const wchar_t* setting;
        bool shown;
    } cases[] = {
        {"new, setting on", uiDocument(L"new"), L"1", true},
        {"new, setting off", uiDocument(L"new"), L"0", false},
        {"read, setting on", uiDocument(L"read"), L"1", false},
        {"custom ignores the setting", uiDocument(L"custom"), L"0", true},
        {"not filed", unfiled, L"1", true},
        {"no subtype", L"<Notification><id>new</id><type>APPS_NOTIFICATIONS</type></Notification>",
         L"1", false},
        {"not XML", L"<Notification>", L"1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setTraySetting(c.setting);
        EXPECT_EQ(manager().shouldShowOSTrayNotificationFromXml(c.xml), c.shown);
    }

    kinds.prepare = [](StoreTestKind& kind) { kind.showInTimeline = false; };
    ASSERT_TRUE(parse({.id = L"hidden"}));
    EXPECT_TRUE(manager().shouldShowInTimelineFromXml(uiDocument(L"new")));
    EXPECT_FALSE(manager().shouldShowInTimelineFromXml(uiDocument(L"hidden")));
    EXPECT_FALSE(manager().shouldShowInTimelineFromXml(
        L"<Notification><id>u</id><type>APPS_NOTIFICATIONS</type>"
        L"<subtype>UPDATES_AVAILABLE_NOTIFICATIONS</subtype></Notification>"));
}

// The worker's one lookup after the setting request gives what the decision from the header and
// getNotification(id) gave one after the other.
TEST_F(NotificationsManagerTest, TrayLookupAfterTheSettingMatchesTheTwoSteps) {
    ASSERT_TRUE(parse({.id = L"new"}));
    ASSERT_TRUE(parse({.id = L"other"}));
    ASSERT_TRUE(parse({.id = L"read", .state = L"READ"}));
    const std::wstring unfiled = kUnfiledUiDocument;
    const struct {
        const char* name;
        std::wstring xml;
        std::wstring id;
        const wchar_t* setting;
        const wchar_t* found;
    } cases[] = {
        {"shown", uiDocument(L"new"), L"new", L"1", L"new"},
        {"setting off", uiDocument(L"new"), L"new", L"0", nullptr},
        {"object declines", uiDocument(L"read"), L"read", L"1", nullptr},
        {"header of another filed id", uiDocument(L"other"), L"new", L"1", L"new"},
        {"header of an unfiled id", unfiled, L"new", L"1", L"new"},
        {"id no longer filed", uiDocument(L"new"), L"gone", L"1", nullptr},
        {"header and id unfiled", unfiled, L"unfiled", L"1", nullptr},
        {"not XML", L"<Notification>", L"new", L"1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setTraySetting(c.setting);
        const bool shown = manager().shouldShowOSTrayNotificationFromXml(c.xml);
        NotificationBase* const twoSteps = shown ? manager().getNotification(c.id) : nullptr;
        UiDocumentHeader header;
        NotificationBase* const oneStep = manager().findToShowInTray(header, c.xml, c.id);
        EXPECT_EQ(oneStep, twoSteps);
        EXPECT_EQ(oneStep, c.found != nullptr ? manager().getNotification(c.found) : nullptr);
        // A header read already is taken as it stands.
        EXPECT_EQ(manager().findToShowInTray(header, L"", c.id), oneStep);
    }
}

TEST_F(NotificationsManagerTest, GroupedTrayTextOnlyForGroupingKinds) {
    StoreTestKind notification(host, nullptr);
    const struct {
        const char* name;
        bool grouped;
        std::wstring groupKey;
        bool result;
        std::wstring text;
        std::wstring title;
    } cases[] = {
        {"no grouping", false, L"APP_INSTALL_NOTIFICATIONS", false, L"kept", L"kept"},
        {"live type", true, L"LIVE_TYPE", false, L"kept", L"kept"},
        {"another key", true, L"OTHER", true, L"kept", L"kept"},
        {"updates", true, L"UPDATES_AVAILABLE_NOTIFICATIONS", true,
         L"You have {0} App updates available", L""},
        {"new apps", true, L"NEWAPP_AVAILABLE_NOTIFICATIONS", true,
         L"You have {0} App updates available", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notification.grouped = c.grouped;
        notification.groupKey = c.groupKey;
        std::wstring text = L"kept";
        std::wstring title = L"kept";
        std::wstring key;
        EXPECT_EQ(manager().getGroupedTrayNotificationText(&notification, text, title, key),
                  c.result);
        EXPECT_EQ(key, c.groupKey);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(title, c.title);
    }
    std::wstring text, title, key = L"kept";
    EXPECT_FALSE(manager().getGroupedTrayNotificationText(nullptr, text, title, key));
    EXPECT_EQ(key, L"kept");
}

TEST_F(NotificationsManagerTest, ClearForgetsEveryNotification) {
    ASSERT_TRUE(parse({.id = L"n1", .state = L"READ"}));
    ASSERT_TRUE(parse({.id = L"engine", .subType = kUpdates, .payload = updatePayload(L"ctx")}));
    EXPECT_TRUE(manager().clear(true));
    EXPECT_EQ(kinds.destroyed, 2);
    for (const wchar_t* id : {L"n1", L"ctx"}) {
        SCOPED_TRACE(testing::Message() << id);
        EXPECT_EQ(lookUp(id), std::make_pair(false, -1));
        EXPECT_EQ(manager().getNotification(id), nullptr);
        EXPECT_TRUE(manager().shouldShowOSTrayNotificationById(id));
        EXPECT_TRUE(manager().shouldShowInTimelineById(id));
        EXPECT_FALSE(manager().takeActionOnOSTrayItem(trayAction(id)));
    }
}

TEST_F(NotificationsManagerTest, ClearWithoutAllKeepsTheIndex) {
    ASSERT_TRUE(parse({.id = L"n1"}));
    EXPECT_TRUE(manager().clear(false));
    EXPECT_EQ(kinds.destroyed, 1);
    // The id still names its store, which no longer holds it.
    EXPECT_EQ(lookUp(L"n1"), std::make_pair(false, 0));
}

// The worker's lookups right after a filing find it again after each host call in between.
TEST_F(NotificationsManagerTest, TrayLookupFindsAgainWhatTheSettingQuestionChanged) {
    const struct {
        const char* name;
        std::function<void(NotificationsManager&)> answer;
        bool stillFiled;
    } cases[] = {
        {"nothing", [](NotificationsManager&) {}, true},
        {"clear all", [](NotificationsManager& m) { static_cast<void>(m.clear(true)); }, false},
        {"clear the stores", [](NotificationsManager& m) { static_cast<void>(m.clear(false)); },
         false},
        {"files another",
         [](NotificationsManager& m) {
             std::wstring other = storeKindDocument({.id = L"other"});
             static_cast<void>(m.parseNotification(other, 2));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        static_cast<void>(manager().clear(true));
        ASSERT_TRUE(parse({.id = L"n1"}));
        std::wstring xml;
        std::int32_t category = 42;
        UiDocumentHeader header;
        ASSERT_TRUE(manager().refreshForTray(L"n1", xml, category, header));
        host.setOnTraySettingQuestion([&] { c.answer(manager()); });
        NotificationBase* const shown = manager().findToShowInTray(header, xml, L"n1");
        host.setOnTraySettingQuestion(nullptr);
        if (c.stillFiled) {
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->getNotificationId(), L"n1");
        } else {
            EXPECT_EQ(shown, nullptr);
        }
        EXPECT_EQ(manager().getNotification(L"n1"), shown);
        EXPECT_EQ(lookUp(L"n1").first, c.stillFiled);
    }
}

// A parse again whose last host call clears the stores leaves nothing to be found, in either
// store.
TEST_F(NotificationsManagerTest, ParseAgainThatClearsTheStoresLeavesNothingFiled) {
    const struct {
        const char* name;
        StoreKindFields fields;
        const wchar_t* filedId;
        std::int32_t category;
    } cases[] = {
        {"timeline", {.id = L"n1"}, L"n1", NotificationsManager::kTimelineCategory},
        {"update",
         {.id = L"engine", .subType = kUpdates, .payload = updatePayload(L"ctx")},
         L"ctx",
         NotificationsManager::kUpdateCategory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        static_cast<void>(manager().clear(true));
        ASSERT_TRUE(parse(c.fields));
        StoreTestKind* const filed = asTestKind(manager().getNotification(c.filedId));
        ASSERT_NE(filed, nullptr);
        const int destroyed = kinds.destroyed;
        filed->afterParse = [this] { static_cast<void>(manager().clear(true)); };
        static_cast<void>(parse(c.fields));
        EXPECT_EQ(kinds.destroyed, destroyed + 1);
        EXPECT_EQ(manager().getNotification(c.filedId), nullptr);
        EXPECT_EQ(lookUp(c.filedId), std::make_pair(false, c.category));
        UiDocumentHeader header;
        EXPECT_EQ(manager().findToShowInTray(header, uiDocument(c.filedId), c.filedId), nullptr);
    }
}

// A host that files the same id from inside the notification's own parse keeps that filing;
// the outer one is dropped before any index names its object.
TEST_F(NotificationsManagerTest, SameIdFiledInsideItsOwnParseKeepsTheInnerFiling) {
    bool nested = false;
    kinds.prepare = [&](StoreTestKind& kind) {
        if (std::exchange(nested, true)) {
            return;
        }
        kind.beforeParse = [this] { EXPECT_TRUE(parse({.id = L"n1", .state = L"READ"})); };
    };
    EXPECT_FALSE(parse({.id = L"n1"}));
    EXPECT_EQ(kinds.created, 2);
    EXPECT_EQ(kinds.destroyed, 1);
    NotificationBase* const filed = manager().getNotification(L"n1");
    ASSERT_NE(filed, nullptr);
    EXPECT_EQ(filed->getState(), L"READ");
    // A change of origin walks the time index, which names the inner object only.
    EXPECT_TRUE(parse({.id = L"n1", .origin = L"SERVER"}));
    EXPECT_EQ(manager().getNotification(L"n1"), filed);
    EXPECT_TRUE(manager().clear(true));
    EXPECT_EQ(kinds.destroyed, 2);
}

// The update store's replacement of an expired request is what the next lookups find.
TEST_F(NotificationsManagerTest, ReplacedUpdateRequestIsTheOneFound) {
    ASSERT_TRUE(parse({.id = L"engine-1",
                       .subType = kUpdates,
                       .state = L"EXPIRED",
                       .payload = updatePayload(L"ctx")}));
    ASSERT_NE(manager().getNotification(L"ctx"), nullptr);
    ASSERT_TRUE(parse({.id = L"engine-2",
                       .subType = L"NEWAPP_AVAILABLE_NOTIFICATIONS",
                       .payload = updatePayload(L"ctx")}));
    EXPECT_EQ(kinds.destroyed, 1);
    NotificationBase* const found = manager().getNotification(L"ctx");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getSubType(), L"NEWAPP_AVAILABLE_NOTIFICATIONS");
    EXPECT_EQ(lookUp(L"ctx"), std::make_pair(true, NotificationsManager::kUpdateCategory));
}

TEST_F(NotificationsManagerTest, HostQueriesWhileTheWorkerParses) {
    constexpr int kCount = 300;
    std::atomic<bool> parsed{false};
    std::thread worker([&] {
        for (int i = 0; i < kCount; ++i) {
            const std::wstring id = L"n" + std::to_wstring(i);
            std::wstring document = storeKindDocument(
                {.id = id, .origin = L"SERVER", .timestamp = std::to_wstring(1000 + i)});
            static_cast<void>(manager().parseNotification(document, 2));
            // Every third one is delivered again.
            if (i % 3 == 0) {
                static_cast<void>(manager().parseNotification(document, 2));
            }
        }
        parsed = true;
    });
    int rounds = 0;
    while (!parsed || rounds < 50) {
        const std::wstring id = L"n" + std::to_wstring(rounds % kCount);
        std::wstring xml;
        std::int32_t category = 0;
        if (manager().getNotificationXML(id, xml, category)) {
            EXPECT_EQ(category, 0);
            EXPECT_NE(xml.find(L"<id>" + id + L"</id>"), std::wstring::npos);
        }
        static_cast<void>(manager().shouldShowOSTrayNotificationById(id));
        static_cast<void>(manager().shouldShowInTimelineById(id));
        static_cast<void>(manager().takeActionOnOSTrayItem(trayAction(id)));
        ++rounds;
    }
    worker.join();
    for (int i = 0; i < kCount; ++i) {
        const std::wstring id = L"n" + std::to_wstring(i);
        ASSERT_NE(manager().getNotification(id), nullptr) << i;
        EXPECT_EQ(manager().getNotification(id)->wasReparsed(), i % 3 == 0);
    }
    EXPECT_EQ(kinds.created, kCount);
}

}  // namespace
}  // namespace velmora
