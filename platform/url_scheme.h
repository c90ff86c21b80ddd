// Recognising addresses by their scheme.
#pragma once

#include <string_view>

namespace platform {

// Whether `text` starts with a scheme (a letter, then letters, digits, '+', '-' or '.') followed by
// ':' and at least one more character.
bool isUrl(std::wstring_view text);

// Whether `text` is a URL whose scheme is "http" or "https", in any letter case: the only
// addresses the module hands to a browser.
bool isWebAddress(std::wstring_view text);

}  // namespace platform
