// The log file target: one file with a byte-order mark, shared with every other writer of that
// file through a lock file beside it, rotated by size into dated archives.
//
// Each line carries the local time, the level, the four context fields, two texts, the thread
// and the message. A message shaped like an access token is withheld, and the content of
// credential elements is masked, so neither reaches the file. After a rotation the next line is
// preceded by a header block of facts about the machine.
//
// The folder is held open from the first open on, and every file call goes through it, so a folder
// renamed or replaced by a link later never redirects a rotation. What stops the target writing (a
// lock file it cannot open or take, a file it cannot reopen or write) is reported once to the host
// and retried: the lock at the next rotation check, the file at the next line.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_lock.h"
#include "utilities/logging/log_target_base.h"

namespace kelvo {

class LogTargetDefault : public LogTargetBase {
  public:
    // Milliseconds since 1970.
    using Clock = std::function<std::int64_t()>;

    // `targetName` (UTF-8) is the name of the logger whose lines the target takes.
    explicit LogTargetDefault(const char* targetName);
    ~LogTargetDefault() override;

    // An existing file is appended to; a link at the file itself is deleted first, and a file
    // under a linked folder or in a folder of another user is refused. A new or empty file starts
    // with its byte-order mark.
    [[nodiscard]] bool openFile(platform::FileDescriptor& handle) override;
    // Creates the folder (`createLogFolder`), opens the file and its lock, and checks the size
    // once under the lock. False, with the target disabled, when the file cannot be opened.
    [[nodiscard]] bool open() override;
    // Always true.
    [[nodiscard]] bool close() override;
    void writeA(int level, const wchar_t* ctxA, const wchar_t* ctxB, const wchar_t* ctxC,
                const wchar_t* ctxD, const char* s1, const char* s2, const char* format,
                va_list* args, std::int64_t timestamp, bool lock) override;
    void writeW(int level, const wchar_t* ctxA, const wchar_t* ctxB, const wchar_t* ctxC,
                const wchar_t* ctxD, const wchar_t* s1, const wchar_t* s2, const wchar_t* format,
                va_list* args, std::int64_t timestamp, bool lock) override;
    void writeHeader(int level, const wchar_t* ctxA, const wchar_t* ctxB, const wchar_t* ctxC,
                     const wchar_t* ctxD, const LogHeaderInfo* info, bool lock) override;
    // Append the text and a line end, nothing else.
    virtual void writeRawA(const char* text);
    virtual void writeRawW(const wchar_t* text);

    // Replaces the clock that times lines, rotations and archive names.
    void setClock(Clock newClock);
    const LogHeaderInfo& getHeader() const { return header; }
    // The path of the last archive a rotation made; empty before.
    std::wstring getArchivedName() const;

    // Rotation limits by threshold, and the line time between two size checks.
    static constexpr std::int64_t kTraceSizeLimit = 52428800;
    static constexpr std::int64_t kDebugSizeLimit = 20971520;
    static constexpr std::int64_t kSizeLimit = 10485760;
    static constexpr std::int64_t kRotationCheckSeconds = 900;
    // Archives of today and yesterday that a rotation keeps.
    static constexpr std::size_t kKeptArchives = 3;

  private:
    void formatAndWrite(int level, const wchar_t* ctxA, const wchar_t* ctxB, const wchar_t* ctxC,
                        const wchar_t* ctxD, const std::wstring& s1, const std::wstring& s2,
                        const std::wstring& message, std::int64_t timestamp);
    // For one line, under `cs`: checks its level, takes the shared file lock into `holder` when
    // asked and checks the size when due; false when the line must be dropped.
    [[nodiscard]] bool beginLine(int lineLevel, bool hasFormat, bool lock, std::int64_t timestamp,
                                 std::optional<platform::FileLockHolder>& holder);
    // True when the size could be read (whether or not the file was rotated).
    [[nodiscard]] bool checkRotation();
    void removeOldArchives(std::int64_t nowSeconds);
    std::wstring logFolder() const;
    // Opens the folder of the current path into `logDirectory` unless it is open already.
    int openLogDirectory();
    int openLock();
    // Turns locked writing off until the next rotation check, reporting the first time.
    void stopLocking(const wchar_t* cause, int error);
    // At a rotation check due by `lineSeconds`: opens the lock again; true when locked writing is
    // on.
    [[nodiscard]] bool retryLocking(std::int64_t lineSeconds);
    // Opens the file again into `file`; false, reported once, when that fails.
    [[nodiscard]] bool reopenFile();
    void writeBytes(std::string_view bytes);

    // All guarded by cs.
    // The folder the file is in, and the path it was opened for.
    platform::Folder logDirectory;
    std::wstring logDirectoryPath;
    // The errno of the last failed `openFile`.
    int openError = 0;
    // A failure that was reported and has not ended yet; a lost file could not be reopened.
    bool lockTroubleReported = false;
    bool fileLost = false;
    bool writeTroubleReported = false;
    platform::FileLock mutex;
    LogHeaderInfo header;
    bool headerPending = false;
    bool useMutex = true;
    std::wstring archivedName;
    std::int64_t lastRotationCheck = 0;
    std::int64_t lastLineTime = 0;
    std::vector<std::wstring> maskedKeywords;
    Clock clock;
};

}  // namespace kelvo
