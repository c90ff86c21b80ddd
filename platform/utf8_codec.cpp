#include "platform/utf8_codec.h"

#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

constexpr std::size_t kAsciiBlock = 16;

// When the kAsciiBlock bytes at `p` are all ASCII, writes them widened at `o` and gives true.
// Widened from a copy of their own: the compiler widens that in vectors, which it cannot do for
// bytes the output might overlap.
bool widenAsciiBlock(const unsigned char* p, wchar_t* o) {
    unsigned char bytes[kAsciiBlock];
    std::memcpy(bytes, p, sizeof bytes);
    std::uint64_t halves[2];
    std::memcpy(halves, bytes, sizeof halves);
    if (((halves[0] | halves[1]) & 0x8080808080808080U) != 0) {
        return false;
    }
    for (std::size_t k = 0; k < kAsciiBlock; ++k) {
        o[k] = static_cast<wchar_t>(bytes[k]);
    }
    return true;
}

// Writes `c` at `o`; returns the end of what was written.
wchar_t* putWide(wchar_t* o, char32_t c) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (c >= 0x10000) {
            c -= 0x10000;
            *o++ = static_cast<wchar_t>(0xD800 + (c >> 10));
            *o++ = static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
            return o;
        }
    }
    *o++ = static_cast<wchar_t>(c);
    return o;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes `utf8` into `out`, replacing what it holds; false when a replacement character stood
// in for bytes that are not well-formed.
bool decodeInto(std::string_view utf8, std::wstring& out) {
    // No input byte gives more than one wide character (a four-byte sequence gives at most two),
    // so the text is decoded into room sized once and cut to length at the end. Appending a range
    // of bytes instead would build a temporary wide string for each run.
    bool wellFormed = true;
    out.resize(utf8.size());
    wchar_t* o = out.data();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            // Sixteen bytes at a time while they are all ASCII, then the rest of the run byte
            // by byte.
            while (static_cast<std::size_t>(end - p) >= kAsciiBlock && widenAsciiBlock(p, o)) {
                o += kAsciiBlock;
                p += kAsciiBlock;
            }
            while (p < end && *p < 0x80) {
                *o++ = static_cast<wchar_t>(*p++);
            }
            continue;
        }
        int length = 0;
        char32_t c = 0;
        char32_t minimum = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, c = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, c = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, c = lead & 0x07, minimum = 0x10000;
        } else {
            // A continuation byte or a lead byte that no valid sequence starts with.
            *o++ = static_cast<wchar_t>(kReplacement);
            wellFormed = false;
            ++p;
            continue;
        }
        // Consume the longest valid prefix; a broken sequence yields one U+FFFD and decoding
        // resumes at the first byte that did not fit.
        int taken = 1;
        while (taken < length && p + taken < end && (p[taken] & 0xC0) == 0x80) {
            c = (c << 6) | (p[taken] & 0x3F);
            ++taken;
        }
        if (taken < length || c < minimum || c > 0x10FFFF || isSurrogate(c)) {
            *o++ = static_cast<wchar_t>(kReplacement);
            wellFormed = false;
            p += taken;
            continue;
        }
        o = putWide(o, c);
        p += length;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return wellFormed;
}

}  // namespace

std::wstring utf8ToWide(std::string_view utf8) {
    std::wstring out;
    static_cast<void>(decodeInto(utf8, out));
    return out;
}

void utf8ToWide(std::string_view utf8, std::wstring& wide) {
    static_cast<void>(decodeInto(utf8, wide));
}

bool utf8ToWideIfValid(std::string_view utf8, std::wstring& wide) {
    return decodeInto(utf8, wide);
}

std::string wideToUtf8(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(wide[i]));
        if (c < 0x80) {
            // A run of ASCII, the common case.
            std::size_t run = i + 1;
            while (run < wide.size() &&
                   static_cast<std::make_unsigned_t<wchar_t>>(wide[run]) < 0x80) {
                ++run;
            }
            // Narrowed in place: appending the wide range would build a temporary string.
            const std::size_t at = out.size();
            out.resize(at + (run - i));
            for (std::size_t k = i; k < run; ++k) {
                out[at + (k - i)] = static_cast<char>(wide[k]);
            }
            i = run - 1;
            continue;
        }
        if constexpr (sizeof(wchar_t) == 2) {
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size()) {
                const char32_t low = static_cast<std::uint16_t>(wide[i + 1]);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        if (isSurrogate(c) || c > 0x10FFFF) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

bool isValidUtf8(std::string_view utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const unsigned char lead = *p;
        int length = 0;
        // The range of the first continuation byte, which rules out overlong forms, surrogates
        // and code points past U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (end - p < length || p[1] < low || p[1] > high) {
            return false;
        }
        for (int i = 2; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                return false;
            }
        }
        p += length;
    }
    return true;
}

// Whether every byte of `text` is ASCII, which makes it valid UTF-8: eight bytes at a time, their
// high bits gathered before one test.
bool isAscii(std::string_view text) {
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + sizeof high <= text.size(); i += sizeof high) {
        std::uint64_t bytes;
        std::memcpy(&bytes, text.data() + i, sizeof bytes);
        high |= bytes;
    }
    for (; i < text.size(); ++i) {
        high |= static_cast<unsigned char>(text[i]);
    }
    return (high & 0x8080808080808080U) == 0;
}

// Whether every character of a wide text is ASCII. Every wide load asks, so whole blocks of a
// fixed length, which the compiler reads several characters at a time, then the rest.
bool isAscii(std::wstring_view text) {
    constexpr std::size_t kBlock = 64;
    constexpr std::uint32_t kBeyondAscii = ~std::uint32_t{0x7F};
    std::size_t start = 0;
    for (; text.size() - start >= kBlock; start += kBlock) {
        std::uint32_t high = 0;
        for (std::size_t i = 0; i < kBlock; ++i) {
            high |= static_cast<std::uint32_t>(text[start + i]);
        }
        if ((high & kBeyondAscii) != 0) {
            return false;
        }
    }
    std::uint32_t high = 0;
    for (; start < text.size(); ++start) {
        high |= static_cast<std::uint32_t>(text[start]);
    }
    return (high & kBeyondAscii) == 0;
}

}  // namespace platform
