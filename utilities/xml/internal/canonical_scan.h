// The character classes behind canonicalElementText and the scans over them. A run of text or a
// name is passed sixteen characters at a time where the CPU has SSE2, thirty-two where it has
// AVX2: the characters are narrowed to bytes, classified together into a bitmask of the positions
// that end the run, and the first of them found by counting trailing zeros, so that a run costs no
// branch per character.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "utilities/xml/internal/batch_text_scan.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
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

// The stops of both roles in one block.
struct BlockStops {
    unsigned text;
    unsigned name;
};

// Blocks of kScanBlock characters, classified with SSE2 (or one by one without it).
struct NarrowBlocks {
    static constexpr std::ptrdiff_t kLength = kScanBlock;
    static BlockStops stops(const wchar_t* block) noexcept {
        return {textStops(block), nameStops(block)};
    }
};

#if defined(__x86_64__)
// A role's set of ASCII characters as the union of a few rectangles of (high nibble, low nibble),
// one bit of a byte each, so that a character's membership is one table look-up by each nibble
// and an AND (AVX2's byte shuffle looks sixteen-entry tables up for a whole vector at once).
struct NibbleTables {
    std::array<std::uint8_t, 16> low{};
    std::array<std::uint8_t, 16> high{};
};

// The bytes whose high nibble is one of `highNibbles` and whose low nibble is one of
// `lowNibbles` (bit n set for nibble n).
struct NibbleRectangle {
    std::uint16_t highNibbles;
    std::uint16_t lowNibbles;
};

// The tables of `rectangles`, proven at compile time to hold exactly the characters with `role`.
template <std::size_t kCount>
consteval NibbleTables nibbleTables(const std::array<NibbleRectangle, kCount>& rectangles,
                                    std::uint8_t role) {
    static_assert(kCount <= 8);
    NibbleTables tables;
    for (std::size_t bit = 0; bit < kCount; ++bit) {
        for (std::size_t nibble = 0; nibble < 16; ++nibble) {
            if ((rectangles[bit].lowNibbles >> nibble & 1U) != 0) {
                tables.low[nibble] |= static_cast<std::uint8_t>(1U << bit);
            }
            if ((rectangles[bit].highNibbles >> nibble & 1U) != 0) {
                tables.high[nibble] |= static_cast<std::uint8_t>(1U << bit);
            }
        }
    }
    // The tables give the role exactly, for every byte a character narrows to.
    for (std::uint32_t byte = 0; byte < 0x100; ++byte) {
        const bool member = (tables.low[byte & 0xFU] & tables.high[byte >> 4]) != 0;
        if (member != ((kRoles[std::min<std::uint32_t>(byte, 0x7F)] & role) != 0)) {
            throw "the rectangles are not the role";
        }
    }
    return tables;
}

// Nibbles `first` to `last`.
consteval std::uint16_t nibbles(std::uint32_t first, std::uint32_t last) {
    return static_cast<std::uint16_t>((2U << last) - (1U << first));
}

// Text: 0x20 to 0x7F but '&' (0x26), '<' (0x3C), '>' (0x3E) and DEL (0x7F); tab and line
// feed.
inline constexpr NibbleTables kTextTables = nibbleTables<5>(
    {{// 0x20 to 0x7F but the columns of those four,
      {nibbles(2, 7),
       static_cast<std::uint16_t>(0xFFFFU & ~(1U << 6 | 1U << 0xC | 1U << 0xE | 1U << 0xF))},
      // which are taken but for the one of each column.
      {nibbles(3, 7), 1U << 6},
      {nibbles(2, 2) | nibbles(4, 7), 1U << 0xC | 1U << 0xE},
      {nibbles(2, 6), 1U << 0xF},
      {nibbles(0, 0), nibbles(9, 0xA)}}},
    kText);

// Names: '-' and '.', the digits and ':', the letters and '_'.
inline constexpr NibbleTables kNameTables =
    nibbleTables<4>({{{nibbles(2, 2), nibbles(0xD, 0xE)},
                      // 0-9 and ':', P-Z, p-z.
                      {1U << 3 | 1U << 5 | 1U << 7, nibbles(0, 0xA)},
                      // A-O, a-o.
                      {1U << 4 | 1U << 6, nibbles(1, 0xF)},
                      {nibbles(5, 5), nibbles(0xF, 0xF)}}},
                    kNameChar);

// Each entry of `entries` looked up by each byte of `nibbles`.
[[gnu::target("avx2")]] inline __m256i lookedUp(const std::array<std::uint8_t, 16>& entries,
                                                __m256i nibbles) noexcept {
    const __m256i table = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries.data())));
    return _mm256_shuffle_epi8(table, nibbles);
}

// Bit i set where the byte whose nibbles are byte i of `low` and `high` is not in the tables'
// set.
[[gnu::target("avx2")]] inline unsigned nibbleStops(__m256i low, __m256i high,
                                                    const NibbleTables& tables) noexcept {
    const __m256i member = _mm256_and_si256(lookedUp(tables.low, low), lookedUp(tables.high, high));
    return static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(member, _mm256_setzero_si256())));
}

// Blocks of thirty-two characters, classified with AVX2.
struct WideBlocks {
    static constexpr std::ptrdiff_t kLength = 32;
    [[gnu::target("avx2")]] static BlockStops stops(const wchar_t* block) noexcept {
        static_assert(sizeof(wchar_t) == 4);
        const auto* const vectors = reinterpret_cast<const __m256i*>(block);
        // As narrowedBlock, but the packs work within each half of a vector: the groups of four
        // characters come out in the order 0, 2, 4, 6, 1, 3, 5, 7 and are put back in place.
        const __m256i low =
            _mm256_packs_epi32(_mm256_loadu_si256(vectors), _mm256_loadu_si256(vectors + 1));
        const __m256i high =
            _mm256_packs_epi32(_mm256_loadu_si256(vectors + 2), _mm256_loadu_si256(vectors + 3));
        const __m256i bytes = _mm256_permutevar8x32_epi32(
            _mm256_packus_epi16(low, high), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
        // A byte beyond ASCII has a high nibble of 8 or more, which no table holds.
        const __m256i nibble = _mm256_set1_epi8(0x0F);
        const __m256i lowNibbles = _mm256_and_si256(bytes, nibble);
        const __m256i highNibbles = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
        return {nibbleStops(lowNibbles, highNibbles, kTextTables),
                nibbleStops(lowNibbles, highNibbles, kNameTables)};
    }
};
#endif

// Passes runs of text and names through one text, left to right. The stops of both roles are
// classified for a block at once and kept, so that the runs between the many short references and
// tags of one block cost a shift and a count of trailing zeros each; a block is classified again
// only once a run reaches past it. The last few characters of the text are looked at one by one.
template <typename Blocks>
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
            if (offset >= static_cast<std::size_t>(Blocks::kLength)) {
                if (end_ - at < Blocks::kLength) {
                    while (at != end_ && (roleOf(*at) & role) != 0) {
                        ++at;
                    }
                    return at;
                }
                base_ = at;
                stops_ = Blocks::stops(at);
                offset = 0;
            }
            if (const unsigned stops = (role == kText ? stops_.text : stops_.name) >> offset;
                stops != 0) {
                return at + __builtin_ctz(stops);
            }
            at = base_ + Blocks::kLength;
        }
    }

    const wchar_t* end_;
    // The block whose stops are kept. Until the first is classified, the text's end stands as a
    // block of stops alone, so that a run asked for at the end ends there.
    const wchar_t* base_;
    BlockStops stops_ = {~0U, ~0U};
};

// canonicalElementText with blocks as wide as `width` gives: kEight (thirty-two characters) only
// where widestScan() gives it.
[[nodiscard]] std::optional<std::wstring_view> canonicalElementTextBy(std::wstring_view source,
                                                                      std::size_t start,
                                                                      ScanWidth width) noexcept;

}  // namespace kelvo::detail
