#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/utf8_codec.h"

namespace platform {
namespace {

std::string nativePath(const std::wstring& path) {
    return wideToUtf8(path);
}

bool isOwnerWritable(const struct stat& info) {
    return (info.st_mode & S_IWUSR) != 0;
}

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};

// Closes the descriptor a pointer names, keeping errno as it was.
struct DescriptorCloser {
    void operator()(const int* descriptor) const {
        const int saved = errno;
        close(*descriptor);
        errno = saved;
    }
};

// Only separators, "." and ".." after a leading separator.
bool isLexicalRoot(std::string_view path) {
    if (!path.starts_with('/')) {
        return false;
    }
    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view component = path.substr(start, end - start);
        if (!component.empty() && component != "." && component != "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// The folder holding the entry `native` names: "a/b" gives "a", "b" gives "." and "/b" gives "/".
std::string parentFolder(std::string_view native) {
    const std::size_t nameEnd = native.find_last_not_of('/');
    if (nameEnd == std::string_view::npos) {
        return "/";
    }
    const std::size_t separator = native.find_last_of('/', nameEnd);
    if (separator == std::string_view::npos) {
        return ".";
    }
    const std::size_t parentEnd = native.find_last_not_of('/', separator);
    return parentEnd == std::string_view::npos ? "/" : std::string(native.substr(0, parentEnd + 1));
}

// Unlinks or removes (`remove`) the entry `native`. A folder's read-only attribute does not stop
// the deletion of its entries on Windows, and its missing owner-write bit does not stop root here,
// but it does stop any other user. When that is why the removal was refused, the folder gets the
// bit for this one removal and loses it again afterwards.
int removeEntry(const std::string& native, int (*remove)(const char*)) {
    if (remove(native.c_str()) == 0) {
        return 0;
    }
    const int error = errno;
    if (error != EACCES) {
        return error;
    }
    const std::string parent = parentFolder(native);
    struct stat info {};
    if (stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || isOwnerWritable(info)) {
        return error;
    }
    const mode_t mode = info.st_mode & 07777;
    if (chmod(parent.c_str(), mode | S_IWUSR) != 0) {
        return error;
    }
    const int result = remove(native.c_str()) == 0 ? 0 : errno;
    chmod(parent.c_str(), mode);
    return result;
}

// Creates the folder `native` names and every missing folder above it; the folders above get mode
// 0777 and the last `lastMode`, each less the umask. Returns 0 or the errno of the step that
// failed.
int createFolders(const std::string& native, mode_t lastMode) {
    if (native.empty()) {
        return ENOENT;
    }
    // Each prefix ending before a separator, then the whole path.
    std::size_t position = native.find_first_not_of('/');
    while (position != std::string::npos) {
        const std::size_t end = native.find('/', position);
        const std::string prefix = native.substr(0, end);
        position = end == std::string::npos ? end : native.find_first_not_of('/', end);
        const bool last = position == std::string::npos;
        if (mkdir(prefix.c_str(), last ? lastMode : 0777) != 0) {
            const int error = errno;
            struct stat info {};
            if (error != EEXIST || stat(prefix.c_str(), &info) != 0) {
                return error;
            }
            if (!S_ISDIR(info.st_mode)) {
                return end == std::string::npos ? EEXIST : ENOTDIR;
            }
        }
    }
    return 0;
}

}  // namespace

EntryStatus entryStatus(const std::wstring& path) {
    EntryStatus status;
    struct stat info {};
    if (path.empty() || lstat(nativePath(path).c_str(), &info) != 0) {
        return status;
    }
    status.permissions = info.st_mode & 07777;
    if (S_ISLNK(info.st_mode)) {
        status.kind = EntryKind::SymbolicLink;
        return status;
    }
    status.kind = S_ISDIR(info.st_mode)   ? EntryKind::Directory
                  : S_ISREG(info.st_mode) ? EntryKind::File
                                          : EntryKind::Other;
    status.readOnly = !isOwnerWritable(info);
    return status;
}

bool isDirectory(const std::wstring& path) {
    struct stat info {};
    return !path.empty() && stat(nativePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool entryExists(const std::wstring& path) {
    return entryStatus(path).kind != EntryKind::Missing;
}

int createDirectoryTree(const std::wstring& path) {
    return createFolders(nativePath(path), 0777);
}

int createPrivateDirectory(const std::wstring& path) {
    std::string native = nativePath(path);
    const int error = createFolders(native, 0700);
    if (error != 0) {
        return error;
    }
    // A trailing separator would make the open below follow a link at the end of the path.
    native.resize(std::max<std::size_t>(native.find_last_not_of('/') + 1, 1));
    const int descriptor = open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        // A symbolic link, which the kernel reports as ELOOP or ENOTDIR, or a file put in its place.
        return errno == ELOOP || errno == ENOTDIR ? EEXIST : errno;
    }
    const std::unique_ptr<const int, DescriptorCloser> closer(&descriptor);
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
        return errno;
    }
    if (info.st_uid != geteuid()) {
        return EPERM;
    }
    // The umask may have taken bits from the mode asked for, or a folder there already had others.
    if ((info.st_mode & 07777) != 0700 && fchmod(descriptor, 0700) != 0) {
        return errno;
    }
    return 0;
}

int deleteFile(const std::wstring& path) {
    const std::string native = nativePath(path);
    struct stat info {};
    if (lstat(native.c_str(), &info) != 0) {
        return errno;
    }
    if (S_ISDIR(info.st_mode)) {
        return EISDIR;
    }
    if (!S_ISLNK(info.st_mode) && !isOwnerWritable(info)) {
        return kAccessDenied;
    }
    return removeEntry(native, unlink);
}

int removeDirectory(const std::wstring& path) {
    const std::string native = nativePath(path);
    struct stat info {};
    if (lstat(native.c_str(), &info) != 0) {
        return errno;
    }
    if (!S_ISDIR(info.st_mode)) {
        return ENOTDIR;
    }
    if (!isOwnerWritable(info)) {
        return kAccessDenied;
    }
    return removeEntry(native, rmdir);
}

int clearReadOnly(const std::wstring& path) {
    const std::string native = nativePath(path);
    struct stat info {};
    if (lstat(native.c_str(), &info) != 0) {
        return errno;
    }
    if (S_ISLNK(info.st_mode)) {
        return 0;
    }
    const mode_t mode = (info.st_mode & 07777) | S_IWUSR;
    if (fchmodat(AT_FDCWD, native.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0) {
        return 0;
    }
    // Without /proc the C library cannot change a mode without following links; the entry was
    // just seen not to be one.
    if (errno != EOPNOTSUPP && errno != ENOSYS) {
        return errno;
    }
    return chmod(native.c_str(), mode) == 0 ? 0 : errno;
}

int readNativeFile(const std::string& path, std::string& bytes, std::size_t largest) {
    bytes.clear();
    // Non-blocking, so that a FIFO or device put in a file's place cannot stall the caller.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        return errno;
    }
    const std::unique_ptr<const int, DescriptorCloser> closer(&descriptor);
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
        return errno;
    }
    const int refusal = S_ISDIR(info.st_mode)                                 ? EISDIR
                        : !S_ISREG(info.st_mode)                              ? EINVAL
                        : static_cast<std::uintmax_t>(info.st_size) > largest ? EFBIG
                                                                              : 0;
    if (refusal != 0) {
        errno = refusal;
        return refusal;
    }
    constexpr std::size_t kChunk = 64 * 1024;
    std::size_t length = 0;
    for (;;) {
        bytes.resize(length + kChunk);
        const ssize_t count = read(descriptor, bytes.data() + length, kChunk);
        if (count == 0) {
            break;
        }
        const int error = count < 0 ? errno : length + count > largest ? EFBIG : 0;
        if (error == EINTR) {
            continue;
        }
        if (error != 0) {
            // A read failed, or the file grew past the limit while it was read.
            bytes.clear();
            errno = error;
            return error;
        }
        length += static_cast<std::size_t>(count);
    }
    bytes.resize(length);
    return 0;
}

int readFile(const std::wstring& path, std::string& bytes, std::size_t largest) {
    return readNativeFile(nativePath(path), bytes, largest);
}

bool isFileLargerThan(const std::wstring& path, std::size_t largest) {
    struct stat info {};
    return !path.empty() && stat(nativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           static_cast<std::uintmax_t>(info.st_size) > largest;
}

int listDirectory(const std::wstring& path, std::vector<DirectoryEntry>& entries) {
    const std::string native = nativePath(path);
    const int descriptor = open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return errno;
    }
    std::unique_ptr<DIR, DirectoryCloser> directory(fdopendir(descriptor));
    if (!directory) {
        const int error = errno;
        close(descriptor);
        return error;
    }
    while (const dirent* entry = readdir(directory.get())) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            isFolder = fstatat(descriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISDIR(info.st_mode);
        }
        entries.push_back({utf8ToWide(name), isFolder});
    }
    return 0;
}

bool isFileSystemRoot(const std::wstring& path) {
    const std::string native = nativePath(path);
    if (isLexicalRoot(native)) {
        return true;
    }
    struct stat target {};
    struct stat root {};
    return !native.empty() && stat(native.c_str(), &target) == 0 && stat("/", &root) == 0 &&
           target.st_dev == root.st_dev && target.st_ino == root.st_ino;
}

std::wstring temporaryFolderPath() {
    const char* configured = std::getenv("TMPDIR");
    std::wstring path =
        utf8ToWide(configured != nullptr && *configured != '\0' ? configured : "/tmp");
    if (!path.ends_with(L'/')) {
        path.push_back(L'/');
    }
    return path;
}

}  // namespace platform
