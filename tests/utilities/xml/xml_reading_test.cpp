#include "utilities/xml/xml_reading.h"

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
    std::wstring text;
};
std::vector<LogLine> g_lines;

void recordLine(int level, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    g_lines.push_back({level, platform::formatWide(format, args)});
    va_end(args);
}

class XmlReadingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_lines.clear();
        g_logCallback = &recordLine;
    }
    void TearDown() override { g_logCallback = nullptr; }

    void load(const std::wstring& xml) {
        ASSERT_TRUE(parser.initWithXMLString(xml)) << xml;
        g_lines.clear();
    }

    // The XML of `node`, or "null".
    std::wstring xmlOf(const IXMLDOMNodePtr& node) {
        std::wstring xml = L"null";
        if (node) {
            static_cast<void>(parser.getXMLStringOfNode(node, xml));
        }
        return xml;
    }

    XMLParser parser;
};

TEST_F(XmlReadingTest, SelectedNodesAreVisitedInDocumentOrder) {
    load(L"<a><b i='1'/><c><b i='2'/></c><b i='3'/></a>");
    std::wstring seen;
    EXPECT_EQ(forEachSelected(
                  parser, L"//b",
                  [&](const IXMLDOMElementPtr& b) { seen += attributeOrEmpty(parser, b, L"i"); }),
              3);
    EXPECT_EQ(seen, L"123");
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(XmlReadingTest, VisitorMayDeleteTheNodesItIsGiven) {
    load(L"<n><id>1</id><k/><id>2</id><id>3</id></n>");
    EXPECT_EQ(forEachSelected(
                  parser, L"/n/id",
                  [&](const IXMLDOMElementPtr& id) { static_cast<void>(parser.deleteNode(id)); }),
              3);
    std::wstring xml;
    ASSERT_TRUE(parser.getXMLString(xml));
    EXPECT_EQ(xml, L"<n><k/></n>");
}

TEST_F(XmlReadingTest, VisitorReturningFalseStopsTheWalk) {
    load(L"<a><b>1</b><b>2</b><b>3</b></a>");
    std::vector<std::wstring> seen;
    EXPECT_EQ(forEachSelected(parser, L"/a/b",
                              [&](const IXMLDOMElementPtr& b) {
                                  seen.push_back(xmlOf(b));
                                  return seen.size() < 2;
                              }),
              2);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"<b>1</b>", L"<b>2</b>"}));
}

TEST_F(XmlReadingTest, NothingSelectedVisitsNothingAndLogsAsTheSelection) {
    XMLParser empty;
    load(L"<a><b/></a>");
    const struct {
        const char* name;
        const XMLParser* parser;
        const wchar_t* query;
        std::vector<LogLine> lines;
    } cases[] = {
        {"no match", &parser, L"/a/c", {}},
        {"no document",
         &empty,
         L"/a/b",
         {{20, L"getNodeListForXQuery ... XMLParser not Initialized ..."}}},
        {"not a selection",
         &parser,
         L"/a/@x",
         {{40, L"getNodeListForXQuery ... Unsupported selection query: /a/@x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_lines.clear();
        int calls = 0;
        EXPECT_EQ(forEachSelected(*c.parser, c.query, [&](const IXMLDOMElementPtr&) { ++calls; }),
                  0);
        EXPECT_EQ(calls, 0);
        ASSERT_EQ(g_lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(g_lines[i].level, c.lines[i].level);
            EXPECT_EQ(g_lines[i].text, c.lines[i].text);
        }
    }
}

TEST_F(XmlReadingTest, ChildrenThatAreNotElementsComeAsNull) {
    load(L"<a>t<b/><![CDATA[c]]><d>x</d></a>");
    IXMLDOMElementPtr root;
    ASSERT_TRUE(parser.getRootNode(root));
    std::vector<std::wstring> seen;
    EXPECT_EQ(forEachChild(parser, root,
                           [&](const IXMLDOMElementPtr& child) { seen.push_back(xmlOf(child)); }),
              4);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"null", L"<b/>", L"null", L"<d>x</d>"}));

    // A null node and a childless one are visited silently, as getChildNodesOfNode is.
    int calls = 0;
    const auto count = [&](const IXMLDOMElementPtr&) { ++calls; };
    EXPECT_EQ(forEachChild(parser, IXMLDOMElementPtr(), count), 0);
    EXPECT_EQ(forEachChild(parser, parser.getNodeForXQuery(L"/a/b"), count), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(XmlReadingTest, AttributeOrEmpty) {
    XMLParser empty;
    load(L"<a x='1' e=''><b/></a>");
    IXMLDOMElementPtr root;
    ASSERT_TRUE(parser.getRootNode(root));
    const struct {
        const char* name;
        const XMLParser* parser;
        IXMLDOMElementPtr node;
        const wchar_t* attribute;
        const wchar_t* expected;
        const wchar_t* line;  // null: nothing logged
    } cases[] = {
        {"present", &parser, root, L"x", L"1", nullptr},
        {"present and empty", &parser, root, L"e", L"", nullptr},
        {"absent", &parser, root, L"y", L"", nullptr},
        {"names are matched whole", &parser, root, L"X", L"", nullptr},
        {"null node", &parser, IXMLDOMElementPtr(), L"x", L"", L"getMapFromNode ... Node is null."},
        {"no document", &empty, root, L"x", L"",
         L"getAttrsMapOfNode ... XMLParser not Initialized ..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_lines.clear();
        EXPECT_EQ(attributeOrEmpty(*c.parser, c.node, c.attribute), c.expected);
        if (c.line == nullptr) {
            EXPECT_TRUE(g_lines.empty());
        } else {
            ASSERT_EQ(g_lines.size(), 1u);
            EXPECT_EQ(g_lines[0].text, c.line);
        }
    }
}

TEST_F(XmlReadingTest, ValueOrEmptyOfAMap) {
    const XMLParser::StringMap map = {{L"k", L"v"}, {L"e", L""}};
    EXPECT_EQ(valueOrEmpty(map, L"k"), L"v");
    EXPECT_EQ(valueOrEmpty(map, L"e"), L"");
    EXPECT_EQ(valueOrEmpty(map, L"missing"), L"");
    EXPECT_EQ(valueOrEmpty({}, L"k"), L"");
}

TEST_F(XmlReadingTest, FirstTextsStopAtTheFirstMissingQuery) {
    load(L"<n><id>7</id><type/><sub>s</sub><sub>t</sub></n>");
    const struct {
        const char* name;
        std::vector<const wchar_t*> queries;
        bool expected;
        std::vector<std::wstring> texts;
    } cases[] = {
        {"all match", {L"/n/id", L"/n/type", L"/n/sub"}, true, {L"7", L"", L"s"}},
        {"second missing",
         {L"/n/id", L"/n/gone", L"/n/sub"},
         false,
         {L"7", L"untouched", L"untouched"}},
        {"first missing", {L"/n/gone", L"/n/id"}, false, {L"untouched", L"untouched"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::wstring> texts(c.queries.size(), L"untouched");
        bool result = false;
        if (c.queries.size() == 3) {
            result = readFirstTexts(
                parser,
                {{c.queries[0], &texts[0]}, {c.queries[1], &texts[1]}, {c.queries[2], &texts[2]}});
        } else {
            result = readFirstTexts(parser, {{c.queries[0], &texts[0]}, {c.queries[1], &texts[1]}});
        }
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(texts, c.texts);
    }
    EXPECT_TRUE(readFirstTexts(parser, {}));
    EXPECT_TRUE(g_lines.empty());
}

}  // namespace
}  // namespace kelvo
