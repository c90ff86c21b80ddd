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

// The document `writeWith` writes, built instead with the parser: a root `r` holding an element
// `t` with `text` and an element `n` holding an empty element `e` and `u` with `text`.
std::wstring builtDocument(const std::wstring& text) {
    XMLParser document;
    IXMLDOMElementPtr root;
    IXMLDOMElementPtr nested;
    std::wstring xml = L"not built";
    const std::vector<TextChild> top = {{L"t", text}};
    const std::vector<TextChild> inner = {{L"e", L""}, {L"u", text}};
    if (startRequestDocument(document, L"<r/>", top, root) &&
        document.addTextChildToNodeAndGet(L"n", L"", root, nested) &&
        appendTextChildren(document, nested, inner)) {
        static_cast<void>(document.getXMLString(xml));
    }
    return xml;
}

std::wstring writtenDocument(const std::wstring& text) {
    TextElementWriter xml;
    xml.open(L"r");
    xml.textElement(L"t", text);
    xml.open(L"n");
    xml.open(L"e");
    xml.close();
    xml.textElement(L"u", text);
    xml.close();
    xml.close();
    return xml.take();
}

TEST(TextElementWriter, WritesWhatTheBuiltDocumentSerialisesTo) {
    std::wstring everyCharacter;
    for (wchar_t c = 1; c < 0x3000; ++c) {
        everyCharacter += c;
    }
    const std::wstring cases[] = {
        L"",
        L"plain text",
        L"markup & < > \" ' ]]>",
        L"\t\n\r\r\n line ends",
        L" ",
        std::wstring(L"before\0after", 12),
        std::wstring(1, static_cast<wchar_t>(0xD800)) + L"lone surrogate",
        std::wstring(1, static_cast<wchar_t>(0x10FFFF)) +
            std::wstring(1, static_cast<wchar_t>(0x110000)),
        std::wstring(1, static_cast<wchar_t>(0x1F600)) +
            std::wstring(1, static_cast<wchar_t>(0xFFFE)),
        std::wstring(1, static_cast<wchar_t>(-1)),
        everyCharacter,
    };
    for (const std::wstring& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text.substr(0, 40)));
        EXPECT_EQ(writtenDocument(text), builtDocument(text));
    }
}

TEST(TextElementWriter, NameXmlRefusesGivesNoText) {
    TextElementWriter xml;
    xml.open(L"r");
    xml.textElement(L"not a name", L"v");
    xml.close();
    EXPECT_EQ(xml.take(), L"");
}

TEST(RequestDocument, BooleansAreLowerCaseWords) {
    EXPECT_EQ(boolText(true), L"true");
    EXPECT_EQ(boolText(false), L"false");
}

}  // namespace
}  // namespace kelvo
