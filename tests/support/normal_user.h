// Runs part of a test as an ordinary user. Tests often run as root, for whom permission bits stop
// nothing; code that must behave the same for every user is then checked in a child process that
// has dropped to the user nobody. A test that is not root already is an ordinary user, and the part
// runs in the test's own process.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace testing_support {

// The user and group nobody and nogroup, which a root test drops to.
inline constexpr uid_t kNormalUser = 65534;
inline constexpr gid_t kNormalGroup = 65534;

inline bool runsAsRoot() {
    return geteuid() == 0;
}

// When the test is root, hands `path` and everything under it (links themselves, never what they
// point to) to the user that `runAsNormalUser` runs as. Does nothing for a test that is not root.
inline void giveToNormalUser(const std::string& path) {
    if (!runsAsRoot()) {
        return;
    }
    namespace fs = std::filesystem;
    lchown(path.c_str(), kNormalUser, kNormalGroup);
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(path, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        lchown(it->path().c_str(), kNormalUser, kNormalGroup);
    }
}

// Runs `body` as an ordinary user and gives back the texts it returns: in a child process that
// drops to kNormalUser when the test is root, else directly. Empty when the child could not drop
// its rights, threw or did not end normally.
inline std::optional<std::vector<std::string>> runAsNormalUser(
    const std::function<std::vector<std::string>()>& body) {
    if (!runsAsRoot()) {
        return body();
    }
    int channel[2];
    if (pipe(channel) != 0) {
        return std::nullopt;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(channel[0]);
        if (setgroups(0, nullptr) != 0 || setgid(kNormalGroup) != 0 || setuid(kNormalUser) != 0 ||
            geteuid() != kNormalUser) {
            _exit(3);
        }
        std::string message;
        try {
            // Each text as its length, a colon and its bytes.
            for (const std::string& text : body()) {
                message += std::to_string(text.size()) + ":" + text;
            }
        } catch (...) {
            _exit(4);
        }
        std::size_t written = 0;
        while (written < message.size()) {
            const ssize_t count =
                write(channel[1], message.data() + written, message.size() - written);
            if (count <= 0) {
                _exit(5);
            }
            written += static_cast<std::size_t>(count);
        }
        _exit(0);
    }
    close(channel[1]);
    std::string message;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(channel[0], buffer, sizeof buffer);
        if (count > 0) {
            message.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            break;
        }
    }
    close(channel[0]);
    int status = 0;
    pid_t waited = 0;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    std::size_t position = 0;
    while (position < message.size()) {
        const std::size_t colon = message.find(':', position);
        if (colon == std::string::npos) {
            return std::nullopt;
        }
        const std::size_t length = std::stoul(message.substr(position, colon - position));
        if (length > message.size() - colon - 1) {
            return std::nullopt;
        }
        texts.push_back(message.substr(colon + 1, length));
        position = colon + 1 + length;
    }
    return texts;
}

// Runs `body` as this test's user, or, when `normalUser` is set, hands `tree` to the ordinary user
// and runs `body` as that user.
inline std::optional<std::vector<std::string>> runAsUser(
    bool normalUser, const std::string& tree,
    const std::function<std::vector<std::string>()>& body) {
    if (!normalUser) {
        return body();
    }
    giveToNormalUser(tree);
    return runAsNormalUser(body);
}

}  // namespace testing_support
