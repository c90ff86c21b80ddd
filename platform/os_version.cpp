#include "platform/os_version.h"

#include <sys/utsname.h>

#include <limits>
#include <string_view>

namespace platform {
namespace {

// Reads the decimal number at `position`, moving past it. False when no digit stands there or the
// number does not fit.
bool readNumber(std::string_view text, std::size_t& position, std::uint32_t& number) {
    const std::size_t start = position;
    std::uint64_t value = 0;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
        value = value * 10 + static_cast<std::uint64_t>(text[position] - '0');
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            return false;
        }
        ++position;
    }
    number = static_cast<std::uint32_t>(value);
    return position > start;
}

}  // namespace

bool kernelVersion(KernelVersion& version) {
    version = {};
    utsname names{};
    if (uname(&names) != 0) {
        return false;
    }
    const std::string_view release(names.release);
    std::uint32_t* const fields[] = {&version.major, &version.minor, &version.patch};
    std::size_t position = 0;
    for (std::uint32_t* field : fields) {
        if (!readNumber(release, position, *field)) {
            *field = 0;
            break;
        }
        if (position >= release.size() || release[position] != '.') {
            break;
        }
        ++position;
    }
    return true;
}

bool kernelBuildNumber(std::uint32_t& build) {
    utsname names{};
    if (uname(&names) != 0) {
        return false;
    }
    const std::string_view text(names.version);
    std::size_t position = 1;
    return text.starts_with('#') && readNumber(text, position, build);
}

std::string systemName() {
    utsname names{};
    return uname(&names) == 0 ? names.sysname : "";
}

}  // namespace platform
