// The worker on its own, built over its own queue, event, notifications manager (with a fake
// host), texts and tray grouping: one cycle at a time (the ordering of a batch, the tray
// notifications it sends at once, the updates it holds and groups), and its thread across starts
// and stops, a batch that runs out of memory and a send that does not return.
#include "core/worker/worker_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/boundary/module_call.h"
#include "core/logging/applet_log.h"
#include "core/messaging/process_message_manager.h"
#include "core/worker/worker_gate.h"
#include "tests/notifications/stores/store_test_kind.h"
#include "tests/support/fake_notification_host.h"
#include "tests/support/localization_responder.h"
#include "tools/host/host_recorder.h"
#include "utilities/logging/log_routing.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

using test_support::StoreKindFields;
using test_support::StoreTestKind;

constexpr const wchar_t* kArguments =
    L"<CommandLineArguments><appletID>Velmora_BL</appletID><appletVersion>1.0</appletVersion>"
    L"</CommandLineArguments>";

std::wstring field(const std::wstring& document, const wchar_t* query) {
    kelvo::XMLParser parser;
    std::wstring value;
    static_cast<void>(parser.initWithXMLString(document));
    static_cast<void>(parser.stringValueForXQuery(query, value));
    return value;
}

std::wstring update(const std::wstring& context, const std::wstring& timestamp,
                    const wchar_t* subType = L"UPDATES_AVAILABLE_NOTIFICATIONS") {
    StoreKindFields fields;
    fields.id = L"engine-" + context;
    fields.subType = subType;
    fields.timestamp = timestamp;
    fields.payload = test_support::updatePayload(context);
    return test_support::storeKindDocument(fields);
}

std::wstring installed(const std::wstring& id, std::optional<std::wstring> timestamp) {
    StoreKindFields fields;
    fields.id = id;
    fields.timestamp = std::move(timestamp);
    return test_support::storeKindDocument(fields);
}

std::wstring batch(const std::vector<std::wstring>& notifications) {
    std::wstring text = L"<notifications>";
    for (const std::wstring& notification : notifications) {
        text += notification;
    }
    return text + L"</notifications>";
}

class WorkerThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The worker's own log lines and the texts' requests go to the recorder.
        g_appletLog = host.hostInterface()->log;
        messenger.initialize(kArguments, host.hostInterface());
        test_support::answerLocalization(host);
        static_cast<void>(texts.load(L"/opt/velmora/resource/Dictionary"));
        host.clearRecords();
        kinds.prepare = [](StoreTestKind& kind) {
            kind.trayContextFromId = true;
            kind.setTrayTexts(L"own title", L"own message");
        };
        manager.setNotificationFactory(kinds.factory());
    }
    void TearDown() override {
        stop();
        static_cast<void>(manager.clear(true));
        g_appletLog = nullptr;
        kelvo::g_logCallback = nullptr;
    }

    // The stop routine's steps for the worker, as the global context takes them on the host
    // thread; true when the worker ended within the limit.
    bool stop() {
        worker_gate::closeForRunningWorker();
        alive = 0;
        kelvo::SetEvnt(wakeUpEvent.get());
        const bool ended = worker.endForStop();
        if (ended) {
            static_cast<void>(manager.clear(true));
        }
        worker.recordStop(ended);
        alive = 1;
        return ended;
    }

    void cycle(const std::wstring& notifications) {
        static_cast<void>(worker.processBatch(notifications));
        worker.flushTrayGroups();
    }
    void expect(std::int32_t count) {
        grouping.recordRequestedCount(TrayGrouping::Kind::Updates, count);
    }
    std::vector<TrayNotificationData> trays() {
        std::scoped_lock lock(traysLock);
        return sent;
    }
    // Waits, boundedly, until a tray notification for `id` was sent.
    bool waitForTray(const std::wstring& id) {
        std::unique_lock lock(traysLock);
        return traysChanged.wait_for(lock, std::chrono::seconds(30), [&] {
            return std::any_of(sent.begin(), sent.end(), [&](const TrayNotificationData& data) {
                return data.notificationID == id;
            });
        });
    }
    long countLogLines(const std::wstring& text) const {
        const auto lines = host.logLines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const host::LogLine& line) { return line.text == text; });
    }

    host::HostRecorder host;
    ProcessMessageManager messenger;
    LocalizedStringTable texts{messenger};
    test_support::FakeNotificationHost notificationHost;
    test_support::StoreTestKinds kinds;
    NotificationsManager manager{notificationHost};
    std::atomic<std::uint8_t> alive{1};
    kelvo::KelvoEventPtr wakeUpEvent{kelvo::CreateEvnt()};
    MessageQueue queue{L"TQDX.VELMORA.BL.WorkerThreadTest.LOCK.ID", &wakeUpEvent};
    TrayGrouping grouping;

    // Runs before each tray notification is recorded, on the worker's thread.
    std::function<void(const TrayNotificationData&)> beforeTray;
    std::mutex traysLock;
    std::condition_variable traysChanged;
    // Guarded by traysLock.
    std::vector<TrayNotificationData> sent;

    WorkerThread worker{{.alive = alive,
                         .messageQueue = queue,
                         .wakeUpEvent = wakeUpEvent,
                         .notificationsManager = manager,
                         .localizedTexts = texts,
                         .trayGrouping = grouping,
                         .showTrayNotification = [this](TrayNotificationData& data) {
                             if (beforeTray) {
                                 beforeTray(data);
                             }
                             {
                                 std::scoped_lock lock(traysLock);
                                 sent.push_back(data);
                             }
                             traysChanged.notify_all();
                         }}};
};

TEST_F(WorkerThreadTest, TimelineNotificationsGoOutAtOnceInTimestampTextOrder) {
    cycle(batch({installed(L"b", L"999"), installed(L"a", L"1000"), installed(L"c", L"1000"),
                 installed(L"no-time", std::nullopt)}));
    const auto shown = trays();
    ASSERT_EQ(shown.size(), 3u);
    const wchar_t* order[] = {L"a", L"c", L"b"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(shown[i].notificationID, order[i]);
        EXPECT_EQ(shown[i].onActionMessage, L"timelineViewOSTrayAction");
        EXPECT_EQ(shown[i].message, L"own message");
        EXPECT_EQ(shown[i].title, L"own title");
        EXPECT_EQ(shown[i].iconType, 0);
        EXPECT_FALSE(shown[i].activityRequired);
        EXPECT_EQ(field(shown[i].context, L"/data/actionMessage/id"), order[i]);
        EXPECT_EQ(field(shown[i].context, L"/data/context"), std::wstring(L"ctx-") + order[i]);
    }
    // The notification without a timestamp never reached the manager.
    EXPECT_EQ(kinds.created, 3);
}

// More notifications than a sort orders by insertion, with many equal texts, so that only the
// tie on batch position keeps them in batch order.
TEST_F(WorkerThreadTest, EqualTimestampsKeepBatchOrderInALargeBatch) {
    const wchar_t* stamps[] = {L"2", L"10", L"1"};
    // The place of each text in text order: "1" < "10" < "2".
    const std::size_t rank[] = {2, 1, 0};
    std::vector<std::wstring> notifications;
    std::vector<std::wstring> expected[3];
    for (int i = 0; i < 60; ++i) {
        const std::wstring id = L"n" + std::to_wstring(i);
        notifications.push_back(installed(id, std::wstring(stamps[i % 3])));
        expected[rank[i % 3]].push_back(id);
    }
    cycle(batch(notifications));
    std::vector<std::wstring> order;
    for (auto& group : expected) {
        order.insert(order.end(), group.begin(), group.end());
    }
    const auto shown = trays();
    ASSERT_EQ(shown.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(shown[i].notificationID, order[i]);
    }
}

TEST_F(WorkerThreadTest, UpdatesAreGroupedOnceTheExpectedCountArrived) {
    expect(3);
    cycle(batch({update(L"zeta", L"1"), update(L"alpha", L"2")}));
    EXPECT_TRUE(trays().empty());
    EXPECT_EQ(grouping.heldCount(), 2u);
    cycle(batch({update(L"mid", L"3")}));
    const auto shown = trays();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, L"You have 3 App updates available");
    EXPECT_EQ(shown[0].title, L"");
    EXPECT_EQ(shown[0].onActionMessage, L"updateRequestViewOSTrayAction");
    // The record of the smallest tray context.
    EXPECT_EQ(field(shown[0].context, L"/data/context"), L"ctx-alpha");
    EXPECT_EQ(grouping.heldCount(), 0u);
    EXPECT_EQ(grouping.counts().expected, 0);
    EXPECT_EQ(grouping.counts().updates, 3);
}

TEST_F(WorkerThreadTest, NewApplicationsAndUpdatesCountTowardOneGroup) {
    expect(2);
    cycle(batch({update(L"app", L"1", L"NEWAPP_AVAILABLE_NOTIFICATIONS"), update(L"upd", L"2")}));
    const auto shown = trays();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, L"You have 2 App updates available");
    EXPECT_EQ(field(shown[0].context, L"/data/context"), L"ctx-app");
}

TEST_F(WorkerThreadTest, SingleExpectedUpdateKeepsItsOwnTexts) {
    expect(1);
    cycle(batch({update(L"one", L"1")}));
    const auto shown = trays();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, L"own message");
    EXPECT_EQ(shown[0].title, L"own title");
    EXPECT_EQ(shown[0].notificationID, L"");
    EXPECT_FALSE(shown[0].activityRequired);
}

TEST_F(WorkerThreadTest, UpdatesWithoutAnExpectedCountAreHeldUnsent) {
    cycle(batch({update(L"one", L"1"), update(L"two", L"2")}));
    EXPECT_TRUE(trays().empty());
    EXPECT_EQ(grouping.heldCount(), 2u);
    // A count that arrives later takes effect at the end of the next cycle.
    expect(2);
    cycle(batch({installed(L"other", L"5")}));
    EXPECT_EQ(trays().size(), 2u);
    EXPECT_EQ(grouping.heldCount(), 0u);
}

TEST_F(WorkerThreadTest, ReparsedNotificationsSendNoSecondTrayNotification) {
    cycle(batch({installed(L"a", L"1")}));
    cycle(batch({installed(L"a", L"1")}));
    EXPECT_EQ(trays().size(), 1u);
}

TEST_F(WorkerThreadTest, BatchWithoutNotificationsIsDroppedWithoutAFlushAndOneNotXmlWithIt) {
    expect(1);
    grouping.hold(L"held", TrayNotificationRecord{1, {}});
    EXPECT_FALSE(worker.processBatch(L"<notifications/>"));
    EXPECT_FALSE(worker.processBatch(L"<other><notification/></other>"));
    EXPECT_EQ(grouping.heldCount(), 1u);
    // A batch that does not load is dropped too, but its cycle still flushes.
    EXPECT_TRUE(worker.processBatch(L"<notifications>"));
    EXPECT_TRUE(trays().empty());
    EXPECT_EQ(kinds.created, 0);
}

TEST_F(WorkerThreadTest, SecondStartKeepsTheRunningWorker) {
    ASSERT_TRUE(worker.start());
    EXPECT_TRUE(worker.start());
    EXPECT_EQ(countLogLines(L"Starting the worker thread..."), 1);
    ASSERT_TRUE(queue.push(batch({installed(L"once", L"1")})));
    EXPECT_TRUE(waitForTray(L"once"));
    EXPECT_TRUE(stop());
    EXPECT_EQ(trays().size(), 1u);
    // A stopped worker starts again.
    ASSERT_TRUE(worker.start());
    ASSERT_TRUE(queue.push(batch({installed(L"again", L"2")})));
    EXPECT_TRUE(waitForTray(L"again"));
    EXPECT_EQ(countLogLines(L"Starting the worker thread..."), 2);
}

TEST_F(WorkerThreadTest, ThreadOutlivesABatchThatRunsOutOfMemory) {
    std::atomic<bool> throwOnce{true};
    kinds.prepare = [&throwOnce](StoreTestKind& kind) {
        kind.trayContextFromId = true;
        kind.beforeParse = [&throwOnce] {
            if (throwOnce.exchange(false)) {
                throw std::bad_alloc();
            }
        };
    };
    ASSERT_TRUE(worker.start());
    ASSERT_TRUE(queue.push(batch({installed(L"doomed", L"1")})));
    ASSERT_TRUE(queue.push(batch({installed(L"next", L"2")})));
    EXPECT_TRUE(waitForTray(L"next"));
    EXPECT_TRUE(stop());
    ASSERT_EQ(trays().size(), 1u);
    EXPECT_EQ(countLogLines(L"Notification batch dropped: std::bad_alloc"), 1);
}

TEST_F(WorkerThreadTest, StuckWorkersNotificationsStayUntilItEndsAndAHeldStartFollows) {
    // The first tray notification does not return until the test lets it go.
    std::mutex gate;
    std::condition_variable opened;
    bool entered = false;
    bool released = false;
    bool gaveUp = false;
    beforeTray = [&](const TrayNotificationData& data) {
        if (data.notificationID != L"stuck") {
            return;
        }
        std::unique_lock lock(gate);
        entered = true;
        opened.notify_all();
        gaveUp = !opened.wait_for(lock, std::chrono::seconds(60), [&] { return released; });
    };
    {
        // Each step as one module call of the host thread, as the exports make them.
        const ModuleCall call;
        ASSERT_TRUE(worker.start());
    }
    ASSERT_TRUE(queue.push(batch({installed(L"stuck", L"1"), installed(L"behind", L"2")})));
    {
        std::unique_lock lock(gate);
        ASSERT_TRUE(opened.wait_for(lock, std::chrono::seconds(10), [&] { return entered; }));
    }
    {
        const ModuleCall call;
        EXPECT_FALSE(stop());
    }
    {
        std::scoped_lock lock(gate);
        EXPECT_FALSE(gaveUp);
    }
    EXPECT_EQ(countLogLines(L"Worker thread still running after 5000 ms; its notifications are "
                            L"cleared once it ends"),
              1);
    // The notification the worker holds is not cleared under it.
    EXPECT_NE(manager.getNotification(L"stuck"), nullptr);
    {
        // Held until the old worker has ended.
        const ModuleCall call;
        EXPECT_TRUE(worker.start());
        EXPECT_EQ(countLogLines(L"Starting the worker thread..."), 1);
        ASSERT_TRUE(queue.push(batch({installed(L"next", L"3")})));
    }
    {
        std::scoped_lock lock(gate);
        released = true;
    }
    opened.notify_all();
    // The ending worker finished its stop itself and made the held start.
    EXPECT_TRUE(waitForTray(L"next"));
    const ModuleCall call;
    const auto shown = trays();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].notificationID, L"stuck");
    EXPECT_EQ(manager.getNotification(L"stuck"), nullptr);
    EXPECT_EQ(manager.getNotification(L"behind"), nullptr);
    EXPECT_NE(manager.getNotification(L"next"), nullptr);
    EXPECT_EQ(countLogLines(L"Starting the worker thread..."), 2);
}

// `text` with `from` replaced by `to` once.
std::wstring replaced(std::wstring text, const std::wstring& from, const std::wstring& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::wstring::npos) << testing::PrintToString(from);
    if (at != std::wstring::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::unique_ptr<kelvo::XMLParser> loadOf(const std::wstring& text) {
    auto parser = std::make_unique<kelvo::XMLParser>();
    EXPECT_TRUE(parser->initWithXMLString(text));
    return parser;
}

// The batch the host thread loaded is worked as its text would be: the same tray notifications
// and the same log lines, also where a character reference makes its elements read otherwise.
TEST_F(WorkerThreadTest, HandedOverLoadGivesTheSameSendsAndLogsAsItsText) {
    expect(2);
    const std::wstring batches[] = {
        batch({installed(L"b", L"999"), installed(L"a", L"1000"), installed(L"c", L"1000")}),
        batch({replaced(installed(L"ref-A", L"5"), L"ref-A", L"ref-&#65;"),
               replaced(installed(L"cr", L"6"), L"</notification>",
                        L"<extra>&#13;&#10;</extra><blank>&#32;</blank></notification>")}),
        batch({update(L"one", L"2"), update(L"two", L"1"), installed(L"no-time", std::nullopt)}),
        L"<notifications/>",
    };
    const auto describe = [this](bool handled) {
        std::vector<std::wstring> seen{handled ? L"notifications" : L"none"};
        for (const TrayNotificationData& data : trays()) {
            seen.push_back(data.notificationID + L"|" + data.title + L"|" + data.message + L"|" +
                           data.onActionMessage + L"|" + data.context);
        }
        for (const host::LogLine& line : host.logLines()) {
            seen.push_back(std::to_wstring(line.level) + L"|" + line.text);
        }
        return seen;
    };
    const auto reset = [this] {
        static_cast<void>(manager.clear(true));
        expect(2);
        host.clearRecords();
        std::scoped_lock lock(traysLock);
        sent.clear();
    };
    for (const std::wstring& text : batches) {
        SCOPED_TRACE(testing::PrintToString(text));
        reset();
        const bool fromText = worker.processBatch(text);
        worker.flushTrayGroups();
        const std::vector<std::wstring> seenFromText = describe(fromText);
        reset();
        const bool fromLoad = worker.processBatch(QueuedBatch{text, loadOf(text)});
        worker.flushTrayGroups();
        EXPECT_EQ(describe(fromLoad), seenFromText);
        reset();
        const bool fromEntry = worker.processBatch(QueuedBatch{text, nullptr});
        worker.flushTrayGroups();
        EXPECT_EQ(describe(fromEntry), seenFromText);
    }
}

class WorkerStopWhileLoadsWaitTest : public WorkerThreadTest {
  protected:
    // Starts the worker, holds it in its first tray notification while three more loaded batches
    // are queued, and stops it there: the three wait, each with its load.
    void stopWhileLoadsWait() {
        beforeTray = [this](const TrayNotificationData& data) {
            if (data.notificationID != L"first") {
                return;
            }
            {
                std::scoped_lock lock(gate);
                entered = true;
            }
            opened.notify_all();
            // Held until the stop has begun; bounded, so a fault cannot hang the suite.
            for (int i = 0; i < 10000 && alive.load() != 0; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
        ASSERT_TRUE(worker.start());
        const std::wstring first = batch({installed(L"first", L"1")});
        queue.pushLoaded(first, loadOf(first));
        {
            std::unique_lock lock(gate);
            ASSERT_TRUE(opened.wait_for(lock, std::chrono::seconds(10), [&] { return entered; }));
        }
        for (const wchar_t* id : {L"w1", L"w2", L"w3"}) {
            const std::wstring waiting = batch({installed(id, L"2")});
            queue.pushLoaded(waiting, loadOf(waiting));
        }
        ASSERT_TRUE(stop());
        EXPECT_EQ(queue.size(), 3u);
        EXPECT_EQ(queue.heldDocuments(), 3u);
        ASSERT_EQ(trays().size(), 1u);
        beforeTray = nullptr;
    }

    std::mutex gate;
    std::condition_variable opened;
    bool entered = false;
};

TEST_F(WorkerStopWhileLoadsWaitTest, ClearedQueueFreesTheLoadsAndTheNextWorkerStartsEmpty) {
    stopWhileLoadsWait();
    queue.clear();
    EXPECT_EQ(queue.heldDocuments(), 0u);
    ASSERT_TRUE(worker.start());
    const std::wstring after = batch({installed(L"after", L"3")});
    queue.pushLoaded(after, loadOf(after));
    EXPECT_TRUE(waitForTray(L"after"));
    EXPECT_TRUE(stop());
    const auto shown = trays();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].notificationID, L"after");
}

TEST_F(WorkerStopWhileLoadsWaitTest, WaitingLoadsAreTakenByTheNextWorker) {
    stopWhileLoadsWait();
    ASSERT_TRUE(worker.start());
    EXPECT_TRUE(waitForTray(L"w3"));
    EXPECT_TRUE(stop());
    EXPECT_EQ(queue.heldDocuments(), 0u);
    EXPECT_EQ(trays().size(), 4u);
}

// The loads still waiting go with the queue at the end of the test.
TEST_F(WorkerStopWhileLoadsWaitTest, WaitingLoadsGoWithTheQueue) {
    stopWhileLoadsWait();
}

TEST_F(WorkerThreadTest, FinishPendingStopDoesNothingWithoutAnUnfinishedStop) {
    worker.finishPendingStop();
    EXPECT_TRUE(host.logLines().empty());
    EXPECT_FALSE(worker.detachAtExit());
}

}  // namespace
}  // namespace velmora
