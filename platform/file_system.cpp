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
#include <utility>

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

// Runs `remove`, which unlinks or removes an entry. A folder's read-only attribute does not stop
// the deletion of its entries on Windows, and its missing owner-write bit does not stop root here,
// but it does stop any other user. When that is why the removal was refused, the folder holding the
// entry (examined by `statHolder`, its mode set by `chmodHolder`) gets the bit for this one removal
// and loses it again afterwards.
template <typename Remove, typename StatHolder, typename ChmodHolder>
int removeFromHoldingFolder(const Remove& remove, const StatHolder& statHolder,
                            const ChmodHolder& chmodHolder) {
    if (remove() == 0) {
        return 0;
    }
    const int error = errno;
    if (error != EACCES) {
        return error;
    }
    struct stat info {};
    if (statHolder(info) != 0 || !S_ISDIR(info.st_mode) || isOwnerWritable(info)) {
        return error;
    }
    const mode_t mode = info.st_mode & 07777;
    if (chmodHolder(mode | S_IWUSR) != 0) {
        return error;
    }
    const int result = remove() == 0 ? 0 : errno;
    chmodHolder(mode);
    return result;
}

// A name relative to a folder descriptor: one entry, so that the descriptor is never bypassed by an
// absolute path nor left by "..".
bool isEntryName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// An entry named by a path, relative to the working folder or absolute; the folder holding it is
// reached by its path too.
class PathPlace {
  public:
    explicit PathPlace(const std::wstring& path) : native_(nativePath(path)) {}
    int folder() const { return AT_FDCWD; }
    const char* name() const { return native_.c_str(); }
    // `unlinkat` with `flags`, from a read-only holding folder too.
    int remove(int flags) const {
        const std::string holder = parentFolder(native_);
        return removeFromHoldingFolder(
            [&] { return unlinkat(AT_FDCWD, native_.c_str(), flags); },
            [&](struct stat& info) { return stat(holder.c_str(), &info); },
            [&](mode_t mode) { return chmod(holder.c_str(), mode); });
    }

  private:
    std::string native_;
};

// An entry named by its own bytes in a folder held open by `folder`, which stays valid as long as
// the place.
class DescriptorPlace {
  public:
    DescriptorPlace(int folder, const std::string& name) : folder_(folder), name_(name) {}
    int folder() const { return folder_; }
    const char* name() const { return name_.c_str(); }
    int remove(int flags) const {
        return removeFromHoldingFolder([&] { return unlinkat(folder_, name_.c_str(), flags); },
                                       [&](struct stat& info) { return fstat(folder_, &info); },
                                       [&](mode_t mode) { return fchmod(folder_, mode); });
    }

  private:
    int folder_;
    const std::string& name_;
};

// What the entry at `place` is, without following a final symbolic link: 0 or the errno.
template <typename Place>
int lstatAt(const Place& place, struct stat& info) {
    return fstatat(place.folder(), place.name(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

template <typename Place>
EntryStatus entryStatusAt(const Place& place) {
    EntryStatus status;
    struct stat info {};
    if (lstatAt(place, info) != 0) {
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

template <typename Place>
int deleteFileAt(const Place& place) {
    struct stat info {};
    if (const int error = lstatAt(place, info); error != 0) {
        return error;
    }
    if (S_ISDIR(info.st_mode)) {
        return EISDIR;
    }
    if (!S_ISLNK(info.st_mode) && !isOwnerWritable(info)) {
        return kAccessDenied;
    }
    return place.remove(0);
}

template <typename Place>
int removeDirectoryAt(const Place& place) {
    struct stat info {};
    if (const int error = lstatAt(place, info); error != 0) {
        return error;
    }
    if (!S_ISDIR(info.st_mode)) {
        return ENOTDIR;
    }
    if (!isOwnerWritable(info)) {
        return kAccessDenied;
    }
    return place.remove(AT_REMOVEDIR);
}

template <typename Place>
int clearReadOnlyAt(const Place& place) {
    struct stat info {};
    if (const int error = lstatAt(place, info); error != 0) {
        return error;
    }
    if (S_ISLNK(info.st_mode)) {
        return 0;
    }
    const mode_t mode = (info.st_mode & 07777) | S_IWUSR;
    if (fchmodat(place.folder(), place.name(), mode, AT_SYMLINK_NOFOLLOW) == 0) {
        return 0;
    }
    // Without /proc the C library cannot change a mode without following links; the entry was
    // just seen not to be one.
    if (errno != EOPNOTSUPP && errno != ENOSYS) {
        return errno;
    }
    return fchmodat(place.folder(), place.name(), mode, 0) == 0 ? 0 : errno;
}

template <typename Place>
int deleteReadOnlyFileAt(const Place& place) {
    struct stat info {};
    if (const int error = lstatAt(place, info); error != 0) {
        return error;
    }
    if (S_ISDIR(info.st_mode)) {
        return EISDIR;
    }
    // The mode belongs to the file, not to this name of it: clearing it would leave the file
    // writable under its other names.
    if (info.st_nlink > 1) {
        return place.remove(0);
    }
    // Whether the mode could be changed shows in the retry, which is refused while it is unchanged.
    clearReadOnlyAt(place);
    return deleteFileAt(place);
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
    return entryStatusAt(PathPlace(path));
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
        // A symbolic link, which the kernel reports as ELOOP or ENOTDIR, or a file put in its
        // place.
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
    return deleteFileAt(PathPlace(path));
}

int deleteReadOnlyFile(const std::wstring& path) {
    return deleteReadOnlyFileAt(PathPlace(path));
}

int removeDirectory(const std::wstring& path) {
    return removeDirectoryAt(PathPlace(path));
}

int clearReadOnly(const std::wstring& path) {
    return clearReadOnlyAt(PathPlace(path));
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

Folder::~Folder() {
    close();
}

Folder::Folder(Folder&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

void Folder::close() {
    if (descriptor_ >= 0) {
        const int saved = errno;
        ::close(descriptor_);
        errno = saved;
        descriptor_ = -1;
    }
}

int Folder::open(const std::wstring& path) {
    close();
    descriptor_ = ::open(nativePath(path).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return descriptor_ >= 0 ? 0 : errno;
}

int Folder::openPrivate(const std::wstring& path) {
    close();
    const std::string native = nativePath(path);
    if (native.empty()) {
        return ENOENT;
    }
    // Intermediate folders are only passed through (O_PATH needs no read permission on them).
    int current = ::open(native.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (current < 0) {
        return errno;
    }
    std::size_t position = native.find_first_not_of('/');
    while (position != std::string::npos) {
        const std::size_t end = native.find('/', position);
        const std::string component = native.substr(position, end - position);
        position = end == std::string::npos ? end : native.find_first_not_of('/', end);
        const int next =
            openat(current, component.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(current);
        if (next < 0) {
            return error;
        }
        current = next;
    }
    // Reopened for reading, which the listing needs; "." of a folder is never a link.
    const int folder = openat(current, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = errno;
    ::close(current);
    if (folder < 0) {
        return error;
    }
    descriptor_ = folder;
    struct stat info {};
    const int refusal = fstat(folder, &info) != 0 ? errno : info.st_uid != geteuid() ? EPERM : 0;
    if (refusal != 0) {
        close();
    }
    return refusal;
}

int Folder::openEntry(const std::string& name, Folder& entry) const {
    entry.close();
    if (!isEntryName(name)) {
        return EINVAL;
    }
    if (descriptor_ < 0) {
        return EBADF;
    }
    entry.descriptor_ =
        openat(descriptor_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return entry.descriptor_ >= 0 ? 0 : errno;
}

int Folder::list(std::vector<FolderEntry>& entries) const {
    if (descriptor_ < 0) {
        return EBADF;
    }
    // The stream owns the descriptor it is given, so it gets a copy; the copy shares the reading
    // position, hence the rewind.
    const int copy = fcntl(descriptor_, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        return errno;
    }
    std::unique_ptr<DIR, DirectoryCloser> directory(fdopendir(copy));
    if (!directory) {
        const int error = errno;
        ::close(copy);
        return error;
    }
    rewinddir(directory.get());
    while (const dirent* entry = readdir(directory.get())) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            isFolder = fstatat(descriptor_, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISDIR(info.st_mode);
        }
        entries.push_back({std::string(name), isFolder});
    }
    return 0;
}

EntryStatus Folder::entryStatus(const std::string& name) const {
    return isEntryName(name) ? entryStatusAt(DescriptorPlace(descriptor_, name)) : EntryStatus{};
}

bool Folder::isFileSystemRoot(const std::string& name) const {
    struct stat entry {};
    struct stat root {};
    return isEntryName(name) && lstatAt(DescriptorPlace(descriptor_, name), entry) == 0 &&
           stat("/", &root) == 0 && entry.st_dev == root.st_dev && entry.st_ino == root.st_ino;
}

int Folder::deleteFile(const std::string& name) const {
    return isEntryName(name) ? deleteFileAt(DescriptorPlace(descriptor_, name)) : EINVAL;
}

int Folder::deleteReadOnlyFile(const std::string& name) const {
    return isEntryName(name) ? deleteReadOnlyFileAt(DescriptorPlace(descriptor_, name)) : EINVAL;
}

int Folder::removeDirectory(const std::string& name) const {
    return isEntryName(name) ? removeDirectoryAt(DescriptorPlace(descriptor_, name)) : EINVAL;
}

int Folder::clearReadOnly(const std::string& name) const {
    return isEntryName(name) ? clearReadOnlyAt(DescriptorPlace(descriptor_, name)) : EINVAL;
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
