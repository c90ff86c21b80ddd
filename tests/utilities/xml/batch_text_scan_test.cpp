#include "utilities/xml/internal/batch_text_scan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kelvo::detail {
namespace {

// The rule, one character and the one after it at a time.
bool holdsRefusedByRule(const std::wstring& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<std::uint32_t>(text[i]);
        const wchar_t next = i + 1 < text.size() ? text[i + 1] : L'\0';
        if (c > 0x10FFFF || c == '\r' || (c == '&' && next == '#') ||
            (c == '<' && (next == '!' || next == '?'))) {
            return true;
        }
    }
    return false;
}

// The widths this CPU runs.
std::vector<ScanWidth> widths() {
    std::vector<ScanWidth> all = {ScanWidth::kFour};
    if (widestScan() == ScanWidth::kEight) {
        all.push_back(ScanWidth::kEight);
    }
    return all;
}

// Texts of every length up to a few blocks, drawn mostly from the characters the look tests
// and those they pair with, so that suspect blocks, refused pairs across two blocks or a block
// and the tail, and clean texts all come up: every width agrees with the rule on each.
TEST(BatchTextScan, EveryWidthAgreesWithTheRule) {
    const wchar_t alphabet[] = {L'a', L'&', L'<', L'#', L'!', L'?', L'\r', L'"', L'\0',
                                // Low bytes or halves of '#', '?' and a carriage return, which a
                                // narrowing to bytes must not take for them.
                                static_cast<wchar_t>(0x123), static_cast<wchar_t>(0x3F3F),
                                static_cast<wchar_t>(0x1000D), static_cast<wchar_t>(0x10FFFF),
                                static_cast<wchar_t>(0x110000), static_cast<wchar_t>(0x7FFFFFFF),
                                // Negative as signed: beyond Unicode all the same.
                                static_cast<wchar_t>(0x80000023), static_cast<wchar_t>(0xFFFFFFFF)};
    std::mt19937 random(19);
    int refused = 0;
    int clean = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 200)(random);
        // Mostly plain text, so that a refused one does not come up in every text.
        const int plainShare = std::uniform_int_distribution<int>(960, 999)(random);
        std::wstring text;
        for (std::size_t i = 0; i < length; ++i) {
            text += std::uniform_int_distribution<int>(0, 999)(random) < plainShare
                        ? L'x'
                        : alphabet[std::uniform_int_distribution<std::size_t>(
                              0, std::size(alphabet) - 1)(random)];
        }
        const bool expected = holdsRefusedByRule(text);
        (expected ? refused : clean) += 1;
        for (const ScanWidth width : widths()) {
            ASSERT_EQ(holdsRefused(text, width), expected)
                << testing::PrintToString(text) << " width " << static_cast<int>(width);
        }
    }
    EXPECT_GT(refused, 500);
    EXPECT_GT(clean, 500);
}

// Each refused piece at every place of a text of several blocks, and the pieces' characters
// apart at every place, where they make a block suspect without refusing it.
TEST(BatchTextScan, FindsEachRefusedPieceAtEveryPlace) {
    const std::wstring clean(200, L'x');
    const std::wstring refused[] = {L"&#",
                                    L"<!",
                                    L"<?",
                                    L"\r",
                                    std::wstring(1, static_cast<wchar_t>(0x110000)),
                                    std::wstring(1, static_cast<wchar_t>(0x80000000))};
    for (const ScanWidth width : widths()) {
        SCOPED_TRACE(static_cast<int>(width));
        EXPECT_FALSE(holdsRefused(L"", width));
        EXPECT_FALSE(holdsRefused(clean, width));
        for (std::size_t at = 0; at <= clean.size(); ++at) {
            for (const std::wstring& piece : refused) {
                std::wstring text = clean;
                text.insert(at, piece);
                EXPECT_TRUE(holdsRefused(text, width)) << testing::PrintToString(piece) << at;
            }
            for (const std::wstring& apart :
                 {std::wstring(L"#!?"), std::wstring(L"&x#<x!<x?"), std::wstring(L"#&"),
                  std::wstring(L"!<"), std::wstring(1, L'\0'), std::wstring(L"&\x123<\x121")}) {
                std::wstring text = clean;
                text.insert(at, apart);
                EXPECT_FALSE(holdsRefused(text, width)) << testing::PrintToString(apart) << at;
            }
        }
    }
}

}  // namespace
}  // namespace kelvo::detail
