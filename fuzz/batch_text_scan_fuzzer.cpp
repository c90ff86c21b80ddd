// The look at a batch's text against its rule, one character and the one before it at a time, at
// every width the CPU runs. Each input byte is one wide character, but for a few bytes that stand
// for the wide characters a narrowing to bytes could confuse.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "utilities/xml/internal/batch_text_scan.h"

namespace {

constexpr std::wstring_view kRefusedPairs[] = {L"&#", L"<!", L"<?"};

wchar_t characterOf(std::uint8_t byte) {
    switch (byte) {
        case 0xF8:
            return static_cast<wchar_t>(0x123);  // low byte '#'
        case 0xF9:
            return static_cast<wchar_t>(0x3F3F);
        case 0xFA:
            return static_cast<wchar_t>(0x1000D);
        case 0xFB:
            return static_cast<wchar_t>(0x10FFFF);
        case 0xFC:
            return static_cast<wchar_t>(0x110000);
        case 0xFD:
            return static_cast<wchar_t>(0x7FFFFFFF);
        case 0xFE:
            return static_cast<wchar_t>(0x80000021);  // negative, low byte '!'
        default:
            return static_cast<wchar_t>(byte);
    }
}

// The rule in its own words: a character beyond Unicode or a carriage return anywhere, or one of
// the refused pairs.
bool holdsRefusedByRule(std::wstring_view text) {
    const auto refusedAlone = [](wchar_t c) {
        return static_cast<std::uint32_t>(c) > 0x10FFFF || c == L'\r';
    };
    if (std::any_of(text.begin(), text.end(), refusedAlone)) {
        return true;
    }
    return std::any_of(std::begin(kRefusedPairs), std::end(kRefusedPairs),
                       [text](std::wstring_view pair) { return text.find(pair) != text.npos; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::wstring text;
    text.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        text += characterOf(data[i]);
    }
    const bool expected = holdsRefusedByRule(text);
    using kelvo::detail::ScanWidth;
    if (kelvo::detail::holdsRefused(text, ScanWidth::kFour) != expected ||
        (kelvo::detail::widestScan() == ScanWidth::kEight &&
         kelvo::detail::holdsRefused(text, ScanWidth::kEight) != expected)) {
        std::fprintf(stderr, "batch_text_scan_fuzzer: the look disagrees with the rule\n");
        std::abort();
    }
    return 0;
}
