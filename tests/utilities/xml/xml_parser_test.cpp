/*
 * Exercises XMLParser through its public operations: loading from text or file, querying, reading
 * maps and XML text, and editing. The fixture installs recordLine as the process-wide log
 * callback, so a test can compare both what an operation returns and which lines it logs in
 * g_lines. Tests usually load a document, which empties g_lines, then act, then check the result,
 * the log and the document's XML. Outputs are preset to marker values, because leaving them alone
 * on failure is part of the behaviour checked. Later tests cover engine memory running out, files,
 * and very large or deeply nested documents.
 */
#include "utilities/xml/xml_parser.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <pugixml.hpp>

#include "platform/utf8_codec.h"
#include "platform/wide_format.h"
#include "tests/support/engine_out_of_memory.h"
#include "utilities/logging/log_routing.h"

namespace kelvo {
namespace {

using testing_support::EngineOutOfMemory;

// One captured log call. The text is stored already formatted, so tests compare the finished line
// and not a format string with its arguments.
struct LogLine {
    int level;
    std::wstring module, component, text;
};
// Global because the callback's signature has no context argument through which a fixture could be
// reached. It has no lock: the test that logs from another thread joins that thread before the
// main thread touches the lines again.
std::vector<LogLine> g_lines;

// Stands in for the log sink. The two unnamed strings are dropped, and module and component are
// copied into wide strings, so both must be non-null and the stored line does not depend on the
// caller's buffers.
void recordLine(int level, const wchar_t* module, const wchar_t* component, const wchar_t*,
                const wchar_t*, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    // Formatting has to happen inside the call, since the variable arguments are valid just until
    // va_end.
    g_lines.push_back({level, module, component, platform::formatWide(format, args)});
    va_end(args);
}

// GoogleTest builds a new fixture object for each test, so the parser starts without a document;
// the log lines are global and have to be emptied by hand.
class XMLParserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_lines.clear();
        g_logCallback = &recordLine;
    }
    // Without this, code that logs after the test would still write into g_lines.
    void TearDown() override { g_logCallback = nullptr; }

    // Loads `xml` and forgets the lines loading wrote, so a test sees only its own.
    void load(const std::wstring& xml) {
        // A failed ASSERT leaves load but not the test that called it, which then runs on with
        // whatever document the parser held before.
        ASSERT_TRUE(parser.initWithXMLString(xml)) << xml;
        g_lines.clear();
    }

    // Returns the text of the first match. The marker value tells a query without a match from an
    // element whose text is empty, which gives an empty string.
    std::wstring text(const std::wstring& query) {
        std::wstring value = L"<no match>";
        // The result can be dropped because a failed query leaves the marker in place, and the
        // caller's comparison then shows it.
        static_cast<void>(parser.stringValueForXQuery(query, value));
        return value;
    }

    // Gives the XML of the node itself, tags included, or the marker when the parser refuses. An
    // element handle can be passed too, as it converts to the node type.
    std::wstring xmlOf(const IXMLDOMNodePtr& node) {
        std::wstring xml = L"<failed>";
        static_cast<void>(parser.getXMLStringOfNode(node, xml));
        return xml;
    }

    // Prints the whole document. An empty string is a real answer here, for a document whose root
    // was deleted, and differs from the failure marker.
    std::wstring documentXml() {
        std::wstring xml = L"<failed>";
        static_cast<void>(parser.getXMLString(xml));
        return xml;
    }

    // Fetches the handle anew at each call, so it follows the latest load. It is null when there
    // is no document or when the document has lost its root element.
    IXMLDOMElementPtr root() {
        IXMLDOMElementPtr element;
        static_cast<void>(parser.getRootNode(element));
        return element;
    }

    XMLParser parser;
};

// Indexes here start at 0, unlike XPath, where the first item is 1. In /a/b[1] the index picks the
// second b, with the text 2, and /a/b[3] is one past the end. The last row shows that a path
// without a leading slash also starts at the document.
TEST_F(XMLParserTest, IndexCountsFromZeroWithinEachStep) {
    load(L"<a><b>1</b><b>2</b><b>3</b></a>");
    const struct {
        std::wstring query;
        bool found;
        std::wstring value;
    } cases[] = {
        {L"/a/b[0]", true, L"1"}, {L"/a/b[1]", true, L"2"}, {L"/a/b[2]", true, L"3"},
        {L"/a/b[3]", false, L""}, {L"//b[2]", true, L"3"},  {L"/a[0]/b[1]", true, L"2"},
        {L"/a[1]/b", false, L""}, {L"a/b", true, L"1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // The marker shows that a query without a match leaves the caller's string alone instead
        // of emptying it.
        std::wstring value = L"untouched";
        EXPECT_EQ(parser.stringValueForXQuery(c.query, value), c.found);
        EXPECT_EQ(value, c.found ? c.value : L"untouched");
        EXPECT_EQ(parser.nodeExistsXQuery(c.query), c.found);
        EXPECT_EQ(static_cast<bool>(parser.getNodeForXQuery(c.query)), c.found);
    }
    // A supported query that finds nothing is an ordinary answer and logs no line, unlike an
    // unsupported query.
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(XMLParserTest, PrefixedNamesAreMatchedAsWritten) {
    // Names are compared with their prefix as text. The prefixed body comes first, so matching by
    // local name would make //body return v instead of w.
    load(L"<s:env xmlns:s='urn:x'><s:body>v</s:body><body>w</body></s:env>");
    EXPECT_EQ(text(L"/s:env/s:body"), L"v");
    EXPECT_EQ(text(L"//body"), L"w");
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(XMLParserTest, SeveralMatchesComeInDocumentOrder) {
    // The numbers follow the order of the start tags across different depths. A search level by
    // level would give 3 first, as it is the v directly below the root.
    load(L"<r><x><v>1</v><w><v>2</v></w></x><v>3</v><x><v>4</v></x></r>");
    EXPECT_EQ(text(L"//v"), L"1");
    // Starting from -1 makes it visible when the call does not write the count.
    std::int32_t count = -1;
    const IXMLDOMNodeListPtr list = parser.getNodeListForXQuery(L"//v", &count);
    ASSERT_TRUE(list);
    ASSERT_EQ(count, 4);
    for (std::int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(xmlOf(parser.getNodeAtIndexFromNodeList(list, i)),
                  L"<v>" + std::to_wstring(i + 1) + L"</v>");
    }
    // An index past the end or below zero gives a null handle; the list holds items 0 to 3.
    EXPECT_FALSE(parser.getNodeAtIndexFromNodeList(list, 4));
    EXPECT_FALSE(parser.getNodeAtIndexFromNodeList(list, -1));
}

TEST_F(XMLParserTest, IndexedDescendantStepSelectsFirstOfEveryParent) {
    // The index applies among the children of one parent, not to the whole selection. The y
    // elements with index 0 are 1 below p, 3 below q and 4 directly below r, so three nodes are
    // selected and not one.
    load(L"<r><p><y>1</y><y>2</y></p><q><y>3</y></q><y>4</y><y>5</y></r>");
    std::int32_t count = 0;
    const IXMLDOMNodeListPtr list = parser.getNodeListForXQuery(L"//y[0]", &count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(xmlOf(parser.getNodeAtIndexFromNodeList(list, 0)), L"<y>1</y>");
    EXPECT_EQ(xmlOf(parser.getNodeAtIndexFromNodeList(list, 1)), L"<y>3</y>");
    EXPECT_EQ(xmlOf(parser.getNodeAtIndexFromNodeList(list, 2)), L"<y>4</y>");
}

TEST_F(XMLParserTest, NoMatchGivesNullListAndZeroCount) {
    load(L"<a><b/></a>");
    // The preset 7 must be overwritten with 0, so callers can rely on the count even when the list
    // is null.
    std::int32_t count = 7;
    EXPECT_FALSE(parser.getNodeListForXQuery(L"/a/c", &count));
    EXPECT_EQ(count, 0);
    // The count pointer is optional for this operation, whether or not something matches.
    // getChildNodesOfNode differs and gives a null list without it.
    EXPECT_FALSE(parser.getNodeListForXQuery(L"/a/c", nullptr));
    EXPECT_TRUE(parser.getNodeListForXQuery(L"/a/b", nullptr));
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(XMLParserTest, TextIsCharacterDataOfNodeAndDescendants) {
    // The text is collected in document order: x, then y and the CDATA content from b, then w,
    // giving xy<z>w. Markup characters inside CDATA come out as plain characters.
    load(L"<a>x<b>y<![CDATA[<z>]]></b>w<e/></a>");
    EXPECT_EQ(text(L"/a"), L"xy<z>w");
    std::wstring value = L"untouched";
    // An empty element is still a match: the call returns true and writes an empty string, whereas
    // a missing element returns false and leaves the value alone.
    EXPECT_TRUE(parser.stringValueForXQuery(L"/a/e", value));
    EXPECT_EQ(value, L"");
}

TEST_F(XMLParserTest, WhitespaceBetweenElementsIsNotKept) {
    // Text made up of whitespace alone is dropped at load, so the root has two children and its
    // first child is b, not a line break. Blanks around other characters stay, as in " two ".
    load(L"<a>\n  <b>1</b>\n  <c> two </c>\n</a>");
    std::int32_t count = 0;
    EXPECT_TRUE(parser.getChildNodesOfNode(root(), &count));
    EXPECT_EQ(count, 2);
    std::wstring xml;
    ASSERT_TRUE(parser.getNodeXMLString(root(), xml));
    EXPECT_EQ(xml, L"<b>1</b>");
    EXPECT_EQ(text(L"/a/c"), L" two ");
}

TEST_F(XMLParserTest, MapFromNodeKeepsFirstOfTwoNamesAndDropsEmptyTexts) {
    // Child names become keys and their texts become values: c gives 1, the empty d is skipped,
    // the second c does not overwrite the first, and e gives 3.
    load(L"<a><c>1</c><d/><c>2</c><e>3</e></a>");
    EXPECT_EQ(parser.getMapFromNode(root()), (XMLParser::StringMap{{L"c", L"1"}, {L"e", L"3"}}));
}

TEST_F(XMLParserTest, MapFromNodeLeavesOutNamesLongerThan259Characters) {
    // The two lengths sit on either side of the limit: 259 characters are kept, 260 are left out.
    const std::wstring kept(259, L'k');
    const std::wstring tooLong(260, L'l');
    // The overlong name comes first, so the test also shows that it is skipped and does not end
    // the walk. The loose text t is filed under the key #text.
    load(L"<a><" + tooLong + L">x</" + tooLong + L"><" + kept + L">y</" + kept + L">t</a>");
    EXPECT_EQ(parser.getMapFromNode(root()),
              (XMLParser::StringMap{{kept, L"y"}, {L"#text", L"t"}}));
}

TEST_F(XMLParserTest, AttributesMapKeepsFirstOfTwoNames) {
    // A repeated attribute is not well-formed XML, yet this load accepts it, so the map has to
    // settle which value counts. Entities are decoded in the value, turning &lt;2 into <2.
    load(L"<a x='1' y='&lt;2' x='3'/>");
    EXPECT_EQ(parser.getAttrsMapOfNode(root()),
              (XMLParser::StringMap{{L"x", L"1"}, {L"y", L"<2"}}));
}

TEST_F(XMLParserTest, NodeXmlStringIsTheFirstChildOnly) {
    // getNodeXMLString prints the node's first child, while getXMLStringOfNode prints the node
    // itself. For a, the first gives b without its sibling c, and the second gives a with both.
    load(L"<r><a><b>x</b><c/></a><empty/></r>");
    std::wstring xml = L"untouched";
    EXPECT_TRUE(parser.getNodeXMLString(parser.getNodeForXQuery(L"/r/a"), xml));
    EXPECT_EQ(xml, L"<b>x</b>");
    xml = L"untouched";
    // Having no child is a silent failure: the result is false, the output is not written and no
    // line is logged.
    EXPECT_FALSE(parser.getNodeXMLString(parser.getNodeForXQuery(L"/r/empty"), xml));
    EXPECT_EQ(xml, L"untouched");
    EXPECT_EQ(xmlOf(parser.getNodeForXQuery(L"/r/a")), L"<a><b>x</b><c/></a>");
    EXPECT_TRUE(g_lines.empty());
}

// The XML of a node, of its first child and of the document is the engine's own wide print of
// them, for every kind of character the document can hold: ASCII, the rest of Unicode, and what
// a wide text beyond Unicode or with an unpaired surrogate leaves in it.
TEST_F(XMLParserTest, XmlTextsAreTheEnginesWidePrint) {
    // The casts rely on a four-byte wchar_t. 0x110000 is the first value past the last Unicode
    // code point, 0x10FFFF, and 0xD800 is a surrogate; neither can be written as a universal
    // character name in a literal.
    const std::wstring texts[] = {
        L"<r a=\"x&amp;y\"><t>plain &lt;escaped&gt; &quot;q&quot;</t><e/></r>",
        L"<r a=\"\u00E9\"><t>\u00E9\u20AC" + std::wstring(1, static_cast<wchar_t>(0x1F600)) +
            L"</t></r>",
        L"<r><t>beyond " + std::wstring(1, static_cast<wchar_t>(0x110000)) + L"</t></r>",
        L"<r><t>" + std::wstring(1, static_cast<wchar_t>(0x7FFFFFFF)) + L"</t></r>",
        L"<r><t>lone " + std::wstring(1, static_cast<wchar_t>(0xD800)) + L"</t></r>",
        L"<r a=\"" + std::wstring(1, static_cast<wchar_t>(0x110000)) + L"\"><t>x</t></r>",
    };
    // Prints a node with pugixml directly, giving the reference that the parser's own output has
    // to equal character for character.
    const auto widePrint = [](pugi::xml_node node) {
        struct Writer : pugi::xml_writer {
            std::wstring out;
            void write(const void* data, std::size_t size) override {
                // pugixml passes the size in bytes, so it is divided by the character width before
                // the data is appended as wide characters.
                out.append(static_cast<const wchar_t*>(data), size / sizeof(wchar_t));
            }
        } writer;
        // The raw format adds no line breaks or indentation, so the empty indent string has no
        // effect on the output.
        node.print(writer, "", pugi::format_raw | pugi::format_no_declaration,
                   pugi::encoding_wchar);
        return writer.out;
    };
    for (const std::wstring& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        pugi::xml_document engine;
        // The same text goes through pugixml here and through the parser below. The buffer size is
        // in bytes, hence the multiplication by the character width.
        ASSERT_EQ(engine
                      .load_buffer(text.data(), text.size() * sizeof(wchar_t), pugi::parse_default,
                                   pugi::encoding_wchar)
                      .status,
                  pugi::status_ok);
        load(text);
        EXPECT_EQ(xmlOf(root()), widePrint(engine.document_element()));
        // The document's XML equals the print of its root element because these texts hold nothing
        // outside the root.
        EXPECT_EQ(documentXml(), widePrint(engine.document_element()));
        std::wstring first;
        ASSERT_TRUE(parser.getNodeXMLString(root(), first));
        EXPECT_EQ(first, widePrint(engine.document_element().first_child()));
    }
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(XMLParserTest, ReservedCharactersAreEscapedAndReadBack) {
    // Values are passed in unescaped and escaped when printed. Double quotes are escaped in the
    // attribute but stay as they are in text, and an empty text gives <empty/> with no text
    // inside.
    load(L"<r/>");
    const std::wstring value = L"a<b&c>d \"e\" \u00E9";
    ASSERT_TRUE(parser.addTextChildToNode(L"t", value, root()));
    ASSERT_TRUE(parser.addTextChildToNode(L"empty", L"", root()));
    ASSERT_TRUE(parser.addAttributeToNode(root(), L"q", L"<&\""));
    const std::wstring xml = documentXml();
    EXPECT_EQ(xml, L"<r q=\"&lt;&amp;&quot;\"><t>a&lt;b&amp;c&gt;d \"e\" \u00E9</t><empty/></r>");

    // A second parser reads the printed XML, which shows that the escaping can be undone and gives
    // back the same characters.
    XMLParser reread;
    ASSERT_TRUE(reread.initWithXMLString(xml));
    std::wstring again;
    ASSERT_TRUE(reread.stringValueForXQuery(L"/r/t", again));
    EXPECT_EQ(again, value);
    IXMLDOMElementPtr rereadRoot;
    ASSERT_TRUE(reread.getRootNode(rereadRoot));
    EXPECT_EQ(reread.getAttrsMapOfNode(rereadRoot).at(L"q"), L"<&\"");
}

TEST_F(XMLParserTest, TextChildIsHandedBack) {
    load(L"<r/>");
    IXMLDOMElementPtr child;
    // The returned handle refers to the new node inside the document and not to a copy: the
    // attribute set through it shows up in the document's XML.
    ASSERT_TRUE(parser.addTextChildToNodeAndGet(L"k", L"v", root(), child));
    ASSERT_TRUE(child);
    EXPECT_TRUE(parser.addAttributeToNode(child, L"id", L"1"));
    EXPECT_EQ(documentXml(), L"<r><k id=\"1\">v</k></r>");
}

TEST_F(XMLParserTest, NameThatIsNotXmlIsRefusedAndDocumentUnchanged) {
    load(L"<r/>");
    IXMLDOMElementPtr child;
    // Four ways of not being a name: empty, with a blank, with markup, and starting with a digit.
    // The markup row matters most, since written out as it stands it would change the structure of
    // the printed XML.
    const std::wstring names[] = {L"", L"a b", L"a><x", L"1a"};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        // Cleared for each name, because the three refused calls below are expected to leave
        // exactly three lines in call order.
        g_lines.clear();
        EXPECT_FALSE(parser.addTextChildToNode(name, L"t", root()));
        EXPECT_FALSE(parser.addTextChildToNodeAndGet(name, L"t", root(), child));
        EXPECT_FALSE(parser.addAttributeToNode(root(), name, L"v"));
        ASSERT_EQ(g_lines.size(), 3u);
        EXPECT_EQ(g_lines[0].level, 40);
        // Only the beginning is compared, which leaves the error number at the end open. The
        // text-child operations report under the name addChildToNode, whichever of the two was
        // called.
        EXPECT_TRUE(g_lines[0].text.starts_with(
            L"Caught exception in ... addChildToNode. com error:0  system error:"));
        EXPECT_TRUE(g_lines[1].text.starts_with(
            L"Caught exception in ... addChildToNode. com error:0  system error:"));
        // A refused attribute is logged at level 50 with its own wording and a trailing line
        // break, unlike the two refused children.
        EXPECT_EQ(g_lines[2].level, 50);
        EXPECT_TRUE(g_lines[2].text.starts_with(L"Error Occured. com error:0 system error:"));
        EXPECT_TRUE(g_lines[2].text.ends_with(L"\n"));
    }
    // None of the refused calls handed back a child, and the unchanged XML shows that no half-made
    // node was left behind.
    EXPECT_FALSE(child);
    EXPECT_EQ(documentXml(), L"<r/>");
}

TEST_F(XMLParserTest, AppendedSubtreeOutlivesTheParserItCameFrom) {
    load(L"<notification/>");
    {
        // The inner scope destroys this parser before the last checks, so the target may not
        // depend on the source's document.
        XMLParser payload;
        ASSERT_TRUE(payload.initWithXMLString(L"<payload><k>v</k></payload>"));
        IXMLDOMElementPtr payloadRoot;
        ASSERT_TRUE(payload.getRootNode(payloadRoot));
        // Appending a node from another parser's document copies it: the source still prints its
        // whole payload afterwards. Within one document the same call moves the node instead.
        ASSERT_TRUE(parser.addChildToNode(payloadRoot, root()));
        std::wstring own;
        ASSERT_TRUE(payload.getXMLString(own));
        EXPECT_EQ(own, L"<payload><k>v</k></payload>");
    }
    EXPECT_EQ(documentXml(), L"<notification><payload><k>v</k></payload></notification>");
    EXPECT_EQ(text(L"/notification/payload/k"), L"v");
}

TEST_F(XMLParserTest, AppendWithinDocumentMovesTheNode) {
    load(L"<r><a><x>1</x></a><b/></r>");
    // Here the node and its new parent belong to the same document, so x leaves a and appears
    // below b. The count of 1 further down rules out a copy left behind.
    const IXMLDOMElementPtr x = parser.getNodeForXQuery(L"//x");
    ASSERT_TRUE(parser.addChildToNode(x, parser.getNodeForXQuery(L"/r/b")));
    EXPECT_EQ(documentXml(), L"<r><a/><b><x>1</x></b></r>");
    std::int32_t count = 0;
    static_cast<void>(parser.getNodeListForXQuery(L"//x", &count));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(XMLParserTest, AppendIntoOwnSubtreeIsRefused) {
    load(L"<r><a><x/></a></r>");
    // Moving a below its own descendant x would cut both off from the root in a cycle. The append
    // is refused and logged like other failed edits, and the document stays as it was.
    EXPECT_FALSE(
        parser.addChildToNode(parser.getNodeForXQuery(L"/r/a"), parser.getNodeForXQuery(L"//x")));
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].level, 40);
    EXPECT_TRUE(g_lines[0].text.starts_with(
        L"Caught exception in ... addChildToNode. com error:0  system error:"));
    EXPECT_EQ(documentXml(), L"<r><a><x/></a></r>");
}

TEST_F(XMLParserTest, FailedLoadKeepsLastGoodDocumentAndLogsNothing) {
    load(L"<a>1</a>");
    // The last text has an explicit length so that its null character is kept: three characters
    // for <a>, one for the null and four for </a> make 8.
    const std::wstring bad[] = {
        L"",          L"   ",     L"<a><b></a>",   L"<",
        L"just text", L"<a>1</a", L"<a x='1></a>", std::wstring(L"<a>\0</a>", 8),
    };
    for (const auto& xml : bad) {
        SCOPED_TRACE(xml);
        // A failed load from text is silent, while initWithXMLPath logs its failures. The held
        // document may not be given up before the new text has parsed, as the next check shows for
        // each bad text.
        EXPECT_FALSE(parser.initWithXMLString(xml));
        EXPECT_EQ(text(L"/a"), L"1");
    }
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(XMLParserTest, SecondLoadReplacesFirst) {
    load(L"<first><v>1</v></first>");
    // This handle is taken before the second load so that it still points into the replaced
    // document.
    const IXMLDOMElementPtr old = parser.getNodeForXQuery(L"/first/v");
    load(L"<second><v>2</v></second>");
    EXPECT_EQ(text(L"//v"), L"2");
    EXPECT_FALSE(parser.nodeExistsXQuery(L"/first"));
    EXPECT_EQ(documentXml(), L"<second><v>2</v></second>");
    // A handle into the replaced document still reads it.
    EXPECT_EQ(xmlOf(old), L"<v>1</v>");
}

TEST_F(XMLParserTest, WithoutDocumentEachOperationLogsItsText) {
    // A real node is needed here: several operations test for null arguments before they look for
    // a document, so a null handle would produce a different line.
    IXMLDOMElementPtr node;
    {
        XMLParser other;
        ASSERT_TRUE(other.initWithXMLString(L"<n><c/></n>"));
        ASSERT_TRUE(other.getRootNode(node));
    }
    std::wstring out = L"untouched";
    std::string narrow = "untouched";
    XMLParser listSource;
    ASSERT_TRUE(listSource.initWithXMLString(L"<n><c/></n>"));
    // The list also has to be non-null, for the same reason as the node.
    const IXMLDOMNodeListPtr list = listSource.getNodeListForXQuery(L"//c", nullptr);
    // A failed read empties the value, as a failed map reads empty.
    std::wstring attribute = L"set";
    XMLParser::AttributeText attributes[] = {{L"a", &attribute}};
    // The expected line does not always carry the name of the operation called. The UTF-8 variant
    // logs as stringValueForXQuery, getNodeAtIndexFromNodeList as getNodeListForXQuery,
    // readAttributes as getAttrsMapOfNode, and both text-child operations as addChildToNode. Only
    // addAttributeToNode uses level 50.
    const struct {
        const char* name;
        std::function<bool(XMLParser&)> call;
        int level;
        std::wstring line;
    } cases[] = {
        {"stringValueForXQuery", [&](XMLParser& p) { return p.stringValueForXQuery(L"/n", out); },
         20, L"stringValueForXQuery ... XMLParser not Initialized ..."},
        {"stringValueForXQueryAsUTF8",
         [&](XMLParser& p) { return p.stringValueForXQueryAsUTF8(L"/n", narrow); }, 20,
         L"stringValueForXQuery ... XMLParser not Initialized ..."},
        {"getNodeForXQuery", [&](XMLParser& p) { return bool(p.getNodeForXQuery(L"/n")); }, 20,
         L"getNodeForXQuery ... XMLParser not Initialized ..."},
        {"getNodeListForXQuery",
         [&](XMLParser& p) { return bool(p.getNodeListForXQuery(L"/n", nullptr)); }, 20,
         L"getNodeListForXQuery ... XMLParser not Initialized ..."},
        {"getNodeAtIndexFromNodeList",
         [&](XMLParser& p) { return bool(p.getNodeAtIndexFromNodeList(list, 0)); }, 20,
         L"getNodeListForXQuery ... XMLParser not Initialized ..."},
        {"getAttrsMapOfNode", [&](XMLParser& p) { return !p.getAttrsMapOfNode(node).empty(); }, 20,
         L"getAttrsMapOfNode ... XMLParser not Initialized ..."},
        {"readAttributes", [&](XMLParser& p) { return p.readAttributes(node, attributes); }, 20,
         L"getAttrsMapOfNode ... XMLParser not Initialized ..."},
        {"getMapFromNode", [&](XMLParser& p) { return !p.getMapFromNode(node).empty(); }, 20,
         L"getMapFromNode ... XMLParser not Initialized ..."},
        {"getRootNode", [&](XMLParser& p) { return p.getRootNode(node); }, 20,
         L"getRootNode ... XMLParser not Initialized ..."},
        {"addChildToNode", [&](XMLParser& p) { return p.addChildToNode(node, node); }, 20,
         L"addChildToNode ... XMLParser not Initialized ..."},
        {"addTextChildToNode", [&](XMLParser& p) { return p.addTextChildToNode(L"a", L"", node); },
         20, L"addChildToNode ... XMLParser not Initialized ..."},
        {"addTextChildToNodeAndGet",
         [&](XMLParser& p) { return p.addTextChildToNodeAndGet(L"a", L"", node, node); }, 20,
         L"addChildToNode ... XMLParser not Initialized ..."},
        {"deleteNode", [&](XMLParser& p) { return p.deleteNode(node); }, 20,
         L"deleteNode ... XMLParser not Initialized ..."},
        {"getXMLStringOfNode", [&](XMLParser& p) { return p.getXMLStringOfNode(node, out); }, 20,
         L"getXMLStringOfNode ... XMLParser not Initialized ..."},
        {"getNodeXMLString", [&](XMLParser& p) { return p.getNodeXMLString(node, out); }, 20,
         L"getNodeXMLString ... XMLParser not Initialized ..."},
        {"getXMLString", [&](XMLParser& p) { return p.getXMLString(out); }, 20,
         L"getXMLString ... XMLParser not Initialized ..."},
        {"addAttributeToNode", [&](XMLParser& p) { return p.addAttributeToNode(node, L"a", L""); },
         50, L"xmldoc not initialized"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_lines.clear();
        // A new parser for each row keeps it without a document, whatever an earlier row tried.
        XMLParser empty;
        EXPECT_FALSE(c.call(empty));
        ASSERT_EQ(g_lines.size(), 1u);
        EXPECT_EQ(g_lines[0].level, c.level);
        EXPECT_EQ(g_lines[0].module, L"KelvoUtils");
        EXPECT_EQ(g_lines[0].component, L"XMLParser");
        EXPECT_EQ(g_lines[0].text, c.line);
    }
    EXPECT_EQ(out, L"untouched");
    EXPECT_EQ(attribute, L"");
    EXPECT_FALSE(attributes[0].found);
    EXPECT_EQ(narrow, "untouched");
    // One row passes node both as the parent and as the output. It is still set here, so a failed
    // addTextChildToNodeAndGet does not clear its output handle.
    EXPECT_TRUE(node);

    // These two give their empty result silently, even for a node (of another parser's
    // document) that has children.
    g_lines.clear();
    XMLParser empty;
    std::int32_t count = 5;
    EXPECT_FALSE(empty.nodeExistsXQuery(L"/n"));
    EXPECT_FALSE(empty.getChildNodesOfNode(node, &count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(empty.getChildNodesOfNode(node, nullptr));
    EXPECT_TRUE(g_lines.empty());
    // A parser with a document loaded does list the children of this foreign node, so the null
    // list above comes from the missing document and not from the node.
    std::int32_t children = 0;
    EXPECT_TRUE(listSource.getChildNodesOfNode(node, &children));
    EXPECT_EQ(children, 1);
}

// A document is loaded here, so the null argument is the sole reason for each failure.
TEST_F(XMLParserTest, NullArgumentsLogTheirTexts) {
    load(L"<n><c/></n>");
    const IXMLDOMElementPtr null;
    const IXMLDOMNodeListPtr nullList;
    std::wstring out = L"untouched";
    IXMLDOMElementPtr got;
    // A failed read empties the value, as a failed map reads empty.
    std::wstring attribute = L"set";
    XMLParser::AttributeText attributes[] = {{L"a", &attribute}};
    // Some lines name another operation than the one called: getAttrsMapOfNode and readAttributes
    // log as getMapFromNode, and getXMLStringOfNode logs as getNodeXMLString. Whoever searches a
    // log for these texts has to consider both.
    const struct {
        const char* name;
        std::function<bool()> call;
        int level;
        std::wstring line;
    } cases[] = {
        {"getNodeAtIndexFromNodeList",
         [&] { return bool(parser.getNodeAtIndexFromNodeList(nullList, 0)); }, 20,
         L"getNodeAtIndexFromNodeList ... NodeList is null."},
        {"getAttrsMapOfNode", [&] { return !parser.getAttrsMapOfNode(null).empty(); }, 20,
         L"getMapFromNode ... Node is null."},
        {"readAttributes", [&] { return parser.readAttributes(null, attributes); }, 20,
         L"getMapFromNode ... Node is null."},
        {"getMapFromNode", [&] { return !parser.getMapFromNode(null).empty(); }, 20,
         L"getMapFromNode ... Node is null."},
        {"addChildToNode child", [&] { return parser.addChildToNode(null, root()); }, 20,
         L"addChildToNode ... newNode or node is null!"},
        {"addChildToNode parent", [&] { return parser.addChildToNode(root(), null); }, 20,
         L"addChildToNode ... newNode or node is null!"},
        {"addTextChildToNode", [&] { return parser.addTextChildToNode(L"a", L"", null); }, 20,
         L"addChildToNode ... node is null!"},
        {"addTextChildToNodeAndGet",
         [&] { return parser.addTextChildToNodeAndGet(L"a", L"", null, got); }, 20,
         L"addChildToNode ... node is null!"},
        {"deleteNode", [&] { return parser.deleteNode(null); }, 20,
         L"Error in deleteNode node is null!"},
        {"getXMLStringOfNode", [&] { return parser.getXMLStringOfNode(null, out); }, 20,
         L"getNodeXMLString ... node is null!"},
        {"getNodeXMLString", [&] { return parser.getNodeXMLString(null, out); }, 20,
         L"getNodeXMLString ... node is null!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_lines.clear();
        EXPECT_FALSE(c.call());
        ASSERT_EQ(g_lines.size(), 1u);
        EXPECT_EQ(g_lines[0].level, c.level);
        EXPECT_EQ(g_lines[0].text, c.line);
    }

    g_lines.clear();
    // Kept out of the table because a null element is reported here like a failed edit: level 50,
    // an error number after the prefix and a line break at the end.
    EXPECT_FALSE(parser.addAttributeToNode(null, L"a", L"b"));
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].level, 50);
    EXPECT_TRUE(g_lines[0].text.starts_with(L"Error Occured. com error:0 system error:"));
    EXPECT_TRUE(g_lines[0].text.ends_with(L"\n"));

    g_lines.clear();
    std::int32_t count = 9;
    EXPECT_FALSE(parser.getChildNodesOfNode(null, &count));
    EXPECT_EQ(count, 0);
    // The root has a child, yet without a count pointer the list is null. For getChildNodesOfNode
    // the pointer is required.
    EXPECT_FALSE(parser.getChildNodesOfNode(root(), nullptr));
    EXPECT_TRUE(g_lines.empty());
    EXPECT_EQ(out, L"untouched");
    EXPECT_EQ(attribute, L"");
    EXPECT_FALSE(attributes[0].found);
    EXPECT_FALSE(got);
}

TEST_F(XMLParserTest, NullArgumentIsTestedBeforeTheDocument) {
    // Two reasons to fail are present at once, no document and a null argument, so the logged line
    // shows which check runs first.
    XMLParser empty;
    const IXMLDOMElementPtr null;
    const IXMLDOMNodeListPtr nullList;
    std::wstring out = L"untouched";
    IXMLDOMElementPtr got;
    // A failed read empties the value, as a failed map reads empty.
    std::wstring attribute = L"set";
    XMLParser::AttributeText attributes[] = {{L"a", &attribute}};
    const struct {
        const char* name;
        std::function<bool()> call;
        std::wstring line;
    } cases[] = {
        {"getNodeAtIndexFromNodeList",
         [&] { return bool(empty.getNodeAtIndexFromNodeList(nullList, 0)); },
         L"getNodeAtIndexFromNodeList ... NodeList is null."},
        {"getAttrsMapOfNode", [&] { return !empty.getAttrsMapOfNode(null).empty(); },
         L"getMapFromNode ... Node is null."},
        {"readAttributes", [&] { return empty.readAttributes(null, attributes); },
         L"getMapFromNode ... Node is null."},
        {"getMapFromNode", [&] { return !empty.getMapFromNode(null).empty(); },
         L"getMapFromNode ... Node is null."},
        {"addChildToNode", [&] { return empty.addChildToNode(null, null); },
         L"addChildToNode ... newNode or node is null!"},
        {"addTextChildToNode", [&] { return empty.addTextChildToNode(L"a", L"", null); },
         L"addChildToNode ... node is null!"},
        {"addTextChildToNodeAndGet",
         [&] { return empty.addTextChildToNodeAndGet(L"a", L"", null, got); },
         L"addChildToNode ... node is null!"},
        {"deleteNode", [&] { return empty.deleteNode(null); },
         L"Error in deleteNode node is null!"},
        {"getXMLStringOfNode", [&] { return empty.getXMLStringOfNode(null, out); },
         L"getNodeXMLString ... node is null!"},
        {"getNodeXMLString", [&] { return empty.getNodeXMLString(null, out); },
         L"getNodeXMLString ... node is null!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_lines.clear();
        EXPECT_FALSE(c.call());
        ASSERT_EQ(g_lines.size(), 1u);
        // All rows share level 20, so this table has no level column.
        EXPECT_EQ(g_lines[0].level, 20);
        EXPECT_EQ(g_lines[0].text, c.line);
    }
    EXPECT_EQ(out, L"untouched");
    EXPECT_EQ(attribute, L"");
    EXPECT_FALSE(attributes[0].found);
    EXPECT_FALSE(got);

    // Without a document a null element is not looked at: the document check comes first.
    g_lines.clear();
    EXPECT_FALSE(empty.addAttributeToNode(null, L"a", L"b"));
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].level, 50);
    EXPECT_EQ(g_lines[0].text, L"xmldoc not initialized");
}

TEST_F(XMLParserTest, AddAttributeReplacesAnExistingValue) {
    // Setting x again changes its value in place: it stays ahead of the new y in the printed XML
    // and is not added a second time.
    load(L"<a x='1'/>");
    EXPECT_TRUE(parser.addAttributeToNode(root(), L"x", L"2"));
    EXPECT_TRUE(parser.addAttributeToNode(root(), L"y", L"3"));
    EXPECT_EQ(parser.getAttrsMapOfNode(root()), (XMLParser::StringMap{{L"x", L"2"}, {L"y", L"3"}}));
    EXPECT_EQ(documentXml(), L"<a x=\"2\" y=\"3\"/>");
}

TEST_F(XMLParserTest, DeletingTwiceGivesFalseTheSecondTime) {
    load(L"<a><b><k>v</k></b><c/></a>");
    // The handle is kept because it stays usable after the node has left the document.
    const IXMLDOMElementPtr b = parser.getNodeForXQuery(L"/a/b");
    EXPECT_TRUE(parser.deleteNode(b));
    // A node that is already detached cannot be removed again. The call returns false without
    // logging, unlike a null node.
    EXPECT_FALSE(parser.deleteNode(b));
    EXPECT_TRUE(g_lines.empty());
    EXPECT_EQ(documentXml(), L"<a><c/></a>");
    EXPECT_FALSE(parser.nodeExistsXQuery(L"//b"));
    EXPECT_FALSE(parser.nodeExistsXQuery(L"//k"));
    // The removed node keeps its subtree and can be appended again.
    EXPECT_EQ(xmlOf(b), L"<b><k>v</k></b>");
    EXPECT_TRUE(parser.addChildToNode(b, parser.getNodeForXQuery(L"/a/c")));
    EXPECT_EQ(documentXml(), L"<a><c><b><k>v</k></b></c></a>");
    // Appending attached the node once more, so deleting it succeeds again.
    EXPECT_TRUE(parser.deleteNode(b));
}

TEST_F(XMLParserTest, RemovedNodesAreNeverSelected) {
    // The removed nodes come first in the text, so only the order of the edited document puts them
    // after the others.
    load(L"<a><b>1<k>x</k><k>z</k></b><c><b>2</b></c><b>3</b><k>y</k></a>");
    // This takes the first b together with both k elements inside it, leaving y as the one k still
    // in the document.
    ASSERT_TRUE(parser.deleteNode(parser.getNodeForXQuery(L"/a/b[0]")));
    const IXMLDOMElementPtr second = parser.getNodeForXQuery(L"/a/c/b");
    ASSERT_TRUE(parser.deleteNode(second));
    // Appended again, the second b is in the document once more, after the third.
    ASSERT_TRUE(parser.addChildToNode(second, root()));
    // After the edits c is empty, and the b with text 2 stands behind the one with text 3, the
    // reverse of the loaded text. A selection sorted by the loaded text would give them the wrong
    // way round.
    ASSERT_EQ(documentXml(), L"<a><c/><b>3</b><k>y</k><b>2</b></a>");
    const struct {
        const wchar_t* query;
        const wchar_t* selected;  // the XML of each selected node, in order
    } cases[] = {
        {L"//b", L"<b>3</b><b>2</b>"},
        {L"/a/b", L"<b>3</b><b>2</b>"},
        {L"//k", L"<k>y</k>"},
        {L"a/k", L"<k>y</k>"},
        {L"//c/b", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        std::int32_t count = -1;
        const IXMLDOMNodeListPtr list = parser.getNodeListForXQuery(c.query, &count);
        // Joining the XML of the selected nodes checks their number, identity and order in one
        // comparison. No match gives count 0 and so an empty string, as in the last row.
        std::wstring selected;
        for (std::int32_t i = 0; i < count; ++i) {
            selected += xmlOf(parser.getNodeAtIndexFromNodeList(list, i));
        }
        EXPECT_EQ(selected, c.selected);
    }
}

// The ids of the elements `query` selects, in the order of the selection.
std::vector<std::wstring> selectedIds(const XMLParser& parser, const std::wstring& query) {
    std::int32_t count = 0;
    const IXMLDOMNodeListPtr list = parser.getNodeListForXQuery(query, &count);
    std::vector<std::wstring> ids;
    for (std::int32_t i = 0; i < count; ++i) {
        const XMLParser::StringMap attributes =
            parser.getAttrsMapOfNode(parser.getNodeAtIndexFromNodeList(list, i));
        const auto id = attributes.find(L"id");
        // A node without an id still adds an entry, so the result keeps one item per selected
        // node.
        ids.push_back(id != attributes.end() ? id->second : L"<none>");
    }
    return ids;
}

// The ids of the elements named `name` in the order their tags stand in `xml`.
std::vector<std::wstring> idsInText(const std::wstring& xml, const std::wstring& name) {
    std::vector<std::wstring> ids;
    // The search works on printed XML: double quotes around values, and id as the first attribute.
    // Elements built for this helper have to keep to that.
    const std::wstring tag = L"<" + name + L" id=\"";
    for (std::size_t at = xml.find(tag); at != std::wstring::npos; at = xml.find(tag, at + 1)) {
        const std::size_t start = at + tag.size();
        // Takes the characters up to the closing quote. In <b id="b7"/> the tag text is 7
        // characters long, so start is 7, the closing quote is at 9, and the two characters b7 are
        // taken.
        ids.push_back(xml.substr(start, xml.find(L'"', start) - start));
    }
    return ids;
}

// Edits move nodes away from the place their text had; a selection still follows the edited
// document, on a document deep enough that each match has thousands of ancestors.
TEST_F(XMLParserTest, SelectionAfterEditsOfADeepDocumentIsInDocumentOrder) {
    // The elements form one chain: each a holds its b first and then the next a, so b with number
    // i has i + 1 ancestors named a.
    constexpr int kDepth = 3000;
    std::wstring xml;
    for (int i = 0; i < kDepth; ++i) {
        xml += L"<a id='a" + std::to_wstring(i) + L"'><b id='b" + std::to_wstring(i) + L"'/>";
    }
    for (int i = 0; i < kDepth; ++i) {
        xml += L"</a>";
    }
    load(xml);
    // Both lists are taken before the edits and keep their numbering. Item 20 of the b list is
    // still b20 after b10 has been deleted.
    const IXMLDOMNodeListPtr as = parser.getNodeListForXQuery(L"//a", nullptr);
    const IXMLDOMNodeListPtr bs = parser.getNodeListForXQuery(L"//b", nullptr);
    // Removed: one b near the top, and the chain below a2900 with its b's.
    ASSERT_TRUE(parser.deleteNode(parser.getNodeAtIndexFromNodeList(bs, 10)));
    // Takes a2900 to a2999 and the b of each out of the document, which makes a2899 the deepest a
    // left.
    ASSERT_TRUE(parser.deleteNode(parser.getNodeAtIndexFromNodeList(as, 2900)));
    // Moved: a b from near the top to the deepest a left, and one from deep down to the root.
    ASSERT_TRUE(parser.addChildToNode(parser.getNodeAtIndexFromNodeList(bs, 20),
                                      parser.getNodeAtIndexFromNodeList(as, 2899)));
    ASSERT_TRUE(parser.addChildToNode(parser.getNodeAtIndexFromNodeList(bs, 2000),
                                      parser.getNodeAtIndexFromNodeList(as, 0)));
    // Added: a new b as the last child of a1000, after the whole chain below it.
    IXMLDOMElementPtr added;
    ASSERT_TRUE(parser.addTextChildToNodeAndGet(
        L"b", L"", parser.getNodeAtIndexFromNodeList(as, 1000), added));
    ASSERT_TRUE(parser.addAttributeToNode(added, L"id", L"new"));

    // The printed text serves as the reference for document order, since it is read without
    // running a query.
    const std::wstring edited = documentXml();
    const std::vector<std::wstring> expectedB = idsInText(edited, L"b");
    const std::vector<std::wstring> expectedA = idsInText(edited, L"a");
    // b0 to b2899 without b10, and the new one.
    ASSERT_EQ(expectedB.size(), 2900u);
    ASSERT_EQ(expectedA.size(), 2900u);
    // The edits changed the order of the text: the end is b20, the new b, then b2000.
    ASSERT_EQ(std::vector<std::wstring>(expectedB.end() - 3, expectedB.end()),
              (std::vector<std::wstring>{L"b20", L"new", L"b2000"}));
    EXPECT_EQ(selectedIds(parser, L"//b"), expectedB);
    // Each b has an a as its parent, so both queries have to give the same nodes, without repeats.
    EXPECT_EQ(selectedIds(parser, L"//a/b"), expectedB);
    EXPECT_EQ(selectedIds(parser, L"//a"), expectedA);
    // The second b of each a.
    EXPECT_EQ(selectedIds(parser, L"//a/b[1]"),
              (std::vector<std::wstring>{L"b20", L"new", L"b2000"}));
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(XMLParserTest, DeletingTheRootLeavesADocumentWithoutElement) {
    load(L"<a><b/></a>");
    EXPECT_TRUE(parser.deleteNode(root()));
    IXMLDOMElementPtr element = parser.getNodeForXQuery(L"//b");
    EXPECT_FALSE(element);
    // The document is still there, just without an element, so the call succeeds and sets the
    // handle to null. Callers have to test the handle as well as the result.
    EXPECT_TRUE(parser.getRootNode(element));
    EXPECT_FALSE(element);
    EXPECT_EQ(documentXml(), L"");
}

TEST_F(XMLParserTest, ChildListItemsThatAreNotElementsAreNull) {
    load(L"<a>t<b/></a>");
    std::int32_t count = 0;
    // The list counts text nodes too, but its items are handed out as elements. The text t
    // therefore counts towards the 2 and comes back as null, so a null item does not mark the end
    // of a list.
    const IXMLDOMNodeListPtr children = parser.getChildNodesOfNode(root(), &count);
    ASSERT_EQ(count, 2);
    EXPECT_FALSE(parser.getNodeAtIndexFromNodeList(children, 0));
    EXPECT_EQ(xmlOf(parser.getNodeAtIndexFromNodeList(children, 1)), L"<b/>");
    EXPECT_EQ(parser.getMapFromNode(root()), (XMLParser::StringMap{{L"#text", L"t"}}));
}

// The four query operations, each run once with `query`; true when it found something.
struct QueryOperation {
    const wchar_t* name;
    std::function<bool(XMLParser&, const std::wstring&)> run;
};
// The names are compared with the log lines, so they have to match what the parser writes. Each
// entry also checks its own output.
const QueryOperation kQueryOperations[] = {
    {L"nodeExistsXQuery",
     [](XMLParser& p, const std::wstring& q) { return p.nodeExistsXQuery(q); }},
    {L"stringValueForXQuery",
     [](XMLParser& p, const std::wstring& q) {
         std::wstring value = L"untouched";
         const bool found = p.stringValueForXQuery(q, value);
         // The marker has to survive exactly when nothing was found, so a value written on failure
         // is caught in each test that uses this entry.
         EXPECT_EQ(value == L"untouched", !found);
         return found;
     }},
    {L"getNodeForXQuery",
     [](XMLParser& p, const std::wstring& q) { return bool(p.getNodeForXQuery(q)); }},
    {L"getNodeListForXQuery",
     [](XMLParser& p, const std::wstring& q) {
         std::int32_t count = 7;
         const bool found = bool(p.getNodeListForXQuery(q, &count));
         // The count has to be zero exactly when the list is null; the preset 7 shows up if it is
         // not written.
         EXPECT_EQ(count == 0, !found);
         return found;
     }},
};

// True when `text` is `prefix` followed by a decimal number and nothing else.
bool isPrefixThenNumber(const std::wstring& text, const std::wstring& prefix) {
    // Text that equals the prefix is refused here, because at least one digit has to follow.
    if (!text.starts_with(prefix) || text.size() == prefix.size()) {
        return false;
    }
    std::size_t at = prefix.size();
    if (text[at] == L'-') {
        ++at;
    }
    // With the prefix "error:", the text "error:-5" passes. "error:-" fails, because after the
    // sign the position has reached the end of the text.
    return at < text.size() && text.find_first_not_of(L"0123456789", at) == std::wstring::npos;
}

TEST_F(XMLParserTest, UnsupportedQuerySelectsNothingAndIsLogged) {
    load(L"<a x='1'><b/></a>");
    // Both are valid XPath, for an attribute and for a wildcard, and both would match something in
    // this document. The parser refuses them, and the line logged at level 40 tells that apart
    // from a plain miss.
    const std::wstring queries[] = {L"/a/@x", L"/*"};
    // Every call logs, not only the first.
    for (int round = 0; round < 2; ++round) {
        for (const auto& operation : kQueryOperations) {
            for (const auto& query : queries) {
                SCOPED_TRACE(std::wstring(operation.name) + L" " + query);
                g_lines.clear();
                EXPECT_FALSE(operation.run(parser, query));
                ASSERT_EQ(g_lines.size(), 1u);
                EXPECT_EQ(g_lines[0].level, 40);
                EXPECT_EQ(g_lines[0].component, L"XMLParser");
                EXPECT_EQ(g_lines[0].text, std::wstring(operation.name) +
                                               L" ... Unsupported selection query: " + query);
            }
        }
    }
}

// Out of engine memory while a query is compiled (on a thread that has not run it before) or while
// its result is made (on one that has), a query is caught and logged, and runs once memory is back.
TEST_F(XMLParserTest, QueryThatRunsOutOfMemoryIsCaughtAndLogged) {
    const struct {
        const char* step;
        const wchar_t* xml;
        bool runBefore;
    } cases[] = {
        {"compiling", L"<a><b>1</b></a>", false},
        // A result of two nodes needs engine memory even for a query compiled before.
        {"evaluating", L"<a><b>1</b><b>2</b></a>", true},
    };
    for (const auto& c : cases) {
        load(c.xml);
        for (const auto& operation : kQueryOperations) {
            // A new thread has no query compiled yet.
            std::thread([&] {
                // GoogleTest keeps scoped traces per thread, so they are set inside the new
                // thread; set outside, they would be missing from its failure messages.
                SCOPED_TRACE(c.step);
                SCOPED_TRACE(operation.name);
                if (c.runBefore) {
                    // Running the query once leaves it compiled for this thread, so the failure
                    // below falls into making the result. A failed ASSERT ends this thread's
                    // function alone.
                    ASSERT_TRUE(operation.run(parser, L"/a/b"));
                }
                g_lines.clear();
                {
                    // Engine memory is short for the length of this block; the checks after it run
                    // with memory available again.
                    const EngineOutOfMemory outOfMemory;
                    EXPECT_FALSE(operation.run(parser, L"/a/b"));
                }
                ASSERT_EQ(g_lines.size(), 1u);
                EXPECT_EQ(g_lines[0].level, 40);
                EXPECT_EQ(g_lines[0].component, L"XMLParser");
                // The error number is left open; what counts is that the line names the operation
                // and ends in a number.
                EXPECT_TRUE(isPrefixThenNumber(
                    g_lines[0].text,
                    L"Caught exception in ... " + std::wstring(operation.name) + L". error:"))
                    << g_lines[0].text;
                // The document is intact, and the query was not spoiled, once memory is back.
                EXPECT_TRUE(operation.run(parser, L"/a/b"));
            }).join();
        }
    }
}

// Each edit names itself in its DOM error text, the text-child operations as addChildToNode, and
// leaves the document as it was. Texts too long for any page the engine holds make it allocate.
TEST_F(XMLParserTest, EditsTheEngineCannotMakeLogTheirDomErrors) {
    // Made of letters alone, the text is also a valid element and attribute name. A refusal of it
    // as a name therefore comes from the lack of memory and not from the name check.
    const std::wstring longText(100000, L'x');
    XMLParser other;
    // The long text is the name of the foreign root, so copying that node into the other document
    // has to allocate.
    ASSERT_TRUE(other.initWithXMLString(L"<" + longText + L"/>"));
    IXMLDOMElementPtr foreign;
    ASSERT_TRUE(other.getRootNode(foreign));
    IXMLDOMElementPtr got;
    const struct {
        const char* name;
        // The root is passed in because the document is loaded anew for each row; a handle taken
        // once would point into a replaced document.
        std::function<bool(const IXMLDOMElementPtr& root)> call;
        int level;
        std::wstring prefix;
        std::wstring suffix;
    } cases[] = {
        {"addChildToNode from another document",
         [&](auto& r) { return parser.addChildToNode(foreign, r); }, 40,
         L"Caught exception in ... addChildToNode. com error:0  system error:", L""},
        {"addTextChildToNode",
         [&](auto& r) { return parser.addTextChildToNode(L"n", longText, r); }, 40,
         L"Caught exception in ... addChildToNode. com error:0  system error:", L""},
        {"addTextChildToNodeAndGet",
         [&](auto& r) { return parser.addTextChildToNodeAndGet(L"n", longText, r, got); }, 40,
         L"Caught exception in ... addChildToNode. com error:0  system error:", L""},
        {"addAttributeToNode value",
         [&](auto& r) { return parser.addAttributeToNode(r, L"n", longText); }, 50,
         L"Error Occured. com error:0 system error:", L"\n"},
        {"addAttributeToNode name",
         [&](auto& r) { return parser.addAttributeToNode(r, longText, L"v"); }, 50,
         L"Error Occured. com error:0 system error:", L"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(L"<r><b/></r>");
        const IXMLDOMElementPtr r = root();
        ASSERT_TRUE(r);
        bool result = true;
        {
            const EngineOutOfMemory outOfMemory;
            // The outcome is stored and checked after the block, when the engine has memory again.
            result = c.call(r);
        }
        EXPECT_FALSE(result);
        ASSERT_EQ(g_lines.size(), 1u);
        EXPECT_EQ(g_lines[0].level, c.level);
        const std::wstring& line = g_lines[0].text;
        ASSERT_TRUE(line.starts_with(c.prefix) && line.ends_with(c.suffix)) << line;
        // The suffix is cut off first, so that a line ending in a line break can be tested as
        // prefix plus number like the others.
        EXPECT_TRUE(isPrefixThenNumber(line.substr(0, line.size() - c.suffix.size()), c.prefix))
            << line;
        // An edit that fails halfway, for example after creating the node but before storing its
        // text, must leave no trace.
        EXPECT_EQ(documentXml(), L"<r><b/></r>");
    }
    EXPECT_FALSE(got);
}

TEST_F(XMLParserTest, Utf8ValueIsTheTextEncoded) {
    // The three characters take two, three and four bytes in UTF-8, so the expected value is 9
    // bytes long and covers the multi-byte lengths.
    load(L"<a>\u00E9\u4E2D\U0001F600</a>");
    std::string value = "untouched";
    EXPECT_TRUE(parser.stringValueForXQueryAsUTF8(L"/a", value));
    EXPECT_EQ(value, "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    value = "untouched";
    EXPECT_FALSE(parser.stringValueForXQueryAsUTF8(L"/b", value));
    EXPECT_EQ(value, "untouched");
}

TEST_F(XMLParserTest, HandlesCompareByNode) {
    load(L"<a><b/><b/></a>");
    // Equality means the same node, whichever query found it. The two b elements have identical
    // XML but are different nodes, and null handles are equal to each other across the two handle
    // types.
    EXPECT_TRUE(parser.getNodeForXQuery(L"/a/b[0]") == parser.getNodeForXQuery(L"//b"));
    EXPECT_FALSE(parser.getNodeForXQuery(L"/a/b[0]") == parser.getNodeForXQuery(L"/a/b[1]"));
    EXPECT_TRUE(IXMLDOMNodePtr() == IXMLDOMElementPtr());
    EXPECT_FALSE(IXMLDOMNodePtr() == root());
}

// Adds one temporary file to the parser fixture, written on demand and removed after the test.
class XMLFileTest : public XMLParserTest {
  protected:
    void TearDown() override {
        XMLParserTest::TearDown();
        // Removing a path that does not exist returns false without an error, so tests that wrote
        // no file pass through here as well.
        std::filesystem::remove(path);
    }
    // Writes the bytes unchanged and returns the path in the wide form the parser takes. Process
    // id and test name keep parallel runs apart, while a second call in one test overwrites the
    // first file.
    std::wstring write(const std::string& bytes) {
        path = std::filesystem::temp_directory_path() /
               ("velmora_xml_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".xml");
        // The stream is a temporary that is closed at the end of the statement, so the bytes are
        // in the file before the parser opens it.
        std::ofstream(path, std::ios::binary) << bytes;
        return platform::utf8ToWide(path.string());
    }
    std::filesystem::path path;
};

TEST_F(XMLFileTest, LoadsFilesWithAndWithoutByteOrderMark) {
    // The first file has a declaration and line breaks, the second starts with the three bytes of
    // the UTF-8 byte order mark, which must not end up in the document or break the load.
    const std::pair<std::string, std::wstring> cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n  <b>\xC3\xA9</b>\n</a>\n", L"\u00E9"},
        {"\xEF\xBB\xBF<a><b>bom</b></a>", L"bom"},
    };
    for (const auto& [bytes, expected] : cases) {
        SCOPED_TRACE(bytes);
        ASSERT_TRUE(parser.initWithXMLPath(write(bytes)));
        EXPECT_EQ(text(L"/a/b"), expected);
    }
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(XMLFileTest, MissingOrMalformedFileLogsAndKeepsDocument) {
    load(L"<kept/>");
    const std::wstring missing = L"/nonexistent/velmora/config.xml";
    EXPECT_FALSE(parser.initWithXMLPath(missing));
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].level, 40);
    // 2 is ENOENT on Linux. Loading from a path logs its failures, unlike loading from text.
    EXPECT_EQ(g_lines[0].text, L"Failed to load xml " + missing + L". system error:2");

    g_lines.clear();
    const std::wstring malformed = write("<a><b></a>");
    EXPECT_FALSE(parser.initWithXMLPath(malformed));
    ASSERT_EQ(g_lines.size(), 1u);
    // The file could be read here but not parsed, and the number at the end of the line is left
    // open.
    EXPECT_TRUE(
        g_lines[0].text.starts_with(L"Failed to load xml " + malformed + L". system error:"));
    EXPECT_TRUE(parser.nodeExistsXQuery(L"/kept"));
}

using HostileDocumentTest = XMLParserTest;

TEST_F(HostileDocumentTest, BillionLaughsIsNotExpanded) {
    std::wstring xml = L"<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    // Each level refers ten times to the one below, so expanding lol9 would give ten to the ninth
    // copies of the three letters, about three billion characters.
    for (int level = 1; level <= 9; ++level) {
        xml += L"<!ENTITY lol" + std::to_wstring(level) + L" \"";
        const std::wstring previous = level == 1 ? L"lol" : L"lol" + std::to_wstring(level - 1);
        for (int i = 0; i < 10; ++i) {
            xml += L"&" + previous + L";";
        }
        xml += L"\">";
    }
    xml += L"]><lolz>&lol9;</lolz>";
    ASSERT_TRUE(parser.initWithXMLString(xml));
    // The reference stays in the text as written. Printing then escapes its ampersand, and neither
    // the declaration nor the DOCTYPE is part of the printed document.
    EXPECT_EQ(text(L"/lolz"), L"&lol9;");
    EXPECT_EQ(documentXml(), L"<lolz>&amp;lol9;</lolz>");
}

TEST_F(HostileDocumentTest, ExternalEntityIsNeverFetched) {
    const std::wstring xml =
        L"<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        L"<r>&x;</r>";
    ASSERT_TRUE(parser.initWithXMLString(xml));
    const std::wstring value = text(L"/r");
    EXPECT_EQ(value, L"&x;");
    // The password file usually begins with the root entry, so this text in the value or the
    // printed document would mean that the file had been read.
    EXPECT_EQ(value.find(L"root:"), std::wstring::npos);
    EXPECT_EQ(documentXml().find(L"root:"), std::wstring::npos);
}

TEST_F(HostileDocumentTest, FiftyMegabyteDocumentIsAnswered) {
    const std::wstring item = L"<item id=\"42\">some text &amp; more</item>";
    // An item has 41 characters, which gives 1219512 items. The 50 million counts characters, so
    // the text takes several times that many bytes in memory.
    const std::size_t itemCount = 50'000'000 / item.size();
    std::wstring large;
    // The 32 spare characters cover the opening tag, 3 characters, and the closing part, 20.
    large.reserve(itemCount * item.size() + 32);
    large = L"<r>";
    for (std::size_t i = 0; i < itemCount; ++i) {
        large += item;
    }
    large += L"<last>end</last></r>";

    ASSERT_TRUE(parser.initWithXMLString(large));
    std::int32_t count = 0;
    EXPECT_TRUE(parser.getNodeListForXQuery(L"/r/item", &count));
    EXPECT_EQ(count, static_cast<std::int32_t>(itemCount));
    // Indexes start at 0, so this is the last item, 1219511, at the far end of the sibling list.
    EXPECT_EQ(text(L"/r/item[" + std::to_wstring(itemCount - 1) + L"]"), L"some text & more");
    EXPECT_EQ(text(L"//last"), L"end");
    std::wstring xml;
    ASSERT_TRUE(parser.getXMLString(xml));
    // The sizes agree because the entity is decoded at load and escaped again to the same five
    // characters.
    EXPECT_EQ(xml.size(), large.size());
}

TEST_F(HostileDocumentTest, DeepNestingDoesNotExhaustTheStack) {
    constexpr int kDepth = 200'000;
    std::wstring xml;
    // Each level takes three characters for its opening tag and four for its closing tag.
    xml.reserve(kDepth * 7 + 8);
    for (int i = 0; i < kDepth; ++i) {
        xml += L"<a>";
    }
    xml += L"x";
    for (int i = 0; i < kDepth; ++i) {
        xml += L"</a>";
    }
    ASSERT_TRUE(parser.initWithXMLString(xml));
    // The single x sits below all the levels, so collecting the root's text goes the whole way
    // down. A walk that called itself once per level would need 200000 stack frames, and the same
    // goes for printing.
    EXPECT_EQ(text(L"/a"), L"x");
    std::int32_t count = 0;
    static_cast<void>(parser.getNodeListForXQuery(L"//a", &count));
    EXPECT_EQ(count, kDepth);
    std::wstring out;
    ASSERT_TRUE(parser.getXMLString(out));
    EXPECT_EQ(out, xml);

    XMLParser target;
    ASSERT_TRUE(target.initWithXMLString(L"<t/>"));
    IXMLDOMElementPtr targetRoot;
    ASSERT_TRUE(target.getRootNode(targetRoot));
    // Appending to another document copies the whole chain, so the copy has to manage this depth
    // as well.
    EXPECT_TRUE(target.addChildToNode(root(), targetRoot));
}

}  // namespace
}  // namespace kelvo

#include <cerrno>

#include "tests/support/temporary_folder.h"

namespace kelvo {
namespace {

// A folder is no file: both reads fail and the failed load is logged, with the folder's errno.
TEST_F(XMLFileTest, FolderPathLogsTheFailedLoad) {
    load(L"<kept/>");
    testing_support::TemporaryFolder folder;
    folder.makeFolder("config.xml");
    // This local name hides the fixture's path, which stays empty, so TearDown has no file to
    // remove; the folder object holds the test's directory.
    const std::wstring path = folder.widePath("config.xml");

    EXPECT_FALSE(parser.initWithXMLPath(path));
    // One line for the whole load, although reading the file is tried twice.
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].level, 40);
    EXPECT_EQ(g_lines[0].component, L"XMLParser");
    EXPECT_EQ(g_lines[0].text,
              L"Failed to load xml " + path + L". system error:" + std::to_wstring(EISDIR));
    // The failed load leaves the earlier document in place, as with a missing file.
    EXPECT_TRUE(parser.nodeExistsXQuery(L"/kept"));
}

}  // namespace
}  // namespace kelvo
