#include "utilities/xml/element_source.h"

#include <algorithm>
#include <array>
#include <cwchar>

#include "utilities/xml/internal/canonical_scan.h"

namespace kelvo {

namespace {

using detail::kNameStart;
using detail::kSpace;
using detail::roleOf;

// The length of the reference at `at` that the print writes back as it stands ("&amp;", "&lt;",
// "&gt;"); 0 for any other.
std::size_t printedReferenceLength(const wchar_t* at, const wchar_t* end) {
    const std::ptrdiff_t left = end - at;
    if (left >= 4 && (at[1] == L'l' || at[1] == L'g') && at[2] == L't' && at[3] == L';') {
        return 4;
    }
    if (left >= 5 && at[1] == L'a' && at[2] == L'm' && at[3] == L'p' && at[4] == L';') {
        return 5;
    }
    return 0;
}

bool onlySpace(const wchar_t* from, const wchar_t* to) {
    return std::all_of(from, to, [](wchar_t c) { return (roleOf(c) & kSpace) != 0; });
}

// Inlined into one function for each width of blocks.
template <typename Blocks>
[[gnu::always_inline]] inline std::optional<std::wstring_view> canonicalTextBy(
    std::wstring_view source, std::size_t start) noexcept {
    if (start >= source.size() || source[start] != L'<') {
        return std::nullopt;
    }
    const wchar_t* const first = source.data() + start;
    const wchar_t* const end = source.data() + source.size();
    // The names of the open elements, to match their end tags; only the first `depth` are set.
    struct OpenName {
        const wchar_t* name;
        std::size_t length;
    };
    std::array<OpenName, kMaxCanonicalDepth> open;
    std::size_t depth = 0;
    // Just past the last start tag: an end tag there means "<a></a>", which prints as "<a/>".
    const wchar_t* afterStartTag = nullptr;
    detail::RunScanner<Blocks> scanner(end);

    // At a '<' each time round.
    for (const wchar_t* at = first;;) {
        if (end - at < 2) {
            return std::nullopt;
        }
        if (at[1] == L'/') {
            if (depth == 0 || at == afterStartTag) {
                return std::nullopt;
            }
            const OpenName& name = open[--depth];
            const wchar_t* const close = at + 2 + name.length;
            if (end - at < static_cast<std::ptrdiff_t>(name.length + 3) ||
                std::wmemcmp(at + 2, name.name, name.length) != 0 || *close != L'>') {
                return std::nullopt;
            }
            at = close + 1;
        } else {
            if ((roleOf(at[1]) & kNameStart) == 0) {
                return std::nullopt;
            }
            const wchar_t* const nameEnd = scanner.pastName(at + 2);
            if (nameEnd != end && *nameEnd == L'>') {
                if (depth == open.size()) {
                    return std::nullopt;
                }
                open[depth++] = {at + 1, static_cast<std::size_t>(nameEnd - (at + 1))};
                at = afterStartTag = nameEnd + 1;
            } else if (end - nameEnd >= 2 && nameEnd[0] == L'/' && nameEnd[1] == L'>') {
                at = nameEnd + 2;
            } else {
                return std::nullopt;
            }
        }
        if (depth == 0) {
            return std::wstring_view(first, static_cast<std::size_t>(at - first));
        }
        // The text up to the next tag.
        const wchar_t* const text = at;
        bool referenced = false;
        for (;;) {
            at = scanner.pastText(at);
            if (at == end || *at != L'&') {
                break;
            }
            const std::size_t length = printedReferenceLength(at, end);
            if (length == 0) {
                return std::nullopt;
            }
            referenced = true;
            at += length;
        }
        if (at == end || *at != L'<') {
            return std::nullopt;
        }
        // A load drops a text of white space alone.
        if (at != text && !referenced && (roleOf(*text) & kSpace) != 0 && onlySpace(text, at)) {
            return std::nullopt;
        }
    }
}

// Flattened, so that the block classification and the small helpers are inlined into the loop
// (a call for each would cost what the blocks save).
[[gnu::flatten]] std::optional<std::wstring_view> canonicalTextByNarrowBlocks(
    std::wstring_view source, std::size_t start) noexcept {
    return canonicalTextBy<detail::NarrowBlocks>(source, start);
}

#if defined(__x86_64__)
// Built for AVX2 alone, so that the rest of the library runs on any x86-64.
[[gnu::target("avx2"), gnu::flatten]] std::optional<std::wstring_view> canonicalTextByWideBlocks(
    std::wstring_view source, std::size_t start) noexcept {
    return canonicalTextBy<detail::WideBlocks>(source, start);
}
#endif

}  // namespace

std::optional<std::wstring_view> canonicalElementText(std::wstring_view source,
                                                      std::size_t start) noexcept {
    return detail::canonicalElementTextBy(source, start, detail::widestScan());
}

std::optional<std::wstring_view> detail::canonicalElementTextBy(std::wstring_view source,
                                                                std::size_t start,
                                                                ScanWidth width) noexcept {
#if defined(__x86_64__)
    if (width == ScanWidth::kEight) {
        return canonicalTextByWideBlocks(source, start);
    }
#else
    static_cast<void>(width);
#endif
    return canonicalTextByNarrowBlocks(source, start);
}

}  // namespace kelvo
