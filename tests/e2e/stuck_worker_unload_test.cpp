// A host that unloads the module right after finalize while the worker is still inside one of its
// sends: the module stays mapped, so the worker returns into its code and ends. In a binary of
// its own, since the module then stays loaded for the rest of the process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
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

}  // namespace
}  // namespace velmora::host
