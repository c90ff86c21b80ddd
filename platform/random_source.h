// Random bytes from the kernel's cryptographic source, for identifiers that must not repeat.
#pragma once

#include <cstddef>

namespace platform {

// Fills `size` bytes at `buffer`. False when the kernel refuses, in which case the buffer's
// contents are unspecified.
bool fillRandomBytes(void* buffer, std::size_t size);

}  // namespace platform
