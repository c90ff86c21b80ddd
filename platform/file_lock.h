// An exclusive lock shared by every thread and process that writes one file: `flock` on a lock
// file beside it, taken with a time limit.
#pragma once

#include <chrono>
#include <string>

#include "platform/log_file.h"

namespace platform {

class FileLock {
  public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens (creating when needed) the lock file `name` in `folder`, never through a symbolic
    // link (ELOOP). Returns 0 or the errno; the lock is then closed.
    int open(const Folder& folder, const std::string& name);
    void close();
    bool isOpen() const { return file_.isOpen(); }

    // Waits at most `limit` for the lock. False when it is closed or the limit passes. Each open
    // lock counts as a holder of its own, so two locks of one process on one file exclude each
    // other too.
    bool tryLockFor(std::chrono::milliseconds limit);
    void unlock();

  private:
    FileDescriptor file_;
};

// Holds a taken FileLock until it goes.
class FileLockHolder {
  public:
    FileLockHolder(FileLock& lock, std::chrono::milliseconds limit)
        : lock_(lock), owned_(lock.tryLockFor(limit)) {}
    FileLockHolder(const FileLockHolder&) = delete;
    FileLockHolder& operator=(const FileLockHolder&) = delete;
    ~FileLockHolder() {
        if (owned_) {
            lock_.unlock();
        }
    }
    bool owns() const { return owned_; }

  private:
    FileLock& lock_;
    bool owned_;
};

}  // namespace platform
