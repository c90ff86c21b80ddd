// Where the utility library's log lines go.
//
// Every line takes the first route that applies: the caller's explicit logger, the host's log
// callback (module "KelvoUtils"), the default logger, or nowhere. There is no level filtering; the
// host decides what to keep. Both globals are set once on the host thread during initialisation,
// before the worker thread exists, and only read afterwards.
#pragma once

#include "utilities/logging/log_levels.h"
#include "utilities/logging/logger.h"

namespace kelvo {

extern HostLogCallback g_logCallback;
extern Logger* g_defaultLogger;
// Asked before each line that would go to the host's callback; false drops the line. Set by the
// module that owns the threads (null: every line goes), once, before any other thread exists.
extern bool (*g_mayCallHostLog)();

inline constexpr const wchar_t* kUtilitiesModuleTag = L"KelvoUtils";

// Routes one line. `explicitLogger` may be null.
template <LogArgument... Args>
void kelvoLog(Logger* explicitLogger, LogLevel level, const wchar_t* classTag,
              const wchar_t* format, Args... args) {
    const int value = static_cast<int>(level);
    if (explicitLogger != nullptr) {
        explicitLogger->logW(value, L"", classTag, format, args...);
    } else if (HostLogCallback callback = g_logCallback) {
        if (g_mayCallHostLog == nullptr || g_mayCallHostLog()) {
            callback(value, kUtilitiesModuleTag, classTag, L"", L"", format, args...);
        }
    } else if (Logger* fallback = g_defaultLogger) {
        fallback->logW(value, L"", classTag, format, args...);
    }
}

template <LogArgument... Args>
void kelvoLog(LogLevel level, const wchar_t* classTag, const wchar_t* format, Args... args) {
    kelvoLog(nullptr, level, classTag, format, args...);
}

// The host's callback alone, for a file target's lines about itself: the default logger could be
// the very logger that target serves, and it would be asked to log that it cannot write.
template <LogArgument... Args>
void kelvoHostLog(LogLevel level, const wchar_t* classTag, const wchar_t* format, Args... args) {
    if (HostLogCallback callback = g_logCallback) {
        if (g_mayCallHostLog == nullptr || g_mayCallHostLog()) {
            callback(static_cast<int>(level), kUtilitiesModuleTag, classTag, L"", L"", format,
                     args...);
        }
    }
}

}  // namespace kelvo
