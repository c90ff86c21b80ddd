#include "utilities/xml/request_document.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "platform/wide_format.h"
#include "utilities/logging/log_routing.h"

namespace kelvo {
namespace {

struct LogLine {
    int level;
    std::wstring component, text;
};
std::vector<LogLine> g_lines;

void recordLine(int level, const wchar_t*, const wchar_t* component, const wchar_t*, const wchar_t*,
                const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    g_lines.push_back({level, component, platform::formatWide(format, args)});
    va_end(args);
}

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

TEST(RequestDocument, RootIsHandedBackAndChildrenStopAtTheFirstFailure) {
    XMLParser document;
    IXMLDOMElementPtr root;
    ASSERT_TRUE(startRequestDocument(document, L"<r a='1'/>", {{L"x", L"1"}}, root));
    ASSERT_TRUE(root);
    EXPECT_FALSE(appendTextChildren(document, root, {{L"y", L"2"}, {L"1bad", L""}, {L"z", L"3"}}));
    std::wstring xml;
    ASSERT_TRUE(document.getXMLString(xml));
    EXPECT_EQ(xml, L"<r a=\"1\"><x>1</x><y>2</y></r>");
}

// The parser's own line is the only one: the helpers add none.
TEST(RequestDocument, FailureIsLoggedByTheParserAlone) {
    g_lines.clear();
    g_logCallback = &recordLine;
    const std::wstring xml = buildRequestDocument(L"<r/>", {{L"not a name", L"v"}});
    g_logCallback = nullptr;
    EXPECT_EQ(xml, L"");
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].level, 40);
    EXPECT_EQ(g_lines[0].component, L"XMLParser");
    EXPECT_TRUE(g_lines[0].text.starts_with(
        L"Caught exception in ... addChildToNode. com error:0  system error:"))
        << g_lines[0].text;
}

TEST(RequestDocument, BooleansAreLowerCaseWords) {
    EXPECT_EQ(boolText(true), L"true");
    EXPECT_EQ(boolText(false), L"false");
}

}  // namespace
}  // namespace kelvo
