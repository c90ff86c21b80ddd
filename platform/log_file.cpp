#include "platform/log_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <utility>

namespace platform {
namespace {

constexpr int kAppendFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC;

// One entry of the folder: never an absolute path nor ".." that would leave it.
bool isEntryName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

int openDescriptor(const Folder& folder, const std::string& name, int flags, FileDescriptor& file) {
    file.reset();
    if (!isEntryName(name)) {
        return EINVAL;
    }
    if (!folder.isOpen()) {
        return EBADF;
    }
    int descriptor = -1;
    // Non-blocking, so that a FIFO planted in a file's place is refused instead of waited on; a
    // regular file ignores the flag.
    do {
        descriptor = ::openat(folder.descriptor(), name.c_str(), flags | O_NONBLOCK, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        return errno;
    }
    FileDescriptor opened(descriptor);
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
        return errno;
    }
    if (!S_ISREG(info.st_mode)) {
        return EINVAL;
    }
    file = std::move(opened);
    return 0;
}

// Writes `bytes`, counting in `written` what reached the file.
int writeAll(int descriptor, std::string_view bytes, std::size_t& written) {
    written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        written += static_cast<std::size_t>(count);
    }
    return 0;
}

int writeAll(int descriptor, std::string_view bytes) {
    std::size_t written = 0;
    return writeAll(descriptor, bytes, written);
}

}  // namespace

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        reset();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    reset();
}

void FileDescriptor::reset() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

int openExistingForAppend(const Folder& folder, const std::string& name, FileDescriptor& file) {
    return openDescriptor(folder, name, kAppendFlags, file);
}

int createNewForAppend(const Folder& folder, const std::string& name, FileDescriptor& file) {
    return openDescriptor(folder, name, kAppendFlags | O_CREAT | O_EXCL, file);
}

int createNewWithContent(const Folder& folder, const std::string& name, std::string_view initial,
                         FileDescriptor& file) {
    file.reset();
    if (!isEntryName(name)) {
        return EINVAL;
    }
    static std::atomic<unsigned> counter{0};
    const std::string scratch =
        name + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    FileDescriptor written;
    if (const int error = openDescriptor(
            folder, scratch, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, written)) {
        return error;
    }
    int error = writeAll(written.get(), initial);
    if (error == 0 &&
        ::linkat(folder.descriptor(), scratch.c_str(), folder.descriptor(), name.c_str(), 0) != 0) {
        error = errno;
    }
    ::unlinkat(folder.descriptor(), scratch.c_str(), 0);
    if (error != 0) {
        return error;
    }
    const int flags = ::fcntl(written.get(), F_GETFL);
    if (flags < 0 || ::fcntl(written.get(), F_SETFL, flags | O_APPEND) != 0) {
        return errno;
    }
    file = std::move(written);
    return 0;
}

int appendBytes(const FileDescriptor& file, std::string_view bytes) {
    if (!file.isOpen()) {
        return EBADF;
    }
    struct stat before {};
    if (fstat(file.get(), &before) != 0) {
        return errno;
    }
    std::size_t written = 0;
    const int error = writeAll(file.get(), bytes, written);
    if (error != 0 && written > 0) {
        // Half a line would shift every later UTF-16 line of the file by a byte.
        while (::ftruncate(file.get(), before.st_size) != 0 && errno == EINTR) {
        }
    }
    return error;
}

int fileSize(const FileDescriptor& file, std::int64_t& size) {
    struct stat info {};
    if (fstat(file.get(), &info) != 0) {
        return errno;
    }
    size = static_cast<std::int64_t>(info.st_size);
    return 0;
}

bool isUnlinked(const FileDescriptor& file) {
    struct stat info {};
    return file.isOpen() && fstat(file.get(), &info) == 0 && info.st_nlink == 0;
}

int removeLink(const Folder& folder, const std::string& name) {
    if (!isEntryName(name)) {
        return EINVAL;
    }
    struct stat info {};
    if (fstatat(folder.descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? 0 : errno;
    }
    if (!S_ISLNK(info.st_mode) || ::unlinkat(folder.descriptor(), name.c_str(), 0) == 0) {
        return 0;
    }
    return errno;
}

int copyToNewFile(const Folder& folder, const std::string& source, const std::string& target) {
    FileDescriptor input;
    if (const int error =
            openDescriptor(folder, source, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, input)) {
        return error;
    }
    FileDescriptor output;
    if (const int error = createNewForAppend(folder, target, output)) {
        return error;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(input.get(), buffer, sizeof buffer);
        if (count == 0) {
            return 0;
        }
        int error = count < 0 ? errno : 0;
        if (error == EINTR) {
            continue;
        }
        if (error == 0) {
            error =
                writeAll(output.get(), std::string_view(buffer, static_cast<std::size_t>(count)));
        }
        if (error != 0) {
            // Half an archive would pass for a whole one; the live file is kept instead.
            output.reset();
            ::unlinkat(folder.descriptor(), target.c_str(), 0);
            return error;
        }
    }
}

int truncateFile(const Folder& folder, const std::string& name) {
    FileDescriptor file;
    return openDescriptor(folder, name, O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, file);
}

int renameWithoutReplacing(const Folder& folder, const std::string& source,
                           const std::string& target) {
    if (!isEntryName(source) || !isEntryName(target)) {
        return EINVAL;
    }
    if (::renameat2(folder.descriptor(), source.c_str(), folder.descriptor(), target.c_str(),
                    RENAME_NOREPLACE) != 0) {
        return errno;
    }
    return 0;
}

int readFilePrefix(const Folder& folder, const std::string& name, std::size_t largest,
                   std::string& bytes) {
    bytes.clear();
    FileDescriptor file;
    if (const int error = openDescriptor(folder, name, O_RDONLY | O_CLOEXEC, file)) {
        return error;
    }
    std::string read(largest, '\0');
    std::size_t filled = 0;
    while (filled < largest) {
        const ssize_t count = ::read(file.get(), read.data() + filled, largest - filled);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        filled += static_cast<std::size_t>(count);
    }
    read.resize(filled);
    bytes = std::move(read);
    return 0;
}

}  // namespace platform
