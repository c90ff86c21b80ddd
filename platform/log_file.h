// The file calls of the library's log files: descriptors that never follow a symbolic link at the
// final component, whole-line appends, copies into a new file and a rename that never replaces.
//
// Error results are errno values, 0 meaning success. Only regular files are opened; anything else
// (a FIFO, a device) is refused without being waited on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace platform {

// An owned file descriptor, closed when it goes.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    bool isOpen() const { return descriptor_ >= 0; }
    int get() const { return descriptor_; }
    void reset();

  private:
    int descriptor_ = -1;
};

// The calls below reach their files through a log folder held open (`Folder::openPrivate`), by
// entry names in that folder's own bytes, so a folder renamed or replaced by a link meanwhile never
// redirects them. A name that is no single entry name gives EINVAL.

// Opens an existing regular file for appending. A symbolic link is refused (ELOOP), and so is
// anything that is no regular file (EINVAL). Returns 0 or the errno.
int openExistingForAppend(const Folder& folder, const std::string& name, FileDescriptor& file);

// Creates a file that must not exist yet (EEXIST otherwise) for appending, mode 0666 less the
// umask.
int createNewForAppend(const Folder& folder, const std::string& name, FileDescriptor& file);

// The same, the file appearing with `initial` already in it, so another process never sees it
// empty: it is written under a scratch name beside it and linked into place.
int createNewWithContent(const Folder& folder, const std::string& name, std::string_view initial,
                         FileDescriptor& file);

// Writes all of `bytes` at the end of the file, or nothing: a write cut short (a full disk) is
// undone by cutting the file back to where it ended before. Returns 0 or the errno of the failing
// write.
int appendBytes(const FileDescriptor& file, std::string_view bytes);

// The size of the open file. Returns 0 or the errno.
int fileSize(const FileDescriptor& file, std::int64_t& size);

// Whether the open file has lost every name (deleted under its writer). False when it cannot be
// examined.
bool isUnlinked(const FileDescriptor& file);

// Removes a symbolic link standing at `name`; anything else is left alone. Returns 0 (also when
// nothing or no link is there) or the errno of the removal.
int removeLink(const Folder& folder, const std::string& name);

// Copies the regular file `source` into a new file `target`, which must not exist. A partial copy
// is removed again. Returns 0 or the errno of the failing step.
int copyToNewFile(const Folder& folder, const std::string& source, const std::string& target);

// Empties the regular file `name` without following a symbolic link. Returns 0 or the errno.
int truncateFile(const Folder& folder, const std::string& name);

// Renames `source` to `target` unless `target` exists (EEXIST). Returns 0 or the errno.
int renameWithoutReplacing(const Folder& folder, const std::string& source,
                           const std::string& target);

// At most `largest` bytes from the start of the file `name` into `bytes` (replaced). Returns 0 or
// the errno; `bytes` is then empty.
int readFilePrefix(const Folder& folder, const std::string& name, std::size_t largest,
                   std::string& bytes);

}  // namespace platform
