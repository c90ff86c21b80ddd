// The process-wide registry of log targets by logger name, and the dispatch of a logger's lines
// to them.
//
// Registration and removal may run while other threads log, so the map is guarded by `mapLock`.
// A dispatch holds that lock only to pick its targets and mark them in use, and writes outside it:
// loggers never wait for each other here (each target serialises its own file), whatever a target
// waits for. Removal takes the target out of the map at once and then waits until no line is being
// written to it, so its owner may delete it as soon as removal returns; that wait is bounded by the
// lines in flight, each bounded by its target's 2000 ms file-lock limit.
#pragma once

#include <condition_variable>
#include <cstdarg>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kelvo {

class LogTargetBase;

class LogTargetManager {
  public:
    // The one manager, created on first use.
    static LogTargetManager* getInstance();

    // Opens `target` and registers it under its name, once however often it is added. The
    // result is the result of `open`; a null target or a failed open registers nothing.
    [[nodiscard]] bool addTarget(LogTargetBase* target);

    // Drops one registration of `target`, closing it when it was the last, and forgets it. The
    // caller may delete the target once this returns. False for a null target, for one that is
    // not registered, and when closing fails.
    [[nodiscard]] bool removeTarget(LogTargetBase* target);

    // Writes one line to every target registered under `name`, in registration order, locked and
    // timed now. A null name or one without targets writes nothing.
    void dispatch(const wchar_t* name, int level, const wchar_t* ctxA, const wchar_t* ctxB,
                  const wchar_t* ctxC, const wchar_t* ctxD, const wchar_t* s1, const wchar_t* s2,
                  const wchar_t* format, va_list args);
    // The narrow twin: `s1`, `s2` and `format` are UTF-8, the format a narrow printf format.
    void dispatch(const wchar_t* name, int level, const wchar_t* ctxA, const wchar_t* ctxB,
                  const wchar_t* ctxC, const wchar_t* ctxD, const char* s1, const char* s2,
                  const char* format, va_list args);

    // How many targets are registered under `name`.
    std::size_t targetCount(const std::wstring& name) const;

  private:
    LogTargetManager() = default;

    // The targets registered under `name`, each marked in use until `release`.
    std::vector<LogTargetBase*> acquire(const wchar_t* name);
    void release(const std::vector<LogTargetBase*>& used);

    mutable std::mutex mapLock;
    // Guarded by mapLock. The targets are owned by whoever registered them.
    std::map<std::wstring, std::vector<LogTargetBase*>> targets;
    // Guarded by mapLock: how many dispatches are writing to each target now.
    std::map<LogTargetBase*, int> inUse;
    // Signalled when a target's last dispatch ends.
    std::condition_variable released;
};

}  // namespace kelvo
