#include "platform/utf8_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// The wide form of a code point, as this platform's wchar_t carries it.
std::wstring wide(char32_t c) {
    std::wstring out;
    if (sizeof(wchar_t) == 2 && c >= 0x10000) {
        out.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
        out.push_back(static_cast<wchar_t>(c));
    }
    return out;
}

TEST(Utf8Codec, RoundTripsEveryLength) {
    struct Case {
        std::string utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"", L""},
        {"abc", L"abc"},
        {"\xC3\xA9", wide(0xE9)},              // é
        {"\xE2\x82\xAC", wide(0x20AC)},        // €
        {"\xF0\x9F\x98\x80", wide(0x1F600)},   // outside the BMP
        {"\xF4\x8F\xBF\xBF", wide(0x10FFFF)},  // the last code point
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf8ToWide(c.utf8), c.wide);
        EXPECT_EQ(wideToUtf8(c.wide), c.utf8);
    }
}

// Runs of ASCII before, between and after other characters, replacements and surrogate pairs,
// both ways: each run lands where it lies, whatever its length.
TEST(Utf8Codec, AsciiRunsKeepTheirPlaceAmongOtherCharacters) {
    const std::wstring r = wide(0xFFFD);
    const std::string longRun(100, 'x');
    const std::wstring longWide(100, L'x');
    struct Case {
        const char* what;
        std::string utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"runs around two-byte",
         "ab\xC3\xA9"
         "cd",
         L"ab" + wide(0xE9) + L"cd"},
        {"runs around four-byte",
         "a\xF0\x9F\x98\x80"
         "bc",
         L"a" + wide(0x1F600) + L"bc"},
        {"long runs", longRun + "\xE2\x82\xAC" + longRun, longWide + wide(0x20AC) + longWide},
        {"other characters only", "\xC3\xA9\xE2\x82\xAC", wide(0xE9) + wide(0x20AC)},
        {"one character in a run", "a", L"a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8ToWide(c.utf8), c.wide);
        EXPECT_EQ(wideToUtf8(c.wide), c.utf8);
    }
    const Case oneWay[] = {
        {"replacements between runs",
         "ab\x80"
         "cd\xFF"
         "ef",
         L"ab" + r + L"cd" + r + L"ef"},
        {"truncated between runs", longRun + "\xE2\x82" + longRun, longWide + r + longWide},
    };
    for (const Case& c : oneWay) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8ToWide(c.utf8), c.wide);
    }
}

// A character past ASCII, valid or not, at every place of a run long enough for several blocks
// of ASCII looked at together, both ways.
TEST(Utf8Codec, OtherCharactersAtEveryPlaceOfALongRun) {
    const std::wstring r = wide(0xFFFD);
    const struct {
        std::string utf8;
        std::wstring wide;
    } others[] = {{"\xC3\xA9", wide(0xE9)}, {"\xF0\x9F\x98\x80", wide(0x1F600)}, {"\x80", r}};
    for (const auto& other : others) {
        for (std::size_t at = 0; at <= 40; ++at) {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(other.utf8) << " at " << at);
            std::string utf8(40, 'x');
            utf8.insert(at, other.utf8);
            std::wstring expected(40, L'x');
            expected.insert(at, other.wide);
            EXPECT_EQ(utf8ToWide(utf8), expected);
            if (other.wide != r) {
                EXPECT_EQ(wideToUtf8(expected), utf8);
            }
        }
    }
    // Past Unicode in the wide text, at every place of a long run.
    for (std::size_t at = 0; at <= 40; ++at) {
        SCOPED_TRACE(at);
        std::wstring text(40, L'x');
        text.insert(at, 1, static_cast<wchar_t>(0x110000));
        std::string expected(40, 'x');
        expected.insert(at, "\xEF\xBF\xBD");
        EXPECT_EQ(wideToUtf8(text), expected);
    }
}

TEST(Utf8Codec, InvalidBytesBecomeReplacementCharacters) {
    const std::wstring r = wide(0xFFFD);
    struct Case {
        const char* what;
        std::string utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"lone continuation",
         "a\x80"
         "b",
         L"a" + r + L"b"},
        {"truncated at end", "a\xE2\x82", L"a" + r},
        {"truncated before ascii", "\xE2\x82z", r + L"z"},
        {"overlong slash", "\xC0\xAF", r + r},
        {"overlong three-byte", "\xE0\x80\xAF", r},
        {"encoded surrogate", "\xED\xA0\x80", r},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", r},
        {"invalid lead", "\xFF", r},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8ToWide(c.utf8), c.wide);
    }
}

TEST(Utf8Codec, UnpairedSurrogateInWideTextBecomesReplacement) {
    const std::wstring text{L'a', static_cast<wchar_t>(0xD800), L'b'};
    EXPECT_EQ(wideToUtf8(text),
              "a\xEF\xBF\xBD"
              "b");
    // Between runs, and past Unicode.
    const std::wstring between{
        L'a', L'b', static_cast<wchar_t>(0xDC00), L'c', L'd', static_cast<wchar_t>(0x110000), L'e'};
    EXPECT_EQ(wideToUtf8(between),
              "ab\xEF\xBF\xBD"
              "cd\xEF\xBF\xBD"
              "e");
}

// Every length past two blocks of the wide check and around the word of eight bytes of the narrow
// one, with the one character beyond ASCII at every place, and the characters right at the edge.
TEST(IsAscii, FindsTheOneCharacterBeyondAsciiAtEveryPlace) {
    const wchar_t wideBeyond[] = {0x80,
                                  0xFF,
                                  0x100,
                                  0x7FFF,
                                  0x8000,
                                  0xFFFF,
                                  0x10000,
                                  static_cast<wchar_t>(0x10FFFF),
                                  static_cast<wchar_t>(-1)};
    const char narrowBeyond[] = {static_cast<char>(0x80), static_cast<char>(0xC3),
                                 static_cast<char>(0xFF)};
    for (std::size_t length = 0; length <= 140; ++length) {
        SCOPED_TRACE(length);
        const std::wstring wide(length, L'\x7F');
        const std::string narrow(length, '\x7F');
        EXPECT_TRUE(isAscii(std::wstring_view(wide)));
        EXPECT_TRUE(isAscii(std::string_view(narrow)));
        for (std::size_t at = 0; at < length; ++at) {
            SCOPED_TRACE(at);
            for (const wchar_t beyond : wideBeyond) {
                std::wstring text = wide;
                text[at] = beyond;
                EXPECT_FALSE(isAscii(std::wstring_view(text)));
            }
            for (const char beyond : narrowBeyond) {
                std::string text = narrow;
                text[at] = beyond;
                EXPECT_FALSE(isAscii(std::string_view(text)));
            }
        }
    }
    EXPECT_TRUE(isAscii(std::wstring_view(L"\0\x01 ~", 4)));
}

}  // namespace
// Valid exactly when the text comes back through wide text unchanged, over every sequence of up
// to three bytes drawn from the bytes that decide a sequence's fate.
TEST(Utf8Codec, ValidExactlyWhenItRoundTrips) {
    const unsigned char bytes[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0,
                                   0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xED,
                                   0xEE, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xFF};
    std::vector<std::string> texts = {"",
                                      "\xF0\x9F\x98\x80",
                                      "\xF4\x8F\xBF\xBF",
                                      "\xF4\x90\x80\x80",
                                      "\xF0\x8F\xBF\xBF",
                                      "\xED\x9F\xBF",
                                      "\xED\xA0\x80",
                                      "a\xE2\x82\xAC"
                                      "b"};
    for (const unsigned char a : bytes) {
        texts.emplace_back(1, static_cast<char>(a));
        for (const unsigned char b : bytes) {
            texts.push_back({static_cast<char>(a), static_cast<char>(b)});
            for (const unsigned char c : bytes) {
                texts.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
                for (const unsigned char d : {0x80, 0xBF, 0x41}) {
                    texts.push_back({static_cast<char>(a), static_cast<char>(b),
                                     static_cast<char>(c), static_cast<char>(d)});
                }
            }
        }
    }
    for (const std::string& text : texts) {
        EXPECT_EQ(isValidUtf8(text), wideToUtf8(utf8ToWide(text)) == text)
            << testing::PrintToString(text);
        // The decoding that says whether it was well-formed says so as isValidUtf8 does.
        std::wstring wide = L"untouched";
        EXPECT_EQ(utf8ToWideIfValid(text, wide), isValidUtf8(text)) << testing::PrintToString(text);
        EXPECT_EQ(wide, utf8ToWide(text)) << testing::PrintToString(text);
    }
}

// The decoding into a string that already holds a text, longer or shorter than the new one, in
// room enough or not, leaves exactly the new text.
TEST(Utf8Codec, DecodingIntoAHeldTextReplacesIt) {
    const std::wstring held[] = {L"", L"x", std::wstring(40, L'h'), L"\u00E9\u00E9\u00E9\u00E9"};
    const std::string texts[] = {"", "abc", std::string(33, 'a') + "\xC3\xA9", "\xF0\x9F\x98\x80",
                                 "a\xFF"
                                 "b"};
    for (const std::wstring& before : held) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(testing::PrintToString(text));
            std::wstring wide = before;
            wide.reserve(64);
            utf8ToWide(text, wide);
            EXPECT_EQ(wide, utf8ToWide(text));
            std::wstring tight = before;
            tight.shrink_to_fit();
            utf8ToWide(text, tight);
            EXPECT_EQ(tight, utf8ToWide(text));
        }
    }
}

}  // namespace platform
