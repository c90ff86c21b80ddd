// Log levels, their names, and what may be passed to a wide-printf log call.
#pragma once

#include <type_traits>

namespace kelvo {

enum class LogLevel : int {
    Trace = 10,
    Debug = 20,
    Info = 30,
    Warn = 40,
    Error = 50,
    Fatal = 60,
    None = 70,
};

// The name a level is written with: "TRACE" to "NONE", and "ALL" for any other value.
const wchar_t* logLevelName(int level);

// Log arguments travel through C varargs: wide strings as pointers, numbers as numbers. A
// std::wstring passed by mistake would be undefined behaviour, so it does not compile.
template <typename T>
concept LogArgument = std::is_arithmetic_v<T> || std::is_pointer_v<T> || std::is_enum_v<T>;

// The callback type the host's log function has (the same signature as the host ABI's).
using HostLogCallback = void (*)(int level, const wchar_t* module, const wchar_t* component,
                                 const wchar_t* reserved1, const wchar_t* reserved2,
                                 const wchar_t* format, ...);

}  // namespace kelvo
