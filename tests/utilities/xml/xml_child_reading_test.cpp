// The one-pass reads of XMLParser, each held against the selection it stands for, and the check of
// what a new load of a node's XML would read.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/utf8_codec.h"
#include "utilities/xml/xml_parser.h"
#include "utilities/xml/xml_reading.h"

namespace kelvo {
namespace {

using ChildText = XMLParser::ChildText;

// A repeated name reads its first child element, so "a" gives "one". The a inside deep and the i
// inside c are not children of the root and must not be picked up.
TEST(ReadChildTexts, ReadsWhatTheChildSelectionsRead) {
    XMLParser document;
    ASSERT_TRUE(document.initWithXMLString(
        L"<n><!-- skipped --><a>one</a><b/><a>two</a><c>x<i>y</i>z</c><d><![CDATA[<raw>]]></d>"
        L"<deep><a>not a child</a></deep></n>"));
    IXMLDOMElementPtr root;
    ASSERT_TRUE(document.getRootNode(root));
    const wchar_t* names[] = {L"a", L"b", L"c", L"d", L"missing", L"i"};
    // The last two names match no child, so their marker has to survive: a name that is not found
    // leaves its text as it was. The empty b is found, and its text is empty.
    std::wstring texts[6] = {L"", L"", L"", L"", L"untouched", L"untouched"};
    std::vector<ChildText> fields;
    for (int i = 0; i < 6; ++i) {
        // A field points at its name and text instead of holding them, so both arrays have to
        // outlive the read.
        fields.push_back({names[i], &texts[i]});
    }
    ASSERT_TRUE(document.readChildTexts(root, fields));
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(names[i])));
        std::wstring selected = L"untouched";
        const bool found = document.stringValueForXQuery(std::wstring(L"/n/") + names[i], selected);
        EXPECT_EQ(fields[i].found, found);
        EXPECT_EQ(texts[i], selected);
    }
    EXPECT_EQ(texts[0], L"one");
    // The text of an element joins that of everything below it: x, then y from the nested i, then
    // z.
    EXPECT_EQ(texts[2], L"xyz");

    ChildText none{L"a", &texts[0]};
    // A null node, and below it a parser that has loaded nothing, both make the read return false
    // and leave the field marked as not found.
    EXPECT_FALSE(document.readChildTexts(IXMLDOMElementPtr(), {&none, 1}));
    XMLParser empty;
    EXPECT_FALSE(empty.readChildTexts(root, {&none, 1}));
    EXPECT_FALSE(none.found);
}

TEST(ReadTextsUnder, ReadsWhatTheDescendantSelectionsRead) {
    // In the third document the only name inside a product sits a level too deep, under other, so
    // "name" is not found while "other" reads "deeper". In the fourth, the nested product's name
    // comes before the outer one's, so reading the outer product's own children first would
    // wrongly give "outer".
    const wchar_t* documents[] = {
        L"<product><name>n</name><icon id='1'/><version>1</version></product>",
        L"<root><x><product><name>first</name></product></x><product><name>second</name>"
        L"<version>2</version></product></root>",
        L"<root><name>not under a product</name><product><other><name>deeper</name></other>"
        L"</product><product/></root>",
        L"<product><product><name>inner</name></product><name>outer</name></product>",
        L"<root/>",
    };
    const wchar_t* names[] = {L"name", L"icon", L"version", L"other"};
    for (const wchar_t* text : documents) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        XMLParser document;
        ASSERT_TRUE(document.initWithXMLString(text));
        std::wstring texts[4] = {L"-", L"-", L"-", L"-"};
        IXMLDOMElementPtr elements[4];
        std::vector<ChildText> fields;
        for (int i = 0; i < 4; ++i) {
            // The element is asked for as well as the text, since two different elements can hold
            // the same text.
            fields.push_back({names[i], &texts[i], false, &elements[i]});
        }
        document.readTextsUnder(L"product", fields);
        for (int i = 0; i < 4; ++i) {
            const std::wstring query = std::wstring(L"//product/") + names[i];
            std::wstring selected = L"-";
            // This call also fills `selected`, so it has to come before the comparison of the
            // texts.
            EXPECT_EQ(fields[i].found, document.stringValueForXQuery(query, selected)) << query;
            EXPECT_EQ(texts[i], selected) << query;
            EXPECT_TRUE(elements[i] == document.getNodeForXQuery(query)) << query;
        }
    }
}

TEST(ReadFirstElements, ReadsWhatTheAnywhereSelectionsRead) {
    XMLParser document;
    ASSERT_TRUE(document.initWithXMLString(
        L"<a><b><c>deep</c></b><c>second</c><d>x<e/></d><a>inner root name</a></a>"));
    // An edited document: a removed element is never found.
    const IXMLDOMElementPtr removed = document.getNodeForXQuery(L"//b");
    // Removing b takes the c inside it away too: "//b" then finds nothing, and "//c" moves on from
    // "deep" to "second".
    ASSERT_TRUE(document.deleteNode(removed));
    const wchar_t* names[] = {L"a", L"b", L"c", L"d", L"e", L"missing"};
    std::wstring texts[6];
    IXMLDOMElementPtr elements[6];
    std::vector<ChildText> fields;
    for (int i = 0; i < 6; ++i) {
        fields.push_back({names[i], &texts[i], false, &elements[i]});
    }
    document.readFirstElements(fields);
    for (int i = 0; i < 6; ++i) {
        // "//a" takes in the root itself, which comes before the inner a, so the root's whole
        // joined text is expected for it.
        const std::wstring query = std::wstring(L"//") + names[i];
        std::wstring selected;
        EXPECT_EQ(fields[i].found, document.stringValueForXQuery(query, selected)) << query;
        EXPECT_EQ(texts[i], selected) << query;
        EXPECT_TRUE(elements[i] == document.getNodeForXQuery(query)) << query;
    }
    // Index 3 is d, which holds an e. Index 2 is the remaining c, which holds only text, and text
    // does not count as a child element. A null element has no children.
    EXPECT_TRUE(document.hasChildElements(elements[3]));
    EXPECT_FALSE(document.hasChildElements(elements[2]));
    EXPECT_FALSE(document.hasChildElements(IXMLDOMElementPtr()));
}

// Whether a new load of the root's XML reads the same: the same XML (every name, text and
// attribute) and the same text of "//a".
bool readsTheSameAfterALoad(XMLParser& document) {
    IXMLDOMElementPtr root;
    std::wstring xml;
    XMLParser reloaded;
    IXMLDOMElementPtr reloadedRoot;
    std::wstring reloadedXml;
    // Writes the root's XML, loads that into a second parser and writes it out again. The chain
    // stops at the first step that fails, and a failure counts as not reading the same.
    if (!document.getRootNode(root) || !document.getXMLStringOfNode(root, xml) ||
        !reloaded.initWithXMLString(xml) || !reloaded.getRootNode(reloadedRoot) ||
        !reloaded.getXMLStringOfNode(reloadedRoot, reloadedXml)) {
        return false;
    }
    std::wstring text;
    std::wstring reloadedText;
    // The results can be dropped: where "//a" selects nothing the text is left alone, so both stay
    // empty and compare equal.
    static_cast<void>(document.stringValueForXQuery(L"//a", text));
    static_cast<void>(reloaded.stringValueForXQuery(L"//a", reloadedText));
    return xml == reloadedXml && text == reloadedText;
}

// False wherever a new load reads otherwise; also, to be safe, for characters beyond Unicode.
TEST(ReadsAsItsXml, FalseWhereANewLoadReadsOtherwise) {
    // The two flags are separate because the check may be stricter than a real load. 1114111 is
    // 0x10FFFF, the last Unicode code point, and passes; 1114112 is one past it and is refused,
    // although a reload reads it the same. Text made up only of referenced white space is refused,
    // also when it follows a child as in x<b/>&#32;&#9;, while a tab among letters passes. A
    // carriage return matters in text but not in an attribute.
    const struct {
        const wchar_t* text;
        bool readsAsItsXml;
        bool loadReadsOtherwise;
    } cases[] = {
        {L"<n><a>plain</a><b/><c x='1'>&amp;&lt;&gt;</c></n>", true, false},
        {L"<n><a> leading and trailing </a></n>", true, false},
        {L"<n><a>tab&#9;and&#10;line feed</a></n>", true, false},
        {L"<n><a x='&#13;&#10;&#9;'>attribute line ends</a></n>", true, false},
        {L"<n><a>&#1114111;</a></n>", true, false},
        {L"<n><a>carriage&#13;return</a></n>", false, true},
        {L"<n><a>&#13;&#10;</a></n>", false, true},
        {L"<n><a>&#32;</a></n>", false, true},
        {L"<n><a>x<b/>&#32;&#9;</a></n>", false, true},
        {L"<n><a>&#1114112;</a></n>", false, false},
        {L"<n><a x='&#1114112;'/></n>", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        XMLParser document;
        ASSERT_TRUE(document.initWithXMLString(c.text));
        IXMLDOMElementPtr root;
        ASSERT_TRUE(document.getRootNode(root));
        EXPECT_EQ(document.readsAsItsXml(root), c.readsAsItsXml);
        // Checks the table itself against a real reload, so that an expectation about loading
        // cannot be wrong unnoticed.
        EXPECT_EQ(readsTheSameAfterALoad(document), !c.loadReadsOtherwise);
    }
    XMLParser document;
    EXPECT_FALSE(document.readsAsItsXml(IXMLDOMElementPtr()));
}

TEST(GetChildElementsNamed, GivesTheNamedChildElementsInOrder) {
    XMLParser document;
    ASSERT_TRUE(document.initWithXMLString(L"<n><a>1</a><b/>text<a>2</a><c><a>3</a></c></n>"));
    IXMLDOMElementPtr root;
    ASSERT_TRUE(document.getRootNode(root));
    // Starts at a value no count can have, so the 2 expected below must have been written by the
    // call.
    std::int32_t count = -1;
    const IXMLDOMNodeListPtr list = document.getChildElementsNamed(root, L"a", &count);
    ASSERT_EQ(count, 2);
    std::vector<std::wstring> texts;
    // Collects each item's whole XML, which shows the tag as well as the text. The a with text 3
    // lies inside c and must not appear.
    forEachItem(document, list, count, [&](const IXMLDOMElementPtr& element) {
        std::wstring xml;
        static_cast<void>(document.getXMLStringOfNode(element, xml));
        texts.push_back(xml);
    });
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"<a>1</a>", L"<a>2</a>"}));
    // An absent name gives no list and sets the count back from 2 to 0. Without a place for the
    // count there is no list either, even for a name that exists.
    EXPECT_FALSE(document.getChildElementsNamed(root, L"missing", &count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(document.getChildElementsNamed(root, L"a", nullptr));
}

using AttributeText = XMLParser::AttributeText;

// What readAttributes stands for: each name looked up in the node's attribute map.
std::vector<std::wstring> valuesFromTheMap(const XMLParser& document, const IXMLDOMNodePtr& node,
                                           const std::vector<std::wstring>& names) {
    const XMLParser::StringMap map = document.getAttrsMapOfNode(node);
    std::vector<std::wstring> values;
    for (const std::wstring& name : names) {
        // A missing attribute and an empty one both come out as an empty string here, so callers
        // that need to tell them apart compare `found` as well.
        values.push_back(valueOrEmpty(map, name));
    }
    return values;
}

// Position i in each vector belongs to the i-th name asked for.
struct ReadValues {
    std::vector<std::wstring> values;
    std::vector<bool> found;
    // The same values as the document holds them, read alongside the wide ones.
    std::vector<std::string> utf8;
    // The UTF-8 values read alone, without a wide one.
    std::vector<std::string> utf8Alone;
};

// Every text starts as "stale", and a missing attribute must come back empty. Attribute reads thus
// clear what they do not find, unlike the element reads, which leave the text of a missing name
// alone.
ReadValues valuesRead(const XMLParser& document, const IXMLDOMNodePtr& node,
                      const std::vector<std::wstring>& names) {
    ReadValues read{std::vector<std::wstring>(names.size(), L"stale"),
                    {},
                    std::vector<std::string>(names.size(), "stale"),
                    std::vector<std::string>(names.size(), "stale")};
    // The first list asks for both forms of a value at once, the second passes null for the wide
    // one. Both point into vectors of `read` that got their full size above and are not resized
    // before the reads, so the pointers stay valid.
    std::vector<AttributeText> attributes;
    std::vector<AttributeText> utf8Alone;
    for (std::size_t i = 0; i < names.size(); ++i) {
        attributes.push_back({names[i].c_str(), &read.values[i], false, &read.utf8[i]});
        utf8Alone.push_back({names[i].c_str(), nullptr, false, &read.utf8Alone[i]});
    }
    static_cast<void>(document.readAttributes(node, attributes));
    static_cast<void>(document.readAttributes(node, utf8Alone));
    for (std::size_t i = 0; i < names.size(); ++i) {
        read.found.push_back(attributes[i].found);
        // Whether an attribute is found must not depend on which forms of its value were asked
        // for.
        EXPECT_EQ(utf8Alone[i].found, attributes[i].found) << i;
    }
    return read;
}

TEST(ReadAttributes, ReadsWhatTheAttributeMapGives) {
    const std::wstring surrogate(1, static_cast<wchar_t>(0xD800));
    // One past 0x10FFFF, the last Unicode code point; it takes a wchar_t of 32 bits to hold it.
    const std::wstring beyondUnicode(1, static_cast<wchar_t>(0x110000));
    // The cases press on exact matching of names: a repeated attribute, a name asked for twice,
    // names that differ only in case, names that are the start of one another, and the empty name.
    // Where x is given as both 1 and 2, the read has to settle on the same one as the map.
    const struct {
        std::wstring xml;
        std::vector<std::wstring> names;
    } cases[] = {
        {L"<a x='1' x='2' y='3'/>", {L"x", L"y", L"z", L"x"}},
        {L"<a iconId='1' iconid='2' ICONID='3' IconId=''/>",
         {L"iconId", L"iconid", L"ICONID", L"IconId", L"iconID"}},
        {L"<a icon='1' iconIdX='2' iconId='3' iconI='4'/>",
         {L"icon", L"iconI", L"iconId", L"iconIdX", L"iconIdXY", L"ico", L""}},
        {L"<a v='caf\u00E9 \U0001F600' w='&#x10FFFF;' \u00E9='e-acute' \u540D\u524D='name' "
         L"e='plain' a\u00E9='mixed'/>",
         {L"v", L"w", L"\u00E9", L"\u540D\u524D", L"\u540D", L"e", L"a\u00E9", L"a", L"E"}},
        {L"<a x='' y=\"\"/>", {L"x", L"y", L"z"}},
        {L"<a/>", {L"x"}},
        {L"<a x='&lt;&amp;&quot;' y='&#13;&#10;'>text</a>", {L"y", L"x"}},
        // A name the document holds in UTF-8 that does not read back as the wide name.
        {L"<a " + surrogate + L"='s' b='" + beyondUnicode + L"'/>",
         {surrogate, L"\uFFFD", L"b", L"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.xml));
        XMLParser document;
        ASSERT_TRUE(document.initWithXMLString(c.xml));
        IXMLDOMElementPtr root;
        ASSERT_TRUE(document.getRootNode(root));
        const XMLParser::StringMap map = document.getAttrsMapOfNode(root);
        const ReadValues read = valuesRead(document, root, c.names);
        EXPECT_EQ(read.values, valuesFromTheMap(document, root, c.names));
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            // The values alone cannot show this: with x='' present and z absent, both read as
            // empty.
            EXPECT_EQ(read.found[i], map.contains(c.names[i])) << i;
            // What the document holds decodes to the wide value; a missing one reads empty.
            EXPECT_EQ(platform::utf8ToWide(read.utf8[i]), read.values[i]) << i;
            EXPECT_EQ(read.utf8Alone[i], read.utf8[i]) << i;
        }
    }
}

// A document of random shape from names, attributes and texts that differ in the ways that
// matter: case, length, nesting of the same name, characters past ASCII, empty values.
class RandomDocument {
  public:
    // The seed fixes every later draw, so a failing seed gives the same document again with the
    // same standard library.
    explicit RandomDocument(unsigned seed) : random_(seed) {}

    // Each call goes on drawing from the same generator, so a second call on one object would
    // generally give another document.
    std::wstring make() {
        std::wstring xml;
        element(xml, 0);
        return xml;
    }

    // Shared with the test, so that it asks for names the documents really use. The list is
    // static, which keeps references and character pointers into it valid after a RandomDocument
    // is gone.
    static const std::vector<std::wstring>& names() {
        static const std::vector<std::wstring> all = {
            L"product",  L"Product", L"productName", L"produc", L"name",
            L"iconInfo", L"a",       L"\u00E9",      L"\u540D", L"version"};
        return all;
    }

    static const std::vector<std::wstring>& attributeNames() {
        static const std::vector<std::wstring> all = {L"iconId", L"iconid", L"iconPath", L"id",
                                                      L"\u00E9"};
        return all;
    }

  private:
    // Gives 0 to n - 1. n must be at least 1, since 0 - 1 wraps round to the largest size_t.
    std::size_t below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }

    // Appends one whole element and calls itself for the children, so the tags nest properly and
    // the text is well formed but for attributes that may repeat.
    void element(std::wstring& xml, int depth) {
        const std::wstring& name = names()[below(names().size())];
        xml += L"<" + name;
        static const std::wstring values[] = {L"",      L"v",      L"caf\u00E9", L"\U0001F600",
                                              L"&amp;", L"&#x41;", L"two words"};
        // Up to three attributes. Names are drawn independently, so the same one can come up
        // twice. No value holds an apostrophe, which would end the quoted value early.
        for (std::size_t i = below(4); i > 0; --i) {
            xml += L" " + attributeNames()[below(attributeNames().size())] + L"='" +
                   values[below(std::size(values))] + L"'";
        }
        xml += L">";
        static const std::wstring texts[] = {
            L"",          L"text",  L"caf\u00E9",       L"\U0001F600", L"  ",
            L"&lt;x&gt;", L"&#13;", L"<![CDATA[raw]]>", L"<!-- c -->"};
        // Elements at depths 0 to 4 get up to three children and those at depth 5 none, which ends
        // the recursion at six levels.
        const std::size_t children = depth < 5 ? below(4) : 0;
        for (std::size_t i = 0; i < children; ++i) {
            // A piece of text goes before each child and one more after the last, so two children
            // are surrounded by three pieces, some of them possibly empty.
            xml += texts[below(std::size(texts))];
            element(xml, depth + 1);
        }
        xml += texts[below(std::size(texts))];
        // The name refers into the static list, so the recursion above cannot change it and the
        // end tag matches the start tag.
        xml += L"</" + name + L">";
    }

    std::mt19937 random_;
};

// The one-pass reads give what the selections give, on documents loaded both ways and on edited
// ones.
TEST(OnePassReads, ReadWhatTheSelectionsReadOnGeneratedDocuments) {
    const std::vector<std::wstring>& names = RandomDocument::names();
    const std::vector<std::wstring> attributeNames = {L"iconId", L"iconid", L"iconPath", L"\u00E9",
                                                      L"missing"};
    for (unsigned seed = 0; seed < 300; ++seed) {
        const std::wstring xml = RandomDocument(seed).make();
        SCOPED_TRACE(testing::PrintToString(xml));
        XMLParser document;
        // Even seeds load the wide text and odd ones its UTF-8, so the comparisons below hold for
        // both ways in.
        if (seed % 2 == 0) {
            ASSERT_TRUE(document.initWithXMLString(xml));
        } else {
            ASSERT_TRUE(document.initWithUTF8XMLString(platform::wideToUtf8(xml)));
        }
        // Multiples of five are both even and odd, such as 0 and 5, so documents loaded either way
        // get edited. There may be no a at all, or it may be the root; whatever the removal
        // leaves, the reads and the selections still have to agree.
        if (seed % 5 == 0) {
            // A removed element is never found.
            const IXMLDOMElementPtr removed = document.getNodeForXQuery(L"//a");
            if (removed) {
                static_cast<void>(document.deleteNode(removed));
            }
        }
        // The empty name stands for no parent: it switches to readFirstElements and to queries
        // such as "//name" in place of "//product/name".
        for (const wchar_t* parent : {L"product", L"a", L"\u00E9", L""}) {
            const bool anywhere = *parent == L'\0';
            std::vector<std::wstring> texts(names.size(), L"-");
            std::vector<std::string> utf8(names.size(), "-");
            std::vector<IXMLDOMElementPtr> elements(names.size());
            // values[i][j] is attribute j of element name i. All rows get their full size here,
            // because the attribute requests keep pointers to the single strings.
            std::vector<std::vector<std::wstring>> values(
                names.size(), std::vector<std::wstring>(attributeNames.size(), L"-"));
            std::vector<std::vector<AttributeText>> attributes(names.size());
            std::vector<ChildText> fields;
            for (std::size_t i = 0; i < names.size(); ++i) {
                for (std::size_t j = 0; j < attributeNames.size(); ++j) {
                    attributes[i].push_back({attributeNames[j].c_str(), &values[i][j]});
                }
                ChildText field{names[i].c_str(), &texts[i], false, &elements[i], &utf8[i]};
                // Set only after the inner loop has added every attribute, so that the field is
                // given the complete list.
                field.attributes = attributes[i];
                fields.push_back(field);
            }
            if (anywhere) {
                document.readFirstElements(fields);
            } else {
                document.readTextsUnder(parent, fields);
            }
            for (std::size_t i = 0; i < names.size(); ++i) {
                const std::wstring query =
                    (anywhere ? std::wstring(L"//") : L"//" + std::wstring(parent) + L"/") +
                    names[i];
                SCOPED_TRACE(testing::PrintToString(query));
                std::wstring selected = L"-";
                const IXMLDOMElementPtr element = document.getNodeForXQuery(query);
                ASSERT_EQ(fields[i].found, document.stringValueForXQuery(query, selected));
                EXPECT_EQ(texts[i], selected);
                EXPECT_TRUE(elements[i] == element);
                // A name without an element leaves everything untouched, its attribute values
                // included, so the "-" remains. On an element that is found, a missing attribute
                // reads as empty instead.
                if (!fields[i].found) {
                    EXPECT_EQ(utf8[i], "-");
                    EXPECT_EQ(values[i], std::vector<std::wstring>(attributeNames.size(), L"-"));
                    continue;
                }
                EXPECT_EQ(platform::utf8ToWide(utf8[i]), selected);
                EXPECT_EQ(values[i], valuesFromTheMap(document, element, attributeNames));
                // Reads the same element once more, directly through readAttributes, so the
                // selection's map and both ways of reading attributes have to agree.
                EXPECT_EQ(valuesRead(document, element, attributeNames).values, values[i]);
            }
        }
    }
}

}  // namespace
// A UTF-8 text loads as its wide form does, and a field read as UTF-8 is the wide field's UTF-8:
// also for bytes that are not UTF-8, a byte order mark and character references.
TEST(XMLUtf8Reading, LoadsAndReadsAsTheWideForm) {
    // The entry with 58 x's places its four-byte character at offset 64, as the two opening tags
    // take 6 bytes. The unclosed and the empty text are there to check that both ways of loading
    // agree on whether a text loads at all.
    std::vector<std::string> texts = {
        "<a><b>plain</b></a>",
        "<a><b>caf\xC3\xA9 \xF0\x9F\x98\x80</b><c>x&amp;y&#13;&#x1F600;</c></a>",
        "\xEF\xBB\xBF<a><b>marked</b></a>",
        "<a><b>bad \xC3 byte</b></a>",
        "<a><b>past Unicode \xF4\x90\x80\x80</b></a>",
        "<a><b>surrogate \xED\xA0\x80</b></a>",
        "<a><b>two</b><b>texts<![CDATA[ and <cdata>]]></b></a>",
        "<a><b>not closed</a>",
        // Past the first block the bytes decide the same way.
        "<a><b>" + std::string(100, 'x') + "caf\xC3\xA9</b></a>",
        "<a><b>" + std::string(100, 'x') + "bad \xC3 byte</b></a>",
        "<a><b>" + std::string(58, 'x') + "\xF0\x9F\x98\x80</b></a>",
        "",
    };
    // A byte that is not UTF-8, or one past ASCII that is, at every place of the first words.
    for (std::size_t at = 0; at <= 24; ++at) {
        for (const char* other : {"\xC3", "\xC3\xA9"}) {
            std::string text = "<a><b>" + std::string(24, 'x') + "</b></a>";
            // 6 is the length of "<a><b>", so the bytes go in anywhere from just before the first
            // x to just after the last of the 24, still inside b.
            text.insert(6 + at, other);
            texts.push_back(text);
        }
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        XMLParser narrow;
        XMLParser wide;
        const bool loaded = narrow.initWithUTF8XMLString(text);
        // The expected result comes from decoding the same bytes first and loading the wide text,
        // so malformed bytes have to be treated as that decoding treats them.
        ASSERT_EQ(loaded, wide.initWithXMLString(platform::utf8ToWide(text)));
        if (!loaded) {
            continue;
        }
        std::wstring narrowXml;
        std::wstring wideXml;
        ASSERT_TRUE(narrow.getXMLString(narrowXml));
        ASSERT_TRUE(wide.getXMLString(wideXml));
        EXPECT_EQ(narrowXml, wideXml);
        IXMLDOMElementPtr root;
        ASSERT_TRUE(narrow.getRootNode(root));
        std::wstring text16;
        std::string text8;
        // Asks for b twice in one read, as wide text alone and as UTF-8 alone. Both fields have to
        // be filled from the first b, so one request must not use up the match for the other.
        XMLParser::ChildText fields[] = {{L"b", &text16}, {L"b", nullptr}};
        fields[1].utf8 = &text8;
        ASSERT_TRUE(narrow.readChildTexts(root, fields));
        EXPECT_EQ(fields[0].found, fields[1].found);
        EXPECT_EQ(platform::utf8ToWide(text8), text16);
    }
}

}  // namespace kelvo
