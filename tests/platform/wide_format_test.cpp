/*
 * Checks the functions that take printf-style wide formats in which a plain %s or %c means wide
 * text, the Windows meaning, and produce what a C library expects or prints. Two small variadic
 * helpers turn a test's arguments into the va_list that formatWide and formatWideCut take.
 */
#include "platform/wide_format.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

std::wstring format(const wchar_t* windowsFormat, ...) {
    va_list args;
    va_start(args, windowsFormat);
    std::wstring text = formatWide(windowsFormat, args);
    va_end(args);
    return text;
}

TEST(WideFormat, RewritesWideConversionsOnly) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"%s", L"%ls"},
        {L"%-10s|", L"%-10ls|"},
        {L"%ls", L"%ls"},
        {L"100%% %s", L"100%% %ls"},
        {L"%d %x %c", L"%d %x %lc"},
        {L"%", L"%"},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(toCLibraryFormat(in.c_str()), out);
    }
}

TEST(WideFormat, FormatsWideStringsNumbersAndHex) {
    // The error code is passed unsigned because %x reads an unsigned int; it prints without a 0x
    // prefix.
    EXPECT_EQ(
        format(L"Caught exception in %s. com error:%x  system error:%d", L"load", 0x80004005u, -1),
        L"Caught exception in load. com error:80004005  system error:-1");
}

TEST(WideFormat, LongTextGrowsTheBuffer) {
    const std::wstring longText(10000, L'x');
    EXPECT_EQ(format(L"[%s]", longText.c_str()), L"[" + longText + L"]");
}

TEST(WideFormat, NullFormatIsEmpty) {
    EXPECT_EQ(format(nullptr), L"");
}

struct CutResult {
    bool usable;
    std::wstring text;
};

CutResult formatCut(std::size_t limit, const wchar_t* windowsFormat, ...) {
    va_list args;
    va_start(args, windowsFormat);
    CutResult result;
    result.usable = formatWideCut(windowsFormat, args, limit, result.text);
    va_end(args);
    return result;
}

TEST(WideFormat, CutFormatKeepsAtMostTheLimitAndRefusesABadFormat) {
    const std::wstring huge((std::size_t{1} << 22) + 1, L'x');
    // A cut still counts as usable: limit 3 turns "abcd" into "abc" and reports true. A format
    // ending in a lone % reports false with empty text, yet with limit 4 "abcdef" fills the result
    // before that % matters, so the answer is true and "abcd".
    const struct {
        const char* name;
        CutResult result;
        bool usable;
        std::wstring text;
    } cases[] = {
        {"fits", formatCut(16, L"%s=%d", L"n", 5), true, L"n=5"},
        {"exactly the limit", formatCut(3, L"%s", L"abc"), true, L"abc"},
        {"one over", formatCut(3, L"%s", L"abcd"), true, L"abc"},
        {"past the growing buffer's end", formatCut(4094, L"%s", huge.c_str()), true,
         std::wstring(4094, L'x')},
        {"a lone % at the end", formatCut(4094, L"progress %d%", 100), false, L""},
        {"cut before a bad end", formatCut(4, L"%s %", L"abcdef"), true, L"abcd"},
        {"null format", formatCut(4, nullptr), true, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.usable, c.usable);
        EXPECT_EQ(c.result.text, c.text);
    }
}

}  // namespace
}  // namespace platform
