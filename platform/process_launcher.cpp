#include "platform/process_launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace platform {
namespace {

// The candidate files for `program`, in the order execvp tries them.
std::vector<std::string> searchCandidates(const std::string& program) {
    if (program.find('/') != std::string::npos) {
        return {program};
    }
    const char* configured = std::getenv("PATH");
    const std::string_view searchPath = configured != nullptr ? configured : "/bin:/usr/bin";
    std::vector<std::string> candidates;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(searchPath.find(':', start), searchPath.size());
        const std::string_view folder = searchPath.substr(start, end - start);
        candidates.push_back(folder.empty() ? program : std::string(folder) + "/" + program);
        if (end == searchPath.size()) {
            break;
        }
        start = end + 1;
    }
    return candidates;
}

// The errors after which execvp goes on with the next candidate.
bool tryNextCandidate(int error) {
    return error == ENOENT || error == ENOTDIR || error == EACCES || error == ESTALE ||
           error == ENODEV || error == ETIMEDOUT || error == ELOOP || error == ENAMETOOLONG;
}

[[noreturn]] void reportAndExit(int reportDescriptor, int error) {
    ssize_t written;
    do {
        written = write(reportDescriptor, &error, sizeof error);
    } while (written < 0 && errno == EINTR);
    _exit(127);
}

// Runs in the grandchild, after fork: async-signal-safe calls only.
[[noreturn]] void execProgram(const std::vector<const char*>& candidates, char* const* argv,
                              char* const* environment, int reportDescriptor) {
    setsid();
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        sigaction(signal, &defaultAction, nullptr);
    }
    sigset_t nothingBlocked;
    sigemptyset(&nothingBlocked);
    sigprocmask(SIG_SETMASK, &nothingBlocked, nullptr);
    // The host's descriptors stay with the host; the report pipe is already close-on-exec.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);

    int error = ENOENT;
    bool accessDenied = false;
    for (const char* candidate : candidates) {
        execve(candidate, argv, environment);
        error = errno;
        accessDenied = accessDenied || error == EACCES;
        if (!tryNextCandidate(error)) {
            break;
        }
    }
    reportAndExit(reportDescriptor, accessDenied && tryNextCandidate(error) ? EACCES : error);
}

void closeDescriptor(int& descriptor) {
    if (descriptor >= 0) {
        close(descriptor);
        descriptor = -1;
    }
}

}  // namespace

int launchDetached(const std::string& program, const std::vector<std::string>& arguments) {
    if (program.empty() || program.find('\0') != std::string::npos) {
        return EINVAL;
    }
    for (const std::string& argument : arguments) {
        if (argument.find('\0') != std::string::npos) {
            return EINVAL;
        }
    }
    // Everything the children need is built before fork: they may not allocate.
    const std::vector<std::string> candidateStore = searchCandidates(program);
    std::vector<const char*> candidates;
    for (const std::string& candidate : candidateStore) {
        candidates.push_back(candidate.c_str());
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    char* const* environment = environ;

    int report[2] = {-1, -1};
    if (pipe2(report, O_CLOEXEC) != 0) {
        return errno;
    }
    const pid_t intermediate = fork();
    if (intermediate < 0) {
        const int error = errno;
        closeDescriptor(report[0]);
        closeDescriptor(report[1]);
        return error;
    }
    if (intermediate == 0) {
        close(report[0]);
        const pid_t grandchild = fork();
        if (grandchild < 0) {
            reportAndExit(report[1], errno);
        }
        if (grandchild == 0) {
            execProgram(candidates, argv.data(), environment, report[1]);
        }
        _exit(0);
    }
    closeDescriptor(report[1]);

    // The pipe reaches end of file once the intermediate has ended and the program's image has
    // replaced the grandchild; a failed exec writes its errno first.
    int childError = 0;
    std::size_t received = 0;
    while (received < sizeof childError) {
        const ssize_t count = read(report[0], reinterpret_cast<char*>(&childError) + received,
                                   sizeof childError - received);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        received += static_cast<std::size_t>(count);
    }
    closeDescriptor(report[0]);

    // A host that ignores SIGCHLD or reaps all children itself makes this ECHILD, which is fine.
    int status = 0;
    while (waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
        continue;
    }
    return received == sizeof childError ? childError : 0;
}

}  // namespace platform
