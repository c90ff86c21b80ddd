// An element's text taken from its source against the engine's print of the same element: every
// text taken must be the print, and each form the print would change is refused.
#include "utilities/xml/element_source.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/xml/internal/canonical_scan.h"
#include "utilities/xml/xml_parser.h"

namespace kelvo {
namespace {

// Every element of `parser`'s document in document order.
std::vector<IXMLDOMElementPtr> elementsInOrder(const XMLParser& parser) {
    std::vector<IXMLDOMElementPtr> elements;
    IXMLDOMElementPtr root;
    if (!parser.getRootNode(root) || !root) {
        return elements;
    }
    // Walks with an explicit stack instead of recursion. For `<r><a><b/></a><c/></r>` it pops r
    // and pushes c then a, pops a and pushes b, and so gives r, a, b, c.
    std::vector<IXMLDOMElementPtr> pending{root};
    while (!pending.empty()) {
        IXMLDOMElementPtr element = pending.back();
        pending.pop_back();
        std::int32_t count = 0;
        const IXMLDOMNodeListPtr children = parser.getChildNodesOfNode(element, &count);
        // Pushed last to first, so that the first child is on top of the stack and its whole
        // subtree comes out before its next sibling. An index that yields a null handle is
        // skipped.
        for (std::int32_t i = count - 1; i >= 0; --i) {
            if (IXMLDOMElementPtr child = parser.getNodeAtIndexFromNodeList(children, i)) {
                pending.push_back(std::move(child));
            }
        }
        elements.push_back(std::move(element));
    }
    return elements;
}

// The element of `parser`'s document whose '<' is at `start`; null when there is none.
IXMLDOMElementPtr elementAt(const XMLParser& parser, std::size_t start) {
    for (const IXMLDOMElementPtr& element : elementsInOrder(parser)) {
        // An element whose index is unknown gives an empty optional, which equals no `start`, so
        // it is never returned by mistake.
        if (parser.sourceIndexOfElement(element) == start) {
            return element;
        }
    }
    return {};
}

// canonicalElementText's answer, which every width of blocks this CPU runs must give alike.
std::optional<std::wstring_view> takenByEveryWidth(std::wstring_view source, std::size_t start) {
    // The answer without a named width is the reference; each width is then asked for explicitly,
    // the wider one only where the CPU runs it.
    const std::optional<std::wstring_view> answer = canonicalElementText(source, start);
    std::vector<detail::ScanWidth> widths = {detail::ScanWidth::kFour};
    if (detail::widestScan() == detail::ScanWidth::kEight) {
        widths.push_back(detail::ScanWidth::kEight);
    }
    for (const detail::ScanWidth width : widths) {
        const std::optional<std::wstring_view> byWidth =
            detail::canonicalElementTextBy(source, start, width);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(byWidth.has_value(), answer.has_value()) << "width " << static_cast<int>(width);
        if (byWidth && answer) {
            // Compares the pointers and not the characters: each width must give the same span of
            // `source`, not merely equal text from elsewhere.
            EXPECT_EQ(byWidth->data(), answer->data());
            EXPECT_EQ(byWidth->size(), answer->size());
        }
    }
    return answer;
}

// `nested(2)` is `<e><e>x</e></e>`. The x matters: without it the innermost element would be an
// empty pair, which is refused for a reason of its own and would hide the effect of depth.
std::wstring nested(std::size_t depth) {
    std::wstring text;
    for (std::size_t i = 0; i < depth; ++i) {
        text += L"<e>";
    }
    text += L"x";
    for (std::size_t i = 0; i < depth; ++i) {
        text += L"</e>";
    }
    return text;
}

// One row of the table: a document that the parser loads, the element looked at in it, and whether
// its source may stand in for its print.
struct Case {
    const char* label;
    std::wstring document;
    // Where the element begins: the first place this text is found in the document.
    std::wstring_view at;
    // Refusal does not imply a different print. The attribute, delete, character data and depth
    // rows are refused although print and source agree, so they leave `printDiffers` false.
    bool accepted;
    // For a refused case: whether the print differs from the source, which is why it is refused.
    bool printDiffers = false;
};

TEST(CanonicalElementText, TakesTheSourceExactlyWhereItIsThePrint) {
    // The two sides of the depth limit: `deepest` must still be taken and one more level refused.
    // Both are asked about their outermost `<e>`, so the whole nesting counts.
    const std::wstring deepest = nested(kMaxCanonicalDepth);
    const std::wstring tooDeep = nested(kMaxCanonicalDepth + 1);
    const Case cases[] = {
        {"text", L"<a>x</a>", L"<a>", true},
        {"self-closed", L"<r><a/></r>", L"<a/>", true},
        {"nested with mixed text", L"<r><a>x<b/>y<c>z</c></a></r>", L"<a>", true},
        {"escapes the print writes back", L"<a>1 &lt; 2 &amp;&amp; 3 &gt; 2</a>", L"<a>", true},
        {"quotes are plain in text", L"<a>\"it's\"</a>", L"<a>", true},
        {"tab and line feed", L"<a>x\n\ty</a>", L"<a>", true},
        {"space around text", L"<a> x <b/> y </a>", L"<a>", true},
        {"name punctuation", L"<a:b-c.d_e9>x</a:b-c.d_e9>", L"<a:b-c.d_e9>", true},
        {"one of a batch", L"<n><m>1</m><m>2</m><m a=\"3\"/></n>", L"<m>2", true},
        {"beside unclean siblings", L"<r><b c=\"1\">&#65;</b>\n <a>x</a> <!--c--></r>", L"<a>",
         true},
        {"after a declaration", L"<?xml version=\"1.0\"?>\n<a>x</a>", L"<a>", true},
        {"the deepest followed", deepest, L"<e>", true},

        {"attribute", L"<a b=\"1\">x</a>", L"<a", false},
        {"space in a start tag", L"<a >x</a>", L"<a", false, true},
        {"space in an end tag", L"<a>x</a >", L"<a", false, true},
        {"space before a self-closing end", L"<r><a /></r>", L"<a", false, true},
        {"empty pair", L"<r><a></a></r>", L"<a>", false, true},
        {"white space alone as the text", L"<a> </a>", L"<a>", false, true},
        {"white space alone between tags", L"<a><b/>\n\t<c/></a>", L"<a>", false, true},
        {"raw greater-than", L"<a>x>y</a>", L"<a>", false, true},
        {"quote entity", L"<a>&quot;</a>", L"<a>", false, true},
        {"apostrophe entity", L"<a>&apos;</a>", L"<a>", false, true},
        {"character reference", L"<a>&#65;</a>", L"<a>", false, true},
        {"unknown entity", L"<a>&x;</a>", L"<a>", false, true},
        {"bare ampersand", L"<a>x & y</a>", L"<a>", false, true},
        {"carriage return", L"<a>x\r\ny</a>", L"<a>", false, true},
        {"control character", L"<a>x\x01y</a>", L"<a>", false, true},
        {"delete", L"<a>x\x7Fy</a>", L"<a>", false},
        {"comment", L"<a>x<!--c-->y</a>", L"<a>", false, true},
        {"character data section", L"<a><![CDATA[x]]></a>", L"<a>", false},
        {"processing instruction", L"<a><?p q?>y</a>", L"<a>", false, true},
        {"nested deeper than followed", tooDeep, L"<e>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        XMLParser parser;
        // Every row must load, even those with an unknown entity or a bare ampersand, because the
        // check below needs the engine's print of the element.
        ASSERT_TRUE(parser.initWithXMLString(c.document));
        // The first match decides, so `at` may need more than the tag: in the batch row `<m>2` is
        // found at 11, the second m, where `<m>` alone would give 3.
        const std::size_t start = c.document.find(c.at);
        ASSERT_NE(start, std::wstring::npos);
        const IXMLDOMElementPtr element = elementAt(parser, start);
        ASSERT_TRUE(element);
        std::wstring printed;
        // The print is the yardstick for both outcomes: an accepted span must equal it, and a
        // refused one is checked against the row's claim about it.
        ASSERT_TRUE(parser.getXMLStringOfNode(element, printed));

        const std::optional<std::wstring_view> taken = takenByEveryWidth(c.document, start);
        if (c.accepted) {
            ASSERT_TRUE(taken.has_value());
            EXPECT_EQ(std::wstring(*taken), printed);
        } else {
            EXPECT_FALSE(taken.has_value());
            // Compares only as many characters as the print holds, so that whatever follows the
            // element does not count as a difference. For `<a >x</a>` a print of `<a>x</a>` is set
            // against `<a >x</a`, and they differ at the space.
            EXPECT_EQ(c.document.compare(start, printed.size(), printed) != 0, c.printDiffers)
                << "print: " << std::string(printed.begin(), printed.end());
        }
    }
}

TEST(CanonicalElementText, RefusesTextBeyondAscii) {
    // Printed as it stands, but the engine's offsets no longer count wide characters there.
    const std::wstring text = L"<r><a>\u00e9</a><b>\U0001F600</b></r>";
    // `<r>` has no such character directly in its own text, but its span covers both children and
    // is refused with them.
    for (const std::wstring_view at : {L"<a>", L"<b>", L"<r>"}) {
        SCOPED_TRACE(std::string(at.begin(), at.end()));
        EXPECT_FALSE(takenByEveryWidth(text, text.find(at)).has_value());
    }
}

// These sources go straight to the scan with no parser, since many are not well formed and have no
// print to compare with. The scan has to stop at the end of the view by itself, also when a tag or
// a reference is cut in the middle.
TEST(CanonicalElementText, RefusesAStartThatIsNoElementAndTextThatEndsEarly) {
    struct Refused {
        const char* label;
        std::wstring_view source;
        std::size_t start;
    };
    // In `<a>x</a>` the valid indices are 0 to 7, so 8 is the first one past the end, 3 is the x
    // and 4 the '<' of the end tag. `npos` is the largest index there is, where adding one would
    // wrap to 0.
    const Refused cases[] = {
        {"start past the end", L"<a>x</a>", 8},
        {"start far past the end", L"<a>x</a>", std::wstring_view::npos},
        {"empty source", L"", 0},
        {"start on text", L"<a>x</a>", 3},
        {"start on an end tag", L"<a>x</a>", 4},
        {"a lone '<'", L"<", 0},
        {"cut after the name", L"<a", 0},
        {"cut after a start tag", L"<a>", 0},
        {"cut after a reference", L"<a>&lt;", 0},
        {"no name", L"<>x</>", 0},
        {"name starting with a digit", L"<1a>x</1a>", 0},
        {"unclosed", L"<a><b>x</b>", 0},
        {"end tag cut short", L"<a>x</a", 0},
        {"end tag of another element", L"<a><b>x</a></b>", 0},
        {"end tag longer than the name", L"<a>x</ab>", 0},
        {"reference cut short", L"<a>&am", 0},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(takenByEveryWidth(c.source, c.start).has_value());
    }
}

TEST(CanonicalElementText, LooksAtEveryCharacterOfALongText) {
    // Forty characters are more than one block of either sixteen or thirty-two. Sliding the piece
    // from index 3 to 43 lets it fall early and late in a block as well as beyond the first one.
    const std::wstring plain(40, L'x');
    for (std::size_t at = 0; at <= plain.size(); ++at) {
        SCOPED_TRACE(at);
        // "& " and "&#65;" both begin like an accepted reference, so the scan must look past the
        // ampersand before it decides.
        for (const std::wstring_view refused : {L">", L"\x01", L"\r", L"\u00e9", L"& ", L"&#65;"}) {
            const std::wstring text =
                L"<a>" + plain.substr(0, at) + std::wstring(refused) + plain.substr(at) + L"</a>";
            EXPECT_FALSE(takenByEveryWidth(text, 0).has_value());
        }
        // White space is taken here, even at either end, because it stands beside the x's; as an
        // element's whole text it would be refused.
        for (const std::wstring_view taken : {L"&amp;", L"&lt;", L"&gt;", L" ", L"\t\n"}) {
            const std::wstring text =
                L"<a>" + plain.substr(0, at) + std::wstring(taken) + plain.substr(at) + L"</a>";
            XMLParser parser;
            ASSERT_TRUE(parser.initWithXMLString(text));
            std::wstring printed;
            ASSERT_TRUE(parser.getXMLStringOfNode(parser.getNodeForXQuery(L"/a"), printed));
            const std::optional<std::wstring_view> span = takenByEveryWidth(text, 0);
            ASSERT_TRUE(span.has_value());
            EXPECT_EQ(std::wstring(*span), printed);
        }
    }
}

TEST(CanonicalElementText, EndsAtTheElementsOwnEndTag) {
    // The first `</a>`, at index 8, closes the inner element of the same name. The outer one ends
    // with the tag at 12, giving a span of 16 characters; the sibling and the loose text after it
    // play no part.
    const std::wstring_view source = L"<a>x<a>y</a></a><a>z</a> trailing";
    const std::optional<std::wstring_view> taken = takenByEveryWidth(source, 0);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(*taken, L"<a>x<a>y</a></a>");
    // The result is a view into `source`, not a copy, so it is valid only as long as the source's
    // characters are.
    EXPECT_EQ(taken->data(), source.data());
}

// Each test gets its own parser, freshly loaded with `text_`, so an index that one test makes
// unknown cannot affect another.
class SourceIndexOfElementTest : public ::testing::Test {
  protected:
    // The brackets of `<r>`, `<a>` and `<b>` are at 0, 6 and 14: the line feed and the two spaces
    // before `<a>` count too.
    const std::wstring text_ = L"<r>\n  <a>x</a><b>y</b>\n</r>";

    void SetUp() override { ASSERT_TRUE(parser_.initWithXMLString(text_)); }

    IXMLDOMElementPtr element(const wchar_t* query) const {
        return parser_.getNodeForXQuery(query);
    }

    XMLParser parser_;
};

TEST_F(SourceIndexOfElementTest, GivesEachElementsOpeningBracketInTheLoadedText) {
    for (const std::wstring_view at : {L"<r>", L"<a>", L"<b>"}) {
        SCOPED_TRACE(std::string(at.begin(), at.end()));
        // Turns the tag into a query for its name: `<a>` becomes `//a`.
        const std::wstring query = L"//" + std::wstring(at.substr(1, 1));
        EXPECT_EQ(parser_.sourceIndexOfElement(element(query.c_str())), text_.find(at));
    }
}

TEST_F(SourceIndexOfElementTest, HoldsForAHandleAfterItsParserLoadedAnother) {
    // Taken before the second load: the handle belongs to the first document, and its index must
    // go on referring to that text.
    const IXMLDOMElementPtr b = element(L"//b");
    ASSERT_TRUE(parser_.initWithXMLString(L"<other/>"));
    EXPECT_EQ(parser_.sourceIndexOfElement(b), text_.find(L"<b>"));
    // A failed load keeps the document and what it knows.
    ASSERT_FALSE(parser_.initWithXMLString(L"<unclosed>"));
    // The failed load left `<other/>` in place, whose bracket is the first character of its text.
    EXPECT_EQ(parser_.sourceIndexOfElement(element(L"/other")), 0u);
}

TEST_F(SourceIndexOfElementTest, UnknownOnceTheDocumentIsEdited) {
    struct Edit {
        const char* label;
        // Returns whether the edit was made, so that a failed edit stops the test instead of
        // passing for one that changed nothing.
        std::function<bool(XMLParser&, const IXMLDOMElementPtr& root)> apply;
    };
    const Edit edits[] = {
        {"attribute set",
         [](XMLParser& parser, const IXMLDOMElementPtr& root) {
             return parser.addAttributeToNode(root, L"k", L"v");
         }},
        {"child added",
         [](XMLParser& parser, const IXMLDOMElementPtr& root) {
             return parser.addTextChildToNode(L"c", L"z", root);
         }},
        {"child removed",
         [](XMLParser& parser, const IXMLDOMElementPtr&) {
             return parser.deleteNode(parser.getNodeForXQuery(L"//a"));
         }},
        {"child moved",
         [](XMLParser& parser, const IXMLDOMElementPtr& root) {
             // The a is already a child of the root, so this changes the order of the document
             // without adding new content.
             return parser.addChildToNode(parser.getNodeForXQuery(L"//a"), root);
         }},
        {"child copied in",
         [](XMLParser& parser, const IXMLDOMElementPtr& root) {
             // The added element comes from a second document, and `other` is gone once the lambda
             // returns.
             XMLParser other;
             return other.initWithXMLString(L"<c/>") &&
                    parser.addChildToNode(other.getNodeForXQuery(L"/c"), root);
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.label);
        // A new parser for each edit, because an edited document no longer gives any index and
        // would make the next row meaningless.
        XMLParser parser;
        ASSERT_TRUE(parser.initWithXMLString(text_));
        const IXMLDOMElementPtr root = parser.getNodeForXQuery(L"/r");
        const IXMLDOMElementPtr b = parser.getNodeForXQuery(L"//b");
        // Shows that the index was known before the edit, so its absence afterwards is due to the
        // edit.
        ASSERT_TRUE(parser.sourceIndexOfElement(b).has_value());
        ASSERT_TRUE(edit.apply(parser, root));
        // Both are asked, since an edit concerns the whole document: removing a, for instance,
        // touches neither handle directly, yet both lose their index.
        EXPECT_FALSE(parser.sourceIndexOfElement(root).has_value());
        EXPECT_FALSE(parser.sourceIndexOfElement(b).has_value());
    }
}

TEST_F(SourceIndexOfElementTest, UnknownForANullHandle) {
    EXPECT_FALSE(parser_.sourceIndexOfElement(IXMLDOMElementPtr()).has_value());
}

TEST(SourceIndexOfElement, UnknownForATextBeyondAscii) {
    // Even where the character follows the element: the text as a whole decides.
    for (const std::wstring text : {L"<r><a>x</a><b>\u00e9</b></r>", L"\ufeff<r><a>x</a></r>",
                                    L"<r><!--\U0001F600--><a>x</a></r>"}) {
        // The three texts have the character after the a, as a mark at the very start, and in a
        // comment before the a; the position makes no difference.
        XMLParser parser;
        ASSERT_TRUE(parser.initWithXMLString(text));
        EXPECT_FALSE(parser.sourceIndexOfElement(parser.getNodeForXQuery(L"//a")).has_value());
    }
}

TEST(SourceIndexOfElement, UnknownForADocumentNotLoadedFromAWideText) {
    XMLParser fromUtf8;
    // Plain ASCII, so the characters are no reason to refuse: only the way the document was loaded
    // decides.
    ASSERT_TRUE(fromUtf8.initWithUTF8XMLString("<r><a>x</a></r>"));
    EXPECT_FALSE(fromUtf8.sourceIndexOfElement(fromUtf8.getNodeForXQuery(L"//a")).has_value());

    // Not UTF-8: loaded from a wide text of its own making, not the caller's.
    XMLParser fromBadUtf8;
    // The byte 0xFF occurs in no valid UTF-8 text, yet the load must succeed for the index to be
    // asked for.
    ASSERT_TRUE(fromBadUtf8.initWithUTF8XMLString("<r><a>\xff</a></r>"));
    EXPECT_FALSE(
        fromBadUtf8.sourceIndexOfElement(fromBadUtf8.getNodeForXQuery(L"//a")).has_value());

    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / "element_source_test.xml";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the parser reads it.
    std::ofstream(path) << "<r><a>x</a></r>";
    XMLParser fromFile;
    ASSERT_TRUE(fromFile.initWithXMLPath(path.wstring()));
    EXPECT_FALSE(fromFile.sourceIndexOfElement(fromFile.getNodeForXQuery(L"//a")).has_value());
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace kelvo
