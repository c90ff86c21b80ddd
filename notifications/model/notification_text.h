// Text helpers the notification kinds share: shortening a text for the tray, escaping the XML
// entities of a field, and removing script elements from a message in HTML.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace velmora {

class NotificationHost;

// Whether every character of `text` is ASCII: one character a byte in UTF-8, the same code either
// way, so that such a text converts one to one. Eight bytes are looked at together.
template <typename Char>
[[nodiscard]] bool isAscii(std::basic_string_view<Char> text) {
    using Code = std::make_unsigned_t<Char>;
    constexpr std::size_t kPerWord = sizeof(std::uint64_t) / sizeof(Char);
    // Every bit above the seven of ASCII, in each character of a word.
    constexpr std::uint64_t kBeyondAscii = sizeof(Char) == 1   ? 0x8080808080808080U
                                           : sizeof(Char) == 2 ? 0xFF80FF80FF80FF80U
                                                               : 0xFFFFFF80FFFFFF80U;
    std::uint64_t words = 0;
    std::size_t i = 0;
    for (; i + kPerWord <= text.size(); i += kPerWord) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        words |= word;
    }
    Code rest = 0;
    for (; i < text.size(); ++i) {
        rest |= static_cast<Code>(text[i]);
    }
    return (words & kBeyondAscii) == 0 && rest < 0x80;
}

// `text` cut to at most `max` wide characters, back to its last blank when the cut piece holds
// one, followed by "...". A text that is empty or not longer than `max` comes back unchanged.
std::wstring truncateWithEllipsis(std::wstring text, std::uint32_t max);

// Replaces, in one pass, "&", the double quote, the apostrophe, "<" and ">" by their XML entities.
// Always true.
[[nodiscard]] bool xmlEscape(std::wstring& text);
// The same for a text held in UTF-8: decoded, it reads as the escape of the decoded text, whatever
// the bytes (a broken sequence decodes to the same replacement characters either way).
[[nodiscard]] bool xmlEscape(std::string& utf8);

// Removes the script elements of `html`. A text that is XML loses every `script` element and
// becomes the XML of its root element: unchanged when it holds no script element, empty when
// nothing but scripts was left. Any other text loses each range from "<script>" to the next
// "</script>" (exact lower-case tags only), with a DEBUG line through `host`.
void stripScriptTags(const NotificationHost& host, std::wstring& html);

}  // namespace velmora
