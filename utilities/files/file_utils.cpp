/*
 * Builds the file, browser, language and system queries on the platform layer, turning its error
 * numbers into log lines and a plain false. Deletion is the largest part: the public calls wrap a
 * path in a PathEntry, and the same templates then walk a tree through FolderEntry objects bound
 * to open folders, gathering what stays in one shared list. Joining and trimming paths work on the
 * text alone, without asking the file system. System version detection feeds the kernel's numbers
 * into a probe that compares them step by step.
 */
#include "utilities/files/file_utils.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string_view>
#include <tuple>

#include "platform/default_browser.h"
#include "platform/file_system.h"
#include "platform/language_preference.h"
#include "platform/os_version.h"
#include "platform/system_locale.h"
#include "platform/url_scheme.h"
#include "platform/utf8_codec.h"
#include "utilities/files/locale_table.h"
#include "utilities/files/os_name_table.h"
#include "utilities/logging/log_routing.h"

namespace kelvo {
namespace {

constexpr const wchar_t* kClassTag = L"FileUtils";
constexpr wchar_t kSeparator = L'/';
// A language identifier keeps the primary language in its low 10 bits and the sublanguage above
// them: 0x0409 splits into primary 0x09 and sublanguage 1.
constexpr std::uint32_t kLanguageIdPrimaryMask = 0x3FF;
constexpr unsigned kLanguageIdSublanguageShift = 10;

// `folder` and an entry's name, with one separator between them.
std::wstring childPath(const std::wstring& folder, const std::wstring& name) {
    // A folder that already ends in a separator, such as the root, gets no second one: "/" and
    // "tmp" give "/tmp".
    std::wstring path = folder;
    if (!path.ends_with(kSeparator)) {
        path.push_back(kSeparator);
    }
    return path + name;
}

void logSpecialPath(const std::wstring& path) {
    kelvoLog(LogLevel::Warn, kClassTag, L"Path %s is a special path: Volume Root", path.c_str());
}

// The deletions reach an entry either by the path they were given or, inside a tree, by its own
// name in its open folder, with the same steps and lines for both. An entry named by a path; the
// path outlives the entry.
class PathEntry {
  public:
    explicit PathEntry(const std::wstring& path) : path_(path) {}
    platform::EntryStatus status() const { return platform::entryStatus(path_); }
    bool isSpecialPath(const std::wstring& /*path*/) const {
        // The argument is left unused because this entry is already named by its own path, which
        // the other operations use too.
        return FileUtils::isSpecialPath(path_);
    }
    int open(platform::Folder& folder) const { return folder.open(path_); }
    int deleteFile() const { return platform::deleteFile(path_); }
    int deleteReadOnlyFile() const { return platform::deleteReadOnlyFile(path_); }
    int clearReadOnly() const { return platform::clearReadOnly(path_); }
    int removeDirectory() const { return platform::removeDirectory(path_); }

  private:
    const std::wstring& path_;
};

// An entry of an open folder by the bytes of its name, which need not be UTF-8: a path made from
// the name's wide form could name another entry or none. Folder and name outlive the entry.
class FolderEntry {
  public:
    FolderEntry(const platform::Folder& folder, const std::string& name)
        : folder_(folder), name_(name) {}
    platform::EntryStatus status() const { return folder_.entryStatus(name_); }
    // Not judged by `path`, which may not name the entry; inside a tree only the root folder
    // mounted there again is one.
    bool isSpecialPath(const std::wstring& path) const {
        if (!folder_.isFileSystemRoot(name_)) {
            return false;
        }
        logSpecialPath(path);
        return true;
    }
    int open(platform::Folder& folder) const { return folder_.openEntry(name_, folder); }
    int deleteFile() const { return folder_.deleteFile(name_); }
    int deleteReadOnlyFile() const { return folder_.deleteReadOnlyFile(name_); }
    int clearReadOnly() const { return folder_.clearReadOnly(name_); }
    int removeDirectory() const { return folder_.removeDirectory(name_); }

  private:
    const platform::Folder& folder_;
    const std::string& name_;
};

// `entry` does the work, while `path` only supplies the text of the log lines. `error` holds the
// result of the latest attempt, so the final line reports the retry's number when there was a
// retry.
template <typename Entry>
bool deleteFileEntry(const Entry& entry, const std::wstring& path, bool retryReadOnly,
                     Logger* logger) {
    if (entry.status().kind == platform::EntryKind::Missing) {
        return true;
    }
    int error = entry.deleteFile();
    if (error == 0) {
        return true;
    }
    // Only a refused access leads to a second attempt, and only when the entry is marked
    // read-only. A refusal with another cause keeps its first error and goes straight to the log
    // line.
    if (retryReadOnly && error == platform::kAccessDenied) {
        const platform::EntryStatus status = entry.status();
        if (status.readOnly) {
            kelvoLog(logger, LogLevel::Debug, kClassTag,
                     L"File '%s' is with read-only. Its attribute is: '%d'. UnSetting its "
                     L"read-only attr and retry deleting",
                     path.c_str(), static_cast<int>(status.permissions));
            error = entry.deleteReadOnlyFile();
            if (error == 0) {
                return true;
            }
        }
    }
    kelvoLog(logger, LogLevel::Error, kClassTag, L"Failed to delete file: '%s' LastError:%d",
             path.c_str(), error);
    return false;
}

// Declared ahead because the walk over a folder's entries and the deletion of a folder call each
// other.
template <typename Entry>
bool deleteFolderEntry(const Entry& entry, const std::wstring& path,
                       std::vector<std::wstring>& failed, bool recursive, bool retryReadOnly,
                       Logger* logger, bool topLevel);

// Deletes the entries of `folder`, whose path is `path`; what stays is appended to `failed`. A
// folder that could not be opened has no entries to offer, and its removal reports what is left.
void deleteFolderEntries(const platform::Folder& folder, const std::wstring& path,
                         std::vector<std::wstring>& failed, bool retryReadOnly, Logger* logger) {
    // The whole listing is taken before the first deletion, so removing entries does not disturb
    // the reading of the folder. It also owns the names that each FolderEntry below refers to, and
    // so has to live through the loop.
    std::vector<platform::FolderEntry> entries;
    folder.list(entries);
    for (const platform::FolderEntry& listed : entries) {
        const FolderEntry entry(folder, listed.name);
        // This path serves the log lines and the `failed` list; the deletion itself goes by the
        // bytes in `listed.name`.
        const std::wstring entryPath = childPath(path, platform::utf8ToWide(listed.name));
        // A folder whose removal fails is added to `failed` by the call itself, while a file that
        // stays is added here. The last argument keeps nested folders from logging a success line
        // of their own.
        if (listed.isDirectory) {
            deleteFolderEntry(entry, entryPath, failed, true, retryReadOnly, logger, false);
        } else if (!deleteFileEntry(entry, entryPath, retryReadOnly, logger)) {
            kelvoLog(logger, LogLevel::Warn, kClassTag, L"File %s failed to delete",
                     entryPath.c_str());
            failed.push_back(entryPath);
        }
    }
}

// Checks come first, then the entries, then the folder itself. The result reflects only the
// folder's own removal; entries that stay are known through `failed`, which is appended to and
// never emptied here, so a caller that reuses a list keeps its earlier contents.
template <typename Entry>
bool deleteFolderEntry(const Entry& entry, const std::wstring& path,
                       std::vector<std::wstring>& failed, bool recursive, bool retryReadOnly,
                       Logger* logger, bool topLevel) {
    if (path.empty()) {
        kelvoLog(logger, LogLevel::Warn, kClassTag,
                 L"DeleteDirectoryAtPath: Path should not be empty.");
        return false;
    }
    // This has to come before the folder is opened: once the walk has started, entries of the root
    // folder would already be gone.
    if (entry.isSpecialPath(path)) {
        kelvoLog(logger, LogLevel::Warn, kClassTag,
                 L"Directory to delete: %s is a special path, skipping.", path.c_str());
        return false;
    }
    // A symbolic link to a folder is not a folder here: deleting through it would empty a folder
    // that lies elsewhere.
    const platform::EntryStatus status = entry.status();
    if (status.kind != platform::EntryKind::Directory) {
        kelvoLog(logger, LogLevel::Warn, kClassTag,
                 L"Directory to delete not present at location '%s'", path.c_str());
        return false;
    }

    if (recursive) {
        // Open only while its entries go, so that a walk holds one descriptor per level.
        platform::Folder folder;
        entry.open(folder);
        deleteFolderEntries(folder, path, failed, retryReadOnly, logger);
    }

    // `status` was read before the walk, so this judges the folder as it was found. The result of
    // clearing the mark is not examined, because the removal that follows decides the outcome and
    // supplies the error number.
    if (retryReadOnly && status.readOnly) {
        kelvoLog(logger, LogLevel::Debug, kClassTag,
                 L"Directory '%s' is with read-only. Its attribute is: '%d'. UnSetting its "
                 L"read-only attr and retry deleting",
                 path.c_str(), static_cast<int>(status.permissions));
        entry.clearReadOnly();
    }

    const int error = entry.removeDirectory();
    if (error == 0) {
        // One call gives at most one success line, for the folder it was asked to delete, however
        // many folders lay inside.
        if (topLevel) {
            kelvoLog(logger, LogLevel::Info, kClassTag,
                     L"Successfully deleted directory from path: %s. Recursive: %d", path.c_str(),
                     recursive ? 1 : 0);
        }
        return true;
    }
    // Children are recorded before their parents. If the file /a/b/f cannot be deleted and both
    // folders stay for that reason, deleting /a gives "/a/b/f", then "RemoveDirectoryFailed:/a/b",
    // then "RemoveDirectoryFailed:/a".
    failed.push_back(L"RemoveDirectoryFailed:" + path);
    kelvoLog(logger, LogLevel::Info, kClassTag, L"Failed to remove directory %s Error %d",
             path.c_str(), error);
    return false;
}

}  // namespace

bool FileUtils::getTempFolderPath(std::wstring& path) {
    path = platform::temporaryFolderPath();
    return true;
}

bool FileUtils::createDirectoryAtPath(const std::wstring& path) {
    // Something already at the path is only classified: a folder gives true, and a plain file
    // gives false without a log line, since no creation was tried.
    if (platform::entryExists(path)) {
        return platform::isDirectory(path);
    }
    const int error = platform::createDirectoryTree(path);
    if (error != 0) {
        kelvoLog(LogLevel::Error, kClassTag, L"SHCreateDirectoryEx failed. Error: %d", error);
        return false;
    }
    return true;
}

bool FileUtils::createPrivateDirectoryAtPath(const std::wstring& path) {
    // An existing entry is not looked at here first, unlike in createDirectoryAtPath: the platform
    // call judges it, and its error number goes into the log line.
    const int error = platform::createPrivateDirectory(path);
    if (error != 0) {
        kelvoLog(LogLevel::Error, kClassTag, L"SHCreateDirectoryEx failed. Error: %d", error);
        return false;
    }
    return true;
}

bool FileUtils::readUTF8TextFile(const std::wstring& path, std::wstring& text) {
    text.clear();
    // Reading, decoding and building the result all allocate. Keeping them inside one try block
    // turns a lack of memory into false with ENOMEM instead of an exception.
    try {
        std::string bytes;
        if (platform::readFile(path, bytes, kLargestTextFile) != 0) {
            return false;
        }
        std::string_view content(bytes);
        // The mark is dropped as three bytes before decoding; otherwise the text would begin with
        // the character U+FEFF.
        if (content.starts_with("\xEF\xBB\xBF")) {
            content.remove_prefix(3);
        }
        const std::wstring decoded = platform::utf8ToWide(content);
        // Folding line ends only drops characters, so the decoded length is enough and the loop
        // does not have to reallocate.
        text.reserve(decoded.size());
        for (std::size_t i = 0; i < decoded.size(); ++i) {
            // Only a CR directly before an LF is dropped; a lone CR stays, even as the last
            // character. So "a\r\r\nb" becomes "a\r\nb": the first CR is followed by another CR
            // and is kept.
            if (decoded[i] == L'\r' && i + 1 < decoded.size() && decoded[i + 1] == L'\n') {
                continue;
            }
            text.push_back(decoded[i]);
        }
    } catch (const std::bad_alloc&) {
        // The text may be partly filled when memory runs out, so it is emptied again to keep the
        // promise made for failures.
        text.clear();
        errno = ENOMEM;
        return false;
    }
    return true;
}

bool FileUtils::isTooLargeToRead(const std::wstring& path) {
    return platform::isFileLargerThan(path, kLargestTextFile);
}

bool FileUtils::openURLInDefaultBrowser(const std::wstring& url) {
    if (url.empty() || !platform::isUrl(url)) {
        return false;
    }
    std::wstring address = url;
    const std::size_t query = address.find(L'?');
    // Chooses what joins the added parameters to the address. Without a '?' one is appended, after
    // a '?' that ends the address nothing is needed, and otherwise an '&' is: "p" and "p?" both
    // continue as "p?mv=...", while "p?a=1" continues as "p?a=1&mv=...".
    if (query == std::wstring::npos) {
        address.push_back(L'?');
    } else if (query != address.size() - 1) {
        address.push_back(L'&');
    }
    address += L"mv=product&mv2=tqdx";

    int error = 0;
    switch (platform::openInDefaultBrowser(address, error)) {
        case platform::BrowserOpenResult::Started:
            return true;
        case platform::BrowserOpenResult::RefusedScheme:
            // The line shows the address as the caller gave it, without the added parameters.
            kelvoLog(LogLevel::Warn, kClassTag,
                     L"Only http and https addresses are opened, refused: %s", url.c_str());
            return false;
        case platform::BrowserOpenResult::LaunchFailed:
            kelvoLog(LogLevel::Error, kClassTag, L"Failed to start the URL opener. Error: %d",
                     error);
            return false;
    }
    // Reached only for a result outside the three cases above; it counts as a failure.
    return false;
}

// An empty result stands both for a preference that could not be read and for a stored text that
// begins with a NUL. getUserLocale falls back to the interface language in either case.
std::wstring FileUtils::getLanguagePreference() {
    std::string data;
    if (!platform::readLanguagePreference(data)) {
        return L"";
    }
    // The stored text ends at its first NUL, or with the data when it has none.
    data.resize(std::min(data.find('\0'), data.size()));
    return platform::utf8ToWide(data);
}

bool FileUtils::getUserLocale(std::wstring& locale) {
    const std::wstring preference = getLanguagePreference();
    if (!preference.empty()) {
        locale = preference;
        return true;
    }
    // The interface language and the user's default language come from the same POSIX locale, so
    // the default language has no other sublanguage to offer.
    const std::uint32_t languageId = platform::userDefaultUILanguage();
    locale = localeCodeForLanguage(languageId & kLanguageIdPrimaryMask,
                                   languageId >> kLanguageIdSublanguageShift);
    return true;
}

bool FileUtils::deleteDirectoryTree(const std::wstring& path) {
    // The list is local and dropped on return, so the caller learns the fate of the folder itself
    // but not which entries stayed.
    std::vector<std::wstring> failed;
    return DeleteDirectoryAtPath(path, failed, true, true, nullptr, true);
}

bool FileUtils::appendPathComponent(std::wstring& path, const std::wstring& component) {
    if (path.empty() || component.empty()) {
        return false;
    }
    std::wstring_view tail(component);
    // For a component of separators alone the search gives npos, which the minimum cuts down to
    // the length, leaving an empty tail: "//b" becomes "b" and "//" becomes "".
    tail.remove_prefix(std::min(tail.find_first_not_of(kSeparator), tail.size()));
    if (tail.empty()) {
        return false;
    }
    // Finding no other character means that `path` is the root, so the head is empty and the
    // separator pushed next restores it: "/" and "b" give "/b". In the usual case "/a//" and "//b"
    // give "/a/b".
    const std::size_t headEnd = path.find_last_not_of(kSeparator);
    std::wstring joined = headEnd == std::wstring::npos ? L"" : path.substr(0, headEnd + 1);
    joined.push_back(kSeparator);
    joined.append(tail);
    // The length is checked on the joined copy before `path` is assigned, which is what leaves the
    // caller's text unchanged on refusal. A result of 259 characters passes and one of 260 does
    // not.
    if (joined.size() > kMaxPathLength) {
        return false;
    }
    path = std::move(joined);
    return true;
}

bool FileUtils::isVolumeRoot(const std::wstring& path) {
    // The separator is added to a copy. An empty path turns into "/" this way and is judged as the
    // root; the folder deletion rejects an empty path before it gets to this question.
    std::wstring folder = path;
    if (!folder.ends_with(kSeparator)) {
        folder.push_back(kSeparator);
    }
    return platform::isFileSystemRoot(folder);
}

bool FileUtils::isSpecialPath(const std::wstring& path) {
    if (!isVolumeRoot(path)) {
        return false;
    }
    logSpecialPath(path);
    return true;
}

bool FileUtils::DeleteDirectoryAtPath(const std::wstring& path, std::vector<std::wstring>& failed,
                                      bool recursive, bool retryReadOnly, Logger* logger,
                                      bool topLevel) {
    // The path is passed twice, once as the handle that reaches the folder and once as the text
    // for the log lines and the list. PathEntry keeps a reference to the caller's string, which
    // lasts through the call.
    return deleteFolderEntry(PathEntry(path), path, failed, recursive, retryReadOnly, logger,
                             topLevel);
}

bool FileUtils::deleteFileAtPath(const std::wstring& path, bool retryReadOnly, Logger* logger) {
    return deleteFileEntry(PathEntry(path), path, retryReadOnly, logger);
}

bool FileUtils::getInstallFolderPath(std::wstring& path) {
    path = L"/opt/Tolvane/Tolvane Quendel";
    return true;
}

bool FileUtils::removeLastPathComponent(std::wstring& path) {
    const std::size_t lastKept = path.find_last_not_of(kSeparator);
    if (lastKept == std::wstring::npos) {
        // Empty, or the root spelt with one or more separators.
        if (path.size() <= 1) {
            return false;
        }
        path = std::wstring(1, kSeparator);
        return true;
    }
    const std::size_t separator = path.find_last_of(kSeparator, lastKept);
    // A relative path of one component, such as "a" or "a/", has no separator before its name and
    // becomes empty with a true result. Loops over parents therefore have to test for the empty
    // text as well.
    if (separator == std::wstring::npos) {
        path.clear();
        return true;
    }
    // Steps back over the whole run of separators in front of the removed component. In "/a//b"
    // the separator found is at index 3 and the parent ends at index 1, giving "/a"; in "/a"
    // nothing precedes the separator, so the root is the parent.
    const std::size_t parentEnd = path.find_last_not_of(kSeparator, separator);
    path = parentEnd == std::wstring::npos ? std::wstring(1, kSeparator)
                                           : path.substr(0, parentEnd + 1);
    return true;
}

bool FileUtils::getFileVersion(const std::wstring& /*path*/, std::wstring& /*version*/) {
    return false;
}

std::int32_t FileUtils::checkReparsePoint(const std::wstring& path) {
    // The entry itself is examined first, so a link at the path gives 1 even when a folder above
    // it is a link too.
    if (platform::entryStatus(path).kind == platform::EntryKind::SymbolicLink) {
        return 1;
    }
    std::wstring folder = path;
    // Goes from the nearest parent upwards and stops at the first link. For "/a/b/c" it examines
    // "/a/b", "/a" and "/", where the trimming returns false; for "a/b" it examines "a" and stops
    // at the empty text.
    while (removeLastPathComponent(folder) && !folder.empty()) {
        if (platform::entryStatus(folder).kind == platform::EntryKind::SymbolicLink) {
            return 2;
        }
    }
    return 0;
}

OSVersionNumbers probeOSVersionNumbers(std::uint32_t major, std::uint32_t minor,
                                       std::uint32_t patch) {
    const std::tuple system{major, minor, patch};
    const auto reaches = [&system](std::uint32_t probeMajor, std::uint32_t probeMinor,
                                   std::uint32_t probeServicePack) {
        return system >= std::tuple{probeMajor, probeMinor, probeServicePack};
    };
    // The first of first..last that `reached` refuses, less 1; 0 when it accepts them all.
    const auto probe = [](std::uint32_t first, std::uint32_t last, const auto& reached) {
        // A refusal of the very first value gives `first` - 1, which the system need not reach
        // itself: major 2 is refused at 4 and yields 3.
        for (std::uint32_t value = first; value <= last; ++value) {
            if (!reached(value)) {
                return value - 1;
            }
        }
        return std::uint32_t{0};
    };
    OSVersionNumbers version;
    // The three probes have to run in this order, as each uses the numbers found before it. For
    // 4.8.3, major 5, minor 9 and service pack 4 are the first refused, giving 4.8.3. For 4.9.3,
    // minors 1 to 9 are all reached, so minor stays 0; every 4.0.x is then reached as well, and
    // the result is 4.0.0.
    version.major = probe(4, 14, [&](std::uint32_t value) { return reaches(value, 0, 0); });
    version.minor =
        probe(1, 9, [&](std::uint32_t value) { return reaches(version.major, value, 0); });
    version.servicePackMajor = probe(
        1, 9, [&](std::uint32_t value) { return reaches(version.major, version.minor, value); });
    return version;
}

bool getOSVersionNumbers(OSVersionNumbers& version) {
    // A kernel that cannot be asked leaves 0.0.0, which no probe reaches.
    platform::KernelVersion kernel;
    platform::kernelVersion(kernel);
    version = probeOSVersionNumbers(kernel.major, kernel.minor, kernel.patch);
    return true;
}

bool getOSBuildNumber(std::wstring& build) {
    std::uint32_t number = 0;
    // `build` is assigned only after the number has been read, so a failure leaves the caller's
    // text as it was.
    if (!platform::kernelBuildNumber(number)) {
        return false;
    }
    build = std::to_wstring(number);
    return true;
}

// `version` matters only for a system name that begins with "Windows"; otherwise the name is
// passed on as the system reports it and the numbers are not looked at.
bool getOSName(const OSVersionNumbers& version, std::wstring& name) {
    const std::string system = platform::systemName();
    if (system.empty()) {
        return false;
    }
    // Ports of uname to Windows answer "Windows_NT"; the product name then comes from the table.
    name = system.starts_with("Windows") ? windowsProductName(version.major, version.minor)
                                         : platform::utf8ToWide(system);
    return true;
}

}  // namespace kelvo
