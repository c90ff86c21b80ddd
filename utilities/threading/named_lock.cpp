#include "utilities/threading/named_lock.h"

#include <utility>

namespace kelvo {

// Defined here, beside the library's own lock, so that every user of a lock links that lock in.
NamedLock::NamedLock(std::wstring id) : id(std::move(id)) {}

NamedLock::~NamedLock() = default;

NamedLock g_httpConnectorLock(kHttpConnectorLockId);

}  // namespace kelvo
