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

}  // namespace
}  // namespace platform
