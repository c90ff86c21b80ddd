// The utility library's access to the file system, the default browser, the user's language and
// facts about the operating system. Paths are native Linux paths with '/' separators; failures are
// logged with the class tag "FileUtils" and reported as false. None of the operations keeps state,
// and any thread may call them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "utilities/logging/logger.h"

namespace kelvo {

struct OSVersionNumbers {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t servicePackMajor = 0;
};

class FileUtils {
  public:
    // The longest path `appendPathComponent` builds, in wide characters.
    static constexpr std::size_t kMaxPathLength = 259;

    // `path` = the user's temporary folder ($TMPDIR, else "/tmp") with its trailing '/'. Always
    // true: the folder is not probed.
    [[nodiscard]] static bool getTempFolderPath(std::wstring& path);

    // For an existing path, whether it is a folder. Otherwise creates the whole folder tree; false,
    // with an ERROR line carrying the errno, when that fails.
    [[nodiscard]] static bool createDirectoryAtPath(const std::wstring& path);

    // Creates the folder at `path` and any missing folder above it, the folder itself with mode
    // 0700 whatever the umask, for files no other user may read or replace. An existing folder is
    // used when it belongs to the user, and gets that mode. False, with an ERROR line carrying the
    // errno, for anything else there (EEXIST for a file or a link, EPERM for another user's folder)
    // and when creating fails.
    [[nodiscard]] static bool createPrivateDirectoryAtPath(const std::wstring& path);

    // The largest file `readUTF8TextFile` reads, in bytes: 16 MiB.
    static constexpr std::size_t kLargestTextFile = 16 * 1024 * 1024;

    // Reads a UTF-8 text file into `text` (emptied first): a byte-order mark is optional, CR LF
    // becomes LF, invalid bytes become U+FFFD. False, with `text` empty and the reason in errno,
    // when the file cannot be opened (a folder cannot) or read, is larger than kLargestTextFile
    // (EFBIG), or its text does not fit in memory.
    [[nodiscard]] static bool readUTF8TextFile(const std::wstring& path, std::wstring& text);

    // Whether `path` names a file larger than kLargestTextFile, which `readUTF8TextFile` refuses.
    [[nodiscard]] static bool isTooLargeToRead(const std::wstring& path);

    // Opens `url`, with "mv=product&mv2=tqdx" added to its query, in the user's browser without
    // waiting for it. False for an empty text or one that is not a URL, for an address that is not
    // http or https (nothing is started), and when the opener cannot be started.
    [[nodiscard]] static bool openURLInDefaultBrowser(const std::wstring& url);

    // The language the user chose in the host application; "" when none is stored.
    static std::wstring getLanguagePreference();

    // `locale` = the language preference when there is one, else the locale code of the user's
    // interface language ("en_US" when it is unknown). Always true.
    [[nodiscard]] static bool getUserLocale(std::wstring& locale);

    // Deletes the folder at `path` with everything in it, clearing read-only bits as it goes.
    // False when the folder itself is still there afterwards (or was never one).
    [[nodiscard]] static bool deleteDirectoryTree(const std::wstring& path);

    // Joins `component` to `path` with one '/'. Separators at the end of `path` and at the start of
    // `component` fold into that one, so a component never makes the path absolute. False, with
    // `path` unchanged, for an empty path, a component of nothing but separators or an empty one,
    // or a result longer than kMaxPathLength.
    [[nodiscard]] static bool appendPathComponent(std::wstring& path,
                                                  const std::wstring& component);

    // Whether `path` is the root folder "/" (also spelt "//", "/." or "/tmp/..").
    [[nodiscard]] static bool isVolumeRoot(const std::wstring& path);

    // `isVolumeRoot`, logging a WARN line when it is.
    [[nodiscard]] static bool isSpecialPath(const std::wstring& path);

    // Deletes the folder at `path`: its entries first when `recursive` is set, then the folder
    // itself. Entries are reached through their open folders by their names' own bytes, so a name
    // that is not UTF-8 is deleted too. Entries that stay are appended to `failed`: files by their
    // path, folders as "RemoveDirectoryFailed:" and their path, a name's invalid bytes there as
    // U+FFFD. A symbolic link is deleted as an entry and never followed. Lines go to `logger` when
    // it is not null. False when the folder is still there, and for an empty path, the root folder
    // or a path that is no folder (nothing is touched).
    [[nodiscard]] static bool DeleteDirectoryAtPath(const std::wstring& path,
                                                    std::vector<std::wstring>& failed,
                                                    bool recursive, bool retryReadOnly,
                                                    Logger* logger, bool topLevel);

    // Deletes a file or symbolic link; a missing path counts as deleted. With `retryReadOnly`, a
    // read-only file is made writable and deleted again, except that one with other links is
    // unlinked without the change, which would make it writable under those links too. False, with
    // an ERROR line, when the file is still there.
    [[nodiscard]] static bool deleteFileAtPath(const std::wstring& path, bool retryReadOnly,
                                               Logger* logger);

    // `path` = the host application's install folder, "/opt/Tolvane/Tolvane Quendel". Always true.
    [[nodiscard]] static bool getInstallFolderPath(std::wstring& path);

    // Strips trailing separators, then the last component: "/a/b/" becomes "/a", "/a" becomes "/",
    // "a" becomes "". False, with `path` unchanged, when nothing is left to remove ("" or "/").
    [[nodiscard]] static bool removeLastPathComponent(std::wstring& path);

    // Files carry no version resource on Linux: always false, `version` untouched.
    [[nodiscard]] static bool getFileVersion(const std::wstring& path, std::wstring& version);

    // 1 when `path` itself is a symbolic link, 2 when a folder above it is one, else 0. A path
    // that cannot be examined counts as no link.
    static std::int32_t checkReparsePoint(const std::wstring& path);
};

// What probing a system whose release numbers are `major`.`minor`.`patch` finds, each probe asking
// whether the system is at least a given version, the three numbers compared in order (so 5.15.0
// is at least 5.3.7). Major tries 4 to 14 with minor and service pack 0, then minor tries 1 to 9
// with that major, then servicePackMajor tries 1 to 9 with that major and minor. Each field is
// the first value the system does not reach, less 1, and stays 0 when it reaches every value:
// 6.1.5 gives 6.1.5, but 5.15.0 gives 5.0.0, 2.6.32 gives 3.0.0 and 15.0.0 gives 0.0.0.
OSVersionNumbers probeOSVersionNumbers(std::uint32_t major, std::uint32_t minor,
                                       std::uint32_t patch);

// `probeOSVersionNumbers` of the running kernel's release numbers, the third standing for the
// service pack; a kernel whose numbers cannot be read counts as 0.0.0. Always true.
[[nodiscard]] bool getOSVersionNumbers(OSVersionNumbers& version);

// `build` = the running kernel's build number in decimal. False when it cannot be read.
[[nodiscard]] bool getOSBuildNumber(std::wstring& build);

// `name` = the system's product name: the Windows version's name on Windows, else the system's
// own name ("Linux"). False, with `name` unchanged, when the system cannot be asked.
[[nodiscard]] bool getOSName(const OSVersionNumbers& version, std::wstring& name);

}  // namespace kelvo
