// The file system as the module expects it of Windows, built on POSIX calls.
//
// Paths are wide text and are handed to the kernel as UTF-8. Error results are errno values, 0
// meaning success. A file is read-only when its owner-write bit is clear, and deleting a read-only
// file or removing a read-only folder is refused with EACCES even for root. A read-only folder
// guards only itself, as on Windows: its entries are deleted for every user, the folder getting its
// owner-write bit for the moment of each deletion when the user is not root. So a caller's "clear
// the attribute and retry" step behaves the same for every user. Nothing here follows a symbolic
// link where deleting or listing is concerned: a link is an entry of its own.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The error a refused delete of a read-only entry gives, as Windows' access-denied does.
inline constexpr int kAccessDenied = EACCES;

enum class EntryKind { Missing, File, Directory, SymbolicLink, Other };

// What `lstat` says about a path, without following a final symbolic link.
struct EntryStatus {
    EntryKind kind = EntryKind::Missing;
    // The permission bits (mode & 07777); 0 for a missing entry.
    unsigned permissions = 0;
    // The owner-write bit is clear. Never true for a symbolic link or a missing entry.
    bool readOnly = false;
};

// The entry at `path` itself. A path that cannot be examined reads as Missing.
EntryStatus entryStatus(const std::wstring& path);

// Whether `path` names a folder, following symbolic links. False when it cannot be examined.
bool isDirectory(const std::wstring& path);

// Whether anything, even a dangling symbolic link, stands at `path`.
bool entryExists(const std::wstring& path);

// Creates `path` and every missing folder above it (mode 0777 less the umask). Returns 0, or the
// errno of the step that failed: ENOENT for an empty path, ENOTDIR when a component is not a
// folder, EEXIST when `path` itself is an existing file.
int createDirectoryTree(const std::wstring& path);

// Creates `path` as `createDirectoryTree` does, the folders above it alike, but leaves the folder
// itself with mode 0700 whatever the umask: only its owner may list or change it. An existing
// folder is kept when it belongs to this user and is given that mode. Returns 0, the errors of
// `createDirectoryTree`, EEXIST also for a symbolic link at `path`, EPERM for a folder of another
// user, or the errno of the change of mode.
int createPrivateDirectory(const std::wstring& path);

// Unlinks a file or symbolic link, also from a read-only folder, which keeps its mode. Returns 0,
// kAccessDenied for a read-only file, EISDIR for a folder, ENOENT for a missing entry, or the errno
// of `unlink`.
int deleteFile(const std::wstring& path);

// Removes an empty folder, also from a read-only folder, which keeps its mode. Returns 0,
// kAccessDenied for a read-only folder, ENOTDIR for a symbolic link or a file, or the errno of
// `rmdir`.
int removeDirectory(const std::wstring& path);

// Sets the owner-write bit of a file or folder, never through a symbolic link. Returns 0 (also for
// a symbolic link, which has no such bit) or the errno of the change.
int clearReadOnly(const std::wstring& path);

// Deletes a read-only file as clearing its owner-write bit and deleting it would, except that a
// file with other links (other names of the same file) keeps its mode: it is unlinked as it is, so
// the file stays read-only under its other names. Returns 0, EISDIR for a folder, or the errno of
// the deletion (kAccessDenied when the bit could not be set).
int deleteReadOnlyFile(const std::wstring& path);

// The most `readFile` reads unless told otherwise: files come from the host and from the network,
// and one of any size would otherwise be taken into memory whole, several times over once decoded.
inline constexpr std::size_t kLargestReadFile = 16 * 1024 * 1024;

// Reads the whole regular file at `path`, following symbolic links, into `bytes` (replaced). A
// folder cannot be opened as a file and gives EISDIR; anything else that is no regular file (a
// FIFO, a device) gives EINVAL without being waited on; a file of more than `largest` bytes gives
// EFBIG. Returns 0, or the errno of opening or reading, which is also left in errno for a caller
// that reports the last system error; `bytes` is then empty.
int readFile(const std::wstring& path, std::string& bytes, std::size_t largest = kLargestReadFile);
// The same for a path in the system's own bytes.
int readNativeFile(const std::string& path, std::string& bytes,
                   std::size_t largest = kLargestReadFile);

// Whether `path` names, through symbolic links, a regular file of more than `largest` bytes.
bool isFileLargerThan(const std::wstring& path, std::size_t largest);

struct FolderEntry {
    // The name as the folder stores it: bytes, which need not be UTF-8.
    std::string name;
    // Judged without following a symbolic link: a link to a folder is not a folder.
    bool isDirectory = false;
};

// A folder held open, whose entries are reached by their own names rather than by paths. A name
// that is not valid UTF-8 has no wide form that converts back to it, so only this way reaches every
// entry; and a link put in the place of a folder on the way down is never walked through. `name`
// arguments are single entry names (no separator, not "." or ".."); any other gives EINVAL, or a
// Missing status. The operations are those of the path functions above, with the same results.
class Folder {
  public:
    Folder() = default;
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Opens the folder at `path`, not through a symbolic link at its end. Returns 0 or the errno
    // (ELOOP or ENOTDIR for a link or a file); a failure leaves nothing open.
    int open(const std::wstring& path);
    // Opens the folder at `path` as `open` does, but following no symbolic link anywhere on the way
    // (ENOTDIR for one), and only when it belongs to this user (EPERM otherwise): a folder held
    // this way stays the one that was checked, whatever is renamed or linked above it later.
    int openPrivate(const std::wstring& path);
    // Opens this folder's entry `name` into `entry`, the same way.
    int openEntry(const std::string& name, Folder& entry) const;
    bool isOpen() const { return descriptor_ >= 0; }
    // The open folder's descriptor, for calls relative to it; -1 when nothing is open.
    int descriptor() const { return descriptor_; }

    // Appends the entries except "." and ".." to `entries`. Returns 0, or EBADF when nothing is
    // open, or the errno of reading the folder.
    int list(std::vector<FolderEntry>& entries) const;

    EntryStatus entryStatus(const std::string& name) const;
    // Whether the entry is the root folder itself (mounted here again, say).
    bool isFileSystemRoot(const std::string& name) const;
    int deleteFile(const std::string& name) const;
    int deleteReadOnlyFile(const std::string& name) const;
    int removeDirectory(const std::string& name) const;
    int clearReadOnly(const std::string& name) const;

  private:
    void close();

    int descriptor_ = -1;
};

// Whether `path` is the root folder: lexically (only separators, "." and ".." that cannot climb
// above it) or by being the same folder as "/" on disk, so "/tmp/.." counts too.
bool isFileSystemRoot(const std::wstring& path);

// $TMPDIR when set and not empty, else "/tmp"; always with a trailing separator.
std::wstring temporaryFolderPath();

}  // namespace platform
