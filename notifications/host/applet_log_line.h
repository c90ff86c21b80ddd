// One log line of the applet: module "VelmoraBL", through the host's log function. The core logs
// through the function it keeps, the notifications through their host's.
#pragma once

#include "utilities/logging/log_levels.h"

namespace velmora {

using kelvo::LogLevel;

inline constexpr const wchar_t* kAppletModuleTag = L"VelmoraBL";
inline constexpr const wchar_t* kAppletComponentTag = L"Velmora_BL";

// Nothing when `callback` is null.
template <kelvo::LogArgument... Args>
void writeAppletLogLine(kelvo::HostLogCallback callback, kelvo::LogLevel level,
                        const wchar_t* component, const wchar_t* format, Args... args) {
    if (callback != nullptr) {
        callback(static_cast<int>(level), kAppletModuleTag, component, L"", L"", format, args...);
    }
}

}  // namespace velmora
