#include "utilities/xml/request_document.h"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

TEST(RequestDocument, ChildrenFollowInOrderAndEmptyOnesStay) {
    EXPECT_EQ(buildRequestDocument(L"<z3prefs/>", {{L"b", L"2"}, {L"a", L""}, {L"c", L"x y"}}),
              L"<z3prefs><b>2</b><a/><c>x y</c></z3prefs>");
}

TEST(RequestDocument, TextIsEscapedNotParsed) {
    EXPECT_EQ(buildRequestDocument(L"<r/>", {{L"t", L"<a>&\"'"}}),
              L"<r><t>&lt;a&gt;&amp;\"'</t></r>");
}

TEST(RequestDocument, FailureGivesEmptyText) {
    struct {
        const wchar_t* root;
        const wchar_t* childName;
    } cases[] = {
        {L"<unclosed>", L"a"},
        {L"", L"a"},
        {L"<r/>", L"not a name"},
        {L"<r/>", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        SCOPED_TRACE(c.childName);
        EXPECT_EQ(buildRequestDocument(c.root, {{c.childName, L"v"}}), L"");
    }
}

TEST(RequestDocument, BooleansAreLowerCaseWords) {
    EXPECT_EQ(boolText(true), L"true");
    EXPECT_EQ(boolText(false), L"false");
}

}  // namespace
}  // namespace kelvo
