#include "platform/language_preference.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

constexpr off_t kLargestPreference = 64 * 1024;

const char* nonEmptyVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return descriptor_; }

  private:
    int descriptor_;
};

}  // namespace

std::string languagePreferencePath() {
    std::string folder;
    if (const char* config = nonEmptyVariable("XDG_CONFIG_HOME")) {
        folder = config;
    } else if (const char* home = nonEmptyVariable("HOME")) {
        folder = std::string(home) + "/.config";
    } else {
        return {};
    }
    return folder + "/Tolvane/TORLID/QDLangPref";
}

bool readLanguagePreference(std::string& data) {
    data.clear();
    const std::string path = languagePreferencePath();
    if (path.empty()) {
        return false;
    }
    // Non-blocking, so that a FIFO put in the file's place cannot stall the caller.
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (file.get() < 0 || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > kLargestPreference) {
        return false;
    }
    char buffer[4096];
    while (data.size() <= static_cast<std::size_t>(kLargestPreference)) {
        const ssize_t count = read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            data.clear();
            return false;
        }
        if (count == 0) {
            return true;
        }
        data.append(buffer, static_cast<std::size_t>(count));
    }
    // The file grew past the limit while it was read.
    data.clear();
    return false;
}

}  // namespace platform
