// A host that unloads the module right after finalize, or lets the process exit, while the worker
// is still inside one of its sends: the module stays mapped and what the worker reaches stays
// alive, so the worker returns into its code and ends. In a binary of its own, since the module
// then stays loaded for the rest of the process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/application_session.h"
#include "tests/support/host_thread_sends.h"
#include "tools/host/test_host.h"

namespace velmora::host {
namespace {

bool threadExists(pid_t thread) {
    return std::filesystem::exists("/proc/self/task/" + std::to_string(thread));
}

TEST(StuckWorkerUnload, ModuleStaysMappedUntilTheWorkerHasEnded) {
    // Declared first: they outlive the host whose responder uses them.
    std::atomic<pid_t> worker{0};
    test_support::HostThreadSends hostThread;
    TestHost host;
    answerAsTheApplication(host);
    host.respondWith(L"TrayNotificationManager_CoreExt", L"ShowTrayNotification",
                     hostThread.heldOffTheHostThread([&worker](const SentMessage&) {
                         worker = gettid();
                         return std::optional<std::wstring>(L"Success");
                     }));
    ASSERT_EQ(host.initialize(L"<CommandLineArguments><appletID>Velmora_BL</appletID>"
                              L"<appletVersion>1.0</appletVersion></CommandLineArguments>"),
              1);
    ASSERT_EQ(host.send(L"SignInComplete", L"<signin/>").text, L"Success");
    host.send(L"tqdx.home.BL.Notifications.Timeline.Data",
              batch({installedNotification(L"held", L"1798675100000")}));
    ASSERT_TRUE(hostThread.waitForHeldSend());

    EXPECT_EQ(host.finalize(L"bye"), 1);
    host.unload();
    EXPECT_TRUE(moduleIsLoaded());
    // Let the worker out of its send: it returns into the module's code and ends.
    hostThread.serve();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((worker == 0 || threadExists(worker)) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(worker, 0);
    EXPECT_FALSE(threadExists(worker));
    EXPECT_EQ(hostThread.timedOut(), 0u);
    EXPECT_TRUE(moduleIsLoaded());
}

// What the exit handler of the test below lets go and watches. Set before the module is loaded, so
// that the handler, registered first, runs after the module's own exit steps.
test_support::HostThreadSends* g_heldSends = nullptr;
std::atomic<pid_t> g_worker{0};

void letTheWorkerReturnAtExit() {
    g_heldSends->letAllThrough();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((g_worker == 0 || threadExists(g_worker)) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Gone when it ended; a worker that met torn-down state has crashed the process by now.
    std::_Exit(g_worker != 0 && !threadExists(g_worker) ? 0 : 3);
}

// The process exits while the worker waits inside a tray-setting request: the module's exit steps
// wait for it in vain, then leave it what it may still use, and it returns from its send into
// live objects and ends.
void exitWhileTheWorkerIsInASend() {
    auto* hostThread = new test_support::HostThreadSends(std::chrono::seconds(60));
    g_heldSends = hostThread;
    std::atexit(&letTheWorkerReturnAtExit);
    auto* host = new TestHost;
    answerAsTheApplication(*host);
    host->respondWith(L"Z3Prefs_CoreExt", L"GetValue",
                      hostThread->heldOffTheHostThread([](const SentMessage&) {
                          g_worker = gettid();
                          return std::optional<std::wstring>(L"1");
                      }));
    if (host->initialize(L"<CommandLineArguments><appletID>Velmora_BL</appletID>"
                         L"<appletVersion>1.0</appletVersion></CommandLineArguments>") != 1 ||
        host->send(L"SignInComplete", L"<signin/>").text != L"Success") {
        std::_Exit(4);
    }
    host->send(L"tqdx.home.BL.Notifications.Timeline.Data",
               batch({installedNotification(L"held", L"1798675100000"),
                      installedNotification(L"next", L"1798675100001")}));
    if (!hostThread->waitForHeldSend()) {
        std::_Exit(5);
    }
    std::exit(0);
}

TEST(StuckWorkerExitDeathTest, WorkerReturnsIntoLiveStateAfterTheProcessBeganToExit) {
    // A fresh process, so that the module is first loaded after the exit handler is registered.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWhileTheWorkerIsInASend(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace velmora::host
