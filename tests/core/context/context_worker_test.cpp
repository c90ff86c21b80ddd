// The global context's worker end to end: what reaches the host of a worker cycle (the ordering of
// a batch, the tray notifications it sends at once, the update notifications it holds and groups),
// and the stop routine around a running worker, one that fails a batch and one stuck in a send.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include "core/boundary/module_call.h"
#include "core/context/global_context.h"
#include "tests/core/context/context_notification_fixture.h"
#include "tests/notifications/stores/store_test_kind.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

using test_support::StoreKindFields;
using test_support::StoreTestKind;

// Reads one value out of a document. The results of both steps are dropped, so a caller sees a
// failure only through the returned text. Tests nest two calls to look inside a tray context: the
// outer query returns the unescaped context document, and the inner one parses that.
std::wstring field(const std::wstring& document, const wchar_t* query) {
    kelvo::XMLParser parser;
    std::wstring value;
    static_cast<void>(parser.initWithXMLString(document));
    static_cast<void>(parser.stringValueForXQuery(query, value));
    return value;
}

// Runs the worker's steps either on the test's own thread through cycle(), where the outcome can
// be read straight afterwards, or on the real worker thread, where a test has to wait for the host
// to see a message.
class WorkerCycleTest : public test_support::ContextNotificationFixture {
  protected:
    void SetUp() override {
        ContextNotificationFixture::SetUp();
        // Only a reply of exactly 1 counts as enabled, so this switches the tray settings on for
        // these tests.
        host.respond(L"Z3Prefs_CoreExt", L"GetValue", L"1");
        // The factory consults this hook when it makes a notification, so a test can still replace
        // it after SetUp().
        kinds.prepare = [](StoreTestKind& kind) {
            kind.trayContextFromId = true;
            kind.setTrayTexts(L"own title", L"own message");
        };
        context->notificationsManager.setNotificationFactory(kinds.factory());
    }
    void TearDown() override {
        // The context is process-wide and outlives the fixture. Its notifications and the factory
        // taken from `kinds` have to go before `kinds` is destroyed.
        static_cast<void>(context->notificationsManager.clear(true));
        context->notificationsManager.setNotificationFactory({});
        ContextNotificationFixture::TearDown();
    }

    // A notification of the kind the worker holds back for grouping. The context names it in the
    // payload, while the id gets a prefix: "alpha" gives the id "engine-alpha".
    static std::wstring update(const std::wstring& context, const std::wstring& timestamp) {
        StoreKindFields fields;
        fields.id = L"engine-" + context;
        fields.subType = L"UPDATES_AVAILABLE_NOTIFICATIONS";
        fields.timestamp = timestamp;
        fields.payload = test_support::updatePayload(context);
        return test_support::storeKindDocument(fields);
    }
    // A notification of the kind that is sent to the tray at once. An empty optional stands for
    // one without a timestamp.
    static std::wstring installed(const std::wstring& id, std::optional<std::wstring> timestamp) {
        StoreKindFields fields;
        fields.id = id;
        fields.timestamp = std::move(timestamp);
        return test_support::storeKindDocument(fields);
    }
    static std::wstring batch(const std::vector<std::wstring>& notifications) {
        std::wstring text = L"<notifications>";
        for (const std::wstring& notification : notifications) {
            text += notification;
        }
        return text + L"</notifications>";
    }
    // One cycle on the calling thread: first the batch, then the groups that have become complete.
    // The flush runs whatever processBatch() returns, so a test of a dropped batch calls
    // processBatch() itself.
    void cycle(const std::wstring& notifications) {
        static_cast<void>(context->worker.processBatch(notifications));
        context->worker.flushTrayGroups();
    }
    void expect(std::int32_t count) {
        context->trayGrouping.recordRequestedCount(NotificationHost::TrayCount::Updates, count);
    }
    std::vector<host::SentMessage> trays() const {
        return host.sentMessagesNamed(L"ShowTrayNotification");
    }

    test_support::StoreTestKinds kinds;
};

TEST_F(WorkerCycleTest, TimelineNotificationsGoOutAtOnceInTimestampTextOrder) {
    // Timestamps are ordered as text, where "1000" comes before "999" because 1 sorts before 9; as
    // numbers, b would lead. The equal timestamps of a and c leave them in batch order.
    cycle(batch({installed(L"b", L"999"), installed(L"a", L"1000"), installed(L"c", L"1000"),
                 installed(L"no-time", std::nullopt)}));
    const auto sent = trays();
    ASSERT_EQ(sent.size(), 3u);
    const wchar_t* order[] = {L"a", L"c", L"b"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(field(sent[i].payload, L"//notificationID"), order[i]);
        EXPECT_EQ(field(sent[i].payload, L"//onActionMessage"), L"timelineViewOSTrayAction");
        EXPECT_EQ(field(sent[i].payload, L"//message"), L"own message");
    }
    // The notification without a timestamp never reached the manager.
    EXPECT_EQ(kinds.created, 3);
    EXPECT_EQ(field(field(sent[0].payload, L"//context"), L"/data/actionMessage/id"), L"a");
    EXPECT_EQ(field(field(sent[0].payload, L"//context"), L"/data/context"), L"ctx-a");
}

// A host that clears the stores from inside the worker's log line before each send: the worker
// sends what it took from the notification before, and never reads the deleted notification.
TEST_F(WorkerCycleTest, StoresClearedInsideTheSendsLogLineLeaveTheTrayNotificationWhole) {
    int clears = 0;
    // The callback runs inside the worker's own log call, so the stores are emptied between the
    // moment the worker picks a notification and the moment it sends it.
    host.setOnLog([this, &clears](const host::LogLine& line) {
        if (line.text.find(L"Sending Tray Notification to Container for timeline") !=
            std::wstring::npos) {
            ++clears;
            static_cast<void>(context->notificationsManager.clear(true));
        }
    });
    cycle(batch({installed(L"a", L"1"), installed(L"b", L"2")}));
    // The callback refers to a local counter and has to be removed before that goes out of scope.
    host.setOnLog({});
    // One clearing per send proves that the callback really ran; without this check the test could
    // pass with the stores untouched.
    EXPECT_EQ(clears, 2);
    const auto sent = trays();
    ASSERT_EQ(sent.size(), 2u);
    const wchar_t* order[] = {L"a", L"b"};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(field(sent[i].payload, L"//notificationID"), order[i]);
        EXPECT_EQ(field(sent[i].payload, L"//message"), L"own message");
        EXPECT_EQ(field(sent[i].payload, L"//title"), L"own title");
        EXPECT_EQ(field(sent[i].payload, L"//activityRequired"), L"false");
        EXPECT_EQ(field(field(sent[i].payload, L"//context"), L"/data/context"),
                  std::wstring(L"ctx-") + order[i]);
    }
    EXPECT_EQ(context->notificationsManager.getNotification(L"a"), nullptr);
    EXPECT_EQ(context->notificationsManager.getNotification(L"b"), nullptr);
}

TEST_F(WorkerCycleTest, UpdatesAreGroupedOnceTheExpectedCountArrived) {
    // Two of three updates leave the group incomplete after the first cycle. The third arrives in
    // a later cycle and completes it, so held records carry over between cycles.
    expect(3);
    cycle(batch({update(L"zeta", L"1"), update(L"alpha", L"2")}));
    EXPECT_TRUE(trays().empty());
    cycle(batch({update(L"mid", L"3")}));
    const auto sent = trays();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0].payload, L"//message"), L"You have 3 App updates available");
    EXPECT_EQ(field(sent[0].payload, L"//title"), L"");
    EXPECT_EQ(field(sent[0].payload, L"//onActionMessage"), L"updateRequestViewOSTrayAction");
    // The record of the smallest tray context.
    EXPECT_EQ(field(field(sent[0].payload, L"//context"), L"/data/context"), L"ctx-alpha");
    // Sending the group uses up both the held records and the expected count, so the next group
    // starts from zero.
    EXPECT_EQ(context->trayGrouping.heldCount(), 0u);
    EXPECT_EQ(context->trayGrouping.counts().expected, 0);
}

// A group of one is sent with the notification's own title and message instead of the counting
// text, but like a larger group it goes out without a notification id.
TEST_F(WorkerCycleTest, SingleExpectedUpdateKeepsItsOwnTexts) {
    expect(1);
    cycle(batch({update(L"one", L"1")}));
    const auto sent = trays();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0].payload, L"//message"), L"own message");
    EXPECT_EQ(field(sent[0].payload, L"//title"), L"own title");
    EXPECT_EQ(field(sent[0].payload, L"//notificationID"), L"");
    EXPECT_EQ(field(sent[0].payload, L"//activityRequired"), L"false");
}

TEST_F(WorkerCycleTest, UpdatesWithoutAnExpectedCountAreHeldUnsent) {
    cycle(batch({update(L"one", L"1"), update(L"two", L"2")}));
    EXPECT_TRUE(trays().empty());
    EXPECT_EQ(context->trayGrouping.heldCount(), 2u);
    // A count that arrives later takes effect at the end of the next cycle.
    expect(2);
    cycle(batch({installed(L"other", L"5")}));
    // One is the timeline notification of this cycle, the other the group of the two updates held
    // since the first.
    EXPECT_EQ(trays().size(), 2u);
    EXPECT_EQ(context->trayGrouping.heldCount(), 0u);
}

// The second batch brings an id the manager already has, so the notification is not new and
// nothing more is sent.
TEST_F(WorkerCycleTest, ReparsedNotificationsSendNoSecondTrayNotification) {
    cycle(batch({installed(L"a", L"1")}));
    cycle(batch({installed(L"a", L"1")}));
    EXPECT_EQ(trays().size(), 1u);
}

TEST_F(WorkerCycleTest, BatchWithoutNotificationsIsDroppedWithoutAFlush) {
    expect(1);
    cycle(batch({update(L"one", L"1")}));
    ASSERT_EQ(trays().size(), 1u);
    // The group sent above has used up the first count, so it is set again.
    expect(1);
    // Placed directly, with a count of 1 and an otherwise fresh record. One held against one
    // expected is a complete group, so a flush would send it and leave nothing held.
    context->trayGrouping.hold(L"held", TrayNotificationRecord{1, {}});
    EXPECT_FALSE(context->worker.processBatch(L"<notifications/>"));
    EXPECT_EQ(context->trayGrouping.heldCount(), 1u);
}

TEST_F(WorkerCycleTest, SecondStartKeepsTheRunningWorker) {
    ASSERT_TRUE(context->startWorkerThread());
    EXPECT_TRUE(context->startWorkerThread());
    const auto lines = appletLogLines();
    // A second start also reports success, so the log is what shows that no second thread was
    // started.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), L"Starting the worker thread..."), 1);
    static_cast<void>(context->messageQueue.push(batch({installed(L"once", L"1")})));
    EXPECT_TRUE(host.waitForSent([](const std::vector<host::SentMessage>& sent) {
        return std::any_of(sent.begin(), sent.end(), [](const host::SentMessage& message) {
            return message.name == L"ShowTrayNotification";
        });
    }));
    // Once the worker has stopped, nothing more can arrive, which makes the count below final.
    EXPECT_TRUE(context->stopAndReset());
    EXPECT_EQ(trays().size(), 1u);
}

TEST_F(WorkerCycleTest, ThreadOutlivesABatchThatRunsOutOfMemory) {
    // Read and changed on the worker thread. The hook holds it by reference, so the worker has to
    // be stopped before the test returns.
    std::atomic<bool> throwOnce{true};
    kinds.prepare = [&throwOnce](StoreTestKind& kind) {
        kind.trayContextFromId = true;
        kind.beforeParse = [&throwOnce] {
            // The exchange gives true only the first time, so the first notification parsed fails
            // and later ones go through.
            if (throwOnce.exchange(false)) {
                throw std::bad_alloc();
            }
        };
    };
    ASSERT_TRUE(context->startWorkerThread());
    // Two separate batches, since a failure drops the whole batch it happens in; the second shows
    // that the thread goes on to the next one.
    static_cast<void>(context->messageQueue.push(batch({installed(L"doomed", L"1")})));
    static_cast<void>(context->messageQueue.push(batch({installed(L"next", L"2")})));
    EXPECT_TRUE(host.waitForSent([](const std::vector<host::SentMessage>& sent) {
        return std::any_of(sent.begin(), sent.end(), [](const host::SentMessage& message) {
            return message.name == L"ShowTrayNotification" &&
                   field(message.payload, L"//notificationID") == L"next";
        });
    }));
    EXPECT_TRUE(context->stopAndReset());
    ASSERT_EQ(trays().size(), 1u);
    const auto lines = host.logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const host::LogLine& line) {
                                return line.text == L"Notification batch dropped: std::bad_alloc";
                            }),
              1);
}

TEST_F(WorkerCycleTest, StopReturnsAfterItsLimitAndClearsTheStuckWorkersStateOnceItEnds) {
    // The host holds the worker's first tray notification until the test lets it go.
    std::mutex gate;
    // Serves both directions: the worker announces that it has entered the send, and the test
    // announces the release. Each wait checks its own flag, so a wake-up meant for the other side
    // does no harm.
    std::condition_variable opened;
    bool entered = false;
    bool released = false;
    // Set when the host gave up holding the worker: the stop did not return without it.
    bool gaveUp = false;
    // Called for every tray notification, including the later one of the new session. By then
    // `released` is set and the wait ends at once.
    host.respondWith(
        L"TrayNotificationManager_CoreExt", L"ShowTrayNotification", [&](const host::SentMessage&) {
            std::unique_lock lock(gate);
            entered = true;
            opened.notify_all();
            // The 60 seconds lie well above the stop's limit of 5000 ms, so a stop that keeps its
            // limit returns first. If the stop waited for the worker instead, the hold would end
            // by itself and the test would fail rather than hang.
            if (!opened.wait_for(lock, std::chrono::seconds(60), [&] { return released; })) {
                gaveUp = true;
            }
            return std::optional<std::wstring>(L"Success");
        });
    // Each step as one module call of the host thread, as the exports make them.
    {
        const ModuleCall call;
        ASSERT_TRUE(context->startWorkerThread());
    }
    static_cast<void>(
        context->messageQueue.push(batch({installed(L"stuck", L"1"), installed(L"behind", L"2")})));
    {
        std::unique_lock lock(gate);
        // The stop must not come before the worker is inside the send, or there would be no stuck
        // worker to stop.
        ASSERT_TRUE(opened.wait_for(lock, std::chrono::seconds(10), [&] { return entered; }));
    }
    // The worker is busy, so this batch stays in the queue. That leaves one notification in the
    // send, one later in the same batch and one still queued, and the stop has to deal with all
    // three.
    static_cast<void>(context->messageQueue.push(batch({installed(L"waiting", L"3")})));

    {
        const ModuleCall call;
        // True even though the worker has not ended: the stop counts as done, and the rest of the
        // clearing is left until the worker finishes.
        EXPECT_TRUE(context->stopAndReset());
    }
    {
        // It returned while the host still held the worker.
        std::scoped_lock lock(gate);
        EXPECT_FALSE(gaveUp);
    }
    const auto lines = host.logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const host::LogLine& line) {
                                return line.text ==
                                       L"Worker thread still running after 5000 ms; its "
                                       L"notifications are cleared once it ends";
                            }),
              1);
    // The queue is the worker's only through its lock: emptied at once.
    EXPECT_EQ(context->messageQueue.size(), 0u);
    // The notification the worker holds is not cleared under it.
    EXPECT_NE(context->notificationsManager.getNotification(L"stuck"), nullptr);
    {
        // A start meanwhile is held until the old worker has ended.
        const ModuleCall call;
        EXPECT_TRUE(context->startWorkerThread());
        // The stop has already emptied the queue, so this batch belongs to the new session and
        // must survive the late clearing of the old one.
        static_cast<void>(context->messageQueue.push(batch({installed(L"next", L"4")})));
    }
    {
        std::scoped_lock lock(gate);
        // Set under the lock, so the change cannot fall between the worker's check of the flag and
        // its going to sleep, which would lose the notification below.
        released = true;
    }
    opened.notify_all();
    // The new session's notification arrives without another call of the host.
    EXPECT_TRUE(host.waitForSent([](const std::vector<host::SentMessage>& sent) {
        return std::any_of(sent.begin(), sent.end(), [](const host::SentMessage& message) {
            return message.name == L"ShowTrayNotification" &&
                   field(message.payload, L"//notificationID") == L"next";
        });
    }));
    const ModuleCall call;
    // The stopped worker made no further host call: the notification behind the stuck one was
    // never filed, shown or logged; the old notifications are gone.
    const auto sent = trays();
    // One from each session: the send that hung and the one after the restart. Neither "behind"
    // nor "waiting" was sent.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(field(sent[0].payload, L"//notificationID"), L"stuck");
    EXPECT_EQ(context->notificationsManager.getNotification(L"stuck"), nullptr);
    EXPECT_EQ(context->notificationsManager.getNotification(L"behind"), nullptr);
    EXPECT_NE(context->notificationsManager.getNotification(L"next"), nullptr);
    for (const host::LogLine& line : host.logLines()) {
        EXPECT_EQ(line.text.find(L"behind"), std::wstring::npos) << line.text;
    }
    // The scripted reply refers to the mutex and flags of this test, so the new worker has to end
    // before they go out of scope.
    EXPECT_TRUE(context->stopAndReset());
}

}  // namespace
}  // namespace velmora
