// The block scans behind an element's text taken from its source, against the roles character by
// character: a vector's narrowing to bytes must keep every character's class, and a run must end
// at its first stop wherever it falls in or across the blocks.
#include "utilities/xml/internal/canonical_scan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::detail {
namespace {

// Each character alone in a block of 'a', at each place: what narrowing to bytes could confuse
// (a low byte of '<', ' ' or 'a', saturation at 0x7FFF, 0xFFFF and beyond, negative values) and
// every ASCII and Latin-1 character.
std::vector<wchar_t> probedCharacters() {
    std::vector<wchar_t> probes;
    for (wchar_t c = 0; c < 0x100; ++c) {
        probes.push_back(c);
    }
    for (const std::int64_t c :
         {0x13C, 0x120, 0x161, 0x7F20, 0x7FFF, 0x8000, 0x8020, 0xFF3C, 0xFFFF, 0x10000, 0x10020,
          0x10061, 0x10FFFF, 0x110000, 0x7FFFFFFF, -1, -0x20, -0x61, -0x7FFFFFFF - 1}) {
        probes.push_back(static_cast<wchar_t>(c));
    }
    return probes;
}

// The stops of one block of `Blocks`, each character against its roles.
template <typename Blocks>
void expectStopsAreTheCharactersWithoutTheRole() {
    for (const wchar_t probe : probedCharacters()) {
        SCOPED_TRACE(static_cast<std::int64_t>(probe));
        const unsigned notText = (roleOf(probe) & kText) == 0 ? 1U : 0U;
        const unsigned notName = (roleOf(probe) & kNameChar) == 0 ? 1U : 0U;
        for (std::ptrdiff_t place = 0; place < Blocks::kLength; ++place) {
            std::wstring block(static_cast<std::size_t>(Blocks::kLength), L'a');
            block[static_cast<std::size_t>(place)] = probe;
            const BlockStops stops = Blocks::stops(block.data());
            EXPECT_EQ(stops.text, notText << place);
            EXPECT_EQ(stops.name, notName << place);
        }
    }
}

TEST(CanonicalScan, BlockStopsAreTheCharactersWithoutTheRole) {
    {
        SCOPED_TRACE("sixteen");
        expectStopsAreTheCharactersWithoutTheRole<NarrowBlocks>();
    }
#if defined(__x86_64__)
    if (widestScan() == ScanWidth::kEight) {
        SCOPED_TRACE("thirty-two");
        expectStopsAreTheCharactersWithoutTheRole<WideBlocks>();
    }
#endif
}

// The first character from `from` without `role`, one by one.
std::size_t firstWithout(const std::wstring& text, std::size_t from, std::uint8_t role) {
    while (from < text.size() && (roleOf(text[from]) & role) != 0) {
        ++from;
    }
    return from;
}

template <typename Blocks>
void expectRunsEndAtTheirFirstStop() {
    // Stops at places that fall early, late and across blocks, and a long run to the text's end.
    std::wstring text = L"name-1.x:y_z>" + std::wstring(20, L'b') + L"&lt;ab/c" +
                        std::wstring(40, L'c') + L"<" + std::wstring(5, L' ') + L"\x80" +
                        std::wstring(33, L'd') + L"e\x130" + std::wstring(70, L'f');
    for (std::size_t from = 0; from <= text.size(); ++from) {
        SCOPED_TRACE(from);
        RunScanner<Blocks> scanner(text.data() + text.size());
        // The scanner is used left to right: each run from where the last one left off.
        for (std::size_t at = from; at < text.size();) {
            const std::size_t name =
                static_cast<std::size_t>(scanner.pastName(text.data() + at) - text.data());
            ASSERT_EQ(name, firstWithout(text, at, kNameChar)) << "name from " << at;
            const std::size_t run =
                static_cast<std::size_t>(scanner.pastText(text.data() + at) - text.data());
            ASSERT_EQ(run, firstWithout(text, at, kText)) << "text from " << at;
            at = run + 1;
        }
    }
}

template <typename Blocks>
void expectRunsAskedForAtTheEndEndThere() {
    for (const std::wstring& text :
         {std::wstring(), std::wstring(3, L'a'), std::wstring(40, L'a'), std::wstring(70, L'a')}) {
        SCOPED_TRACE(text.size());
        const wchar_t* const end = text.data() + text.size();
        RunScanner<Blocks> fresh(end);
        EXPECT_EQ(fresh.pastName(end), end);
        EXPECT_EQ(fresh.pastText(end), end);
        RunScanner<Blocks> used(end);
        EXPECT_EQ(used.pastText(text.data()), end);
        EXPECT_EQ(used.pastName(end), end);
    }
}

TEST(CanonicalScan, RunsEndAtTheirFirstStopInAndAcrossBlocks) {
    {
        SCOPED_TRACE("sixteen");
        expectRunsEndAtTheirFirstStop<NarrowBlocks>();
    }
#if defined(__x86_64__)
    if (widestScan() == ScanWidth::kEight) {
        SCOPED_TRACE("thirty-two");
        expectRunsEndAtTheirFirstStop<WideBlocks>();
    }
#endif
}

TEST(CanonicalScan, RunsAskedForAtTheEndEndThere) {
    {
        SCOPED_TRACE("sixteen");
        expectRunsAskedForAtTheEndEndThere<NarrowBlocks>();
    }
#if defined(__x86_64__)
    if (widestScan() == ScanWidth::kEight) {
        SCOPED_TRACE("thirty-two");
        expectRunsAskedForAtTheEndEndThere<WideBlocks>();
    }
#endif
}

}  // namespace
}  // namespace kelvo::detail
