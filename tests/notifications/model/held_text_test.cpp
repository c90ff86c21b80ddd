#include "notifications/model/held_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/utf8_codec.h"

namespace velmora {
namespace {

// Whatever a notification holds comes back as it was set, also what UTF-8 cannot carry.
TEST(HeldText, GivesBackTheTextAsItWasSet) {
    const std::wstring texts[] = {
        L"",
        L"Tolvane Cobbet",
        L"caf\u00E9 \U0001F600 &amp; <b>",
        std::wstring(L"nul \0 inside", 12),
        // An unpaired surrogate and a code point past Unicode, which UTF-8 would replace.
        std::wstring(L"half ") + static_cast<wchar_t>(0xD800) + L" pair",
        std::wstring(L"past ") + static_cast<wchar_t>(0x110000),
    };
    for (const std::wstring& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        HeldText held(text);
        EXPECT_EQ(held.wide(), text);
        EXPECT_EQ(held.empty(), text.empty());
        held = L"next";
        EXPECT_EQ(held.wide(), L"next");
        held = text;
        EXPECT_EQ(held.wide(), text);
    }
}

// A text set as UTF-8 reads as its decoding, broken sequences as the replacements decoding makes.
TEST(HeldText, TextSetAsUtf8GivesItsDecoding) {
    const std::string texts[] = {
        "",
        "Tolvane Cobbet",
        "caf\xC3\xA9 \xF0\x9F\x98\x80 &amp;",
        "broken \xC3< \xED\xA0\x80 end",
        std::string(40, 'x'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        HeldText held(L"earlier");
        held.assignUtf8(text);
        EXPECT_EQ(held.wide(), platform::utf8ToWide(text));
        EXPECT_EQ(held.empty(), text.empty());
        held = L"next";
        EXPECT_EQ(held.wide(), L"next");
    }
}

}  // namespace
}  // namespace velmora
