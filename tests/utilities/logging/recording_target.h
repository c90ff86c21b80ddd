// A log target that keeps what it is asked to write, for the tests of the loggers and the
// manager.
#pragma once

#include <cstdarg>
#include <mutex>
#include <string>
#include <vector>

#include "platform/utf8_codec.h"
#include "platform/wide_format.h"
#include "utilities/logging/log_target_base.h"

namespace testing_support {

// Both writers fill this by position, so a member added or moved here must be matched in writeA
// and writeW.
struct RecordedLine {
    int level;
    std::wstring ctxA, ctxB, ctxC, ctxD, s1, s2, message;
    bool narrow;
    bool lock;
};

class RecordingTarget : public kelvo::LogTargetBase {
  public:
    explicit RecordingTarget(const wchar_t* targetName, bool opens = true) : opens_(opens) {
        name = targetName;
    }

    bool openFile(platform::FileDescriptor&) override { return opens_; }
    // Counts the attempt even when opens_ makes it fail, so a refused registration still raises
    // the counter.
    bool open() override {
        std::scoped_lock guard(recordLock_);
        ++opened;
        return opens_;
    }
    bool close() override {
        std::scoped_lock guard(recordLock_);
        ++closed;
        return true;
    }
    void writeA(int lineLevel, const wchar_t* a, const wchar_t* b, const wchar_t* c,
                const wchar_t* d, const char* s1, const char* s2, const char* format, va_list* args,
                std::int64_t, bool lock) override {
        // Longer messages are cut to 511 bytes plus the terminator.
        char buffer[512];
        // Reads the caller's list itself, not a copy, so the list is used up afterwards and a
        // further target needs one that starts afresh.
        std::vsnprintf(buffer, sizeof buffer, format, *args);
        record({lineLevel, a, b, c, d, platform::utf8ToWide(s1), platform::utf8ToWide(s2),
                platform::utf8ToWide(buffer), true, lock});
    }
    // The texts become std::wstring objects, so none of these pointers may be null.
    void writeW(int lineLevel, const wchar_t* a, const wchar_t* b, const wchar_t* c,
                const wchar_t* d, const wchar_t* s1, const wchar_t* s2, const wchar_t* format,
                va_list* args, std::int64_t, bool lock) override {
        record({lineLevel, a, b, c, d, s1, s2, platform::formatWide(format, *args), false, lock});
    }
    void writeHeader(int, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                     const kelvo::LogHeaderInfo*, bool) override {}

    // Hands out a copy made under the lock, so the caller can walk it while other threads go on
    // recording.
    std::vector<RecordedLine> recorded() const {
        std::scoped_lock guard(recordLock_);
        return lines_;
    }

    int opened = 0;
    int closed = 0;

  private:
    // Takes recordLock_ itself; the mutex is not recursive, so callers must not hold it.
    void record(RecordedLine line) {
        std::scoped_lock guard(recordLock_);
        lines_.push_back(std::move(line));
    }

    bool opens_;
    mutable std::mutex recordLock_;
    std::vector<RecordedLine> lines_;
};

}  // namespace testing_support
