// UTF-8 <-> wide text, the platform layer's own codec.
//
// Correct for both widths of `wchar_t`: on a 16-bit `wchar_t` characters outside the BMP travel as
// surrogate pairs, on a 32-bit one as single code points. Invalid input (bad or truncated UTF-8,
// overlong forms, encoded surrogates, unpaired surrogates in wide text) becomes U+FFFD, so
// conversion never fails on content.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Decodes UTF-8 into wide text.
std::wstring utf8ToWide(std::string_view utf8);

// utf8ToWide into `wide`, replacing what it holds, in the room it already has where that is
// enough.
void utf8ToWide(std::string_view utf8, std::wstring& wide);

// utf8ToWide for a text that is to be taken only when well-formed: true, with `wide` = the
// decoded text, when `utf8` is well-formed UTF-8 (as isValidUtf8 says), else false, with `wide`
// holding the decoding with its replacements.
[[nodiscard]] bool utf8ToWideIfValid(std::string_view utf8, std::wstring& wide);

// Encodes wide text as UTF-8.
std::string wideToUtf8(std::wstring_view wide);

// True when `utf8` is well-formed UTF-8 (shortest forms, no encoded surrogates, nothing past
// U+10FFFF): exactly the texts that utf8ToWide decodes without a replacement, and so the texts
// for which wideToUtf8(utf8ToWide(utf8)) gives `utf8` back.
bool isValidUtf8(std::string_view utf8);

// True when every character of `text` is ASCII: such a text is valid UTF-8 and converts one to
// one, a byte a character, either way.
bool isAscii(std::string_view text);
bool isAscii(std::wstring_view text);

}  // namespace platform
