#include "utilities/xml/element_source.h"

#include <array>

namespace kelvo {

namespace {

constexpr bool isNameStart(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_' || c == L':';
}

constexpr bool isNameChar(wchar_t c) {
    return isNameStart(c) || (c >= L'0' && c <= L'9') || c == L'-' || c == L'.';
}

// What a load counts as white space between tags.
constexpr bool isSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n';
}

// The length of the reference at the start of `text` that the print writes back as it stands;
// 0 for any other.
std::size_t printedReferenceLength(std::wstring_view text) {
    for (const std::wstring_view reference : {L"&amp;", L"&lt;", L"&gt;"}) {
        if (text.starts_with(reference)) {
            return reference.size();
        }
    }
    return 0;
}

}  // namespace

std::optional<std::wstring_view> canonicalElementText(std::wstring_view source,
                                                      std::size_t start) noexcept {
    if (start >= source.size() || source[start] != L'<') {
        return std::nullopt;
    }
    // The names of the open elements, to match their end tags.
    std::array<std::wstring_view, kMaxCanonicalDepth> open;
    std::size_t depth = 0;
    // Whether the last thing read was a start tag: "<a></a>" prints as "<a/>".
    bool justOpened = false;
    // The text run since the last tag: a run of white space alone is dropped by a load.
    std::size_t runLength = 0;
    bool runAllSpace = true;

    std::size_t i = start;
    while (i < source.size()) {
        const wchar_t c = source[i];
        if (c != L'<') {
            // Text: within an element, since the walk ends where the first one closes.
            if (c == L'&') {
                const std::size_t length = printedReferenceLength(source.substr(i));
                if (length == 0) {
                    return std::nullopt;
                }
                i += length;
                runAllSpace = false;
            } else if (isSpace(c)) {
                ++i;
            } else if (c > L' ' && c < 0x7F && c != L'>') {
                ++i;
                runAllSpace = false;
            } else {
                return std::nullopt;
            }
            ++runLength;
            justOpened = false;
            continue;
        }
        if (runLength != 0 && runAllSpace) {
            return std::nullopt;
        }
        runLength = 0;
        runAllSpace = true;

        const bool endTag = i + 1 < source.size() && source[i + 1] == L'/';
        const std::size_t nameStart = i + (endTag ? 2 : 1);
        if (nameStart >= source.size() || !isNameStart(source[nameStart])) {
            return std::nullopt;
        }
        std::size_t nameEnd = nameStart + 1;
        while (nameEnd < source.size() && isNameChar(source[nameEnd])) {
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
