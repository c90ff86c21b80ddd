// The named front end of the library's file logging.
//
// A Logger hands every line to the process-wide log-target manager, which passes it to every
// target registered under the logger's name. A-twins take narrow UTF-8 texts and a narrow printf
// format; W-twins take wide texts and a wide format in the Windows convention (`%s` is wide).
// A null format writes nothing. Nothing in the applet creates a logger but the download logger.
#pragma once

#include <cstdarg>
#include <string>

namespace kelvo {

class LogTargetBase;
class LogTargetManager;

class AbstractLogger {
  public:
    virtual ~AbstractLogger() = default;
};

class Logger : public AbstractLogger {
  public:
    // `name` (UTF-8) is the key the targets are registered under.
    explicit Logger(const char* name);
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;
    // Neither unregisters nor deletes `ownTarget`: its creator does.
    ~Logger() override = default;

    virtual void traceA(const char* format, ...);
    virtual void traceW(const wchar_t* format, ...);
    virtual void debugA(const char* format, ...);
    virtual void debugW(const wchar_t* format, ...);
    virtual void infoA(const char* format, ...);
    virtual void infoW(const wchar_t* format, ...);
    // `tag` is the line's first text; null reads as empty.
    virtual void warnA(const char* tag, const char* format, ...);
    virtual void warnW(const wchar_t* tag, const wchar_t* format, ...);
    virtual void errorA(const char* tag, const char* format, ...);
    virtual void errorW(const wchar_t* tag, const wchar_t* format, ...);
    virtual void fatalA(const char* tag, const char* format, ...);
    virtual void fatalW(const wchar_t* tag, const wchar_t* format, ...);
    // Two texts as given (null reads as empty).
    virtual void logA(int level, const char* s1, const char* s2, const char* format, ...);
    virtual void logW(int level, const wchar_t* s1, const wchar_t* s2, const wchar_t* format, ...);
    virtual void vlogA(int level, const char* s1, const char* s2, const char* format, va_list args);
    virtual void vlogW(int level, const wchar_t* s1, const wchar_t* s2, const wchar_t* format,
                       va_list args);
    // `ctx` takes the place of the fourth context field; a null ctx or tag writes nothing.
    virtual void traceCtxA(const char* ctx, const char* format, ...);
    virtual void traceCtxW(const wchar_t* ctx, const wchar_t* format, ...);
    virtual void debugCtxA(const char* ctx, const char* format, ...);
    virtual void debugCtxW(const wchar_t* ctx, const wchar_t* format, ...);
    virtual void infoCtxA(const char* ctx, const char* format, ...);
    virtual void infoCtxW(const wchar_t* ctx, const wchar_t* format, ...);
    virtual void warnCtxA(const char* ctx, const char* tag, const char* format, ...);
    virtual void warnCtxW(const wchar_t* ctx, const wchar_t* tag, const wchar_t* format, ...);
    virtual void errorCtxA(const char* ctx, const char* tag, const char* format, ...);
    virtual void errorCtxW(const wchar_t* ctx, const wchar_t* tag, const wchar_t* format, ...);
    virtual void fatalCtxA(const char* ctx, const char* tag, const char* format, ...);
    virtual void fatalCtxW(const wchar_t* ctx, const wchar_t* tag, const wchar_t* format, ...);

    const std::wstring& getName() const { return name; }

    // A target the logger's creator attached and owns; the logger only carries it.
    LogTargetBase* ownTarget = nullptr;

  private:
    void dispatchCtxA(int level, const char* ctx, const char* tag, const char* format,
                      va_list args);
    void dispatchCtxW(int level, const wchar_t* ctx, const wchar_t* tag, const wchar_t* format,
                      va_list args);

    LogTargetManager* manager;
    // The four context fields every line carries; nothing sets them.
    std::wstring ctxA, ctxB, ctxC, ctxD;
    std::wstring name;
};

}  // namespace kelvo
