#include "platform/log_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

#include "platform/utf8_codec.h"

namespace platform {
namespace {

constexpr int kAppendFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC;

int openDescriptor(const std::wstring& path, int flags, FileDescriptor& file) {
    file.reset();
    int descriptor = -1;
    // Non-blocking, so that a FIFO planted in a file's place is refused instead of waited on; a
    // regular file ignores the flag.
    do {
        descriptor = ::open(wideToUtf8(path).c_str(), flags | O_NONBLOCK, 0666);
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

int writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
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

int openExistingForAppend(const std::wstring& path, FileDescriptor& file) {
    return openDescriptor(path, kAppendFlags, file);
}

int createNewForAppend(const std::wstring& path, FileDescriptor& file) {
    return openDescriptor(path, kAppendFlags | O_CREAT | O_EXCL, file);
}

int createNewWithContent(const std::wstring& path, std::string_view initial, FileDescriptor& file) {
    file.reset();
    static std::atomic<unsigned> counter{0};
    const std::string target = wideToUtf8(path);
    const std::string scratch =
        target + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    FileDescriptor written;
    if (const int error = openDescriptor(
            utf8ToWide(scratch), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, written)) {
        return error;
    }
    int error = writeAll(written.get(), initial);
    if (error == 0 && ::link(scratch.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    ::unlink(scratch.c_str());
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
    return writeAll(file.get(), bytes);
}

int fileSize(const FileDescriptor& file, std::int64_t& size) {
    struct stat info {};
    if (fstat(file.get(), &info) != 0) {
        return errno;
    }
    size = static_cast<std::int64_t>(info.st_size);
    return 0;
}

int copyToNewFile(const std::wstring& source, const std::wstring& target) {
    FileDescriptor input;
    if (const int error = openDescriptor(source, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, input)) {
        return error;
    }
    FileDescriptor output;
    if (const int error = createNewForAppend(target, output)) {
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
            ::unlink(wideToUtf8(target).c_str());
            return error;
        }
    }
}

int truncateFile(const std::wstring& path) {
    FileDescriptor file;
    return openDescriptor(path, O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, file);
}

int renameWithoutReplacing(const std::wstring& source, const std::wstring& target) {
    if (::renameat2(AT_FDCWD, wideToUtf8(source).c_str(), AT_FDCWD, wideToUtf8(target).c_str(),
                    RENAME_NOREPLACE) != 0) {
        return errno;
    }
    return 0;
}

int readFilePrefix(const std::wstring& path, std::size_t largest, std::string& bytes) {
    bytes.clear();
    FileDescriptor file;
    if (const int error = openDescriptor(path, O_RDONLY | O_CLOEXEC, file)) {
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
