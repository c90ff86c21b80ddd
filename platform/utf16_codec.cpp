/*
 * Converts between wide text and little-endian UTF-16 bytes, one code unit at a time. Both
 * directions share the surrogate range tests, and each swaps what it cannot pair for one
 * replacement character and carries on. The width of wchar_t picks the path at compile time: with
 * 16 bits a character may span two elements, with 32 bits it is one.
 */
#include "platform/utf16_codec.h"

#include <cstdint>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void putUnit(std::string& out, std::uint32_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

bool isHigh(std::uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLow(std::uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void putWide(std::wstring& out, char32_t code) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
            return;
        }
    }
    out.push_back(static_cast<wchar_t>(code));
}

}  // namespace

std::string wideToUtf16Le(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size() * 2);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        std::uint32_t code = static_cast<std::uint32_t>(wide[i]);
        // A 16-bit wchar_t already holds surrogate pairs, so a matched pair is copied through.
        // With 32 bits surrogate values are replaced even when two stand together.
        if constexpr (sizeof(wchar_t) == 2) {
            if (isHigh(code) && i + 1 < wide.size() &&
                isLow(static_cast<std::uint32_t>(wide[i + 1]))) {
                putUnit(out, code);
                putUnit(out, static_cast<std::uint32_t>(wide[++i]));
                continue;
            }
        }
        if (isHigh(code) || isLow(code) || code > 0x10FFFF) {
            code = kReplacement;
        }
        // U+1F600 leaves 0xF600 after the subtraction, giving units D83D and DE00, written as
        // bytes 3D D8 00 DE.
        if (code >= 0x10000) {
            code -= 0x10000;
            putUnit(out, 0xD800 + (code >> 10));
            putUnit(out, 0xDC00 + (code & 0x3FF));
        } else {
            putUnit(out, code);
        }
    }
    return out;
}

std::wstring utf16LeToWide(std::string_view bytes) {
    std::wstring out;
    const auto unitAt = [&bytes](std::size_t index) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index])) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index + 1])) << 8);
    };
    std::size_t i = 0;
    while (i + 1 < bytes.size()) {
        const std::uint32_t unit = unitAt(i);
        i += 2;
        // The second unit is consumed only when it completes the pair; otherwise it stays to be
        // decoded on its own.
        if (isHigh(unit) && i + 1 < bytes.size() && isLow(unitAt(i))) {
            putWide(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i) - 0xDC00));
            i += 2;
        } else if (isHigh(unit) || isLow(unit)) {
            putWide(out, kReplacement);
        } else {
            putWide(out, unit);
        }
    }
    if (i < bytes.size()) {
        putWide(out, kReplacement);
    }
    return out;
}

}  // namespace platform
