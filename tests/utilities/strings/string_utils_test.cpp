/*
 * Exercises the string helpers for text conversion, number parsing and printing, GUIDs, Base64,
 * splitting, trimming and placeholder replacement, largely through tables of inputs and expected
 * results. Many output parameters are first filled with a marker such as "previous", "kept" or
 * "stale", so that an overwritten output can be told from one left alone. Tests that also check
 * warnings use a fixture whose lines() gives the captured log lines; the others need no fixture.
 */
#include "utilities/strings/string_utils.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/wide_format.h"
#include "tests/utilities/log_capture.h"

namespace kelvo {
namespace {

using test_support::CapturedLine;

// The level at which the failed conversions and decodes below are reported, the same number that
// warnW gives its lines.
constexpr int kWarn = 40;

// Conversions that are given no logger of their own report into the lines captured here, so an
// empty lines() after a test means that nothing was reported.
class StringUtilsTest : public test_support::LogCaptureTest {};

TEST_F(StringUtilsTest, NativeToUtf8ConvertsUpToTerminator) {
    // The explicit length keeps the NUL and the two characters after it in the string. The row
    // below passes c_str(), so the conversion sees a terminator after "ab" and cannot know that
    // more text follows.
    const std::wstring embeddedNul(L"ab\0cd", 5);
    struct Case {
        const char* what;
        const wchar_t* text;
        std::string utf8;
    };
    const Case cases[] = {
        {"empty", L"", ""},
        {"e acute", L"\u00E9", "\xC3\xA9"},
        {"outside the BMP", L"a\U0001F600", "a\xF0\x9F\x98\x80"},
        {"stops at first NUL", embeddedNul.c_str(), "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The marker matters most for the empty row: the output must be cleared on success, not
        // merely left alone or appended to.
        std::string utf8 = "previous";
        EXPECT_TRUE(StringUtils::utilNativeToUTF8(c.text, utf8, nullptr));
        EXPECT_EQ(utf8, c.utf8);
    }
    EXPECT_TRUE(lines().empty());
}

TEST_F(StringUtilsTest, Utf8ToNativeReplacesInvalidBytesAndStopsAtTerminator) {
    struct Case {
        const char* what;
        const char* utf8;
        std::wstring text;
    };
    // The literal with the invalid byte is split because a hex escape takes in every hex digit
    // that follows, so an unsplit \xFFb would be read as one escape instead of a byte and the
    // letter b.
    const Case cases[] = {
        {"empty", "", L""},
        {"e acute", "\xC3\xA9", L"\u00E9"},
        {"invalid byte",
         "a\xFF"
         "b",
         L"a\uFFFD"
         L"b"},
        {"stops at first NUL", "ab\0cd", L"ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring text = L"previous";
        EXPECT_TRUE(StringUtils::utilUTF8ToNative(c.utf8, text));
        EXPECT_EQ(text, c.text);
    }
    EXPECT_TRUE(lines().empty());
}

// Builds the expected warning with platform::formatWide, as the number behind EINVAL belongs to
// the platform and cannot be written into the literal.
std::wstring errorCodeText(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring text = platform::formatWide(format, args);
    va_end(args);
    return text;
}

// Both directions treat null as an error, unlike empty text, which converts to empty text and
// succeeds. The two warnings are compared as a whole list, so an extra line or a changed order
// fails too.
TEST_F(StringUtilsTest, NullTextFailsWithErrorCodeAndLeavesOutputUntouched) {
    std::string utf8 = "kept";
    EXPECT_FALSE(StringUtils::utilNativeToUTF8(nullptr, utf8, nullptr));
    EXPECT_EQ(utf8, "kept");
    std::wstring text = L"kept";
    EXPECT_FALSE(StringUtils::utilUTF8ToNative(nullptr, text));
    EXPECT_EQ(text, L"kept");

    const std::vector<CapturedLine> expected = {
        {kWarn, L"StringUtils",
         errorCodeText(L"Failed to convert WideCharToMultiByte. ErrorCode::%d", EINVAL)},
        {kWarn, L"StringUtils",
         errorCodeText(L"Failed to convert MultiByteToWideChar. ErrorCode::%d", EINVAL)},
    };
    EXPECT_EQ(lines(), expected);
}

// Overrides logW so that a line is kept in this object and does not go on to the registered
// targets. It stores s2 as the component, because that is where the helpers put their own name,
// and ignores s1.
class RecordingLogger : public Logger {
  public:
    RecordingLogger() : Logger("Recording") {}
    void logW(int level, const wchar_t* /*s1*/, const wchar_t* s2, const wchar_t* format,
              ...) override {
        va_list args;
        va_start(args, format);
        // The list has to be read before va_end, so the message is formatted here and stored as
        // finished text.
        lines.push_back({level, s2, platform::formatWide(format, args)});
        va_end(args);
    }
    std::vector<CapturedLine> lines;
};

// An explicit logger replaces the default one rather than adding to it: the warning turns up in
// its list and the captured lines stay empty.
TEST_F(StringUtilsTest, NativeToUtf8FailureGoesToExplicitLogger) {
    RecordingLogger logger;
    std::string utf8;
    EXPECT_FALSE(StringUtils::utilNativeToUTF8(nullptr, utf8, &logger));
    EXPECT_TRUE(lines().empty());
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].level, kWarn);
    EXPECT_EQ(logger.lines[0].component, L"StringUtils");
}

TEST(StringUtilsNumbers, StringToUInt64ReadsHexAndDecimal) {
    constexpr std::uint64_t kAllBits = std::numeric_limits<std::uint64_t>::max();
    constexpr std::uint64_t kMaxSigned = std::numeric_limits<std::int64_t>::max();
    // Equals 2 to the power of 63, which is the bit pattern of the smallest signed 64-bit value
    // once it is read as unsigned. In the same way -1 becomes all bits set.
    constexpr std::uint64_t kMinSigned = kMaxSigned + 1;
    struct Case {
        std::wstring text;
        std::uint64_t expected;
    };
    // Hex and decimal treat overflow differently: a hex value above the signed maximum gives 0,
    // while a decimal one is clamped to the nearest signed limit. The hex prefix counts only at
    // the very start, so a leading space turns "0x10" into the decimal 0. Parsing stops at the
    // first character that does not fit, which makes "12abc34" 12.
    const Case cases[] = {
        {L"", 0},
        {L"0x1F", 31},
        {L"0XfF", 255},
        {L"0x1Fg", 31},  // the extractor stops at the first non-hex digit
        {L"0x", 0},
        {L"0xZZ", 0},
        {L"0x7FFFFFFFFFFFFFFF", kMaxSigned},
        {L"0x8000000000000000", 0},  // beyond the signed range does not parse
        {L"42", 42},
        {L" 7", 7},
        {L"\t\n 8", 8},
        {L"+9", 9},
        {L"-1", kAllBits},
        {L"12abc34", 12},
        {L"abc", 0},
        {L"- 5", 0},
        {L" 0x10", 0},  // not a hex text: decimal stops at the x
        {L"1635724800000", 1635724800000},
        {L"9223372036854775807", kMaxSigned},
        {L"9223372036854775808", kMaxSigned},
        {L"99999999999999999999999", kMaxSigned},
        {L"-9223372036854775808", kMinSigned},
        {L"-99999999999999999999999", kMinSigned},
        // Where the digits taken without an overflow test end and the tested ones begin.
        {L"999999999999999999", 999999999999999999},
        {L"999999999999999999x9", 999999999999999999},
        {L"9223372036854775806", kMaxSigned - 1},
        {L"-9223372036854775807", kMinSigned + 1},
        {L"92233720368547758070", kMaxSigned},
        {L"00000000000000000000000042", 42},
    };
    for (const Case& c : cases) {
        // PrintToString quotes and escapes the text, so rows with tabs, line breaks or no
        // characters can still be recognised in the trace.
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(StringUtils::utilStringToUInt64(c.text), c.expected);
    }
}

TEST(StringUtilsNumbers, IntegersBecomeDecimalText) {
    struct Case {
        std::int64_t value;
        std::wstring text;
    };
    // The smallest value is written as a subtraction because 2147483648 does not fit a 32-bit int,
    // and the minus sign is not part of the literal.
    const Case cases32[] = {
        {0, L"0"}, {-1, L"-1"}, {2147483647, L"2147483647"}, {-2147483647 - 1, L"-2147483648"}};
    for (const Case& c : cases32) {
        SCOPED_TRACE(c.value);
        std::wstring text = L"previous";
        // The table holds 64-bit values so that both tests can share the row type; the cast brings
        // back the 32-bit type, into which the values of this table fit.
        EXPECT_TRUE(StringUtils::utilIntToString(static_cast<std::int32_t>(c.value), text));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(StringUtils::utilNumberToString(static_cast<std::int32_t>(c.value)), c.text);
    }
    const Case cases64[] = {{0, L"0"},
                            {1234567890123, L"1234567890123"},
                            {std::numeric_limits<std::int64_t>::max(), L"9223372036854775807"},
                            {std::numeric_limits<std::int64_t>::min(), L"-9223372036854775808"}};
    for (const Case& c : cases64) {
        SCOPED_TRACE(c.value);
        std::wstring text = L"previous";
        EXPECT_TRUE(StringUtils::utilInt64ToString(c.value, text));
        EXPECT_EQ(text, c.text);
    }
}

// Lower-case digits are refused on purpose, since the GUID text has to be upper case.
bool isUpperHex(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F');
}

TEST(StringUtilsGuid, GuidHasBracedUpperCaseVersionFourForm) {
    std::wstring guid;
    ASSERT_TRUE(StringUtils::utilCreateGUIDString(guid));
    // 38 is 32 hex digits, 4 hyphens and 2 braces. The check is fatal because the fixed indexes
    // below would otherwise read outside a shorter string.
    ASSERT_EQ(guid.size(), 38u) << ::testing::PrintToString(guid);
    EXPECT_EQ(guid.front(), L'{');
    EXPECT_EQ(guid.back(), L'}');
    for (std::size_t i = 1; i < 37; ++i) {
        SCOPED_TRACE(i);
        // With the brace at index 0, groups of 8, 4, 4, 4 and 12 digits put the hyphens at 9, 14,
        // 19 and 24.
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            EXPECT_EQ(guid[i], L'-');
        } else {
            EXPECT_TRUE(isUpperHex(guid[i])) << static_cast<char>(guid[i]);
        }
    }
    // Index 15 starts the third group and holds the version. Index 20 starts the fourth, whose top
    // two bits are fixed to 10, which leaves 8, 9, A or B as its first digit.
    EXPECT_EQ(guid[15], L'4');
    EXPECT_NE(std::wstring(L"89AB").find(guid[20]), std::wstring::npos);
}

TEST(StringUtilsGuid, TwoGuidsDiffer) {
    std::wstring first;
    std::wstring second;
    ASSERT_TRUE(StringUtils::utilCreateGUIDString(first));
    ASSERT_TRUE(StringUtils::utilCreateGUIDString(second));
    EXPECT_NE(first, second);
}

TEST_F(StringUtilsTest, Base64DecodesSkippingCharactersOutsideAlphabet) {
    struct Case {
        const char* what;
        std::string base64;
        std::string bytes;
    };
    // Characters outside the alphabet are dropped before bits are gathered, and bits that fill no
    // whole byte are lost. So "-_//" leaves two slashes, twelve set bits, which give one 0xFF byte
    // and four spare bits. A decoded zero byte cuts the result: "aGkAdGhlcmU=" holds "hi", a zero
    // and "there", but only "hi" comes back.
    const Case cases[] = {
        {"padded", "aGVsbG8=", "hello"},
        {"line break inside", "aGVs\r\nbG8=", "hello"},
        {"unpadded", "aGVsbG8", "hello"},
        {"characters outside the alphabet", "a*G V-s.b!G8", "hello"},
        {"NUL character among the input", std::string("aGVs\0bG8=", 9), "hello"},
        {"url-safe characters are not in the alphabet", "-_//", "\xFF"},
        {"decoded zero byte ends the text", "aGkAdGhlcmU=", "hi"},
        {"leading zero byte gives empty text", "AGhp", ""},
        {"padding only", "====", ""},
        {"binary bytes", "+/8=", "\xFB\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = "previous";
        EXPECT_TRUE(StringUtils::utilDecodeBase64Data(
            c.base64.data(), static_cast<std::int32_t>(c.base64.size()), bytes));
        EXPECT_EQ(bytes, c.bytes);
    }
    EXPECT_TRUE(lines().empty());
}

TEST_F(StringUtilsTest, Base64ReadsOnlyTheGivenLength) {
    std::string bytes;
    // Four characters carry 24 bits, hence the three bytes "hel". The rest of the literal must
    // stay unread although no terminator stands after the fourth character.
    EXPECT_TRUE(StringUtils::utilDecodeBase64Data("aGVsbG8=", 4, bytes));
    EXPECT_EQ(bytes, "hel");
}

TEST_F(StringUtilsTest, Base64RejectsNullInputAndLengthNotAboveZero) {
    struct Case {
        const char* what;
        const char* base64;
        std::int32_t length;
    };
    const Case cases[] = {
        {"null", nullptr, 8},
        {"zero length", "aGVsbG8=", 0},
        {"negative length", "aGVsbG8=", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture is shared by the rows, so without clearing it the second row would find two
        // warnings where exactly one is expected.
        test_support::capturedLines().clear();
        std::string bytes = "kept";
        EXPECT_FALSE(StringUtils::utilDecodeBase64Data(c.base64, c.length, bytes));
        EXPECT_EQ(bytes, "kept");
        const std::vector<CapturedLine> expected = {
            {kWarn, L"StringUtils", L"Invalid arguments to utilDecodeBase64Data"}};
        EXPECT_EQ(lines(), expected);
    }
}

TEST(StringUtilsSplit, EmptyPiecesCountAsParts) {
    struct Case {
        std::wstring text;
        std::wstring delimiter;
        std::vector<std::wstring> parts;
    };
    // A text that is just the delimiter gives two empty parts, while an empty text gives none at
    // all. A longer delimiter matches only as a whole: "a::b:c" on "::" keeps the single colon in
    // "b:c".
    const Case cases[] = {
        {L"a,b,c", L",", {L"a", L"b", L"c"}},
        {L"x", L",", {L"x"}},
        {L"", L",", {}},
        {L"a,,b", L",", {L"a", L"", L"b"}},
        {L"a,", L",", {L"a", L""}},
        {L",a", L",", {L"", L"a"}},
        {L",", L",", {L"", L""}},
        {L"a::b:c", L"::", {L"a", L"b:c"}},
        {L"abc", L"", {L"abc"}},  // an empty delimiter never splits
        {L"", L"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text) + " on " +
                     ::testing::PrintToString(c.delimiter));
        // The old element must be gone afterwards, also when the text is empty and no part
        // replaces it.
        std::vector<std::wstring> parts = {L"stale"};
        EXPECT_EQ(StringUtils::utilSplitString(parts, c.text, c.delimiter),
                  static_cast<std::int32_t>(c.parts.size()));
        EXPECT_EQ(parts, c.parts);
    }
}

TEST(StringUtilsTrim, TrimsOnlyTheEnds) {
    struct Case {
        std::wstring text;
        std::wstring chars;
        std::wstring expected;
    };
    // The second text is a set of characters, not a sequence. "xyaxby" with "xy" loses x and y in
    // front and y at the end, but the x between a and b stays, giving "axb". An empty set trims
    // nothing.
    const Case cases[] = {
        {L"  a b  ", L" ", L"a b"}, {L"   ", L" ", L""},         {L"", L" ", L""},
        {L"ab", L" ", L"ab"},       {L"\t a\n", L" \t\n", L"a"}, {L"xyaxby", L"xy", L"axb"},
        {L" a ", L"", L" a "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(StringUtils::utilTrimString(c.text, c.chars), c.expected);
    }
}

TEST(StringUtilsReplaceFirst, ReplacesOnlyTheFirstOccurrence) {
    struct Case {
        const char* what;
        std::wstring text;
        std::wstring placeholder;
        std::wstring value;
        bool result;
        std::wstring expected;
    };
    // An empty placeholder counts as success and changes nothing, whereas a missing one returns
    // false. The inserted value is not searched again, so a value of "{0}{1}" stays in the text as
    // it is.
    const Case cases[] = {
        {"first placeholder", L"{0} and {1}", L"{0}", L"3", true, L"3 and {1}"},
        {"empty placeholder", L"{0} and {1}", L"", L"3", true, L"{0} and {1}"},
        {"missing placeholder", L"{0} and {1}", L"{2}", L"3", false, L"{0} and {1}"},
        {"later occurrence stays", L"{0}-{0}", L"{0}", L"a", true, L"a-{0}"},
        {"value inserted verbatim", L"{0}!", L"{0}", L"{0}{1}", true, L"{0}{1}!"},
        {"empty value", L"x{0}y", L"{0}", L"", true, L"xy"},
        {"empty text", L"", L"{0}", L"a", false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // replaceFirst edits its argument in place, so it gets a copy and the table row stays
        // constant.
        std::wstring text = c.text;
        EXPECT_EQ(StringUtils::replaceFirst(text, c.placeholder, c.value), c.result);
        EXPECT_EQ(text, c.expected);
    }
}

// Filling a message takes one call for each placeholder, and the result of the first call is the
// input of the second.
TEST(StringUtilsReplaceFirst, PlaceholdersFillOneCallEach) {
    std::wstring text = L"{0} and {1}";
    EXPECT_TRUE(StringUtils::replaceFirst(text, L"{0}", L"3 fonts"));
    EXPECT_EQ(text, L"3 fonts and {1}");
    EXPECT_TRUE(StringUtils::replaceFirst(text, L"{1}", L"2 removed"));
    EXPECT_EQ(text, L"3 fonts and 2 removed");
}

}  // namespace
// The same text as a copy given to replaceFirst, also where it leaves the copy as it is.
TEST(WithFirstReplaced, ReadsAsACopyGivenToReplaceFirst) {
    struct Case {
        std::wstring text;
        std::wstring placeholder;
        std::wstring value;
        std::wstring expected;
    };
    // The last row ends in the middle of a placeholder, which must not count as a match. The row
    // with accents and an emoji checks that the text around the match survives, whether wchar_t
    // has 16 or 32 bits.
    const Case cases[] = {
        {L"You installed {0}", L"{0}", L"<b>x</b>", L"You installed <b>x</b>"},
        {L"{0} and {0}", L"{0}", L"one", L"one and {0}"},
        {L"{0}", L"{0}", L"", L""},
        {L"no placeholder", L"{0}", L"x", L"no placeholder"},
        {L"text", L"", L"x", L"text"},
        {L"", L"{0}", L"x", L""},
        {L"\u00e9t\u00e9 {0} \U0001F600", L"{0}", L"\u4e2d", L"\u00e9t\u00e9 \u4e2d \U0001F600"},
        {L"ends {0", L"{0}", L"x", L"ends {0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::wstring copy = c.text;
        // The result is dropped because false is expected in the rows without a match; only the
        // text left in the copy matters here.
        static_cast<void>(kelvo::StringUtils::replaceFirst(copy, c.placeholder, c.value));
        const std::wstring made =
            kelvo::StringUtils::withFirstReplaced(c.text, c.placeholder, c.value);
        // Comparing with the copy ties the two functions together, and comparing with the literal
        // catches a mistake that both might share.
        EXPECT_EQ(made, copy);
        EXPECT_EQ(made, c.expected);
    }
}

}  // namespace kelvo
