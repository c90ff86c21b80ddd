#include "utilities/logging/log_target_base.h"

#include "platform/file_system.h"
#include "utilities/files/file_utils.h"

namespace kelvo {
namespace {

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
        FileUtils::getTempFolderPath(directory);
        FileUtils::appendPathComponent(directory, L"Quendel");
        FileUtils::appendPathComponent(directory, L"TQD");
        if (!platform::isDirectory(directory)) {
            FileUtils::createDirectoryAtPath(directory);
        }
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
