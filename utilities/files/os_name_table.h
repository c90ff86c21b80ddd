// The product names of the Windows versions, by major and minor version number.
#pragma once

#include <cstdint>

namespace kelvo {

// "Windows 95" to "Windows 10" for the versions the table lists (major 10 with any minor);
// "UNKNOWN" for any other.
const wchar_t* windowsProductName(std::uint32_t major, std::uint32_t minor);

}  // namespace kelvo
