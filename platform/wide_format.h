// Formatting of the module's wide-printf texts.
//
// Log and message formats are written in the Windows wide-printf convention, where `%s` and `%c`
// take wide arguments. The C library's `vswprintf` reads `%s` as a narrow string, so every format
// passes through `toCLibraryFormat` first. This is the project's only formatting code: the module's
// own file logging and the test host both use it.
#pragma once

#include <cstdarg>
#include <string>

namespace platform {

// Rewrites `%s` to `%ls` and `%c` to `%lc`, keeping flags, width, precision and `%%` as they are.
std::wstring toCLibraryFormat(const wchar_t* windowsFormat);

// Formats a Windows-convention wide format with its arguments. A null format gives "".
std::wstring formatWide(const wchar_t* windowsFormat, va_list args);

}  // namespace platform
