// Formatting of the module's wide-printf texts.
//
// Log and message formats are written in the Windows wide-printf convention, where `%s` and `%c`
// take wide arguments. The C library's `vswprintf` reads `%s` as a narrow string, so every format
// passes through `toCLibraryFormat` first. This is the project's only formatting code: the module's
// own file logging and the test host both use it.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace platform {

// Rewrites `%s` to `%ls` and `%c` to `%lc`, keeping flags, width, precision and `%%` as they are.
std::wstring toCLibraryFormat(const wchar_t* windowsFormat);

// Formats a Windows-convention wide format with its arguments. A null format gives "".
std::wstring formatWide(const wchar_t* windowsFormat, va_list args);

// Formats as `formatWide` does into at most `limit` characters, the rest cut off, without ever
// holding more. False, with `text` empty, when the C library rejects the format or an argument (a
// lone "%" at the end, a character with no encoding); a null format gives "" and true.
bool formatWideCut(const wchar_t* windowsFormat, va_list args, std::size_t limit,
                   std::wstring& text);

}  // namespace platform
