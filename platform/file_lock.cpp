/*
 * Opens a lock file relative to a folder and polls flock on it; the lock belongs to that open
 * file, so closing or reopening gives it up.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace platform {

int FileLock::open(const Folder& folder, const std::string& name) {
    file_.reset();
    // Only a plain entry name passes: openat ignores the folder for an absolute path, and
    // O_NOFOLLOW guards just the last component.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        return EINVAL;
    }
    int descriptor = -1;
    do {
        descriptor = ::openat(folder.descriptor(), name.c_str(),
                              O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        return errno;
    }
    file_ = FileDescriptor(descriptor);
    return 0;
}

void FileLock::close() {
    file_.reset();
}

bool FileLock::tryLockFor(std::chrono::milliseconds limit) {
    if (!file_.isOpen()) {
        return false;
    }
    // flock has no timed form: poll without blocking, backing off up to a few milliseconds.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto pause = std::chrono::microseconds(50);
    for (;;) {
        if (::flock(file_.get(), LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        // Tested after an attempt, so a limit of zero still tries once.
        if (now >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        // The pauses run 50, 100, 200 and so on to 3200, then stay at 5000 microseconds, each cut
        // short at the deadline.
        pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
}

void FileLock::unlock() {
    if (file_.isOpen()) {
        ::flock(file_.get(), LOCK_UN);
    }
}

}  // namespace platform
