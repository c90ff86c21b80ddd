#include "utilities/xml/internal/batch_text_scan.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// The start of the first whole block, from `from` on, that holds the second character of a
// refused pair ('#', '!' and '?' are rare in a batch where '&' and '<' are everywhere), a carriage
// return or a character beyond Unicode; the end of the whole blocks when none does. A vector of
// `Lanes` characters at a time, gathered over the block before one test.
template <typename Lanes>
[[gnu::always_inline]] inline std::size_t firstSuspectBlock(const wchar_t* text, std::size_t from,
                                                            std::size_t length) noexcept {
    constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(std::uint32_t);
    static_assert(sizeof(wchar_t) == sizeof(std::uint32_t) && kBlock % kLanes == 0);
    std::size_t i = from;
    for (; i + kBlock <= length; i += kBlock) {
        Lanes suspect = {};
        for (std::size_t lane = 0; lane < kBlock; lane += kLanes) {
            Lanes c;
            std::memcpy(&c, text + i + lane, sizeof c);
            suspect |= __builtin_convertvector(
                (c > 0x10FFFFU) | (c == '\r') | (c == '#') | (c == '!') | (c == '?'), Lanes);
        }
        std::uint32_t any = 0;
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            any |= suspect[lane];
        }
        if (any != 0) {
            break;
        }
    }
    return i;
}

using FourLanes = std::uint32_t __attribute__((vector_size(16)));
using EightLanes = std::uint32_t __attribute__((vector_size(32)));

std::size_t firstSuspectBlockByFour(const wchar_t* text, std::size_t from,
                                    std::size_t length) noexcept {
    return firstSuspectBlock<FourLanes>(text, from, length);
}

#if defined(__x86_64__)
// Built for AVX2 alone, so that the rest of the library runs on any x86-64.
[[gnu::target("avx2")]] std::size_t firstSuspectBlockByEight(const wchar_t* text, std::size_t from,
                                                             std::size_t length) noexcept {
    return firstSuspectBlock<EightLanes>(text, from, length);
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
#else
    static_cast<void>(width);
    const auto firstSuspect = firstSuspectBlockByFour;
#endif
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
}

}  // namespace kelvo::detail
