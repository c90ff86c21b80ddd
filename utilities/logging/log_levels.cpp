#include "utilities/logging/log_levels.h"

namespace kelvo {

const wchar_t* logLevelName(int level) {
    switch (static_cast<LogLevel>(level)) {
        case LogLevel::Trace:
            return L"TRACE";
        case LogLevel::Debug:
            return L"DEBUG";
        case LogLevel::Info:
            return L"INFO";
        case LogLevel::Warn:
            return L"WARN";
        case LogLevel::Error:
            return L"ERROR";
        case LogLevel::Fatal:
            return L"FATAL";
        case LogLevel::None:
            return L"NONE";
    }
    return L"ALL";
}

}  // namespace kelvo
