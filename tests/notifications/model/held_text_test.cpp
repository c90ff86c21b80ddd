#include "notifications/model/held_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Pieces joined hold what the wide text they join holds when assigned: the same text back, in the
// same form (UTF-8 where that carries it), for each kind of piece UTF-8 carries or not.
TEST(HeldText, JoinedPiecesHoldAsTheirWideTextAssigned) {
    using Piece = HeldText::Piece;
    const std::wstring halfPair = std::wstring(L"half ") + static_cast<wchar_t>(0xD800);
    const std::wstring pastUnicode = std::wstring(1, static_cast<wchar_t>(0x110000));
    const std::string broken = "broken \xC3< \xED\xA0\x80";
    const struct {
        const char* name;
        std::vector<Piece> pieces;
    } cases[] = {
        {"none", {}},
        {"empty pieces", {Piece(std::wstring_view()), Piece(std::string_view())}},
        {"ASCII of both kinds", {Piece(L"You installed "), Piece("<b>Cobbet &amp; Co</b>")}},
        {"wide beyond ASCII",
         {Piece(L"caf\u00E9 \U0001F600 "), Piece("x"), Piece(L"\u4E2D\u6587")}},
        {"UTF-8 beyond ASCII", {Piece(L"["), Piece("caf\xC3\xA9 \xF0\x9F\x98\x80"), Piece(L"]")}},
        {"a NUL inside",
         {Piece(std::wstring_view(L"a\0b", 3)), Piece(std::string_view("c\0d", 3))}},
        {"a wide piece UTF-8 cannot carry", {Piece(L"<"), Piece(halfPair), Piece("tail")}},
        {"past Unicode", {Piece(pastUnicode), Piece("tail")}},
        {"broken UTF-8", {Piece(L"<span>"), Piece(broken), Piece(L"</span>")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring wide;
        for (const Piece& piece : c.pieces) {
            if (const auto* text = std::get_if<std::wstring_view>(&piece)) {
                wide += *text;
            } else {
                wide += platform::utf8ToWide(std::get<std::string_view>(piece));
            }
        }
        const HeldText assigned(wide);
        HeldText joined(L"earlier");
        joined.assignJoined(c.pieces);
        EXPECT_EQ(joined.wide(), wide);
        EXPECT_EQ(joined.empty(), wide.empty());
        ASSERT_EQ(joined.utf8() != nullptr, assigned.utf8() != nullptr);
        if (assigned.utf8() != nullptr) {
            EXPECT_EQ(*joined.utf8(), *assigned.utf8());
        }
    }
}

}  // namespace
}  // namespace velmora
