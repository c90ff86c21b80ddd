#include "utilities/xml/internal/batch_text_scan.h"

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kelvo::detail {
namespace {

constexpr std::size_t kBlock = 64;

// Whether `text[from, to)` holds a refused character, each looked at with the one before it
// (before `from` too, when there is one).
bool refusedWithin(const wchar_t* text, std::size_t from, std::size_t to) noexcept {
    for (std::size_t i = from; i < to; ++i) {
        const auto c = static_cast<std::uint32_t>(text[i]);
        const auto before = i != 0 ? static_cast<std::uint32_t>(text[i - 1]) : 0U;
        if (c > 0x10FFFF || c == '\r' || (c == '#' && before == '&') ||
            ((c == '!' || c == '?') && before == '<')) {
            return true;
        }
    }
    return false;
}

#if defined(__x86_64__)
// A block is suspect when it holds the second character of a refused pair ('#', '!' and '?' are
// rare in a batch where '&' and '<' are everywhere), a carriage return or a character beyond
// Unicode. The characters are narrowed to bytes with saturation (above 0xFF to 0xFF, below zero to
// 0), so that one byte compare tests several characters at once and no character beyond Latin-1
// reads as one of those. The characters beyond Unicode are found on the wide lanes, compared
// signed: those that read as negative narrow to 0, which makes a block suspect too (a NUL is as
// rare), and the block's look character by character has the last word.
constexpr int kLastCodePoint = 0x10FFFF;

// 0xFF in each byte of `bytes` that is one that makes a block suspect.
inline __m128i suspectBytes(__m128i bytes) noexcept {
    const auto is = [bytes](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    return _mm_or_si128(
        _mm_or_si128(_mm_or_si128(is('#'), is('!')), _mm_or_si128(is('?'), is('\r'))), is('\0'));
}

[[gnu::target("avx2")]] inline __m256i bytesEqual(__m256i bytes, char c) noexcept {
    return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
}

[[gnu::target("avx2")]] inline __m256i suspectBytes(__m256i bytes) noexcept {
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_or_si256(bytesEqual(bytes, '#'), bytesEqual(bytes, '!')),
                        _mm256_or_si256(bytesEqual(bytes, '?'), bytesEqual(bytes, '\r'))),
        bytesEqual(bytes, '\0'));
}

// Whether the kBlock characters at `block` make it suspect, sixteen at a step.
bool suspectBlockByFour(const wchar_t* block) noexcept {
    static_assert(sizeof(wchar_t) == 4);
    const auto* vectors = reinterpret_cast<const __m128i*>(block);
    const __m128i last = _mm_set1_epi32(kLastCodePoint);
    __m128i suspect = _mm_setzero_si128();
    for (std::size_t step = 0; step < kBlock / 16; ++step, vectors += 4) {
        const __m128i a = _mm_loadu_si128(vectors);
        const __m128i b = _mm_loadu_si128(vectors + 1);
        const __m128i c = _mm_loadu_si128(vectors + 2);
        const __m128i d = _mm_loadu_si128(vectors + 3);
        const __m128i beyond =
            _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(a, last), _mm_cmpgt_epi32(b, last)),
                         _mm_or_si128(_mm_cmpgt_epi32(c, last), _mm_cmpgt_epi32(d, last)));
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        suspect = _mm_or_si128(suspect, _mm_or_si128(beyond, suspectBytes(bytes)));
    }
    return _mm_movemask_epi8(suspect) != 0;
}

// The same thirty-two at a step. The packs work within each half of a vector, which mixes the
// bytes' order; only whether any byte is suspect matters.
[[gnu::target("avx2")]] bool suspectBlockByEight(const wchar_t* block) noexcept {
    const auto* vectors = reinterpret_cast<const __m256i*>(block);
    __m256i highest = _mm256_setzero_si256();
    __m256i suspect = _mm256_setzero_si256();
    for (std::size_t step = 0; step < kBlock / 32; ++step, vectors += 4) {
        const __m256i a = _mm256_loadu_si256(vectors);
        const __m256i b = _mm256_loadu_si256(vectors + 1);
        const __m256i c = _mm256_loadu_si256(vectors + 2);
        const __m256i d = _mm256_loadu_si256(vectors + 3);
        highest = _mm256_max_epi32(_mm256_max_epi32(highest, _mm256_max_epi32(a, b)),
                                   _mm256_max_epi32(c, d));
        const __m256i bytes =
            _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
        suspect = _mm256_or_si256(suspect, suspectBytes(bytes));
    }
    suspect =
        _mm256_or_si256(suspect, _mm256_cmpgt_epi32(highest, _mm256_set1_epi32(kLastCodePoint)));
    return _mm256_testz_si256(suspect, suspect) == 0;
}

// The start of the first whole block, from `from` on, that is suspect; the end of the whole blocks
// when none is.
template <bool (*suspectBlock)(const wchar_t*) noexcept>
[[gnu::always_inline]] inline std::size_t firstSuspectBlock(const wchar_t* text, std::size_t from,
                                                            std::size_t length) noexcept {
    std::size_t i = from;
    while (i + kBlock <= length && !suspectBlock(text + i)) {
        i += kBlock;
    }
    return i;
}

std::size_t firstSuspectBlockByFour(const wchar_t* text, std::size_t from,
                                    std::size_t length) noexcept {
    return firstSuspectBlock<suspectBlockByFour>(text, from, length);
}

// Built for AVX2 alone, so that the rest of the library runs on any x86-64.
[[gnu::target("avx2")]] std::size_t firstSuspectBlockByEight(const wchar_t* text, std::size_t from,
                                                             std::size_t length) noexcept {
    return firstSuspectBlock<suspectBlockByEight>(text, from, length);
}
#endif

}  // namespace

ScanWidth widestScan() noexcept {
#if defined(__x86_64__)
    static const ScanWidth widest =
        __builtin_cpu_supports("avx2") != 0 ? ScanWidth::kEight : ScanWidth::kFour;
    return widest;
#else
    return ScanWidth::kFour;
#endif
}

bool holdsRefused(std::wstring_view text, ScanWidth width) noexcept {
#if defined(__x86_64__)
    const auto firstSuspect =
        width == ScanWidth::kEight ? firstSuspectBlockByEight : firstSuspectBlockByFour;
    std::size_t i = 0;
    for (;; i += kBlock) {
        i = firstSuspect(text.data(), i, text.size());
        if (i + kBlock > text.size()) {
            break;
        }
        if (refusedWithin(text.data(), i, i + kBlock)) {
            return true;
        }
    }
    return refusedWithin(text.data(), i, text.size());
#else
    static_cast<void>(width);
    return refusedWithin(text.data(), 0, text.size());
#endif
}

}  // namespace kelvo::detail
