#include "utilities/logging/log_target_base.h"

#include "platform/file_system.h"
#include "utilities/files/file_utils.h"
#include "utilities/logging/log_routing.h"

namespace kelvo {
namespace {

constexpr const wchar_t* kClassTag = L"LogTargetBase";
constexpr unsigned kStickyBit = 01000;
constexpr int kTraceLevel = 10;
constexpr int kDebugLevel = 20;

// The name with its extension replaced (or added when it has none).
std::wstring withExtension(const std::wstring& name, const wchar_t* extension) {
    const std::size_t dot = name.rfind(L'.');
    return (dot == std::wstring::npos ? name : name.substr(0, dot)) + extension;
}

// A name that stays inside the folder it is joined to.
bool isBareFileName(const std::wstring& name) {
    return !name.empty() && name.find(L'/') == std::wstring::npos && name != L"." && name != L"..";
}

}  // namespace

bool LogTargetBase::createLogFolder(const std::wstring& path) {
    // Checked before anything is made, so that no folder appears where a planted link points.
    if (FileUtils::checkReparsePoint(path) != 0) {
        kelvoHostLog(LogLevel::Error, kClassTag,
                     L"Log folder %s is a symbolic link or lies under one, not used", path.c_str());
        return false;
    }
    // A shared folder (sticky, as /tmp is) is no private one, and narrowing it would lock out its
    // other users.
    if ((platform::entryStatus(path).permissions & kStickyBit) != 0) {
        kelvoHostLog(LogLevel::Error, kClassTag,
                     L"Log folder %s is shared with other users, not used", path.c_str());
        return false;
    }
    return FileUtils::createPrivateDirectoryAtPath(path);
}

LogTargetBase::LogTargetBase() {
    setLogLevel(30);
}

LogTargetBase::~LogTargetBase() = default;

void LogTargetBase::setLogLevel(int newLevel) {
    std::scoped_lock guard(cs);
    level = newLevel;
    std::wstring temporary;
    if (!FileUtils::getTempFolderPath(temporary) || temporary.empty()) {
        return;
    }
    const auto marker = [&temporary](const std::wstring& markerName) {
        return platform::entryExists(temporary + markerName);
    };
    if (marker(withExtension(fileName, L".trace"))) {
        level = kTraceLevel;
    } else if (marker(withExtension(fileName, L".debug"))) {
        level = std::min(level, kDebugLevel);
    } else if (marker(L"zel.trace")) {
        level = kTraceLevel;
    } else if (marker(L"zel.debug")) {
        level = std::min(level, kDebugLevel);
    }
}

void LogTargetBase::setLogFile(const wchar_t* newFileName, const wchar_t* newFolder) {
    std::scoped_lock guard(cs);
    const bool nameGiven = newFileName != nullptr && *newFileName != L'\0';
    std::wstring directory;
    if (newFolder != nullptr && *newFolder != L'\0') {
        directory = newFolder;
    } else {
        // Always true.
        static_cast<void>(FileUtils::getTempFolderPath(directory));
        // Fixed components on a path that is never empty: the join does not fail.
        static_cast<void>(FileUtils::appendPathComponent(directory, L"Quendel"));
        static_cast<void>(FileUtils::appendPathComponent(directory, L"TQD"));
        static_cast<void>(createLogFolder(directory));
    }
    const std::wstring chosenName = nameGiven ? std::wstring(newFileName) : fileName;
    if (!isBareFileName(chosenName)) {
        enabled = false;
        return;
    }
    std::wstring path = directory;
    if (!FileUtils::appendPathComponent(path, chosenName)) {
        enabled = false;
        return;
    }
    folder = path;
    fileName = path.substr(path.rfind(L'/') + 1);
    file.reset();
    if (active) {
        enabled = openFile(file);
    } else {
        platform::FileDescriptor scratch;
        enabled = openFile(scratch);
    }
}

int LogTargetBase::addRegistration() {
    std::scoped_lock guard(cs);
    return ++refCount;
}

int LogTargetBase::removeRegistration() {
    std::scoped_lock guard(cs);
    return --refCount;
}

std::wstring LogTargetBase::getLogFilePath() const {
    std::scoped_lock guard(cs);
    return folder;
}

std::wstring LogTargetBase::getFileName() const {
    std::scoped_lock guard(cs);
    return fileName;
}

int LogTargetBase::getLogLevel() const {
    std::scoped_lock guard(cs);
    return level;
}

bool LogTargetBase::isEnabled() const {
    std::scoped_lock guard(cs);
    return enabled;
}

bool LogTargetBase::isActive() const {
    std::scoped_lock guard(cs);
    return active;
}

int LogTargetBase::getRegistrationCount() const {
    std::scoped_lock guard(cs);
    return refCount;
}

void LogTargetBase::setEncoding(int newEncoding) {
    std::scoped_lock guard(cs);
    encoding = newEncoding;
}

}  // namespace kelvo
