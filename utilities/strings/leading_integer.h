// Reading the decimal integer a text starts with, the way replies and attributes carry counts.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelvo {

// The integer after leading white space and an optional sign, up to the first other character,
// as `_wtoi64` reads it: saturated at the signed 64-bit limits, so a long digit string cannot
// overflow. 0 without digits.
std::int64_t readLeadingInt64(std::wstring_view text);

// The same, saturated at the 32-bit limits.
std::int32_t readLeadingInt32(std::wstring_view text);

}  // namespace kelvo
