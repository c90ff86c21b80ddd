#include "utilities/xml/internal/field_name_index.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/utf8_codec.h"
#include "utilities/xml/xml_parser.h"

namespace kelvo::detail {
namespace {

std::uint64_t bit(std::size_t number) {
    return std::uint64_t{1} << number;
}

TEST(FieldNameIndex, EveryNameIsACandidateForTheElementNamesItEquals) {
    // Names of one case and the other, sharing a slot's low bits, beyond ASCII, and empty.
    const std::wstring names[] = {L"productName",   L"ProdInfoURL",
                                  L"state",         L"sub-type",
                                  L"\u00E9t\u00E9", L"",
                                  L"\u4E2D",        L"n"};
    FieldNameIndex index;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        index.add(i, names[i].c_str());
    }
    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(index.candidates(platform::wideToUtf8(names[i]).c_str()) & bit(i), 0U);
    }
    // A first byte that no ASCII name starts with leaves only the names beyond ASCII.
    EXPECT_EQ(index.candidates("xyz"), bit(4) | bit(6));
    // Case is told apart: 'p' and 'P' fall in different slots.
    EXPECT_EQ(index.candidates("p") & (bit(0) | bit(1)), bit(0));
    EXPECT_EQ(index.candidates("P") & (bit(0) | bit(1)), bit(1));
    EXPECT_EQ(index.candidates("s") & ~(bit(4) | bit(6)), bit(2) | bit(3));
}

TEST(FieldNameIndex, HoldsSixtyFourNames) {
    FieldNameIndex index;
    index.add(FieldNameIndex::kMaxNames - 1, L"last");
    index.add(0, L"first");
    EXPECT_EQ(index.candidates("last"), bit(FieldNameIndex::kMaxNames - 1));
    EXPECT_EQ(index.candidates("first"), bit(0));
}

// More fields than one index holds are read in parts; every one of them is read as a lone field
// reads, including the ones past the first part and names repeated across parts.
TEST(FieldNameIndex, ReadsMoreFieldsThanOneIndexHolds) {
    std::wstring xml = L"<r>";
    for (int i = 0; i < 70; ++i) {
        xml += L"<e" + std::to_wstring(i) + L">v" + std::to_wstring(i) + L"</e" +
               std::to_wstring(i) + L">";
    }
    xml += L"<p><e69>under p</e69></p></r>";
    XMLParser parser;
    ASSERT_TRUE(parser.initWithXMLString(xml));
    IXMLDOMElementPtr root;
    ASSERT_TRUE(parser.getRootNode(root));

    constexpr std::size_t kFields = 140;
    std::vector<std::wstring> names(kFields);
    std::vector<std::wstring> texts(kFields, L"untouched");
    std::vector<XMLParser::ChildText> fields;
    for (std::size_t i = 0; i < kFields; ++i) {
        // Every name twice, the second time in the second or third part; 70 to 139 name nothing
        // for the odd ones.
        names[i] = i % 2 == 0 ? L"e" + std::to_wstring(i / 2) : L"missing" + std::to_wstring(i);
        fields.push_back({names[i].c_str(), &texts[i]});
    }
    ASSERT_TRUE(parser.readChildTexts(root, fields));
    for (std::size_t i = 0; i < kFields; ++i) {
        SCOPED_TRACE(i);
        std::wstring alone = L"untouched";
        XMLParser::ChildText single{names[i].c_str(), &alone};
        ASSERT_TRUE(parser.readChildTexts(root, {&single, 1}));
        EXPECT_EQ(fields[i].found, single.found);
        EXPECT_EQ(texts[i], alone);
    }
    EXPECT_EQ(texts[138], L"v69");

    std::vector<std::wstring> under(kFields, L"untouched");
    for (std::size_t i = 0; i < kFields; ++i) {
        fields[i] = {names[i].c_str(), &under[i]};
    }
    parser.readTextsUnder(L"p", fields);
    for (std::size_t i = 0; i < kFields; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fields[i].found, i == 138);
    }
    EXPECT_EQ(under[138], L"under p");
}

}  // namespace
}  // namespace kelvo::detail
