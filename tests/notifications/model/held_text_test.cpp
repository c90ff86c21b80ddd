#include "notifications/model/held_text.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace velmora
