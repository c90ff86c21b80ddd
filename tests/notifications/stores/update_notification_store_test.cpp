/*
 * Exercises the update store, which keeps one object per update context instead of per incoming
 * id. Requests go in with an id of their own and a payload that names the context; the store
 * rewrites the id in the caller's document and files the object under the context. The tests
 * follow what happens when a context comes up again: parsed in place, refused while the held
 * request is live, or replaced once it has expired. The rest cover the store's own table, tray
 * clicks, the timeline query and the pending header, which is read under a lock shared with the
 * store's owner.
 */
#include "notifications/stores/update_notification_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "notifications/kinds/apps_notification_new_app_available.h"
#include "notifications/kinds/apps_notification_updates_available.h"
#include "tests/notifications/kinds/application_payload.h"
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
using test_support::updatePayload;

// The two sub-types that the update store accepts, both under the type APPS_NOTIFICATIONS.
constexpr const wchar_t* kUpdates = L"UPDATES_AVAILABLE_NOTIFICATIONS";
constexpr const wchar_t* kNewApp = L"NEWAPP_AVAILABLE_NOTIFICATIONS";

// The id is the one the request arrives with, while the context inside the payload is the key it
// gets filed under. Type and timestamp keep their defaults, and without a state element the test
// kind reads it as "NEW", which counts as live.
StoreKindFields request(const std::wstring& id, const std::wstring& subType,
                        const std::wstring& updateContext) {
    return {.id = id, .subType = subType, .payload = updatePayload(updateContext)};
}

// The notification ids of a document and the XML of its root's last child.
struct IdShape {
    // Each entry is the whole element with its tags, not only its text.
    std::vector<std::wstring> ids;
    std::wstring lastChild;
};

IdShape idShape(const std::wstring& document) {
    IdShape shape;
    kelvo::XMLParser parser;
    static_cast<void>(parser.initWithXMLString(document));
    std::int32_t count = 0;
    // Takes only the id elements directly below the root, in document order, so both a leftover
    // and a duplicate would show up in the list.
    const auto ids = parser.getNodeListForXQuery(L"/notification/notification-id", &count);
    for (std::int32_t i = 0; i < count; ++i) {
        std::wstring xml;
        static_cast<void>(
            parser.getXMLStringOfNode(parser.getNodeAtIndexFromNodeList(ids, i), xml));
        shape.ids.push_back(xml);
    }
    kelvo::IXMLDOMElementPtr root;
    static_cast<void>(parser.getRootNode(root));
    std::int32_t children = 0;
    const auto list = parser.getChildNodesOfNode(root, &children);
    // The last child tells whether the rewritten id was put at the end of the root. The index is
    // children - 1, so the document must have at least one child.
    static_cast<void>(parser.getXMLStringOfNode(
        parser.getNodeAtIndexFromNodeList(list, children - 1), shape.lastChild));
    return shape;
}

// A store of its own over a fake host of its own.
class UpdateStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The store works with the fixture's lock, not one of its own, which lets a test hold that
        // lock from outside. The lock is declared before the store and so outlives it.
        store = std::make_unique<UpdateNotificationStore>(host, lock);
        store->setNotificationFactory(kinds.factory());
    }
    void TearDown() override { store.reset(); }

    // addNotification may rewrite the document it is given, so it gets a local one that is then
    // dropped. Tests that look at the rewritten text call the store directly.
    bool add(const StoreKindFields& fields) {
        std::wstring document = storeKindDocument(fields);
        return store->addNotification(document);
    }

    test_support::FakeNotificationHost host;
    kelvo::NamedLock lock{L"UpdateStoreTest.LOCK"};
    StoreTestKinds kinds;
    std::unique_ptr<UpdateNotificationStore> store;
};

TEST_F(UpdateStoreTest, FilesUnderTheUpdateContextWithTheIdRewritten) {
    std::wstring document = storeKindDocument(request(L"engine-1", kUpdates, L"ctx-1"));
    EXPECT_TRUE(store->addNotification(document));

    const IdShape shape = idShape(document);
    EXPECT_EQ(shape.ids, std::vector<std::wstring>{L"<notification-id>ctx-1</notification-id>"});
    // The builder puts the id first, so finding it last shows that the old element was removed and
    // a new one appended.
    EXPECT_EQ(shape.lastChild, L"<notification-id>ctx-1</notification-id>");
    StoreTestKind* kind = asTestKind(store->find(L"ctx-1"));
    ASSERT_NE(kind, nullptr);
    // The object has the context as its id too, so what it parsed was the rewritten document, not
    // the one that came in.
    EXPECT_EQ(kind->getNotificationId(), L"ctx-1");
    EXPECT_EQ(kind->getSubType(), kUpdates);
    EXPECT_EQ(store->find(L"engine-1"), nullptr);
    EXPECT_EQ(kinds.askedFor,
              std::vector<std::wstring>{L"APPS_NOTIFICATIONS/UPDATES_AVAILABLE_NOTIFICATIONS"});
}

TEST_F(UpdateStoreTest, EveryEngineIdOfTheContextGoesAway) {
    // Two id elements with another element between them, and a payload whose product XML is
    // escaped, so that it arrives as text and has to be parsed on its own to find the context.
    std::wstring document =
        L"<notification><notification-id>e1</notification-id><type>APPS_NOTIFICATIONS</type>"
        L"<sub-type>NEWAPP_AVAILABLE_NOTIFICATIONS</sub-type><notification-id>e2</notification-id>"
        L"<payload>&lt;product&gt;&lt;updateContext&gt;ctx&lt;/updateContext&gt;&lt;/product&gt;"
        L"</payload><timestamp>1</timestamp></notification>";
    EXPECT_TRUE(store->addNotification(document));
    // Both e1 and e2 are gone and a single element with the context stands in their place.
    EXPECT_EQ(idShape(document).ids,
              std::vector<std::wstring>{L"<notification-id>ctx</notification-id>"});
    EXPECT_EQ(store->find(L"ctx")->getNotificationId(), L"ctx");
}

TEST_F(UpdateStoreTest, LaterRequestForTheContextParsesTheHeldObject) {
    ASSERT_TRUE(add(request(L"engine-1", kUpdates, L"ctx-1")));
    NotificationBase* held = store->find(L"ctx-1");

    // Another incoming id but the same context and sub-type: the context decides, so this reaches
    // the object already held, and the document is rewritten just as for a new request.
    std::wstring document = storeKindDocument(request(L"engine-2", kUpdates, L"ctx-1"));
    EXPECT_TRUE(store->addNotification(document));
    EXPECT_EQ(store->find(L"ctx-1"), held);
    EXPECT_EQ(asTestKind(held)->parseCount, 2);
    EXPECT_EQ(held->getNotificationId(), L"ctx-1");
    EXPECT_EQ(idShape(document).lastChild, L"<notification-id>ctx-1</notification-id>");
    EXPECT_EQ(kinds.created, 1);

    // The result is the held object's parse.
    StoreKindFields refused = request(L"engine-3", kUpdates, L"ctx-1");
    refused.refuse = true;
    // A failed re-parse is reported but does not cost the held object its place.
    EXPECT_FALSE(add(refused));
    EXPECT_EQ(store->find(L"ctx-1"), held);
    EXPECT_EQ(kinds.destroyed, 0);
}

// A context holds one request at a time. While the held one has not expired, a request of the
// other sub-type is refused before its document is rewritten or an object is made, and a log entry
// at level 40 names the context and quotes the document.
TEST_F(UpdateStoreTest, LiveRequestOfTheOtherSubTypeKeepsTheContext) {
    ASSERT_TRUE(add(request(L"engine-1", kUpdates, L"ctx")));
    NotificationBase* held = store->find(L"ctx");
    host.clearRecords();

    const std::wstring original = storeKindDocument(request(L"engine-2", kNewApp, L"ctx"));
    std::wstring document = original;
    EXPECT_FALSE(store->addNotification(document));
    EXPECT_EQ(document, original);
    EXPECT_EQ(store->find(L"ctx"), held);
    // Still the single parse from when it was filed: the refused request never touched the held
    // object.
    EXPECT_EQ(asTestKind(held)->parseCount, 1);
    EXPECT_EQ(held->getSubType(), kUpdates);
    EXPECT_EQ(kinds.created, 1);
    EXPECT_EQ(test_support::logTexts(host, 40),
              std::vector<std::wstring>{
                  L"Got a notification with same context but different subtype and existing "
                  L"object was not expired: Context : ctx, " +
                  original});
}

TEST_F(UpdateStoreTest, ExpiredRequestIsReplacedOnlyOnceItsSuccessorParsed) {
    ASSERT_TRUE(add({.id = L"engine-1",
                     .subType = kUpdates,
                     .state = L"EXPIRED",
                     .payload = updatePayload(L"ctx")}));
    // A start value of -1 cannot come from the counter, so the check for 0 also proves that the
    // hook ran.
    int destroyedDuringNewParse = -1;
    // Set after the first add, so only the successor carries the hook. It records how many objects
    // were gone when the successor's parse began.
    kinds.prepare = [&](StoreTestKind& kind) {
        kind.beforeParse = [&] { destroyedDuringNewParse = kinds.destroyed; };
    };

    EXPECT_TRUE(add(request(L"engine-2", kNewApp, L"ctx")));
    // The expired request is still alive at that point, and goes only after the successor has
    // parsed. In the other order, a failed parse would leave the context with nothing.
    EXPECT_EQ(destroyedDuringNewParse, 0);
    EXPECT_EQ(kinds.destroyed, 1);
    NotificationBase* successor = store->find(L"ctx");
    ASSERT_NE(successor, nullptr);
    EXPECT_EQ(successor->getSubType(), kNewApp);
    EXPECT_EQ(successor->getNotificationId(), L"ctx");
}

TEST_F(UpdateStoreTest, SuccessorThatFailsToParseLeavesTheExpiredRequest) {
    ASSERT_TRUE(add({.id = L"engine-1",
                     .subType = kUpdates,
                     .state = L"EXPIRED",
                     .payload = updatePayload(L"ctx")}));
    NotificationBase* expired = store->find(L"ctx");

    StoreKindFields refused = request(L"engine-2", kNewApp, L"ctx");
    refused.refuse = true;
    EXPECT_FALSE(add(refused));
    // Two objects were made, the expired one and its successor. The one destruction has to be the
    // successor, as the context still leads to the old address.
    EXPECT_EQ(kinds.created, 2);
    EXPECT_EQ(kinds.destroyed, 1);  // the successor
    EXPECT_EQ(store->find(L"ctx"), expired);
    EXPECT_EQ(expired->getSubType(), kUpdates);
    EXPECT_EQ(expired->getState(), L"EXPIRED");
}

TEST_F(UpdateStoreTest, DocumentNamingAHeldContextIsParsedWithoutChecks) {
    ASSERT_TRUE(add(request(L"engine-1", kUpdates, L"ctx")));
    NotificationBase* held = store->find(L"ctx");

    // Neither its kind nor its payload is looked at, and the document stays as it is.
    const std::wstring original =
        storeKindDocument({.id = L"ctx", .type = L"FILES_NOTIFICATIONS", .subType = L"X"});
    std::wstring document = original;
    EXPECT_TRUE(store->addNotification(document));
    EXPECT_EQ(document, original);
    EXPECT_EQ(asTestKind(held)->parseCount, 2);
    // The parse took over the foreign type, which shows that nothing compared it with the held one
    // beforehand.
    EXPECT_EQ(held->getType(), L"FILES_NOTIFICATIONS");
    EXPECT_EQ(kinds.created, 1);
}

// Refusals come in two sorts. A document that cannot be read as far as its update context is
// logged in full, while a readable one of another type or sub-type is turned away without an entry
// at level 50. In both sorts the caller's document stays as it was and no object is made.
TEST_F(UpdateStoreTest, RefusedDocumentsChangeNothing) {
    const auto withPayload = [](const wchar_t* payload) {
        StoreKindFields fields = request(L"e", kUpdates, L"");
        fields.payload = payload;
        return storeKindDocument(fields);
    };
    StoreKindFields noPayload = request(L"e", kUpdates, L"ctx");
    noPayload.payload.reset();
    const struct {
        const char* name;
        std::wstring document;
        bool logged;
    } cases[] = {
        {"not XML", L"<notification><type>", true},
        {"no sub-type",
         L"<notification><notification-id>e</notification-id><type>APPS_NOTIFICATIONS</type>"
         L"</notification>",
         true},
        {"no payload", storeKindDocument(noPayload), true},
        {"payload not XML", withPayload(L"<product>"), true},
        {"payload without update context", withPayload(L"<product><name/></product>"), true},
        {"another kind", storeKindDocument(request(L"e", L"APP_INSTALL_NOTIFICATIONS", L"c")),
         false},
        {"another type",
         storeKindDocument({.id = L"e",
                            .type = L"FONTS_NOTIFICATIONS",
                            .subType = kUpdates,
                            .payload = updatePayload(L"c")}),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.clearRecords();
        // The store takes the document by reference and may change it, so each case hands over a
        // copy and compares it with the original afterwards.
        std::wstring document = c.document;
        EXPECT_FALSE(store->addNotification(document));
        EXPECT_EQ(document, c.document);
        const std::vector<std::wstring> expected =
            c.logged ? std::vector<std::wstring>{L"Failed to parse Notification : " + c.document}
                     : std::vector<std::wstring>{};
        EXPECT_EQ(test_support::logTexts(host, 50), expected);
    }
    EXPECT_EQ(kinds.created, 0);
}

TEST_F(UpdateStoreTest, EmptyUpdateContextIsAKeyOfItsOwn) {
    // The updateContext element is there but empty, which is a valid key. A payload without the
    // element is refused instead.
    ASSERT_TRUE(add(request(L"engine-1", kUpdates, L"")));
    ASSERT_NE(store->find(L""), nullptr);
    EXPECT_EQ(store->find(L"")->getNotificationId(), L"");
}

TEST_F(UpdateStoreTest, TableMakesTheTwoUpdateKinds) {
    // The unique_ptr is a temporary that lives until the end of the full expression, so the cast
    // pointer may be compared here but not kept.
    EXPECT_NE(dynamic_cast<AppsNotificationUpdatesAvailable*>(
                  UpdateNotificationStore::createNotification(host, kUpdates).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<AppsNotificationNewAppAvailable*>(
                  UpdateNotificationStore::createNotification(host, kNewApp).get()),
              nullptr);
    EXPECT_EQ(UpdateNotificationStore::createNotification(host, L"APP_INSTALL_NOTIFICATIONS"),
              nullptr);
    // The table's kinds read a product: a payload without a product name is refused.
    store->setNotificationFactory({});
    EXPECT_FALSE(add(request(L"engine-1", kUpdates, L"ctx")));
    EXPECT_EQ(store->find(L"ctx"), nullptr);
}

// The table's own kinds, with a full product payload.
TEST_F(UpdateStoreTest, TableKindsAreKeyedByTheContextAsReceived) {
    // An empty factory makes the store use its own table, so real kinds parse the payload from
    // here on.
    store->setNotificationFactory({});
    test_support::ProductPayload product;
    product.updateContext = L"C&B";
    ASSERT_TRUE(add({.id = L"engine-1", .subType = kUpdates, .payload = product.toXml()}));
    // The key is the context as plain text, with a bare ampersand, while the object's own context
    // getters give the escaped form C&amp;B. A lookup has to use the plain one.
    auto* held = dynamic_cast<AppsNotificationUpdatesAvailable*>(store->find(L"C&B"));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getAppContext(), L"C&amp;B");
    EXPECT_EQ(held->getTrayContext(), L"C&amp;B");

    // Once expired, a new-application offer takes the context, unless the user ignored it.
    held->setState(L"EXPIRED");
    host.setIgnoredUpdates({L"C&B"}, L",C&B");
    // The held request has expired, so the sub-type no longer stands in the way; it is the ignored
    // context that makes the offer fail. The expired object then stays, as after any failed
    // successor.
    EXPECT_FALSE(add({.id = L"engine-2", .subType = kNewApp, .payload = product.toXml()}));
    EXPECT_EQ(store->find(L"C&B"), held);
    host.setIgnoredUpdates({}, L"");
    ASSERT_TRUE(add({.id = L"engine-2", .subType = kNewApp, .payload = product.toXml()}));
    // The replaced object has been deleted by now, so the pointer in held must not be used from
    // here on.
    EXPECT_NE(dynamic_cast<AppsNotificationNewAppAvailable*>(store->find(L"C&B")), nullptr);
}

TEST_F(UpdateStoreTest, TrayClickActsEvenOnAnExpiredRequest) {
    ASSERT_TRUE(add({.id = L"engine-1",
                     .subType = kUpdates,
                     .state = L"EXPIRED",
                     .payload = updatePayload(L"ctx")}));
    host.clearRecords();
    // Unlike the timeline store, this one passes the click on whatever the state, and the true
    // returned is the kind's own answer.
    EXPECT_TRUE(store->takeActionOnOSTrayItem(trayAction(L"ctx")));
    EXPECT_EQ(asTestKind(store->find(L"ctx"))->actions,
              std::vector<std::wstring>{trayAction(L"ctx")});
    EXPECT_TRUE(test_support::announcedOneTrayClick(host, L"ctx"));
    // The sender's parameters; the host adds the OS facts after them.
    EXPECT_TRUE(
        test_support::reportedOneTrayClick(host, {{L"Product_ID", L"UC"},
                                                  {L"TQDX_NotificationType", L"RequestForAction"},
                                                  {L"TQDX_newsFeed_type", L"AppsUpdatesAvailable"},
                                                  {L"TQDX_CollabType", L"App_Updates"}}));
}

TEST_F(UpdateStoreTest, TrayClickForAContextNotFiledSendsNothing) {
    ASSERT_TRUE(add(request(L"engine-1", kUpdates, L"ctx")));
    host.clearRecords();
    // The id the request arrived with is not a key, so a click that names it finds nothing even
    // though that request is held under "ctx".
    EXPECT_FALSE(store->takeActionOnOSTrayItem(trayAction(L"engine-1")));
    EXPECT_FALSE(store->takeActionOnOSTrayItem(L"<actionMessage/>"));
    EXPECT_TRUE(host.nothingSent());
}

TEST_F(UpdateStoreTest, TimelineQueryAsksTheHeldObject) {
    kinds.prepare = [](StoreTestKind& kind) { kind.showInTimeline = false; };
    ASSERT_TRUE(add(request(L"engine-1", kUpdates, L"ctx")));
    EXPECT_FALSE(store->shouldShowInTimelineById(L"ctx"));
    // For an id that is not held there is no object to ask, and the answer is true.
    EXPECT_TRUE(store->shouldShowInTimelineById(L"engine-1"));
}

// A request counts when its pending state is known, its kind is 1 and it is pending. In the case
// with three, "d" is left out because it is not pending; in the case with one, "b" is left out
// because its kind is 0. The text is empty for none, singular for 1 and plural for 3, and the
// result is true only where something was counted.
TEST_F(UpdateStoreTest, PendingHeaderCountsPendingRequestsOfKindOne) {
    struct Request {
        const wchar_t* context;
        bool known;
        std::uint32_t kind;
        bool pending;
        const wchar_t* state;
        bool stateFinal;
    };
    const struct {
        const char* name;
        std::vector<Request> requests;
        bool result;
        std::uint32_t count;
        bool allDone;
        const wchar_t* text;
    } cases[] = {
        {"empty store", {}, false, 0, true, L""},
        {"one pending",
         {{L"a", true, 1, true, L"COMPLETE", false}, {L"b", true, 0, true, L"EXPIRED", false}},
         true,
         1,
         true,
         L"1 Invite"},
        {"three pending, one active",
         {{L"a", true, 1, true, L"NEW", false},
          {L"b", true, 1, true, L"NEW", true},
          {L"c", true, 1, true, L"INPROGRESS", true},
          {L"d", true, 1, false, L"NEW", true}},
         true,
         3,
         false,
         L"3 Invites"},
        {"kind one but not known", {{L"a", false, 1, true, L"NEW", true}}, false, 0, true, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts everything the store holds, so requests of the case before must be
        // gone.
        static_cast<void>(store->clear());
        for (const Request& r : c.requests) {
            ASSERT_TRUE(add({.id = r.context,
                             .subType = kUpdates,
                             .state = r.state,
                             .payload = updatePayload(r.context)}));
            StoreTestKind* kind = asTestKind(store->find(r.context));
            // These may be set after filing, because the store asks the object for them only when
            // the header is requested.
            kind->pendingKnown = r.known;
            kind->pendingKind = r.kind;
            kind->pending = r.pending;
            if (r.stateFinal) {
                kind->markStateFinal();
            }
        }
        // Start values that no case expects, so the checks show that all three outputs are written
        // even when the result is false.
        std::wstring text = L"stale";
        std::uint32_t count = 99;
        bool allDone = false;
        EXPECT_EQ(store->getPendingRequestsHeader(text, count, allDone), c.result);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(allDone, c.allDone);
    }
}

TEST_F(UpdateStoreTest, PendingHeaderTakesTheManagersLock) {
    std::unique_lock held(lock);
    // Atomic because this thread reads it while the other may be writing it.
    std::atomic<bool> done{false};
    std::thread asker([&] {
        std::wstring text;
        std::uint32_t count = 0;
        bool allDone = false;
        static_cast<void>(store->getPendingRequestsHeader(text, count, allDone));
        done = true;
    });
    // Gives the other thread time to reach the lock. If the header were read without it, the flag
    // would normally be set by the time of the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done);
    // Has to come before the join: the other thread cannot finish while the lock is held here, and
    // the join would wait forever.
    held.unlock();
    asker.join();
    EXPECT_TRUE(done);

    // Re-entrant: a holder of the lock may ask too.
    std::scoped_lock again(lock);
    std::wstring text;
    std::uint32_t count = 0;
    bool allDone = false;
    // False because the store is empty; what matters is that the call returns at all while this
    // thread already holds the lock.
    EXPECT_FALSE(store->getPendingRequestsHeader(text, count, allDone));
}

TEST_F(UpdateStoreTest, ClearDeletesEveryRequest) {
    ASSERT_TRUE(add(request(L"e1", kUpdates, L"a")));
    ASSERT_TRUE(add(request(L"e2", kNewApp, L"b")));
    EXPECT_TRUE(store->clear());
    // One request of each sub-type, both deleted by the clear. The third, added afterwards, goes
    // with the store itself.
    EXPECT_EQ(kinds.destroyed, 2);
    EXPECT_EQ(store->find(L"a"), nullptr);
    ASSERT_TRUE(add(request(L"e3", kNewApp, L"c")));
    store.reset();
    EXPECT_EQ(kinds.destroyed, 3);
}

}  // namespace
}  // namespace velmora
