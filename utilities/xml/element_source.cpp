#include "utilities/xml/element_source.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kelvo {

namespace {

// What each ASCII character may be in a canonical element; nothing beyond ASCII may be anything.
enum CharRole : std::uint8_t {
    // A text character printed as it stands.
    kPlainText = 1,
    // White space as a load sees it between tags.
    kSpace = 2,
    // Text printed as it stands, white space or not.
    kText = kPlainText | kSpace,
    kNameStart = 4,
    kNameChar = 8,
};

constexpr std::array<std::uint8_t, 128> kRoles = [] {
    std::array<std::uint8_t, 128> roles{};
    for (char32_t c = U'!'; c < 0x7F; ++c) {
        if (c != U'<' && c != U'>' && c != U'&') {
            roles[c] |= kPlainText;
        }
        const bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
        if (letter || c == U'_' || c == U':') {
            roles[c] |= kNameStart | kNameChar;
        }
        if ((c >= U'0' && c <= U'9') || c == U'-' || c == U'.') {
            roles[c] |= kNameChar;
        }
    }
    for (const char32_t c : {U' ', U'\t', U'\n'}) {
        roles[c] |= kSpace;
    }
    return roles;
}();

bool has(wchar_t c, CharRole role) {
    const auto code = static_cast<std::uint32_t>(c);
    return code < kRoles.size() && (kRoles[code] & role) != 0;
}

// The length of the reference at `at` that the print writes back as it stands ("&amp;", "&lt;",
// "&gt;"); 0 for any other. Compared character by character: it runs for every reference of a
// payload.
std::size_t printedReferenceLength(std::wstring_view source, std::size_t at) {
    const std::wstring_view text = source.substr(at);
    if (text.size() >= 4 && (text[1] == L'l' || text[1] == L'g') && text[2] == L't' &&
        text[3] == L';') {
        return 4;
    }
    if (text.size() >= 5 && text[1] == L'a' && text[2] == L'm' && text[3] == L'p' &&
        text[4] == L';') {
        return 5;
    }
    return 0;
}

// Where the run of text characters printed as they stand that begins `text` ends.
const wchar_t* textRunEnd(std::wstring_view text) {
    const wchar_t* at = text.data();
    const wchar_t* const end = at + text.size();
    while (at != end && has(*at, kText)) {
        ++at;
    }
    return at;
}

}  // namespace

std::optional<std::wstring_view> canonicalElementText(std::wstring_view source,
                                                      std::size_t start) noexcept {
    if (start >= source.size() || source[start] != L'<') {
        return std::nullopt;
    }
    // The names of the open elements, to match their end tags; only the first `depth` are set.
    std::array<std::wstring_view, kMaxCanonicalDepth> open;
    std::size_t depth = 0;
    // Whether the last thing read was a start tag: "<a></a>" prints as "<a/>".
    bool justOpened = false;

    std::size_t i = start;
    while (i < source.size()) {
        // The text up to the next tag; none before the first, which is at `start`.
        const std::size_t textStart = i;
        bool referenced = false;
        while (true) {
            i = static_cast<std::size_t>(textRunEnd(source.substr(i)) - source.data());
            if (i == source.size() || source[i] != L'&') {
                break;
            }
            const std::size_t length = printedReferenceLength(source, i);
            if (length == 0) {
                return std::nullopt;
            }
            referenced = true;
            i += length;
        }
        if (i != textStart) {
            // A load drops a text of white space alone.
            if (!referenced && std::all_of(source.begin() + textStart, source.begin() + i,
                                           [](wchar_t c) { return has(c, kSpace); })) {
                return std::nullopt;
            }
            justOpened = false;
        }
        if (i == source.size() || source[i] != L'<') {
            return std::nullopt;
        }

        const bool endTag = i + 1 < source.size() && source[i + 1] == L'/';
        const std::size_t nameStart = i + (endTag ? 2 : 1);
        if (nameStart >= source.size() || !has(source[nameStart], kNameStart)) {
            return std::nullopt;
        }
        std::size_t nameEnd = nameStart + 1;
        while (nameEnd < source.size() && has(source[nameEnd], kNameChar)) {
            ++nameEnd;
        }
        const std::wstring_view name = source.substr(nameStart, nameEnd - nameStart);
        const std::wstring_view rest = source.substr(nameEnd);
        if (endTag) {
            if (depth == 0 || justOpened || open[depth - 1] != name || !rest.starts_with(L'>')) {
                return std::nullopt;
            }
            --depth;
            i = nameEnd + 1;
        } else if (rest.starts_with(L'>')) {
            if (depth == open.size()) {
                return std::nullopt;
            }
            open[depth++] = name;
            i = nameEnd + 1;
            justOpened = true;
            continue;
        } else if (rest.starts_with(L"/>")) {
            i = nameEnd + 2;
        } else {
            return std::nullopt;
        }
        justOpened = false;
        if (depth == 0) {
            return source.substr(start, i - start);
        }
    }
    return std::nullopt;
}

}  // namespace kelvo
