/*
 * Runs the translator over two tables of wide texts: one of paths with the XPath each must become,
 * in UTF-8, and one of texts that must give an empty optional.
 */
#include "utilities/xml/internal/selection_query.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::detail {
namespace {

// An index is read as decimal and comes out one higher, so [007] is 7 and becomes [8]. The largest
// accepted here, 2147483646, becomes 2147483647, the top of a signed 32-bit integer.
TEST(TranslateSelectionQuery, PathsAndIndexesBecomeXPathCountingFromOne) {
    const struct {
        std::wstring query;
        std::string xpath;
    } cases[] = {
        {L"/notification/type", "/notification/type"},
        {L"//product/version", "//product/version"},
        {L"//feature-response/feature-entry", "//feature-response/feature-entry"},
        {L"/a/b[0]", "/a/b[1]"},
        {L"/a/b[2]", "/a/b[3]"},
        {L"//y[0]", "//y[1]"},
        {L"/a[0]//b[10]/c", "/a[1]//b[11]/c"},
        {L"/a/b[007]", "/a/b[8]"},
        {L"/a/b[2147483646]", "/a/b[2147483647]"},
        {L"a/b", "a/b"},
        {L"/x:y/_z.1", "/x:y/_z.1"},
        {L"/\u00E9l\u00E8ve", "/\xC3\xA9l\xC3\xA8ve"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto xpath = translateSelectionQuery(c.query);
        ASSERT_TRUE(xpath.has_value());
        EXPECT_EQ(*xpath, c.xpath);
    }
}

TEST(TranslateSelectionQuery, RejectsWhatIsNotAPathOfElementNames) {
    // The last entry is given its length of 4, because a string built from the pointer alone would
    // stop at the null character and be the valid path "/a". The 20-digit index is too large even
    // for 64 bits.
    const std::wstring rejected[] = {
        L"",
        L"/",
        L"//",
        L"///a",
        L"/a/",
        L"/a//",
        L"/a b",
        L" /a",
        L"/a[",
        L"/a[]",
        L"/a[-1]",
        L"/a[+1]",
        L"/a[1.5]",
        L"/a[x]",
        L"/a[ 1]",
        L"/a[0][1]",
        L"/a[0]b",
        L"/a[2147483648]",
        L"/a[99999999999999999999]",
        L"/a/@id",
        L"/*",
        L"/a/text()",
        L"/a|/b",
        L"/a/..",
        L"/a/.",
        L"/child::a",
        L"/a:b:c",
        L"/:a",
        L"/1a",
        L"/-a",
        L"/a]",
        L"/a\"",
        L"/a'",
        std::wstring(L"/a\0b", 4),
    };
    for (const auto& query : rejected) {
        SCOPED_TRACE(query);
        EXPECT_FALSE(translateSelectionQuery(query).has_value());
    }
}

}  // namespace
}  // namespace kelvo::detail
