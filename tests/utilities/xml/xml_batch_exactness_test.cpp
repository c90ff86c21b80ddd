// The one look at a batch's text against the scan of each node: wherever the text is found clean,
// every element of its load reads as its own XML, so taking them all as exact gives each the
// answer its own scan would.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "utilities/xml/xml_parser.h"

namespace kelvo {
namespace {

std::wstring wide(char32_t c) {
    return std::wstring(1, static_cast<wchar_t>(c));
}

// Every element of `document`, the root first, in document order.
std::vector<IXMLDOMElementPtr> allElements(const XMLParser& document) {
    std::vector<IXMLDOMElementPtr> elements;
    IXMLDOMElementPtr root;
    if (!document.getRootNode(root) || !root) {
        return elements;
    }
    elements.push_back(root);
    for (std::size_t next = 0; next < elements.size(); ++next) {
        std::int32_t count = 0;
        const IXMLDOMNodeListPtr children = document.getChildNodesOfNode(elements[next], &count);
        for (std::int32_t i = 0; i < count; ++i) {
            if (IXMLDOMElementPtr child = document.getNodeAtIndexFromNodeList(children, i)) {
                elements.push_back(std::move(child));
            }
        }
    }
    return elements;
}

struct Verdicts {
    bool batchClean = false;
    // Elements the batch-wide answer gives otherwise than their own scan.
    int disagreements = 0;
    int notExact = 0;
};

Verdicts compare(const XMLParser& document, const std::wstring& text) {
    Verdicts verdicts;
    verdicts.batchClean = XMLParser::everyNodeReadsAsItsXml(text);
    for (const IXMLDOMElementPtr& element : allElements(document)) {
        const bool own = document.readsAsItsXml(element);
        const bool taken = verdicts.batchClean || own;
        verdicts.disagreements += taken != own ? 1 : 0;
        verdicts.notExact += own ? 0 : 1;
    }
    return verdicts;
}

TEST(EveryNodeReadsAsItsXml, AgreesWithEachElementsOwnScanOnHardBatches) {
    const std::wstring head = L"<notifications><notification><id>n</id><payload>";
    const std::wstring tail = L"</payload></notification></notifications>";
    const struct {
        std::wstring inner;
        bool clean;
        // Whether some element's own scan finds it would read otherwise.
        bool someNotExact;
    } cases[] = {
        {L"&lt;product a=&quot;1&quot;&gt;&amp;amp;&apos;&lt;/product&gt;", true, false},
        {L"<a x='1'> spaced </a><b/><c>\n\t</c>", true, false},
        {L"four-byte " + wide(U'\U0001F600') + L"<x" + wide(U'\U00010348') + L" y='" +
             wide(U'\U0010FFFF') + L"'/>",
         true, false},
        {L"&#65;&#x42;", false, false},
        {L"a&#13;b", false, true},
        {L"a&#xD;b", false, true},
        {L"<a>&#32;</a>", false, true},
        {L"<a>&#9;&#10;</a>x", false, true},
        {L"<a x='&#13;'>attribute</a>", false, false},
        {L"&#1114112;", false, true},
        {L"raw\rreturn\r\n", false, false},
        {L"x<!-- comment -->y", false, false},
        {L"<a><?pi data?></a>x", false, false},
        {L"<![CDATA[ ]]>", false, true},
        {L"<![CDATA[a\rb]]>", false, false},
        {L"<![CDATA[kept]]>", false, false},
        {L"beyond " + wide(0x110000), false, true},
        {L"<a x='" + wide(0x7FFFFFFF) + L"'/>", false, true},
    };
    for (const auto& c : cases) {
        const std::wstring text = head + c.inner + tail;
        SCOPED_TRACE(testing::PrintToString(text));
        XMLParser document;
        ASSERT_TRUE(document.initWithXMLString(text));
        const Verdicts verdicts = compare(document, text);
        EXPECT_EQ(verdicts.batchClean, c.clean);
        EXPECT_EQ(verdicts.notExact > 0, c.someNotExact);
        EXPECT_EQ(verdicts.disagreements, 0);
    }
    // A DOCTYPE and a declaration before the root.
    for (const std::wstring& text :
         {std::wstring(L"<!DOCTYPE notifications [<!ENTITY e \"&#13;\">]><notifications>"
                       L"<notification><id>&e;</id></notification></notifications>"),
          std::wstring(L"<?xml version=\"1.0\"?><notifications><notification><id>n</id>"
                       L"</notification></notifications>")}) {
        SCOPED_TRACE(testing::PrintToString(text));
        XMLParser document;
        ASSERT_TRUE(document.initWithXMLString(text));
        const Verdicts verdicts = compare(document, text);
        EXPECT_FALSE(verdicts.batchClean);
        EXPECT_EQ(verdicts.disagreements, 0);
    }
    EXPECT_TRUE(XMLParser::everyNodeReadsAsItsXml(L""));
    EXPECT_FALSE(XMLParser::everyNodeReadsAsItsXml(L"<a>&#"));
    EXPECT_FALSE(XMLParser::everyNodeReadsAsItsXml(L"<!"));
}

// Batches made of pieces that each may or may not change a fresh load, in every mix.
TEST(EveryNodeReadsAsItsXml, AgreesWithEachElementsOwnScanOnGeneratedBatches) {
    const std::vector<std::wstring> pieces = {
        L"x",
        L"plain text",
        L" ",
        L"\t\n",
        L"\r",
        L"\r\n",
        L"&#13;",
        L"&#xD;",
        L"&#32;",
        L"&#9;",
        L"&#65;",
        L"&#x1F600;",
        L"&#1114112;",
        L"&amp;",
        L"&lt;b&gt;",
        L"<!--c-->",
        L"<?p q?>",
        L"<![CDATA[ ]]>",
        L"<![CDATA[y]]>",
        L"<b/>",
        L"<b> </b>",
        L"<b>&#32;</b>",
        L"\u00e9",
        wide(U'\U0001F600'),
        wide(0x110000),
        wide(0x4010000),
    };
    std::mt19937 random(19);
    const auto below = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const auto someText = [&] {
        std::wstring text;
        for (std::size_t i = below(4); i > 0; --i) {
            text += pieces[below(pieces.size())];
        }
        return text;
    };
    int loadedBatches = 0;
    int cleanBatches = 0;
    int batchesWithSomeNotExact = 0;
    for (int round = 0; round < 3000; ++round) {
        std::wstring text = L"<notifications>";
        for (std::size_t n = 1 + below(3); n > 0; --n) {
            text += L"<notification>";
            for (std::size_t f = 1 + below(4); f > 0; --f) {
                // Most fields plain, so that clean batches come up as well.
                const bool plain = below(3) != 0;
                text += L"<f" + std::to_wstring(f);
                if (below(4) == 0) {
                    text += L" a='" + (plain ? std::wstring(L"v") : someText()) + L"'";
                }
                text += L">" + (plain ? std::wstring(L"value") : someText()) + L"</f" +
                        std::to_wstring(f) + L">";
            }
            text += L"</notification>";
        }
        text += L"</notifications>";
        XMLParser document;
        if (!document.initWithXMLString(text)) {
            continue;
        }
        ++loadedBatches;
        const Verdicts verdicts = compare(document, text);
        cleanBatches += verdicts.batchClean ? 1 : 0;
        batchesWithSomeNotExact += verdicts.notExact > 0 ? 1 : 0;
        ASSERT_EQ(verdicts.disagreements, 0) << testing::PrintToString(text);
    }
    // The mix reaches both answers, and elements that do read otherwise.
    EXPECT_GT(loadedBatches, 1000);
    EXPECT_GT(cleanBatches, 100);
    EXPECT_GT(batchesWithSomeNotExact, 100);
}

}  // namespace
// What the check looks for is found at every place of the text, also where it spans two of the
// blocks the check looks at together.
TEST(EveryNodeReadsAsItsXml, FindsWhatItLooksForAtEveryPlace) {
    const std::wstring shortClean = L"<a><b>x</b><c>abcdefghijklmnopqrstuvwxyz0123456789</c></a>";
    // Several blocks and a tail, so that a pair also spans two blocks or a block and the tail.
    std::wstring longClean;
    for (int i = 0; i < 5; ++i) {
        longClean += shortClean;
    }
    const std::wstring refused[] = {L"&#", L"<!", L"<?", L"\r",
                                    std::wstring(1, static_cast<wchar_t>(0x110000))};
    for (const std::wstring& clean : {shortClean, longClean}) {
        SCOPED_TRACE(clean.size());
        ASSERT_TRUE(XMLParser::everyNodeReadsAsItsXml(clean));
        for (const std::wstring& piece : refused) {
            for (std::size_t at = 0; at <= clean.size(); ++at) {
                std::wstring text = clean;
                text.insert(at, piece);
                EXPECT_FALSE(XMLParser::everyNodeReadsAsItsXml(text))
                    << testing::PrintToString(text) << " at " << at;
            }
        }
        // Their characters apart are no such thing, also where a block holding one is looked at
        // character by character.
        for (const wchar_t* apart : {L"&amp;#<a!", L"#!?", L"&a#<b?"}) {
            for (std::size_t at = 0; at <= clean.size(); ++at) {
                std::wstring text = clean;
                text.insert(at, apart);
                EXPECT_TRUE(XMLParser::everyNodeReadsAsItsXml(text)) << apart << " at " << at;
            }
        }
    }
    // Only the first of a pair at the end of a text.
    for (const wchar_t* first : {L"&", L"<"}) {
        EXPECT_TRUE(XMLParser::everyNodeReadsAsItsXml(longClean + first));
    }
}

}  // namespace kelvo
