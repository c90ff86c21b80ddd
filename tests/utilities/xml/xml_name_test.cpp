/*
 * Checks isXmlName and isQualifiedName against one table of names with an expected answer for
 * both. In the table a qualified name is a name with at most one colon and text on both sides of
 * it, so a:b:c passes the first check and fails the second.
 */
#include "utilities/xml/internal/xml_name.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::detail {
namespace {

TEST(XmlName, AcceptsNamesAndRefusesMarkup) {
    // The last row gives the length 2 so that the null character stays part of the name; built
    // from the bare literal, the string would end at the null and be the accepted name "a".
    const struct {
        std::wstring name;
        bool xmlName;
        bool qualifiedName;
    } cases[] = {
        {L"a", true, true},
        {L"feature-entry", true, true},
        {L"_x.1\u00B7", true, true},
        {L"\u00E9t\u00E9", true, true},
        {L"ns:local", true, true},
        {L":a", true, false},
        {L"a:b:c", true, false},
        {L"a:", true, false},
        {L"", false, false},
        {L"1a", false, false},
        {L"-a", false, false},
        {L"a b", false, false},
        {L"a><script", false, false},
        {L"a/b", false, false},
        {L"a&b", false, false},
        {L"a\"", false, false},
        {std::wstring(L"a\0", 2), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isXmlName(c.name), c.xmlName);
        EXPECT_EQ(isQualifiedName(c.name), c.qualifiedName);
    }
}

}  // namespace
}  // namespace kelvo::detail
