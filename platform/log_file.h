// The file calls of the library's log files: descriptors that never follow a symbolic link at the
// final component, appends, copies into a new file and a rename that never replaces.
//
// Error results are errno values, 0 meaning success. Only regular files are opened; anything else
// (a FIFO, a device) is refused without being waited on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// Opens an existing regular file for appending. A symbolic link is refused (ELOOP), and so is
// anything that is no regular file (EINVAL). Returns 0 or the errno.
int openExistingForAppend(const std::wstring& path, FileDescriptor& file);

// Creates a file that must not exist yet (EEXIST otherwise) for appending, mode 0666 less the
// umask.
int createNewForAppend(const std::wstring& path, FileDescriptor& file);

// The same, the file appearing with `initial` already in it, so another process never sees it
// empty: it is written under a scratch name beside `path` and linked into place.
int createNewWithContent(const std::wstring& path, std::string_view initial, FileDescriptor& file);

// Writes all of `bytes` at the end of the file. Returns 0 or the errno of the failing write.
int appendBytes(const FileDescriptor& file, std::string_view bytes);

// The size of the open file. Returns 0 or the errno.
int fileSize(const FileDescriptor& file, std::int64_t& size);

// Copies the regular file at `source` into a new file at `target`, which must not exist. A
// partial copy is removed again. Returns 0 or the errno of the failing step.
int copyToNewFile(const std::wstring& source, const std::wstring& target);

// Empties the regular file at `path` without following a symbolic link. Returns 0 or the errno.
int truncateFile(const std::wstring& path);

// Renames `source` to `target` unless `target` exists (EEXIST). Returns 0 or the errno.
int renameWithoutReplacing(const std::wstring& source, const std::wstring& target);

// At most `largest` bytes from the start of the file at `path` into `bytes` (replaced). Returns 0
// or the errno; `bytes` is then empty.
int readFilePrefix(const std::wstring& path, std::size_t largest, std::string& bytes);

}  // namespace platform
