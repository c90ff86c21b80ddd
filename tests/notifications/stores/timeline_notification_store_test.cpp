/*
 * Exercises the timeline store over a fake host, with a factory that makes StoreTestKind objects
 * so that the tests can count what is made, parsed and destroyed. Documents built from field lists
 * go in through the fixture's helper; the tests then read the store back through its lookup, its
 * pinned query and the newest server timestamp, which is the age limit for new ids. A known id
 * takes another path than a new one, so tests that reuse an id across cases clear the store first.
 * The table tests ask the store's static maker instead, and the tray click tests look at what
 * reached the host.
 */
#include "notifications/stores/timeline_notification_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "notifications/kinds/addons_notification_status.h"
#include "notifications/kinds/apps_notification_installed.h"
#include "notifications/kinds/apps_notification_start_trial_workflow.h"
#include "notifications/kinds/custom_notification.h"
#include "notifications/kinds/fonts_notification_live_type.h"
#include "notifications/model/notification_kinds.h"
#include "tests/notifications/stores/store_test_kind.h"
#include "tests/support/fake_notification_host.h"
#include "tests/support/log_filters.h"
#include "tests/support/tray_click_assertions.h"

namespace velmora {
namespace {

using test_support::asTestKind;
using test_support::storeKindDocument;
using test_support::StoreKindFields;
using test_support::StoreTestKind;
using test_support::StoreTestKinds;
using test_support::trayAction;

// Whether `made` is an object of `Kind` exactly, not of a kind derived from it.
template <typename Kind>
bool isA(const NotificationBase* made) {
    // The null check comes first because typeid of a dereferenced null pointer throws
    // std::bad_typeid. On a real object typeid gives the dynamic type, so a derived kind compares
    // unequal where a dynamic_cast would accept it.
    return made != nullptr && typeid(*made) == typeid(Kind);
}

// A store of its own over a fake host of its own; the pinned feature starts off.
class TimelineStoreTest : public ::testing::Test {
  protected:
    // The factory set here captures the address of kinds, so kinds has to stay in place for as
    // long as the store can make objects.
    void SetUp() override {
        store = std::make_unique<TimelineNotificationStore>(host);
        store->setNotificationFactory(kinds.factory());
    }
    // Filed objects add to kinds.destroyed from their destructors, so the store and what it holds
    // must go while kinds is still alive.
    void TearDown() override { store.reset(); }

    // Returns the store's own verdict, so a refusal shows as false. Fields a test leaves out take
    // the defaults of StoreKindFields: {.id = L"p"} arrives as an app install notification with
    // timestamp 1600000000000, no origin and no state.
    bool add(const StoreKindFields& fields) {
        return store->processIncomingHistoricalTimelineNotificationsDataOnLoad(
            storeKindDocument(fields), 2);
    }

    // Host and kinds are declared before the store: members are destroyed in reverse order, so
    // neither can go before the objects that refer to them.
    test_support::FakeNotificationHost host;
    StoreTestKinds kinds;
    std::unique_ptr<TimelineNotificationStore> store;
};

TEST_F(TimelineStoreTest, FilesANewNotificationThroughTheFactory) {
    EXPECT_TRUE(add({.id = L"n1", .origin = L"SERVER", .timestamp = L"5"}));
    EXPECT_EQ(kinds.askedFor,
              std::vector<std::wstring>{L"APPS_NOTIFICATIONS/APP_INSTALL_NOTIFICATIONS"});
    // The cast gives null both when nothing is filed under the id and when the object is of
    // another kind, so the one assertion below covers both.
    StoreTestKind* kind = asTestKind(store->find(L"n1"));
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->getNotificationId(), L"n1");
    EXPECT_FALSE(kind->wasReparsed());
    EXPECT_EQ(store->find(L"n2"), nullptr);
    std::wstring newest;
    store->getNewestServerTimestamp(newest);
    EXPECT_EQ(newest, L"5");
}

// The limit is the newest timestamp among held notifications whose origin is SERVER, and it
// applies to a new id of whatever origin. Age is compared as numbers: 999 against a limit of 1000
// is refused, 1000 against 1000 is filed.
TEST_F(TimelineStoreTest, NewNotificationOlderThanTheNewestServerOneIsDropped) {
    struct Held {
        const wchar_t* id;
        const wchar_t* origin;
        const wchar_t* timestamp;
    };
    const struct {
        const char* name;
        std::vector<Held> held;
        const wchar_t* timestamp;
        const wchar_t* origin;
        bool filed;
    } cases[] = {
        // As text "999" sorts after "1000"; as numbers it is older.
        {"shorter text, older number", {{L"s", L"SERVER", L"1000"}}, L"999", L"LOCAL", false},
        {"older from the server too", {{L"s", L"SERVER", L"1000"}}, L"999", L"SERVER", false},
        {"one millisecond older",
         {{L"s", L"SERVER", L"1600000000000"}},
         L"1599999999999",
         L"SERVER",
         false},
        {"equal timestamp passes", {{L"s", L"SERVER", L"1000"}}, L"1000", L"LOCAL", true},
        {"longer text, newer number", {{L"s", L"SERVER", L"999"}}, L"1000", L"SERVER", true},
        {"only other origins held: no limit", {{L"l", L"LOCAL", L"5000"}}, L"1", L"LOCAL", true},
        {"no origin held: no limit", {{L"l", nullptr, L"5000"}}, L"1", L"SERVER", true},
        {"a newer local one does not raise the limit",
         {{L"s", L"SERVER", L"1600000000000"}, {L"l", L"LOCAL", L"1700000000000"}},
         L"1650000000000",
         L"LOCAL",
         true},
        {"origin must be exactly SERVER", {{L"s", L"server", L"1000"}}, L"999", L"LOCAL", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the id "new" filed by one case would be a known id in the next and skip the
        // age check, and the earlier limit would still be in force.
        static_cast<void>(store->clear());
        for (const Held& held : c.held) {
            StoreKindFields fields{.id = held.id, .timestamp = held.timestamp};
            // A null origin means the document has no origin element at all. It must not be
            // assigned, since a std::wstring cannot be built from a null pointer.
            if (held.origin != nullptr) {
                fields.origin = held.origin;
            }
            // The held ones pass the same age check as they go in, so each case lists them in an
            // order in which none is older than the limit set by those before it.
            ASSERT_TRUE(add(fields));
        }
        // The counter runs on over all cases, so only the difference tells what this case made.
        const int createdBefore = kinds.created;
        EXPECT_EQ(add({.id = L"new", .origin = c.origin, .timestamp = c.timestamp}), c.filed);
        EXPECT_EQ(store->find(L"new") != nullptr, c.filed);
        // A dropped notification is refused before any object is made.
        EXPECT_EQ(kinds.created - createdBefore, c.filed ? 1 : 0);
    }
}

TEST_F(TimelineStoreTest, NewestServerTimestampIsChosenByTextOrder) {
    // The order matters. 999 is filed first and 1000 passes as the larger number; the other way
    // round, 999 would be dropped as older than 1000 and the two orders could not be told apart.
    ASSERT_TRUE(add({.id = L"a", .origin = L"SERVER", .timestamp = L"999"}));
    ASSERT_TRUE(add({.id = L"b", .origin = L"SERVER", .timestamp = L"1000"}));
    ASSERT_TRUE(add({.id = L"c", .origin = L"LOCAL", .timestamp = L"9999"}));
    std::wstring newest = L"stale";
    store->getNewestServerTimestamp(newest);
    // As text "999" sorts after "1000" because 9 is greater than 1, so it stays the newest
    // although 1000 is the larger number. The local 9999 would win in either order but is not from
    // the server.
    EXPECT_EQ(newest, L"999");

    static_cast<void>(store->clear());
    // With nothing held the argument is emptied, not left alone: it still held "999" from the call
    // above.
    store->getNewestServerTimestamp(newest);
    EXPECT_EQ(newest, L"");
}

// Beyond ASCII the order is still the wide text's, code point by code point, and the limit found
// again after a re-parse reads as the timestamp that was filed.
TEST_F(TimelineStoreTest, NewestServerTimestampOrdersAsWideTextBeyondAscii) {
    // Listed from lowest to highest. A prefix sorts before its longer text, and U+00E9 comes after
    // the letter z. The last two tell code point order from UTF-16 unit order, where the lead
    // surrogate D83D of U+1F600 would sort below FFFD.
    const wchar_t* const rising[] = {L"1",        L"1z",      L"1\u00e9",
                                     L"1\u00e9z", L"1\uFFFD", L"1\U0001F600"};
    // Filed out of order, so that the index and not the arrival decides.
    for (const std::size_t i : {3u, 0u, 5u, 1u, 4u, 2u}) {
        ASSERT_TRUE(add({.id = std::to_wstring(i), .origin = L"SERVER", .timestamp = rising[i]}));
    }
    std::wstring newest;
    store->getNewestServerTimestamp(newest);
    EXPECT_EQ(newest, rising[5]);
    // Each round re-parses the current newest as LOCAL, which takes it out of the running, so the
    // limit drops by one step. At i = 5 the answer becomes rising[4]; after i = 1 only id 0 is
    // still from the server and the answer is "1".
    for (std::size_t i = 5; i > 0; --i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(add({.id = std::to_wstring(i), .origin = L"LOCAL", .timestamp = rising[i]}));
        store->getNewestServerTimestamp(newest);
        EXPECT_EQ(newest, rising[i - 1]);
    }
}

TEST_F(TimelineStoreTest, ReparseThatChangesTheOriginMovesTheLimit) {
    ASSERT_TRUE(add({.id = L"old", .origin = L"SERVER", .timestamp = L"1000"}));
    ASSERT_TRUE(add({.id = L"new", .origin = L"SERVER", .timestamp = L"3000"}));
    ASSERT_TRUE(add({.id = L"local", .origin = L"LOCAL", .timestamp = L"4000"}));
    std::wstring newest;
    // The getter writes through its argument; the lambda turns it into a value. Its auto return
    // type makes that a copy, so a later call does not change an earlier result.
    const auto limit = [&] {
        store->getNewestServerTimestamp(newest);
        return newest;
    };
    EXPECT_EQ(limit(), L"3000");
    // The newest server notification now says it is local: the next older one sets the limit.
    ASSERT_TRUE(add({.id = L"new", .origin = L"LOCAL", .timestamp = L"3000"}));
    // Ids "old" and "new" were both from the server; with "new" now local, 1000 is the only server
    // timestamp left.
    EXPECT_EQ(limit(), L"1000");
    // 2000 is older than the former limit of 3000 and would have been dropped before the re-parse.
    // It is filed now because the limit is 1000.
    EXPECT_TRUE(add({.id = L"between", .origin = L"LOCAL", .timestamp = L"2000"}));
    // A held local one that turns out to come from the server raises it, filed timestamp and all.
    ASSERT_TRUE(add({.id = L"local", .origin = L"SERVER", .timestamp = L"9999"}));
    // The re-parse said 9999, yet the limit is 4000: a notification counts with the timestamp it
    // was first filed under, and only its origin is taken anew.
    EXPECT_EQ(limit(), L"4000");
    EXPECT_FALSE(add({.id = L"late", .origin = L"LOCAL", .timestamp = L"3500"}));
    // A re-parse that read another origin before it failed counts too.
    ASSERT_FALSE(add({.id = L"local", .origin = L"LOCAL", .timestamp = L"4000", .refuse = true}));
    // StoreTestKind runs the common parse before it looks for the refuse element, so the origin
    // has already become LOCAL when the parse fails. That leaves "old" at 1000 as the only server
    // notification.
    EXPECT_EQ(limit(), L"1000");
}

TEST_F(TimelineStoreTest, KnownIdIsParsedAgainInPlaceAndMarkedReparsed) {
    // With the feature off the pinned query would answer false for any notification. It has to be
    // on for the later check to show that a pin mark read in a re-parse does not move the filing.
    host.setPinnedNotificationsEnabled(true);
    ASSERT_TRUE(add({.id = L"n1", .origin = L"SERVER", .timestamp = L"1000"}));
    // Kept to compare addresses later: the same pointer after a re-parse shows that the object was
    // updated, not replaced.
    NotificationBase* first = store->find(L"n1");

    // Another timestamp, state and pin mark: the object changes, its filing does not.
    EXPECT_TRUE(add({.id = L"n1",
                     .state = L"READ",
                     .origin = L"SERVER",
                     .timestamp = L"2000",
                     .isPinned = L"true"}));
    ASSERT_EQ(store->find(L"n1"), first);
    StoreTestKind* kind = asTestKind(first);
    EXPECT_TRUE(kind->wasReparsed());
    // One parse when it was filed and one for the second document; the factory was still asked
    // only once.
    EXPECT_EQ(kind->parseCount, 2);
    EXPECT_EQ(kind->getState(), L"READ");
    EXPECT_EQ(kind->getTimestamp(), L"2000");
    EXPECT_EQ(kinds.created, 1);
    EXPECT_FALSE(store->isFiledAsPinned(L"n1"));
    std::wstring newest;
    store->getNewestServerTimestamp(newest);
    // The object itself now reads 2000, but the limit still goes by the 1000 it was filed with.
    EXPECT_EQ(newest, L"1000");

    // A known id is parsed again even when it is older than the newest server notification.
    ASSERT_TRUE(add({.id = L"n2", .origin = L"SERVER", .timestamp = L"3000"}));
    EXPECT_TRUE(add({.id = L"n1", .timestamp = L"1"}));

    // A failed re-parse is the result, and the object stays filed with what it read.
    EXPECT_FALSE(add({.id = L"n1", .state = L"COMPLETE", .refuse = true}));
    EXPECT_EQ(store->find(L"n1"), first);
    // The state changed although the parse failed, because StoreTestKind sets it from the header
    // before it checks for the refuse element.
    EXPECT_EQ(kind->getState(), L"COMPLETE");
    EXPECT_EQ(kinds.destroyed, 0);
}

// Pinned filing is settled at the moment a notification is filed. It takes the host's feature
// switched on and a mark of exactly "true"; in every other case the notification is filed all the
// same, just not as pinned.
TEST_F(TimelineStoreTest, PinnedFilingNeedsTheFeatureWhenFiled) {
    const struct {
        const char* name;
        std::uint8_t feature;
        const wchar_t* isPinned;
        bool pinned;
    } cases[] = {
        {"feature on, pinned", 1, L"true", true},
        {"feature off, pinned", 0, L"true", false},
        {"feature on, not pinned", 1, L"false", false},
        {"feature on, pin mark not exactly true", 1, L"TRUE", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        static_cast<void>(store->clear());
        // Set before the add, since the feature counts as it stands when the notification is
        // filed.
        host.setPinnedNotificationsEnabled(c.feature != 0);
        ASSERT_TRUE(add({.id = L"p", .isPinned = c.isPinned}));
        EXPECT_EQ(store->isFiledAsPinned(L"p"), c.pinned);
        EXPECT_NE(store->find(L"p"), nullptr);
    }

    // A later unpin, or the feature turned off, leaves the pinned filing as it was.
    static_cast<void>(store->clear());
    host.setPinnedNotificationsEnabled(true);
    ASSERT_TRUE(add({.id = L"p", .isPinned = L"true"}));
    host.setPinnedNotificationsEnabled(false);
    // This goes through the re-parse of a known id, so neither the new mark nor the disabled
    // feature changes where it is filed.
    ASSERT_TRUE(add({.id = L"p", .isPinned = L"false"}));
    EXPECT_TRUE(store->isFiledAsPinned(L"p"));
}

TEST_F(TimelineStoreTest, ClearDeletesEachObjectOnceAndEmptiesTheIndexes) {
    host.setPinnedNotificationsEnabled(true);
    // Two pinned notifications and one unpinned, one of them also from the server, so that the
    // clear has to empty each index. The timestamps rise because the first sets a limit of 1000,
    // which the other two must pass.
    ASSERT_TRUE(add({.id = L"a", .origin = L"SERVER", .timestamp = L"1000", .isPinned = L"true"}));
    ASSERT_TRUE(add({.id = L"b", .timestamp = L"1001"}));
    ASSERT_TRUE(add({.id = L"c", .timestamp = L"1002", .isPinned = L"true"}));
    EXPECT_TRUE(store->clear());
    // Three objects, three destructions, however many indexes an object is listed in.
    EXPECT_EQ(kinds.destroyed, 3);
    EXPECT_EQ(store->find(L"a"), nullptr);
    EXPECT_FALSE(store->isFiledAsPinned(L"a"));
    std::wstring newest;
    store->getNewestServerTimestamp(newest);
    EXPECT_EQ(newest, L"");

    // After a clear nothing limits the age again.
    EXPECT_TRUE(add({.id = L"old", .timestamp = L"1"}));
    EXPECT_TRUE(store->clear());
    // Clearing an empty store succeeds as well and destroys nothing: the count goes from 3 to 4
    // for "old" alone.
    EXPECT_TRUE(store->clear());
    EXPECT_EQ(kinds.destroyed, 4);

    ASSERT_TRUE(add({.id = L"kept", .isPinned = L"true"}));
    store.reset();
    // Destroying the store deletes what it still holds, as a clear would.
    EXPECT_EQ(kinds.destroyed, 5);
}

// A kind's parse makes host calls, and the host may clear the store from inside one (a sign-out
// handled on the same thread): the new notification is filed in the store as it then stands.
TEST_F(TimelineStoreTest, ClearInsideTheNewNotificationsParseLeavesItFiledAlone) {
    // Filed before the hook is set, so its own parse does not clear anything. It also sets the
    // limit of 1000 that the new one passes with 1001 before its parse starts.
    ASSERT_TRUE(add({.id = L"held", .origin = L"SERVER", .timestamp = L"1000"}));
    kinds.prepare = [&](StoreTestKind& kind) {
        kind.beforeParse = [&] { EXPECT_TRUE(store->clear()); };
    };

    ASSERT_TRUE(add({.id = L"new", .timestamp = L"1001"}));
    // Only "held" was destroyed: the new object is not yet filed while it is being parsed, so the
    // clear inside the parse does not reach it.
    EXPECT_EQ(kinds.destroyed, 1);
    EXPECT_EQ(store->find(L"held"), nullptr);
    StoreTestKind* filed = asTestKind(store->find(L"new"));
    ASSERT_NE(filed, nullptr);
    EXPECT_EQ(filed->getNotificationId(), L"new");
    // The hook inside the filed object stays but runs only on a parse, and the clear below does
    // not parse.
    kinds.prepare = {};
    EXPECT_TRUE(store->clear());
    EXPECT_EQ(kinds.destroyed, 2);
}

TEST_F(TimelineStoreTest, RefusedDocumentsFileNothing) {
    const struct {
        const char* name;
        std::wstring document;
        int level;
        std::wstring log;
    } cases[] = {
        {"not XML", L"<notification>", 50, L"Failed to parse Notification : <notification>"},
        {"no sub-type",
         L"<notification><notification-id>x</notification-id><type>APPS_NOTIFICATIONS</type>"
         L"<timestamp>1</timestamp></notification>",
         50,
         L"Failed to parse Notification : <notification><notification-id>x</notification-id>"
         L"<type>APPS_NOTIFICATIONS</type><timestamp>1</timestamp></notification>"},
        {"other root", L"<note><notification-id>x</notification-id></note>", 50,
         L"Failed to parse Notification : <note><notification-id>x</notification-id></note>"},
        {"no timestamp", storeKindDocument({.id = L"x", .timestamp = std::nullopt}), 20,
         L"Inside processIncomingHistoricalTimelineNotificationsDataOnLoad. No "
         L"notification-timestamp tag exist. Ignoring"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log check compares the whole list of a level, so records of an earlier case must be
        // gone.
        host.clearRecords();
        EXPECT_FALSE(
            store->processIncomingHistoricalTimelineNotificationsDataOnLoad(c.document, 2));
        EXPECT_EQ(test_support::logTexts(host, c.level), std::vector<std::wstring>{c.log});
        EXPECT_EQ(store->find(L"x"), nullptr);
    }
    // Each of these is turned away before the factory is asked, so there is no object to delete
    // either.
    EXPECT_EQ(kinds.created, 0);
}

TEST_F(TimelineStoreTest, NewObjectWhoseParseFailsIsDeleted) {
    EXPECT_FALSE(add({.id = L"n1", .refuse = true}));
    EXPECT_EQ(kinds.created, 1);
    // Unlike a document without a timestamp, this one gets as far as an object. It fails only in
    // its parse, and the store then has to delete what it made.
    EXPECT_EQ(kinds.destroyed, 1);
    EXPECT_EQ(store->find(L"n1"), nullptr);
    // The refused one set no limit either.
    EXPECT_TRUE(add({.id = L"n2", .origin = L"SERVER", .timestamp = L"1"}));
}

// A notification that is not filed leaves nothing under its id: the same id later is a new
// notification, made and filed afresh, not a known one parsed again.
TEST_F(TimelineStoreTest, IdNotFiledOnceIsFiledAfreshLater) {
    const struct {
        const char* name;
        StoreKindFields refused;
    } cases[] = {
        {"its parse failed", {.id = L"x", .timestamp = L"5000", .refuse = true}},
        {"older than the newest from the server", {.id = L"x", .timestamp = L"10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        static_cast<void>(store->clear());
        ASSERT_TRUE(add({.id = L"limit", .origin = L"SERVER", .timestamp = L"1000"}));
        EXPECT_FALSE(add(c.refused));
        EXPECT_EQ(store->find(L"x"), nullptr);
        // Read after the refused attempt, because in the first case that attempt made an object
        // too.
        const int createdBefore = kinds.created;
        ASSERT_TRUE(add({.id = L"x", .origin = L"SERVER", .timestamp = L"2000"}));
        EXPECT_EQ(kinds.created - createdBefore, 1);
        NotificationBase* filed = store->find(L"x");
        ASSERT_NE(filed, nullptr);
        EXPECT_FALSE(filed->wasReparsed());
        std::wstring newest;
        store->getNewestServerTimestamp(newest);
        EXPECT_EQ(newest, L"2000");
        // Once filed, it is the known one.
        ASSERT_TRUE(add({.id = L"x", .origin = L"SERVER", .timestamp = L"2000"}));
        EXPECT_EQ(store->find(L"x"), filed);
        EXPECT_TRUE(filed->wasReparsed());
    }
}

// A pair counts as a whole and by exact case. Refused are the sub-types of the update store, a
// known sub-type under another type, and a known sub-type in lower case.
TEST_F(TimelineStoreTest, TableMakesNothingForPairsOfNoTimelineKind) {
    const struct {
        const wchar_t* type;
        const wchar_t* subType;
    } cases[] = {
        {L"APPS_NOTIFICATIONS", L"UPDATES_AVAILABLE_NOTIFICATIONS"},
        {L"APPS_NOTIFICATIONS", L"NEWAPP_AVAILABLE_NOTIFICATIONS"},
        {L"APPS_NOTIFICATIONS", L"app_install_notifications"},
        {L"FILES_NOTIFICATIONS", L"APP_INSTALL_NOTIFICATIONS"},
        {L"FONTS_NOTIFICATIONS", L"ADDON_STATUS"},
        {L"ADDON_NOTIFICATIONS", L"LIVE_TYPE"},
        {L"COM.TOLVANE.TQDX.GENERIC.V1", L""},
        {L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.subType);
        // A static call, so the factory set on the fixture's store plays no part and the real
        // table answers.
        EXPECT_EQ(TimelineNotificationStore::createNotification(host, c.type, c.subType), nullptr);
    }
}

TEST_F(TimelineStoreTest, TableMakesTheKindOfEachTimelinePair) {
    const struct {
        const wchar_t* type;
        const wchar_t* subType;
        // A pointer to the isA instantiation for the expected class lets one loop check a
        // different type in each row. A null result fails too, since isA answers false for it.
        bool (*isKind)(const NotificationBase*);
    } cases[] = {
        {L"APPS_NOTIFICATIONS", L"APP_INSTALL_NOTIFICATIONS", &isA<AppsNotificationInstalled>},
        {L"APPS_NOTIFICATIONS", L"APP_START_TRIAL_NOTIFICATIONS",
         &isA<AppsNotificationStartTrialWorkflow>},
        {L"FONTS_NOTIFICATIONS", L"LIVE_TYPE", &isA<FontsNotificationLiveType>},
        {L"ADDON_NOTIFICATIONS", L"ADDON_STATUS", &isA<AddOnsNotificationStatus>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.subType);
        const auto made = TimelineNotificationStore::createNotification(host, c.type, c.subType);
        EXPECT_TRUE(c.isKind(made.get()));
    }
}

// For this type the sub-type does not matter: empty, unknown and even one that belongs to the app
// kinds all give a custom notification.
TEST_F(TimelineStoreTest, TableMakesACustomNotificationForEverySubTypeOfItsType) {
    for (const wchar_t* subType : {L"", L"boards.shared", L"APP_INSTALL_NOTIFICATIONS"}) {
        SCOPED_TRACE(testing::Message() << subType);
        const std::unique_ptr<NotificationBase> made =
            TimelineNotificationStore::createNotification(host, kCustomNotificationType, subType);
        EXPECT_NE(dynamic_cast<CustomNotification*>(made.get()), nullptr);
    }
}

TEST_F(TimelineStoreTest, WithoutAFactoryAPairOfNoKindIsRefused) {
    // An empty factory takes away the one from SetUp, and the store falls back on its own table,
    // which has no entry for this pair.
    store->setNotificationFactory({});
    EXPECT_FALSE(add({.id = L"n1", .type = L"FILES_NOTIFICATIONS", .subType = L"X"}));
    EXPECT_EQ(store->find(L"n1"), nullptr);
}

TEST_F(TimelineStoreTest, TrayClickActsAnnouncesAndReports) {
    kinds.prepare = [](StoreTestKind& kind) { kind.actionResult = false; };
    ASSERT_TRUE(add({.id = L"n1"}));
    // Drops whatever filing the notification left in the host, so that the checks below see the
    // click alone.
    host.clearRecords();

    // The kind's result is the result; the event goes whatever the kind answered.
    EXPECT_FALSE(store->takeActionOnOSTrayItem(trayAction(L"n1")));
    // The kind gets the action document unchanged, not just the id read from it.
    EXPECT_EQ(asTestKind(store->find(L"n1"))->actions,
              std::vector<std::wstring>{trayAction(L"n1")});
    EXPECT_TRUE(test_support::announcedOneTrayClick(host, L"n1"));
    // The sender's parameters; the host adds the OS facts after them.
    EXPECT_TRUE(test_support::reportedOneTrayClick(
        host, {{L"Product_ID", L"Home"},
               {L"TQDX_NotificationType", L"TimeLineEntry"},
               {L"TQDX_newsFeed_type", L"ProductInstallNotification"}}));
}

// The third parameter follows the sub-type: LIVE_TYPE gives FontLiveTypeUpdates where an app
// install gives ProductInstallNotification. The size check makes sure that nothing follows it.
TEST_F(TimelineStoreTest, TrayClickNamesTheGroupOnlyWhenTheKindHasOne) {
    ASSERT_TRUE(add({.id = L"n1", .type = L"FONTS_NOTIFICATIONS", .subType = L"LIVE_TYPE"}));
    host.clearRecords();
    EXPECT_TRUE(store->takeActionOnOSTrayItem(trayAction(L"n1")));
    const auto events = host.analyticsEvents();
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0].params.size(), 3u);
    EXPECT_EQ(events[0].params[2], (std::pair<std::wstring, std::wstring>{L"TQDX_newsFeed_type",
                                                                          L"FontLiveTypeUpdates"}));
}

TEST_F(TimelineStoreTest, TrayClickOnExpiredNotificationOnlyAnnounces) {
    ASSERT_TRUE(add({.id = L"n1", .state = L"EXPIRED"}));
    host.clearRecords();
    // The kind would have answered true, its default; false comes from the store, which does not
    // ask an expired notification. The click is still announced, but no analytics event goes out.
    EXPECT_FALSE(store->takeActionOnOSTrayItem(trayAction(L"n1")));
    EXPECT_TRUE(asTestKind(store->find(L"n1"))->actions.empty());
    EXPECT_TRUE(test_support::announcedOneTrayClick(host, L"n1"));
    EXPECT_TRUE(host.analyticsEvents().empty());
}

TEST_F(TimelineStoreTest, TrayClickWithoutAFiledIdSendsNothing) {
    ASSERT_TRUE(add({.id = L"n1"}));
    host.clearRecords();
    // Three ways to have no filed id: an id nobody filed, a document without an id element, and
    // text that is not XML. None may reach the one notification that is held.
    EXPECT_FALSE(store->takeActionOnOSTrayItem(trayAction(L"other")));
    EXPECT_FALSE(store->takeActionOnOSTrayItem(L"<actionMessage><action/></actionMessage>"));
    EXPECT_FALSE(store->takeActionOnOSTrayItem(L"not xml"));
    EXPECT_TRUE(host.nothingSent());
    EXPECT_TRUE(asTestKind(store->find(L"n1"))->actions.empty());
}

}  // namespace
}  // namespace velmora
