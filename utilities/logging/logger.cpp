#include "utilities/logging/logger.h"

#include "platform/utf8_codec.h"
#include "utilities/logging/log_target_manager.h"

namespace kelvo {
namespace {

constexpr int kTrace = 10;
constexpr int kDebug = 20;
constexpr int kInfo = 30;
constexpr int kWarn = 40;
constexpr int kError = 50;
constexpr int kFatal = 60;

}  // namespace

Logger::Logger(const char* loggerName)
    : manager(LogTargetManager::getInstance()),
      name(platform::utf8ToWide(loggerName != nullptr ? loggerName : "")) {}

#define KELVO_FORWARD(level, s1, s2, format, vlog) \
    do {                                           \
        va_list args;                              \
        va_start(args, format);                    \
        vlog(level, s1, s2, format, args);         \
        va_end(args);                              \
    } while (false)

void Logger::traceA(const char* format, ...) {
    KELVO_FORWARD(kTrace, "", "", format, vlogA);
}
void Logger::traceW(const wchar_t* format, ...) {
    KELVO_FORWARD(kTrace, L"", L"", format, vlogW);
}
void Logger::debugA(const char* format, ...) {
    KELVO_FORWARD(kDebug, "", "", format, vlogA);
}
void Logger::debugW(const wchar_t* format, ...) {
    KELVO_FORWARD(kDebug, L"", L"", format, vlogW);
}
void Logger::infoA(const char* format, ...) {
    KELVO_FORWARD(kInfo, "", "", format, vlogA);
}
void Logger::infoW(const wchar_t* format, ...) {
    KELVO_FORWARD(kInfo, L"", L"", format, vlogW);
}
void Logger::warnA(const char* tag, const char* format, ...) {
    KELVO_FORWARD(kWarn, tag, "", format, vlogA);
}
void Logger::warnW(const wchar_t* tag, const wchar_t* format, ...) {
    KELVO_FORWARD(kWarn, tag, L"", format, vlogW);
}
void Logger::errorA(const char* tag, const char* format, ...) {
    KELVO_FORWARD(kError, tag, "", format, vlogA);
}
void Logger::errorW(const wchar_t* tag, const wchar_t* format, ...) {
    KELVO_FORWARD(kError, tag, L"", format, vlogW);
}
void Logger::fatalA(const char* tag, const char* format, ...) {
    KELVO_FORWARD(kFatal, tag, "", format, vlogA);
}
void Logger::fatalW(const wchar_t* tag, const wchar_t* format, ...) {
    KELVO_FORWARD(kFatal, tag, L"", format, vlogW);
}
void Logger::logA(int level, const char* s1, const char* s2, const char* format, ...) {
    KELVO_FORWARD(level, s1, s2, format, vlogA);
}
void Logger::logW(int level, const wchar_t* s1, const wchar_t* s2, const wchar_t* format, ...) {
    KELVO_FORWARD(level, s1, s2, format, vlogW);
}

void Logger::vlogA(int level, const char* s1, const char* s2, const char* format, va_list args) {
    if (format == nullptr) {
        return;
    }
    manager->dispatch(name.c_str(), level, ctxA.c_str(), ctxB.c_str(), ctxC.c_str(), ctxD.c_str(),
                      s1 != nullptr ? s1 : "", s2 != nullptr ? s2 : "", format, args);
}

void Logger::vlogW(int level, const wchar_t* s1, const wchar_t* s2, const wchar_t* format,
                   va_list args) {
    if (format == nullptr) {
        return;
    }
    manager->dispatch(name.c_str(), level, ctxA.c_str(), ctxB.c_str(), ctxC.c_str(), ctxD.c_str(),
                      s1 != nullptr ? s1 : L"", s2 != nullptr ? s2 : L"", format, args);
}

#undef KELVO_FORWARD

void Logger::dispatchCtxA(int level, const char* ctx, const char* tag, const char* format,
                          va_list args) {
    if (ctx == nullptr || tag == nullptr || format == nullptr) {
        return;
    }
    const std::wstring context = platform::utf8ToWide(ctx);
    manager->dispatch(name.c_str(), level, ctxA.c_str(), ctxB.c_str(), ctxC.c_str(),
                      context.c_str(), tag, "", format, args);
}

void Logger::dispatchCtxW(int level, const wchar_t* ctx, const wchar_t* tag, const wchar_t* format,
                          va_list args) {
    if (ctx == nullptr || tag == nullptr || format == nullptr) {
        return;
    }
    manager->dispatch(name.c_str(), level, ctxA.c_str(), ctxB.c_str(), ctxC.c_str(), ctx, tag, L"",
                      format, args);
}

#define KELVO_FORWARD_CTX(level, ctx, tag, format, dispatchCtx) \
    do {                                                        \
        va_list args;                                           \
        va_start(args, format);                                 \
        dispatchCtx(level, ctx, tag, format, args);             \
        va_end(args);                                           \
    } while (false)

void Logger::traceCtxA(const char* ctx, const char* format, ...) {
    KELVO_FORWARD_CTX(kTrace, ctx, "", format, dispatchCtxA);
}
void Logger::traceCtxW(const wchar_t* ctx, const wchar_t* format, ...) {
    KELVO_FORWARD_CTX(kTrace, ctx, L"", format, dispatchCtxW);
}
void Logger::debugCtxA(const char* ctx, const char* format, ...) {
    KELVO_FORWARD_CTX(kDebug, ctx, "", format, dispatchCtxA);
}
void Logger::debugCtxW(const wchar_t* ctx, const wchar_t* format, ...) {
    KELVO_FORWARD_CTX(kDebug, ctx, L"", format, dispatchCtxW);
}
void Logger::infoCtxA(const char* ctx, const char* format, ...) {
    KELVO_FORWARD_CTX(kInfo, ctx, "", format, dispatchCtxA);
}
void Logger::infoCtxW(const wchar_t* ctx, const wchar_t* format, ...) {
    KELVO_FORWARD_CTX(kInfo, ctx, L"", format, dispatchCtxW);
}
void Logger::warnCtxA(const char* ctx, const char* tag, const char* format, ...) {
    KELVO_FORWARD_CTX(kWarn, ctx, tag, format, dispatchCtxA);
}
void Logger::warnCtxW(const wchar_t* ctx, const wchar_t* tag, const wchar_t* format, ...) {
    KELVO_FORWARD_CTX(kWarn, ctx, tag, format, dispatchCtxW);
}
void Logger::errorCtxA(const char* ctx, const char* tag, const char* format, ...) {
    KELVO_FORWARD_CTX(kError, ctx, tag, format, dispatchCtxA);
}
void Logger::errorCtxW(const wchar_t* ctx, const wchar_t* tag, const wchar_t* format, ...) {
    KELVO_FORWARD_CTX(kError, ctx, tag, format, dispatchCtxW);
}
void Logger::fatalCtxA(const char* ctx, const char* tag, const char* format, ...) {
    KELVO_FORWARD_CTX(kFatal, ctx, tag, format, dispatchCtxA);
}
void Logger::fatalCtxW(const wchar_t* ctx, const wchar_t* tag, const wchar_t* format, ...) {
    KELVO_FORWARD_CTX(kFatal, ctx, tag, format, dispatchCtxW);
}

#undef KELVO_FORWARD_CTX

}  // namespace kelvo
