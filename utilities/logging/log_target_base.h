// The abstract log target: a file that the lines of one logger name are written to.
//
// The base keeps the file's name, folder and threshold and the registration count; the concrete
// target decides how the file is opened, shared and written. Every member below is guarded by
// `cs`, which a target also holds for each write, so one target never interleaves its own lines.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/log_file.h"

namespace kelvo {

// The block of facts a target writes at the top of a fresh file.
struct LogHeaderInfo {
    std::wstring topLine;
    // Key (with its ": ") to value, written in key order.
    std::map<std::wstring, std::wstring> fields;
    std::wstring bottomLine;
};

class LogTargetBase {
  public:
    LogTargetBase();
    LogTargetBase(const LogTargetBase&) = delete;
    LogTargetBase& operator=(const LogTargetBase&) = delete;

    // Opens or creates the log file into `handle`. False when neither works.
    [[nodiscard]] virtual bool openFile(platform::FileDescriptor& handle) = 0;
    virtual ~LogTargetBase();
    // Opens the file and what it is shared with; called at each registration.
    [[nodiscard]] virtual bool open() = 0;
    // Closes them again; called when the last registration goes.
    [[nodiscard]] virtual bool close() = 0;
    // Writes one line. `s1`, `s2` and `format` are UTF-8 and the format is a narrow printf
    // format. `args` null means the format is the message itself. `timestamp` is milliseconds
    // since 1970, 0 meaning now; `lock` shares the file with its other writers for the line.
    virtual void writeA(int level, const wchar_t* ctxA, const wchar_t* ctxB, const wchar_t* ctxC,
                        const wchar_t* ctxD, const char* s1, const char* s2, const char* format,
                        va_list* args, std::int64_t timestamp, bool lock) = 0;
    // The wide twin: the format is in the Windows convention (`%s` is wide).
    virtual void writeW(int level, const wchar_t* ctxA, const wchar_t* ctxB, const wchar_t* ctxC,
                        const wchar_t* ctxD, const wchar_t* s1, const wchar_t* s2,
                        const wchar_t* format, va_list* args, std::int64_t timestamp,
                        bool lock) = 0;
    // Writes `header`, or the target's own when it is null, as lines of `level`.
    virtual void writeHeader(int level, const wchar_t* ctxA, const wchar_t* ctxB,
                             const wchar_t* ctxC, const wchar_t* ctxD, const LogHeaderInfo* header,
                             bool lock) = 0;

    // Stores the threshold, which marker files in the temporary folder may lower: "<stem>.trace"
    // gives 10, else "<stem>.debug" at most 20, else "zel.trace" 10, else "zel.debug" at most 20.
    void setLogLevel(int newLevel);

    // Points the target at `newFileName` in `newFolder`. A null or empty name keeps the current
    // one; a null or empty folder means the temporary folder's "Quendel/TQD", made with
    // `createLogFolder`. A name that is not a bare file name turns the target off (`isEnabled`
    // false) and changes nothing else. Otherwise the file is opened (and kept open only when the
    // target is active); `isEnabled` says whether that worked.
    void setLogFile(const wchar_t* newFileName, const wchar_t* newFolder);

    // Makes `path` a folder for log files: created when missing, private to this user (0700, the
    // owner checked), and never made through a symbolic link in the path. False, with the reason
    // logged to the host, otherwise.
    [[nodiscard]] static bool createLogFolder(const std::wstring& path);

    // Registrations, counted by the log-target manager. Each returns the new count.
    int addRegistration();
    int removeRegistration();

    const std::wstring& getName() const { return name; }
    std::wstring getLogFilePath() const;
    std::wstring getFileName() const;
    int getLogLevel() const;
    [[nodiscard]] bool isEnabled() const;
    [[nodiscard]] bool isActive() const;
    int getRegistrationCount() const;
    // 1 for UTF-16 (the default), 0 for UTF-8; takes effect for files created afterwards.
    void setEncoding(int newEncoding);

  protected:
    // Re-entrant, because a write may write the header through the same target.
    mutable std::recursive_mutex cs;
    // Guarded by cs.
    std::wstring name;
    std::wstring separator = L" | ";
    std::wstring fileName = L"Kelvo.log";
    // The folder until a log file is set, then the log file's full path.
    std::wstring folder;
    int level = 30;
    platform::FileDescriptor file;
    bool enabled = true;
    bool active = false;
    int refCount = 0;
    int encoding = 1;
};

}  // namespace kelvo
