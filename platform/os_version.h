// Facts about the running operating system, from uname.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The leading numbers of the kernel release, "6.1.0-18-amd64" giving 6, 1 and 0. Missing numbers
// are 0.
struct KernelVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t patch = 0;
};

// False when uname fails; `version` is then all 0.
bool kernelVersion(KernelVersion& version);

// The kernel's build number, the N of "#N" at the start of uname's version text. False when uname
// fails or the text carries no such number.
bool kernelBuildNumber(std::uint32_t& build);

// The system's name (uname's sysname, "Linux"); empty when uname fails.
std::string systemName();

}  // namespace platform
