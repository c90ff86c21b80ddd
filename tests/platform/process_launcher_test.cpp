#include "platform/process_launcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/recording_program.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temporary_folder.h"

namespace platform {
namespace {

using testing_support::RecordingProgram;

// The processes whose parent is this test process, zombies included.
std::vector<int> childProcesses() {
    std::vector<int> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) {
            continue;
        }
        // pid (name) state ppid ...: the name may hold blanks, so read after the last ')'.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 &&
            parent == getpid()) {
            children.push_back(std::atoi(entry.path().filename().c_str()));
        }
    }
    return children;
}

TEST(ProcessLauncher, HandsArgumentsOnUnchangedWithoutShell) {
    RecordingProgram program;
    const std::vector<std::string> arguments = {"https://h/a b;$(touch pwned)?x=`id`", "--flag",
                                                "*"};
    ASSERT_EQ(launchDetached(program.scriptPath(), arguments), 0);
    const auto record = program.waitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, (std::vector<std::string>{"3", arguments[0], "--flag", "*"}));
}

TEST(ProcessLauncher, LeavesNoChildOrZombieBehind) {
    RecordingProgram program("recorder", "sleep 0.3\n");
    ASSERT_EQ(launchDetached(program.scriptPath(), {"x"}), 0);
    // The program still runs here, but it is no longer ours to wait for.
    EXPECT_TRUE(childProcesses().empty());
    ASSERT_TRUE(program.waitForRecord());
    EXPECT_TRUE(childProcesses().empty());
}

TEST(ProcessLauncher, ProgramGetsNoHostDescriptors) {
    constexpr int kHostDescriptor = 200;
    RecordingProgram program("recorder",
                             "[ -e /proc/$$/fd/200 ] && echo inherited || echo closed\n");
    const int file = open("/dev/null", O_RDONLY);
    ASSERT_GE(file, 0);
    ASSERT_EQ(dup2(file, kHostDescriptor), kHostDescriptor);
    close(file);
    const int result = launchDetached(program.scriptPath(), {});
    close(kHostDescriptor);
    ASSERT_EQ(result, 0);
    const auto record = program.waitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, (std::vector<std::string>{"0", "closed"}));
}

// The value of one "Name:\tvalue" line of a /proc status text; empty when it is missing.
std::string statusField(const std::string& status, const std::string& name) {
    const std::size_t start = status.find("\n" + name + ":\t");
    if (start == std::string::npos) {
        return "";
    }
    const std::size_t value = start + name.size() + 3;
    return status.substr(value, status.find('\n', value) - value);
}

TEST(ProcessLauncher, ProgramStartsWithDefaultSignals) {
    // cp keeps the signal state it was started with (a shell would reset some of it itself), and
    // copies its own status out.
    testing_support::TemporaryFolder folder;
    const std::string copy = folder.path("status");
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGUSR1, &ignore, &previous);
    sigset_t blocked, previousMask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    sigprocmask(SIG_BLOCK, &blocked, &previousMask);

    const int result = launchDetached("/bin/cp", {"/proc/self/status", copy});

    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    sigaction(SIGUSR1, &previous, nullptr);
    ASSERT_EQ(result, 0);
    std::string status;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (statusField(status, "nonvoluntary_ctxt_switches").empty() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(copy);
        status.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(statusField(status, "SigBlk").empty()) << status;
    // The masks are hexadecimal bit sets, bit n-1 standing for signal n.
    const unsigned long long ignored = std::stoull(statusField(status, "SigIgn"), nullptr, 16);
    const unsigned long long blockedNow = std::stoull(statusField(status, "SigBlk"), nullptr, 16);
    EXPECT_EQ(ignored >> (SIGUSR1 - 1) & 1, 0u);
    EXPECT_EQ(blockedNow >> (SIGUSR2 - 1) & 1, 0u);
    // A session of its own: the host's terminal signals do not reach it.
    EXPECT_NE(statusField(status, "NSsid"), std::to_string(getsid(0)));
}

TEST(ProcessLauncher, NameWithoutSeparatorIsSearchedInPath) {
    RecordingProgram program("velmora-recorder");
    testing_support::ScopedEnvironment environment;
    environment.set("PATH", "/nonexistent:" + program.folder() + ":/usr/bin:/bin");
    ASSERT_EQ(launchDetached("velmora-recorder", {"found"}), 0);
    const auto record = program.waitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, (std::vector<std::string>{"1", "found"}));
}

TEST(ProcessLauncher, FailuresComeBackAsErrors) {
    testing_support::TemporaryFolder folder;
    // Without "#!" a shell would run this; the launcher must refuse instead.
    const std::string noInterpreter = folder.writeFile("plain", "touch ran\n", 0755);
    const std::string notExecutable = folder.writeFile("data", "#!/bin/sh\n", 0644);
    testing_support::ScopedEnvironment environment;
    environment.set("PATH", folder.path());
    const struct {
        std::string program;
        std::vector<std::string> arguments;
        int error;
    } cases[] = {
        {"/nonexistent/opener", {}, ENOENT},
        {"velmora-no-such-opener", {}, ENOENT},
        {noInterpreter, {}, ENOEXEC},
        {notExecutable, {}, EACCES},
        {"data", {}, EACCES},
        {"", {}, EINVAL},
        {noInterpreter, {std::string("a\0b", 3)}, EINVAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(launchDetached(c.program, c.arguments), c.error);
    }
    EXPECT_TRUE(childProcesses().empty());
}

}  // namespace
}  // namespace platform
