#include "utilities/logging/log_target_default.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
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
    FileUtils::getInstallFolderPath(install);
    FileUtils::appendPathComponent(install, L"TQD");
    FileUtils::appendPathComponent(install, L"Quendel.exe");
    std::wstring version;
    FileUtils::getFileVersion(install, version);
    info.fields[L"TQD Version: "] = version;
    OSVersionNumbers numbers;
    getOSVersionNumbers(numbers);
    std::wstring name;
    getOSName(numbers, name);
    info.fields[L"OS Name: "] = name;
    std::wstring major, minor, servicePack;
    StringUtils::utilInt64ToString(numbers.major, major);
    StringUtils::utilInt64ToString(numbers.minor, minor);
    StringUtils::utilInt64ToString(numbers.servicePackMajor, servicePack);
    info.fields[L"OS Version: "] = major + L"." + minor + L"." + servicePack;
    std::wstring locale;
    FileUtils::getUserLocale(locale);
    info.fields[L"OS Locale: "] = locale;
    // There is no WOW64 on this platform, which the design reports as "0".
    info.fields[L"Bit: "] = StringUtils::utilNumberToString(0);
    std::wstring build;
    getOSBuildNumber(build);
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

bool LogTargetDefault::openFile(platform::FileDescriptor& handle) {
    std::scoped_lock guard(cs);
    handle.reset();
    const std::wstring path = folder;
    if (path.empty()) {
        return false;
    }
    // Never read or write through a link: a link in the file's place is removed, and a linked
    // folder above it could lead anywhere.
    switch (FileUtils::checkReparsePoint(path)) {
        case 1:
            if (!FileUtils::deleteFileAtPath(path, true, nullptr)) {
                return false;
            }
            break;
        case 2:
            return false;
        default:
            break;
    }
    if (encoding == 1) {
        std::string head;
        if (platform::readFilePrefix(path, 2, head) == 0 && !head.empty() &&
            !startsWithUtf16Bom(head)) {
            // Someone else's text; keep it under an archive name rather than mix encodings.
            const std::int64_t nowSeconds = floorDivide(clock(), 1000);
            platform::renameWithoutReplacing(
                path, detail::archiveName(path, platform::localDateTime(nowSeconds)));
        }
    }
    const std::string_view bom =
        encoding == 1 ? std::string_view(kUtf16Bom, 2) : std::string_view(kUtf8Bom, 3);
    if (platform::openExistingForAppend(path, handle) == 0) {
        // An emptied file (after a rotation, under the shared lock) starts again with its mark.
        std::int64_t size = 0;
        if (platform::fileSize(handle, size) == 0 && size == 0) {
            platform::appendBytes(handle, bom);
        }
        return true;
    }
    // A file that another writer could see without its mark would get a second one.
    return platform::createNewWithContent(path, bom, handle) == 0;
}

bool LogTargetDefault::open() {
    std::scoped_lock guard(cs);
    const std::wstring folderPath = logFolder();
    if (folderPath.empty()) {
        enabled = false;
        return false;
    }
    FileUtils::createDirectoryAtPath(folderPath);
    if (!openFile(file)) {
        enabled = false;
        active = false;
        return false;
    }
    enabled = true;
    if (!mutex.isOpen() && mutex.open(folder + L".lock") != 0) {
        useMutex = false;
    }
    lastRotationCheck = floorDivide(clock(), 1000);
    lastLineTime = lastRotationCheck;
    if (mutex.isOpen()) {
        platform::FileLockHolder holder(mutex, kLockWait);
        if (holder.owns()) {
            checkRotation();
        } else {
            useMutex = false;
        }
    }
    active = true;
    return true;
}

bool LogTargetDefault::close() {
    std::scoped_lock guard(cs);
    file.reset();
    mutex.close();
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

bool LogTargetDefault::beginLine(int lineLevel, bool hasFormat, bool lock,
                                 std::optional<platform::FileLockHolder>& holder) {
    if (lineLevel < level || !hasFormat) {
        return false;
    }
    if (!lock) {
        return true;
    }
    if (!useMutex || !mutex.isOpen()) {
        useMutex = false;
        return false;
    }
    holder.emplace(mutex, kLockWait);
    if (!holder->owns()) {
        useMutex = false;
        return false;
    }
    if (lastLineTime - lastRotationCheck >= kRotationCheckSeconds && checkRotation()) {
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
    if (!beginLine(lineLevel, format != nullptr, lock, holder)) {
        return;
    }
    std::wstring message = args != nullptr ? platform::formatWide(format, *args) : format;
    if (message.size() > kMessageLimit) {
        message.resize(kMessageLimit);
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
    if (!beginLine(lineLevel, format != nullptr, lock, holder)) {
        return;
    }
    std::string narrow;
    if (args != nullptr) {
        char buffer[kMessageLimit + 1];
        va_list copy;
        va_copy(copy, *args);
        const int written = std::vsnprintf(buffer, sizeof buffer, format, copy);
        va_end(copy);
        if (written > 0) {
            narrow.assign(buffer,
                          std::min<std::size_t>(static_cast<std::size_t>(written), kMessageLimit));
        }
    } else {
        narrow = format;
        if (narrow.size() > kMessageLimit) {
            narrow.resize(kMessageLimit);
        }
    }
    formatAndWrite(lineLevel, ctxA, ctxB, ctxC, ctxD, wideOrEmpty(s1), wideOrEmpty(s2),
                   platform::utf8ToWide(narrow), timestamp);
}

void LogTargetDefault::formatAndWrite(int lineLevel, const wchar_t* ctxA, const wchar_t* ctxB,
                                      const wchar_t* ctxC, const wchar_t* ctxD,
                                      const std::wstring& s1, const std::wstring& s2,
                                      const std::wstring& message, std::int64_t timestamp) {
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
    platform::appendBytes(file, std::string(text) + "\r\n");
}

void LogTargetDefault::writeRawW(const wchar_t* text) {
    std::scoped_lock guard(cs);
    if (text == nullptr) {
        return;
    }
    platform::appendBytes(file, platform::wideToUtf16Le(std::wstring(text) + L"\r\n"));
}

bool LogTargetDefault::checkRotation() {
    const std::int64_t limit = level == 10   ? kTraceSizeLimit
                               : level == 20 ? kDebugSizeLimit
                                             : kSizeLimit;
    std::string markerBytes;
    platform::readFilePrefix(logFolder() + L"/zel.trace", kMarkerLimit, markerBytes);
    if (markerBytes.starts_with(kUtf8Bom)) {
        markerBytes.erase(0, 3);
    }
    const bool keepLogs = platform::utf8ToWide(markerBytes) == L"keeplogs";
    std::int64_t size = 0;
    if (!file.isOpen() || platform::fileSize(file, size) != 0) {
        return false;
    }
    if (size < limit) {
        return true;
    }
    headerPending = true;
    file.reset();
    const std::int64_t nowSeconds = floorDivide(clock(), 1000);
    archivedName = detail::archiveName(folder, platform::localDateTime(nowSeconds));
    // The live file is emptied only once its archive is whole; an archive of that name already
    // there (a second rotation within one second) is never overwritten.
    if (platform::copyToNewFile(folder, archivedName) == 0) {
        platform::truncateFile(folder);
    }
    openFile(file);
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
    platform::Folder folder;
    std::vector<platform::FolderEntry> entries;
    if (folder.open(logFolder()) != 0 || folder.list(entries) != 0) {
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
        folder.deleteFile(archives[i].second);
    }
}

}  // namespace kelvo
