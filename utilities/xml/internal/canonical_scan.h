// The character classes behind canonicalElementText and the scans over them. A run of text or a
// name is passed sixteen characters at a time where the CPU has SSE2: the characters are narrowed
// to bytes, classified together into a bitmask of the positions that end the run, and the first
// of them found by counting trailing zeros, so that a run costs no branch per character.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kelvo::detail {

// What each ASCII character may be in a canonical element; nothing beyond ASCII may be anything.
enum CharRole : std::uint8_t {
    // A text character printed as it stands.
    kPlainText = 1,
    // White space as a load sees it between tags.
    kSpace = 2,
    // Text printed as it stands, white space or not.
    kText = 4,
    kNameStart = 8,
    kNameChar = 16,
};

// Indexed by a character clamped to 0x7F, which has no role (DEL is refused like any control
// character), so that a character beyond ASCII needs no branch of its own.
inline constexpr std::array<std::uint8_t, 128> kRoles = [] {
    std::array<std::uint8_t, 128> roles{};
    for (char32_t c = U'!'; c < 0x7F; ++c) {
        if (c != U'<' && c != U'>' && c != U'&') {
            roles[c] |= kPlainText | kText;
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
        roles[c] |= kSpace | kText;
    }
    return roles;
}();

inline std::uint8_t roleOf(wchar_t c) noexcept {
    return kRoles[std::min<std::uint32_t>(static_cast<std::uint32_t>(c), 0x7F)];
}

// How many characters one block of a scan takes.
inline constexpr std::ptrdiff_t kScanBlock = 16;

#if defined(__SSE2__)
// The sixteen characters at `block` as bytes: a character beyond 0xFF becomes 0xFF and a negative
// one 0, both without a role, so that each keeps its class.
inline __m128i narrowedBlock(const wchar_t* block) noexcept {
    static_assert(sizeof(wchar_t) == 4);
    const auto* const vectors = reinterpret_cast<const __m128i*>(block);
    const __m128i low = _mm_packs_epi32(_mm_loadu_si128(vectors), _mm_loadu_si128(vectors + 1));
    const __m128i high =
        _mm_packs_epi32(_mm_loadu_si128(vectors + 2), _mm_loadu_si128(vectors + 3));
    return _mm_packus_epi16(low, high);
}

inline __m128i equalTo(__m128i bytes, int c) noexcept {
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(c)));
}

// Bytes compare signed here: 0x80 to 0xFF, beyond ASCII, are below every ASCII bound.
inline __m128i within(__m128i bytes, int low, int high) noexcept {
    return _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(low - 1))),
                         _mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(high + 1))));
}

// Bit i set where block[i] has not the role kText.
inline unsigned textStops(const wchar_t* block) noexcept {
    const __m128i bytes = narrowedBlock(block);
    const __m128i text = _mm_or_si128(within(bytes, 0x20, 0x7E),
                                      _mm_or_si128(equalTo(bytes, 0x09), equalTo(bytes, 0x0A)));
    const __m128i markup = _mm_or_si128(equalTo(bytes, 0x3C),  // '<'
                                        _mm_or_si128(equalTo(bytes, 0x3E), equalTo(bytes, 0x26)));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(markup, text))) ^ 0xFFFFU;
}

// Bit i set where block[i] has not the role kNameChar.
inline unsigned nameStops(const wchar_t* block) noexcept {
    const __m128i bytes = narrowedBlock(block);
    // Setting 0x20 folds 'A'-'Z' onto 'a'-'z' and nothing else onto them.
    const __m128i letter = within(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 0x61, 0x7A);
    // '-', '.', the digits and ':', but not the '/' among them.
    const __m128i other = _mm_andnot_si128(equalTo(bytes, 0x2F), within(bytes, 0x2D, 0x3A));
    const __m128i name = _mm_or_si128(_mm_or_si128(letter, other), equalTo(bytes, 0x5F));
    return static_cast<unsigned>(_mm_movemask_epi8(name)) ^ 0xFFFFU;
}
#else
// Bit i set where block[i] has not `role`.
inline unsigned stopsOf(const wchar_t* block, std::uint8_t role) noexcept {
    unsigned stops = 0;
    for (std::ptrdiff_t i = 0; i < kScanBlock; ++i) {
        stops |= static_cast<unsigned>((roleOf(block[i]) & role) == 0) << i;
    }
    return stops;
}
inline unsigned textStops(const wchar_t* block) noexcept {
    return stopsOf(block, kText);
}
inline unsigned nameStops(const wchar_t* block) noexcept {
    return stopsOf(block, kNameChar);
}
#endif

// Passes runs of text and names through one text, left to right. The stops of both roles are
// classified for a block at once and kept, so that the runs between the many short references and
// tags of one block cost a shift and a count of trailing zeros each; a block is classified again
// only once a run reaches past it. The last few characters of the text are looked at one by one.
class RunScanner {
  public:
    explicit RunScanner(const wchar_t* end) noexcept : end_(end), base_(end) {}

    // Past the run of characters with the role kText that starts at `at`.
    const wchar_t* pastText(const wchar_t* at) noexcept { return pastRole<kText>(at); }

    // Past the run of characters with the role kNameChar that starts at `at`.
    const wchar_t* pastName(const wchar_t* at) noexcept { return pastRole<kNameChar>(at); }

  private:
    // Inlined into each caller: a call per run would cost what the blocks save.
    template <std::uint8_t role>
    [[gnu::always_inline]] const wchar_t* pastRole(const wchar_t* at) noexcept {
        for (;;) {
            // Unsigned, so that a position before the block reads as one past it.
            auto offset = static_cast<std::size_t>(at - base_);
            if (offset >= kScanBlock) {
                if (end_ - at < kScanBlock) {
                    while (at != end_ && (roleOf(*at) & role) != 0) {
                        ++at;
                    }
                    return at;
                }
                base_ = at;
                textStops_ = textStops(at);
                nameStops_ = nameStops(at);
                offset = 0;
            }
            if (const unsigned stops = (role == kText ? textStops_ : nameStops_) >> offset;
                stops != 0) {
                return at + __builtin_ctz(stops);
            }
            at = base_ + kScanBlock;
        }
    }

    const wchar_t* end_;
    // The block whose stops are kept. Until the first is classified, the text's end stands as a
    // block of stops alone, so that a run asked for at the end ends there.
    const wchar_t* base_;
    unsigned textStops_ = 0xFFFFU;
    unsigned nameStops_ = 0xFFFFU;
};

}  // namespace kelvo::detail
