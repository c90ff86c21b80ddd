// Wide text <-> UTF-16 little-endian bytes, for files that are written in UTF-16 whatever the
// width of `wchar_t`. Invalid input becomes U+FFFD, so conversion never fails on content.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Encodes wide text as UTF-16 LE bytes, characters outside the BMP as surrogate pairs.
std::string wideToUtf16Le(std::wstring_view wide);

// Decodes UTF-16 LE bytes; an odd last byte and unpaired surrogates become U+FFFD.
std::wstring utf16LeToWide(std::string_view bytes);

}  // namespace platform
