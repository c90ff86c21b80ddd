#include "utilities/logging/log_target_default.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>
#include <tuple>
#include <utility>

#include "platform/file_system.h"
#include "platform/local_time.h"
#include "platform/log_file.h"
#include "platform/utf16_codec.h"
#include "platform/utf8_codec.h"
#include "platform/wide_format.h"
#include "utilities/files/file_utils.h"
#include "utilities/logging/internal/log_text.h"
#include "utilities/logging/log_levels.h"
#include "utilities/logging/log_routing.h"
#include "utilities/strings/string_utils.h"

namespace kelvo {
namespace {

constexpr auto kLockWait = std::chrono::milliseconds(2000);
// The message keeps at most this many characters (bytes for the narrow twin).
constexpr std::size_t kMessageLimit = 4094;
constexpr std::size_t kMarkerLimit = 1024;
constexpr int kHeaderLevel = 30;
constexpr int kTokenLevel = 40;
constexpr const wchar_t* kTokenText = L"Found access/device token. Log skipped.";
constexpr const wchar_t* kClassTag = L"LogTargetDefault";
constexpr const wchar_t* kLockOpenFailed =
    L"Lock file %s could not be opened, locked lines are dropped until the next rotation check. "
    L"Error: %d";
constexpr const wchar_t* kLockTimedOut =
    L"Lock file %s was not taken within 2000 ms, locked lines are dropped until the next rotation "
    L"check";

constexpr char kUtf16Bom[] = "\xFF\xFE";
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

bool startsWithUtf16Bom(const std::string& head) {
    return head.size() >= 2 &&
           ((head[0] == '\xFF' && head[1] == '\xFE') || (head[0] == '\xFE' && head[1] == '\xFF'));
}

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

std::wstring textOrEmpty(const wchar_t* text) {
    return text != nullptr ? std::wstring(text) : std::wstring();
}

std::wstring wideOrEmpty(const char* text) {
    return text != nullptr ? platform::utf8ToWide(text) : std::wstring();
}

LogHeaderInfo machineHeader() {
    LogHeaderInfo info;
    info.topLine = std::wstring(78, L'*');
    info.bottomLine = info.topLine;
    std::wstring install;
    // Always true.
    static_cast<void>(FileUtils::getInstallFolderPath(install));
    // Fixed components on a path that is never empty: the join does not fail.
    static_cast<void>(FileUtils::appendPathComponent(install, L"TQD"));
    static_cast<void>(FileUtils::appendPathComponent(install, L"Quendel.exe"));
    std::wstring version;
    // Stays empty when the system does not tell.
    static_cast<void>(FileUtils::getFileVersion(install, version));
    info.fields[L"TQD Version: "] = version;
    OSVersionNumbers numbers;
    // Always true.
    static_cast<void>(getOSVersionNumbers(numbers));
    std::wstring name;
    // Stays empty when the system does not tell.
    static_cast<void>(getOSName(numbers, name));
    info.fields[L"OS Name: "] = name;
    std::wstring major, minor, servicePack;
    // Always true.
    static_cast<void>(StringUtils::utilInt64ToString(numbers.major, major));
    static_cast<void>(StringUtils::utilInt64ToString(numbers.minor, minor));
    static_cast<void>(StringUtils::utilInt64ToString(numbers.servicePackMajor, servicePack));
    info.fields[L"OS Version: "] = major + L"." + minor + L"." + servicePack;
    std::wstring locale;
    // Always true.
    static_cast<void>(FileUtils::getUserLocale(locale));
    info.fields[L"OS Locale: "] = locale;
    // There is no WOW64 on this platform, which the design reports as "0".
    info.fields[L"Bit: "] = StringUtils::utilNumberToString(0);
    std::wstring build;
    // Stays empty when the system does not tell.
    static_cast<void>(getOSBuildNumber(build));
    info.fields[L"OS Build Version: "] = build;
    return info;
}

}  // namespace

LogTargetDefault::LogTargetDefault(const char* targetName)
    : header(machineHeader()),
      maskedKeywords{L"proxyusername", L"proxy-user",     L"proxyuser",     L"user",
                     L"username",      L"proxy-password", L"proxypassword", L"password"},
      clock(&platform::currentTimeMilliseconds) {
    name = wideOrEmpty(targetName);
}

LogTargetDefault::~LogTargetDefault() = default;

std::wstring LogTargetDefault::logFolder() const {
    const std::size_t slash = folder.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring()
                                       : folder.substr(0, std::max<std::size_t>(slash, 1));
}

int LogTargetDefault::openLogDirectory() {
    const std::wstring path = logFolder();
    if (logDirectory.isOpen() && logDirectoryPath == path) {
        return 0;
    }
    logDirectoryPath.clear();
    if (path.empty()) {
        return ENOENT;
    }
    // Never read or write through a link: a linked folder on the way could lead anywhere.
    if (const int error = logDirectory.openPrivate(path)) {
        return error;
    }
    logDirectoryPath = path;
    return 0;
}

bool LogTargetDefault::openFile(platform::FileDescriptor& handle) {
    std::scoped_lock guard(cs);
    handle.reset();
    openError = openLogDirectory();
    if (openError != 0) {
        return false;
    }
    const std::string name = platform::wideToUtf8(fileName);
    // A link in the file's place is removed rather than written through.
    openError = platform::removeLink(logDirectory, name);
    if (openError != 0) {
        return false;
    }
    if (encoding == 1) {
        std::string head;
        if (platform::readFilePrefix(logDirectory, name, 2, head) == 0 && !head.empty() &&
            !startsWithUtf16Bom(head)) {
            // Someone else's text; keep it under an archive name rather than mix encodings.
            const std::int64_t nowSeconds = floorDivide(clock(), 1000);
            platform::renameWithoutReplacing(logDirectory, name,
                                             platform::wideToUtf8(detail::archiveName(
                                                 fileName, platform::localDateTime(nowSeconds))));
        }
    }
    const std::string_view bom =
        encoding == 1 ? std::string_view(kUtf16Bom, 2) : std::string_view(kUtf8Bom, 3);
    openError = platform::openExistingForAppend(logDirectory, name, handle);
    if (openError == 0) {
        // An emptied file (after a rotation, under the shared lock) starts again with its mark.
        std::int64_t size = 0;
        if (platform::fileSize(handle, size) == 0 && size == 0) {
            platform::appendBytes(handle, bom);
        }
        return true;
    }
    // A file that another writer could see without its mark would get a second one.
    openError = platform::createNewWithContent(logDirectory, name, bom, handle);
    return openError == 0;
}

int LogTargetDefault::openLock() {
    const int error = mutex.open(logDirectory, platform::wideToUtf8(fileName) + ".lock");
    if (error != 0) {
        stopLocking(kLockOpenFailed, error);
    }
    return error;
}

void LogTargetDefault::stopLocking(const wchar_t* cause, int error) {
    useMutex = false;
    if (!lockTroubleReported) {
        lockTroubleReported = true;
        const std::wstring lockPath = folder + L".lock";
        kelvoHostLog(LogLevel::Warn, kClassTag, cause, lockPath.c_str(), error);
    }
}

bool LogTargetDefault::retryLocking(std::int64_t lineSeconds) {
    // A closed target has nothing to lock for.
    if (!active || lineSeconds - lastRotationCheck < kRotationCheckSeconds) {
        return false;
    }
    // Whatever comes of it, the next try is one check period later.
    lastRotationCheck = lineSeconds;
    if (!mutex.isOpen() && openLock() != 0) {
        return false;
    }
    useMutex = true;
    return true;
}

bool LogTargetDefault::reopenFile() {
    file.reset();
    if (openFile(file)) {
        enabled = true;
        fileLost = false;
        return true;
    }
    enabled = false;
    if (!fileLost) {
        fileLost = true;
        kelvoHostLog(LogLevel::Error, kClassTag, L"Log file %s could not be reopened. Error: %d",
                     folder.c_str(), openError);
    }
    return false;
}

bool LogTargetDefault::open() {
    std::scoped_lock guard(cs);
    const std::wstring folderPath = logFolder();
    if (folderPath.empty()) {
        enabled = false;
        return false;
    }
    if (!createLogFolder(folderPath) || !openFile(file)) {
        enabled = false;
        active = false;
        return false;
    }
    enabled = true;
    fileLost = false;
    lastRotationCheck = floorDivide(clock(), 1000);
    lastLineTime = lastRotationCheck;
    if (mutex.isOpen() || openLock() == 0) {
        platform::FileLockHolder holder(mutex, kLockWait);
        if (holder.owns()) {
            lockTroubleReported = false;
            static_cast<void>(checkRotation());
        } else {
            stopLocking(kLockTimedOut, 0);
        }
    }
    active = true;
    return true;
}

bool LogTargetDefault::close() {
    std::scoped_lock guard(cs);
    file.reset();
    mutex.close();
    logDirectory = platform::Folder();
    logDirectoryPath.clear();
    fileLost = false;
    active = false;
    return true;
}

void LogTargetDefault::setClock(Clock newClock) {
    std::scoped_lock guard(cs);
    clock = std::move(newClock);
}

std::wstring LogTargetDefault::getArchivedName() const {
    std::scoped_lock guard(cs);
    return archivedName;
}

bool LogTargetDefault::beginLine(int lineLevel, bool hasFormat, bool lock, std::int64_t timestamp,
                                 std::optional<platform::FileLockHolder>& holder) {
    if (lineLevel < level || !hasFormat) {
        return false;
    }
    if (!lock) {
        return true;
    }
    bool retried = false;
    if (!useMutex || !mutex.isOpen()) {
        // Dropped lines leave `lastLineTime` behind, so the retry goes by this line's own time.
        const std::int64_t lineSeconds = floorDivide(timestamp != 0 ? timestamp : clock(), 1000);
        if (!retryLocking(lineSeconds)) {
            useMutex = false;
            return false;
        }
        retried = true;
    }
    holder.emplace(mutex, kLockWait);
    if (!holder->owns()) {
        stopLocking(kLockTimedOut, 0);
        return false;
    }
    lockTroubleReported = false;
    if (retried) {
        static_cast<void>(checkRotation());
    } else if (lastLineTime - lastRotationCheck >= kRotationCheckSeconds && checkRotation()) {
        lastRotationCheck = lastLineTime;
    }
    return true;
}

void LogTargetDefault::writeW(int lineLevel, const wchar_t* ctxA, const wchar_t* ctxB,
                              const wchar_t* ctxC, const wchar_t* ctxD, const wchar_t* s1,
                              const wchar_t* s2, const wchar_t* format, va_list* args,
                              std::int64_t timestamp, bool lock) {
    std::scoped_lock guard(cs);
    std::optional<platform::FileLockHolder> holder;
    if (!beginLine(lineLevel, format != nullptr, lock, timestamp, holder)) {
        return;
    }
    // Formatted straight into the line's limit; a format the C library rejects (a lone "%" at
    // the end) is written as it stands rather than as an empty line.
    std::wstring message;
    if (args == nullptr || !platform::formatWideCut(format, *args, kMessageLimit, message)) {
        message.assign(format, std::min(std::wcslen(format), kMessageLimit));
    }
    formatAndWrite(lineLevel, ctxA, ctxB, ctxC, ctxD, textOrEmpty(s1), textOrEmpty(s2), message,
                   timestamp);
}

void LogTargetDefault::writeA(int lineLevel, const wchar_t* ctxA, const wchar_t* ctxB,
                              const wchar_t* ctxC, const wchar_t* ctxD, const char* s1,
                              const char* s2, const char* format, va_list* args,
                              std::int64_t timestamp, bool lock) {
    std::scoped_lock guard(cs);
    std::optional<platform::FileLockHolder> holder;
    if (!beginLine(lineLevel, format != nullptr, lock, timestamp, holder)) {
        return;
    }
    std::string narrow;
    int written = -1;
    if (args != nullptr) {
        char buffer[kMessageLimit + 1];
        va_list copy;
        va_copy(copy, *args);
        written = std::vsnprintf(buffer, sizeof buffer, format, copy);
        va_end(copy);
        if (written >= 0) {
            narrow.assign(buffer,
                          std::min<std::size_t>(static_cast<std::size_t>(written), kMessageLimit));
        }
    }
    if (written < 0) {
        // No argument list, or a format the C library rejects: the format as it stands.
        narrow.assign(format, std::min(std::strlen(format), kMessageLimit));
    }
    formatAndWrite(lineLevel, ctxA, ctxB, ctxC, ctxD, wideOrEmpty(s1), wideOrEmpty(s2),
                   platform::utf8ToWide(narrow), timestamp);
}

void LogTargetDefault::formatAndWrite(int lineLevel, const wchar_t* ctxA, const wchar_t* ctxB,
                                      const wchar_t* ctxC, const wchar_t* ctxD,
                                      const std::wstring& s1, const std::wstring& s2,
                                      const std::wstring& message, std::int64_t timestamp) {
    // A file deleted under the target would take every later line with it; one that could not be
    // reopened is tried again for each line.
    if (fileLost || platform::isUnlinked(file)) {
        static_cast<void>(reopenFile());
    }
    if (headerPending) {
        writeHeader(kHeaderLevel, ctxA, ctxB, ctxC, ctxD, nullptr, false);
    }
    const std::int64_t milliseconds = timestamp != 0 ? timestamp : clock();
    const std::int64_t seconds = floorDivide(milliseconds, 1000);
    lastLineTime = seconds;
    std::wstring text;
    if (detail::containsAccessToken(message)) {
        text = kTokenText;
        lineLevel = kTokenLevel;
    } else {
        text = detail::maskCredentials(message, maskedKeywords);
    }
    const std::wstring& sep = separator;
    std::wstring line = detail::lineTimePicture(platform::localDateTime(seconds),
                                                static_cast<int>(milliseconds - seconds * 1000));
    line += sep + L"[" + logLevelName(lineLevel) + L"]";
    line += sep + textOrEmpty(ctxA) + sep + textOrEmpty(ctxB) + sep + textOrEmpty(ctxC) + sep +
            textOrEmpty(ctxD);
    line += sep + s1 + sep + s2;
    line += sep + std::to_wstring(platform::currentThreadId());
    line += sep + text;
    if (encoding == 0) {
        writeRawA(platform::wideToUtf8(line).c_str());
    } else {
        writeRawW(line.c_str());
    }
}

void LogTargetDefault::writeHeader(int headerLevel, const wchar_t* ctxA, const wchar_t* ctxB,
                                   const wchar_t* ctxC, const wchar_t* ctxD,
                                   const LogHeaderInfo* info, bool lock) {
    std::scoped_lock guard(cs);
    headerPending = false;
    const LogHeaderInfo& block = info != nullptr ? *info : header;
    writeW(headerLevel, ctxA, ctxB, ctxC, ctxD, L"", L"", block.topLine.c_str(), nullptr, 0, lock);
    for (const auto& [key, value] : block.fields) {
        const std::wstring fieldLine = key + value;
        writeW(headerLevel, ctxA, ctxB, ctxC, ctxD, L"", L"", fieldLine.c_str(), nullptr, 0, lock);
    }
    writeW(headerLevel, ctxA, ctxB, ctxC, ctxD, L"", L"", block.bottomLine.c_str(), nullptr, 0,
           lock);
}

void LogTargetDefault::writeRawA(const char* text) {
    std::scoped_lock guard(cs);
    if (text == nullptr) {
        return;
    }
    // One write for the text and its line end, so a reader never sees half a line.
    writeBytes(std::string(text) + "\r\n");
}

void LogTargetDefault::writeRawW(const wchar_t* text) {
    std::scoped_lock guard(cs);
    if (text == nullptr) {
        return;
    }
    writeBytes(platform::wideToUtf16Le(std::wstring(text) + L"\r\n"));
}

void LogTargetDefault::writeBytes(std::string_view bytes) {
    if (!file.isOpen()) {
        return;
    }
    if (const int error = platform::appendBytes(file, bytes)) {
        if (!writeTroubleReported) {
            writeTroubleReported = true;
            kelvoHostLog(
                LogLevel::Warn, kClassTag,
                L"Log file %s could not be written, lines are lost until it can. Error: %d",
                folder.c_str(), error);
        }
        return;
    }
    writeTroubleReported = false;
}

bool LogTargetDefault::checkRotation() {
    const std::int64_t limit = level == 10   ? kTraceSizeLimit
                               : level == 20 ? kDebugSizeLimit
                                             : kSizeLimit;
    std::string markerBytes;
    platform::readFilePrefix(logDirectory, "zel.trace", kMarkerLimit, markerBytes);
    if (markerBytes.starts_with(kUtf8Bom)) {
        markerBytes.erase(0, 3);
    }
    const bool keepLogs = platform::utf8ToWide(markerBytes) == L"keeplogs";
    std::int64_t size = 0;
    if (platform::fileSize(file, size) != 0) {
        return false;
    }
    if (size < limit) {
        return true;
    }
    headerPending = true;
    file.reset();
    const std::int64_t nowSeconds = floorDivide(clock(), 1000);
    const platform::LocalDateTime when = platform::localDateTime(nowSeconds);
    archivedName = detail::archiveName(folder, when);
    const std::string name = platform::wideToUtf8(fileName);
    // The live file is emptied only once its archive is whole; an archive of that name already
    // there (a second rotation within one second) is never overwritten. Both go through the folder
    // opened with the file, wherever its path leads now.
    if (platform::copyToNewFile(logDirectory, name,
                                platform::wideToUtf8(detail::archiveName(fileName, when))) == 0) {
        platform::truncateFile(logDirectory, name);
    }
    static_cast<void>(reopenFile());
    if (!keepLogs) {
        removeOldArchives(nowSeconds);
    }
    return true;
}

void LogTargetDefault::removeOldArchives(std::int64_t nowSeconds) {
    const platform::LocalDateTime today = platform::localDateTime(nowSeconds);
    const std::wstring stem = detail::fileStem(fileName);
    // The blank after the date keeps 2019-7-3 from also matching 2019-7-30.
    const std::wstring prefixes[2] = {
        stem + L" " + detail::datePicture(detail::dayBefore(today)) + L" ",
        stem + L" " + detail::datePicture(today) + L" "};
    // Matched as the folder stores the names, so that a name that is not UTF-8 is simply not ours.
    const std::string prefixBytes[2] = {platform::wideToUtf8(prefixes[0]),
                                        platform::wideToUtf8(prefixes[1])};
    std::vector<platform::FolderEntry> entries;
    if (logDirectory.list(entries) != 0) {
        return;
    }
    // Yesterday's archives before today's, each day in time order: the names alone would put
    // 2019-9-30 after 2019-10-1.
    std::vector<std::pair<int, std::string>> archives;
    for (const platform::FolderEntry& entry : entries) {
        if (entry.isDirectory) {
            continue;
        }
        for (int day = 0; day < 2; ++day) {
            if (entry.name.starts_with(prefixBytes[day])) {
                archives.emplace_back(day, entry.name);
                break;
            }
        }
    }
    if (archives.size() <= kKeptArchives) {
        return;
    }
    std::sort(archives.begin(), archives.end());
    for (std::size_t i = 0; i + kKeptArchives < archives.size(); ++i) {
        logDirectory.deleteFile(archives[i].second);
    }
}

}  // namespace kelvo
