// A re-entrant mutual-exclusion lock that carries an identifying name. The name is only stored:
// nothing looks a lock up by it, and two locks with the same name are independent.
//
// Meets the standard Lockable requirements, so it is taken with std::scoped_lock or
// std::unique_lock; the holding thread may take it again and must release it as often.
#pragma once

#include <mutex>
#include <string>

namespace kelvo {

class NamedLock {
  public:
    explicit NamedLock(std::wstring id);
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    void lock() { cs.lock(); }
    void unlock() { cs.unlock(); }
    [[nodiscard]] bool try_lock() { return cs.try_lock(); }

    const std::wstring id;

  private:
    std::recursive_mutex cs;
};

inline constexpr const wchar_t* kHttpConnectorLockId = L"TQDX.KELVOUTILS.HTTPCONNECTOR.LOCK.ID";

// The library's process-wide lock, alive from the module's load to its unload. No operation of the
// library takes it.
extern NamedLock g_httpConnectorLock;

}  // namespace kelvo
