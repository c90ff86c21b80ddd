// Stops against hosts that hold the worker or call back into the module: each stop returns, the
// worker makes no host call once a stop has begun, and nothing a call still uses is freed under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cwchar>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/application_session.h"
#include "tests/support/host_thread_sends.h"
#include "tools/host/test_host.h"

namespace velmora::host {
namespace {

constexpr const wchar_t* kStartArguments =
    L"<CommandLineArguments><appletID>Velmora_BL</appletID><appletVersion>1.0</appletVersion>"
    L"<appletInstanceID>{STOP}</appletInstanceID><appletDIR>/opt/velmora</appletDIR>"
    L"<isHighDPI>0</isHighDPI></CommandLineArguments>";
constexpr const wchar_t* kStuckWorkerWarning =
    L"Worker thread still running after 5000 ms; its notifications are cleared once it ends";

std::wstring local(const std::wstring& id, int order) {
    return installedNotification(id, std::to_wstring(1798675100000 + order), L"App " + id,
                                 L"LOCAL");
}

std::wstring trayId(const SentMessage& tray) {
    const std::wstring open = L"<notificationID>";
    const std::size_t start = tray.payload.find(open);
    if (start == std::wstring::npos) {
        return {};
    }
    const std::size_t end = tray.payload.find(L"</notificationID>", start);
    return tray.payload.substr(start + open.size(), end - start - open.size());
}

class StopTest : public ::testing::Test {
  protected:
    void SetUp() override { answerAsTheApplication(host); }
    void TearDown() override {
        hostThread.letAllThrough();
        endSession(host);
    }

    void start() { startAndSignIn(host, kStartArguments); }

    std::vector<std::wstring> trayIds() const {
        std::vector<std::wstring> ids;
        for (const SentMessage& tray : host.sentMessagesNamed(L"ShowTrayNotification")) {
            ids.push_back(trayId(tray));
        }
        return ids;
    }

    bool traysInclude(const std::vector<std::wstring>& wanted) const {
        const auto ids = trayIds();
        return std::all_of(wanted.begin(), wanted.end(), [&](const std::wstring& id) {
            return std::find(ids.begin(), ids.end(), id) != ids.end();
        });
    }

    std::size_t logLinesWith(const std::wstring& text) const {
        const auto lines = host.logLines();
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(),
                          [&](const LogLine& line) { return line.text.find(text) == 0; }));
    }

    // Made on the test's thread, which is the host thread; outlives the host's responders.
    test_support::HostThreadSends hostThread;
    // What a responder answers a worker's send with a stop keeps; outlives the host too, whose
    // worker may still be in a send when a test ends.
    struct {
        std::thread::id hostThread = std::this_thread::get_id();
        std::atomic<bool> stopped{false};
        std::wstring answer;
    } workerStop;
    TestHost host;
};

// The host runs the worker's sends on its own thread, so a worker inside a send cannot get out
// while the host thread is in a stop. Each stop still returns, and the next session loses nothing.
struct HeldWorkerCase {
    const char* name;
    // The stop, made while the worker is held inside its first tray notification.
    std::function<void(TestHost&)> stop;
    // What the host does after it to start the next session.
    std::function<void(TestHost&)> nextSession;
};

void PrintTo(const HeldWorkerCase& stop, std::ostream* out) {
    *out << stop.name;
}

class HeldWorkerStopTest : public StopTest, public ::testing::WithParamInterface<HeldWorkerCase> {};

TEST_P(HeldWorkerStopTest, StopReturnsAndTheNextSessionsNotificationsAllArrive) {
    host.respondWith(L"TrayNotificationManager_CoreExt", L"ShowTrayNotification",
                     hostThread.heldOffTheHostThread([](const SentMessage&) {
                         return std::optional<std::wstring>(L"Success");
                     }));
    start();
    host.send(L"tqdx.home.BL.Notifications.Timeline.Data",
              batch({local(L"held", 0), local(L"behind", 1)}));
    ASSERT_TRUE(hostThread.waitForHeldSend());

    GetParam().stop(host);
    // It returned while the worker was still held: the host thread never let it go.
    EXPECT_EQ(hostThread.heldNow(), 1u);
    EXPECT_EQ(logLinesWith(kStuckWorkerWarning), 1u);

    GetParam().nextSession(host);
    host.send(L"tqdx.home.BL.Notifications.Timeline.Data",
              batch({local(L"next1", 2), local(L"next2", 3), local(L"next3", 4)}));
    EXPECT_TRUE(hostThread.serveUntil([&] {
        return traysInclude({L"next1", L"next2", L"next3"});
    }));
    EXPECT_EQ(hostThread.timedOut(), 0u);
    // Both sessions' workers said they started.
    EXPECT_EQ(logLinesWith(L"Starting the worker thread..."), 2u);
    // The stopped worker went no further than the send it was in.
    const auto ids = trayIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), L"held"), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), L"behind"), 0);
    EXPECT_EQ(logLinesWith(L"NotificationsManager::parseNotification : parsing notification : "
                           L"type: APPS_NOTIFICATIONS, subtype : APP_INSTALL_NOTIFICATIONS, "
                           L"NotificationID : behind"),
              0u);
}

INSTANTIATE_TEST_SUITE_P(
    EachStop, HeldWorkerStopTest,
    ::testing::Values(
        HeldWorkerCase{
            "ShuttingDown",
            [](TestHost& host) { EXPECT_EQ(host.send(L"ShuttingDown", L"").text, L"Success"); },
            [](TestHost& host) {
                EXPECT_EQ(host.send(L"SignInComplete", L"<signin/>").text, L"Success");
            }},
        HeldWorkerCase{"SignInComplete",
                       [](TestHost& host) {
                           EXPECT_EQ(host.send(L"SignInComplete", L"<signin/>").text, L"Success");
                       },
                       [](TestHost&) {}},
        HeldWorkerCase{"Finalize", [](TestHost& host) { EXPECT_EQ(host.finalize(L"bye"), 1); },
                       [](TestHost& host) {
                           EXPECT_EQ(host.initialize(kStartArguments), 1);
                           EXPECT_EQ(host.send(L"SignInComplete", L"<signin/>").text, L"Success");
                       }}),
    [](const ::testing::TestParamInfo<HeldWorkerCase>& info) { return info.param.name; });

TEST_F(StopTest, ShuttingDownInALargeBatchStopsAtTheNextNotification) {
    host.respondWith(L"TrayNotificationManager_CoreExt", L"ShowTrayNotification",
                     [](const SentMessage&) {
                         std::this_thread::sleep_for(std::chrono::milliseconds(1));
                         return std::optional<std::wstring>(L"Success");
                     });
    start();
    constexpr int kBatchSize = 5000;
    std::vector<std::wstring> notifications;
    for (int i = 0; i < kBatchSize; ++i) {
        notifications.push_back(local(L"n" + std::to_wstring(i), i));
    }
    ASSERT_EQ(host.send(L"tqdx.home.BL.Notifications.Timeline.Data", batch(notifications)).text,
              L"Success");
    ASSERT_TRUE(host.waitForSent([](const std::vector<SentMessage>& sent) {
        return std::any_of(sent.begin(), sent.end(), [](const SentMessage& message) {
            return message.name == L"ShowTrayNotification";
        });
    }));
    EXPECT_EQ(host.send(L"ShuttingDown", L"").text, L"Success");
    // The worker ended within the stop's limit, in the middle of the batch.
    EXPECT_EQ(logLinesWith(L"Worker thread still running"), 0u);
    const std::size_t sent = host.sentMessagesNamed(L"ShowTrayNotification").size();
    EXPECT_LT(sent, static_cast<std::size_t>(kBatchSize));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(host.sentMessagesNamed(L"ShowTrayNotification").size(), sent);
}

// The host answers one of a tray click's own sends with a stop, on the same thread: the click
// finishes with what it holds, and the stop runs after it.
struct ClickedKind {
    const char* name;
    // The messages that file the notification "clicked" and show its tray notification.
    std::vector<std::pair<std::wstring, std::wstring>> filing;
    const wchar_t* clickMessage;
};

struct ClickSend {
    const wchar_t* target;
    const wchar_t* name;
};

void PrintTo(const ClickedKind& kind, std::ostream* out) {
    *out << kind.name;
}

void PrintTo(const ClickSend& send, std::ostream* out) {
    *out << "answered: " << std::string(send.name, send.name + std::wcslen(send.name));
}

constexpr const wchar_t* kTimelineClick = L"timelineViewOSTrayAction";

std::vector<std::pair<std::wstring, std::wstring>> timelineData(const std::wstring& notification) {
    return {{L"tqdx.home.BL.Notifications.Timeline.Data", batch({notification})}};
}

class StopInsideAClickTest
    : public StopTest,
      public ::testing::WithParamInterface<std::tuple<ClickedKind, ClickSend>> {};

TEST_P(StopInsideAClickTest, ClickFinishesAndTheStopRunsAfterIt) {
    const auto& [kind, answered] = GetParam();
    start();
    for (const auto& [name, payload] : kind.filing) {
        host.send(name, payload);
    }
    ASSERT_TRUE(host.waitForSent([](const std::vector<SentMessage>& sent) {
        return std::any_of(sent.begin(), sent.end(), [](const SentMessage& message) {
            return message.name == L"ShowTrayNotification";
        });
    }));
    std::wstring stopAnswer;
    host.respondWith(answered.target, answered.name, [&](const SentMessage&) {
        if (stopAnswer.empty()) {
            stopAnswer = host.send(L"ShuttingDown", L"").text;
        }
        return std::optional<std::wstring>(L"true");
    });
    host.clearRecords();
    const std::wstring click =
        L"<data><actionMessage><id>clicked</id></actionMessage><context/></data>";
    EXPECT_EQ(host.send(kind.clickMessage, click).text, L"Success");
    EXPECT_EQ(stopAnswer, L"Success");
    // The whole click went out, its analytics event last.
    EXPECT_EQ(host.sentMessagesNamed(L"BroadCastMessageToAllPanels").size(), 1u);
    EXPECT_EQ(host.sentMessagesNamed(L"switchTabAndLaunchMardelIfNotRunning").size(), 1u);
    EXPECT_EQ(host.sentMessagesNamed(L"tqdx.analytics.ets.sendEvent").size(), 1u);
    // Then the stop: the notification is gone, and a click on it finds nothing.
    EXPECT_EQ(host.send(kind.clickMessage, click).text, L"Failure");
}

INSTANTIATE_TEST_SUITE_P(
    EachKindAndSendOfTheClick, StopInsideAClickTest,
    ::testing::Combine(
        ::testing::Values(
            ClickedKind{"Installed", timelineData(local(L"clicked", 0)), kTimelineClick},
            ClickedKind{"AddOn",
                        timelineData(addOnNotification(L"clicked", L"1798675100000",
                                                       L"&lt;status&gt;installed&lt;/status&gt;")),
                        kTimelineClick},
            ClickedKind{"Font",
                        timelineData(fontActivatedNotification(L"clicked", L"1798675100000")),
                        kTimelineClick},
            ClickedKind{"UpdateAvailable",
                        {{L"HandleMessagesFromDurnell", updatesCount(1)},
                         {L"tqdx.home.BL.Notifications.Updates.Data",
                          batch({updateNotification(L"u1", L"1798675300000", L"Tolvane Ferrin",
                                                    L"clicked")})}},
                        L"updateRequestViewOSTrayAction"}),
        ::testing::Values(ClickSend{L"Z3Container_BL", L"BroadCastMessageToAllPanels"},
                          ClickSend{L"Container", L"switchTabAndLaunchMardelIfNotRunning"},
                          ClickSend{L"Analytics_CoreExt", L"tqdx.analytics.ets.sendEvent"})),
    [](const ::testing::TestParamInfo<std::tuple<ClickedKind, ClickSend>>& info) {
        std::string name = std::get<0>(info.param).name;
        for (const wchar_t* c = std::get<1>(info.param).name; *c != L'\0'; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c)) != 0) {
                name += static_cast<char>(*c);
            }
        }
        return name;
    });

TEST_F(StopTest, ShuttingDownFromInsideAWorkersSendReturnsAndTheWorkerGoesNoFurther) {
    host.respondWith(L"TrayNotificationManager_CoreExt", L"ShowTrayNotification",
                     [this](const SentMessage&) {
                         if (std::this_thread::get_id() != workerStop.hostThread &&
                             !workerStop.stopped.exchange(true)) {
                             workerStop.answer = host.send(L"ShuttingDown", L"").text;
                         }
                         return std::optional<std::wstring>(L"Success");
                     });
    start();
    host.send(L"tqdx.home.BL.Notifications.Timeline.Data",
              batch({local(L"first", 0), local(L"second", 1), local(L"third", 2)}));
    ASSERT_TRUE(host.waitForLog([](const std::vector<LogLine>& lines) {
        return std::any_of(lines.begin(), lines.end(), [](const LogLine& line) {
            return line.text == L"ShuttingDown message received";
        });
    }));
    // The next session's worker starts once the stopped one has ended, and shows all of its own.
    ASSERT_EQ(host.send(L"SignInComplete", L"<signin/>").text, L"Success");
    host.send(L"tqdx.home.BL.Notifications.Timeline.Data", batch({local(L"next", 3)}));
    EXPECT_TRUE(host.waitForSent([&](const std::vector<SentMessage>& sent) {
        return std::any_of(sent.begin(), sent.end(),
                           [](const SentMessage& message) { return trayId(message) == L"next"; });
    }));
    EXPECT_EQ(workerStop.answer, L"Success");
    EXPECT_EQ(trayIds(), (std::vector<std::wstring>{L"first", L"next"}));
}

// A host that breaks the rule of one call at a time gets its calls one after the other.
TEST_F(StopTest, CallsFromTwoThreadsAtOnceRunOneAtATime) {
    start();
    const auto session = [this](int offset) {
        for (int i = 0; i < 20; ++i) {
            host.send(L"tqdx.home.BL.Notifications.Timeline.Data",
                      batch({local(L"t" + std::to_wstring(offset + i), offset + i)}));
            host.send(L"tqdx.home.BL.Notifications.Timeline",
                      L"<notifications-signal><notification-signal type=\"APPS_NOTIFICATIONS\" "
                      L"sub-type=\"APP_INSTALL_NOTIFICATIONS\"><notification-id>s</notification-id>"
                      L"</notification-signal></notifications-signal>");
            host.send(i % 2 == 0 ? L"ShuttingDown" : L"SignInComplete", L"<x/>");
        }
    };
    std::thread other(session, 100);
    session(0);
    other.join();
    EXPECT_EQ(host.send(L"SignInComplete", L"<signin/>").text, L"Success");
    host.send(L"tqdx.home.BL.Notifications.Timeline.Data", batch({local(L"last", 500)}));
    EXPECT_TRUE(host.waitForSent([](const std::vector<SentMessage>& sent) {
        return std::any_of(sent.begin(), sent.end(),
                           [](const SentMessage& message) { return trayId(message) == L"last"; });
    }));
}

}  // namespace
}  // namespace velmora::host
