#include "utilities/logging/log_target_manager.h"

#include <algorithm>

#include "utilities/logging/log_target_base.h"

namespace kelvo {

LogTargetManager* LogTargetManager::getInstance() {
    static LogTargetManager instance;
    return &instance;
}

bool LogTargetManager::addTarget(LogTargetBase* target) {
    if (target == nullptr) {
        return false;
    }
    // Opening may wait for the file lock; lines to other targets keep flowing meanwhile.
    if (!target->open()) {
        return false;
    }
    std::scoped_lock guard(mapLock);
    std::vector<LogTargetBase*>& registered = targets[target->getName()];
    if (std::find(registered.begin(), registered.end(), target) == registered.end()) {
        registered.push_back(target);
        target->addRegistration();
    }
    return true;
}

bool LogTargetManager::removeTarget(LogTargetBase* target) {
    if (target == nullptr) {
        return false;
    }
    {
        std::unique_lock guard(mapLock);
        const auto entry = targets.find(target->getName());
        if (entry == targets.end()) {
            return false;
        }
        std::vector<LogTargetBase*>& registered = entry->second;
        const auto position = std::find(registered.begin(), registered.end(), target);
        if (position == registered.end()) {
            return false;
        }
        registered.erase(position);
        if (registered.empty()) {
            targets.erase(entry);
        }
        // No new line can reach the target now; wait for those already on their way.
        released.wait(guard, [this, target] { return !inUse.contains(target); });
    }
    if (target->removeRegistration() <= 0) {
        return target->close();
    }
    return true;
}

std::vector<LogTargetBase*> LogTargetManager::acquire(const wchar_t* name) {
    std::vector<LogTargetBase*> used;
    if (name == nullptr) {
        return used;
    }
    std::scoped_lock guard(mapLock);
    const auto entry = targets.find(name);
    if (entry != targets.end()) {
        used = entry->second;
        for (LogTargetBase* target : used) {
            ++inUse[target];
        }
    }
    return used;
}

void LogTargetManager::release(const std::vector<LogTargetBase*>& used) {
    if (used.empty()) {
        return;
    }
    {
        std::scoped_lock guard(mapLock);
        for (LogTargetBase* target : used) {
            const auto count = inUse.find(target);
            if (--count->second == 0) {
                inUse.erase(count);
            }
        }
    }
    released.notify_all();
}

void LogTargetManager::dispatch(const wchar_t* name, int level, const wchar_t* ctxA,
                                const wchar_t* ctxB, const wchar_t* ctxC, const wchar_t* ctxD,
                                const wchar_t* s1, const wchar_t* s2, const wchar_t* format,
                                va_list args) {
    const std::vector<LogTargetBase*> used = acquire(name);
    for (LogTargetBase* target : used) {
        // Each target reads the arguments from the start.
        va_list copy;
        va_copy(copy, args);
        target->writeW(level, ctxA, ctxB, ctxC, ctxD, s1, s2, format, &copy, 0, true);
        va_end(copy);
    }
    release(used);
}

void LogTargetManager::dispatch(const wchar_t* name, int level, const wchar_t* ctxA,
                                const wchar_t* ctxB, const wchar_t* ctxC, const wchar_t* ctxD,
                                const char* s1, const char* s2, const char* format, va_list args) {
    const std::vector<LogTargetBase*> used = acquire(name);
    for (LogTargetBase* target : used) {
        va_list copy;
        va_copy(copy, args);
        target->writeA(level, ctxA, ctxB, ctxC, ctxD, s1, s2, format, &copy, 0, true);
        va_end(copy);
    }
    release(used);
}

std::size_t LogTargetManager::targetCount(const std::wstring& name) const {
    std::scoped_lock guard(mapLock);
    const auto entry = targets.find(name);
    return entry == targets.end() ? 0 : entry->second.size();
}

}  // namespace kelvo
