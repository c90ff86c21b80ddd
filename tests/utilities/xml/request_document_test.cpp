#include "utilities/xml/request_document.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/wide_format.h"
#include "utilities/logging/log_routing.h"
#include "utilities/xml/internal/xml_name.h"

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

// The document of builtDocument, written by `xml`.
std::wstring writeDocument(TextElementWriter& xml, const std::wstring& text) {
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

std::wstring writtenDocument(const std::wstring& text) {
    TextElementWriter xml;
    return writeDocument(xml, text);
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

// The characters at the edges of the writer's block test: each special but NUL, the characters
// the block test only suspects (tab, line feed, carriage return, those from U+E000 up) and plain
// ones beside the specials.
const wchar_t kScanEdgeCharacters[] = {
    L'&',
    L'<',
    L'>',
    L'\x01',
    L'\x1F',
    L'\t',
    L'\n',
    L'\r',
    L' ',
    L'\'',
    L'"',
    L'%',
    L'=',
    L'?',
    L'@',
    static_cast<wchar_t>(0xD7FF),
    static_cast<wchar_t>(0xD800),
    static_cast<wchar_t>(0xDFFF),
    static_cast<wchar_t>(0xE000),
    static_cast<wchar_t>(0xFFFF),
    static_cast<wchar_t>(0x10FFFF),
    static_cast<wchar_t>(0x110000),
    static_cast<wchar_t>(-0x20),
    static_cast<wchar_t>(-1),
};

// Each character the writer tests in blocks, at every place of two blocks and the few after them:
// found wherever it lies, and the characters that need nothing left as they are.
TEST(TextElementWriter, FindsASpecialAtEveryPlaceOfABlock) {
    for (const wchar_t c : kScanEdgeCharacters) {
        for (std::size_t at = 0; at < 19; ++at) {
            std::wstring text(19, L'a');
            text[at] = c;
            SCOPED_TRACE(testing::Message() << static_cast<std::uint32_t>(c) << " at " << at);
            EXPECT_EQ(writtenDocument(text), builtDocument(text));
        }
    }
}

TEST(PlainPrefixLength, EndsAtTheFirstCharacterTheWriterChanges) {
    const std::wstring letters(20, L'a');
    const struct {
        std::wstring text;
        std::size_t expected;
    } cases[] = {
        {L"", 0},
        {L"abc", 3},
        {L"ab&c<", 2},
        {L"\t\n\r \"'", 6},
        {std::wstring(L"a\0b", 3), 1},
        {L"<", 0},
        {letters.substr(0, 9) + L"\x1F" + letters, 9},
        {letters.substr(0, 17) + static_cast<wchar_t>(0xDC00) + letters, 17},
        {letters + static_cast<wchar_t>(0x110000), 20},
        {letters + static_cast<wchar_t>(0x10FFFF), 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(plainPrefixLength(c.text), c.expected);
    }
}

// The characters the writer changes, told one by one: the reference for the scan in blocks.
bool changedByWriter(wchar_t c) {
    const auto unit = static_cast<std::uint32_t>(c);
    if (c == L'&' || c == L'<' || c == L'>') {
        return true;
    }
    if (unit < 0x20) {
        return c != L'\t' && c != L'\n' && c != L'\r';
    }
    return (unit >= 0xD800 && unit <= 0xDFFF) || unit > 0x10FFFF;
}

// Every length up to past three blocks, with each character at each place: a special is found
// where it lies, in a whole block, in the characters after the last whole block (which are
// tested as the block that ends the text) and in a text shorter than a block; a character the
// block test only suspects is let through wherever it lies.
TEST(PlainPrefixLength, FindsEachCharacterAtEveryPlaceForEveryLength) {
    std::vector<wchar_t> characters(std::begin(kScanEdgeCharacters), std::end(kScanEdgeCharacters));
    characters.push_back(L'\0');
    for (std::size_t length = 1; length <= 27; ++length) {
        for (const wchar_t c : characters) {
            for (std::size_t at = 0; at < length; ++at) {
                std::wstring text(length, L'a');
                text[at] = c;
                SCOPED_TRACE(testing::Message() << "length " << length << ", "
                                                << static_cast<std::uint32_t>(c) << " at " << at);
                EXPECT_EQ(plainPrefixLength(text), changedByWriter(c) ? at : length);
                // A second one after it: the first is still the one found.
                if (at + 1 < length) {
                    text[length - 1] = L'<';
                    EXPECT_EQ(plainPrefixLength(text), changedByWriter(c) ? at : length - 1);
                }
            }
        }
    }
}

// A writer handed the storage of an earlier text, longer or shorter than the new one and than the
// room asked for, writes the new text alone.
TEST(TextElementWriter, WritesIntoAnEarlierTextAsIntoAFreshOne) {
    const std::wstring text = L"a & b";
    const std::wstring expected = writtenDocument(text);
    const struct {
        std::wstring earlier;
        std::size_t expectedSize;
    } cases[] = {
        {L"", 0},
        {L"", 4},
        {std::wstring(3, L'x'), 1000},
        {std::wstring(500, L'x'), 4},
        {std::wstring(500, L'x'), 1000},
        {expected + L"tail", expected.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.earlier.size() << " " << c.expectedSize);
        TextElementWriter xml(c.earlier, c.expectedSize);
        EXPECT_EQ(writeDocument(xml, text), expected);
    }
}

TEST(TextElementWriter, NameXmlRefusesGivesNoText) {
    TextElementWriter xml;
    xml.open(L"r");
    xml.textElement(L"not a name", L"v");
    xml.close();
    EXPECT_EQ(xml.take(), L"");
}

// The element the written-element test puts into documents: from `written` where that is not
// null, else written in place.
void writeSampleElement(TextElementWriter& xml, const std::wstring* written) {
    if (written != nullptr) {
        xml.writtenElement(*written);
        return;
    }
    xml.open(L"e");
    xml.textElement(L"a", L"<x> & y");
    xml.textElement(L"b", L"");
    xml.close();
}

// An element written by another writer goes in as it stands, wherever an element may stand, and
// gives the text of writing it in place; one whose writer failed fails the document.
TEST(TextElementWriter, WrittenElementGoesInAsWrittenInPlace) {
    TextElementWriter inner;
    writeSampleElement(inner, nullptr);
    const std::wstring element = inner.take();
    ASSERT_EQ(element, L"<e><a>&lt;x&gt; &amp; y</a><b/></e>");

    struct Case {
        const char* name;
        void (*write)(TextElementWriter& xml, const std::wstring* written);
    };
    const Case cases[] = {
        {"first child, with the start tag still open",
         [](TextElementWriter& xml, const std::wstring* written) {
             xml.open(L"r");
             writeSampleElement(xml, written);
             xml.close();
         }},
        {"after a text element and before another",
         [](TextElementWriter& xml, const std::wstring* written) {
             xml.open(L"r");
             xml.textElement(L"t", L"1");
             writeSampleElement(xml, written);
             xml.textElement(L"u", L"");
             xml.close();
         }},
        {"deeper, closing two elements after it",
         [](TextElementWriter& xml, const std::wstring* written) {
             xml.open(L"r");
             xml.open(L"s");
             writeSampleElement(xml, written);
             xml.close();
             xml.close();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextElementWriter inPlace;
        c.write(inPlace, nullptr);
        TextElementWriter fromWritten;
        c.write(fromWritten, &element);
        const std::wstring expected = inPlace.take();
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(fromWritten.take(), expected);
    }

    TextElementWriter failed;
    failed.open(L"r");
    failed.writtenElement(L"");
    failed.textElement(L"a", L"v");
    failed.close();
    EXPECT_EQ(failed.take(), L"");
}

// A text escaped already goes in as it stands; an empty one gives an empty element, and a name
// that is not an XML name fails the document as textElement does.
TEST(TextElementWriter, EscapedTextGoesInAsItStands) {
    TextElementWriter xml;
    xml.open(L"r");
    xml.escapedTextElement(L"a", L"&lt;x&gt; &amp;amp;");
    xml.escapedTextElement(L"b", L"");
    xml.textElement(L"c", L"<x>");
    xml.close();
    EXPECT_EQ(xml.take(), L"<r><a>&lt;x&gt; &amp;amp;</a><b/><c>&lt;x&gt;</c></r>");

    TextElementWriter refused;
    refused.open(L"r");
    refused.escapedTextElement(L"not a name", L"v");
    refused.close();
    EXPECT_EQ(refused.take(), L"");
}

// The writer as it was first written, character by character, kept here to prove that the faster
// one writes the same text for every input.
class FormerTextElementWriter {
  public:
    void open(const wchar_t* name) {
        if (startElement(name)) {
            open_.push_back(name);
            startTagOpen_ = true;
        }
    }

    void close() {
        if (failed_ || open_.empty()) {
            return;
        }
        if (startTagOpen_) {
            out_ += L"/>";
            startTagOpen_ = false;
        } else {
            out_ += L"</";
            out_ += open_.back();
            out_ += L'>';
        }
        open_.pop_back();
    }

    void textElement(const wchar_t* name, const std::wstring& text) {
        if (!startElement(name)) {
            return;
        }
        const std::size_t end = text.find(L'\0');
        const std::size_t length = end == std::wstring::npos ? text.size() : end;
        if (length == 0) {
            out_ += L"/>";
            return;
        }
        out_ += L'>';
        for (std::size_t i = 0; i < length; ++i) {
            const auto c = static_cast<std::make_unsigned_t<wchar_t>>(text[i]);
            if (c == L'&') {
                out_ += L"&amp;";
            } else if (c == L'<') {
                out_ += L"&lt;";
            } else if (c == L'>') {
                out_ += L"&gt;";
            } else if (c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r') {
                out_ += L"&#";
                out_ += static_cast<wchar_t>(L'0' + c / 10);
                out_ += static_cast<wchar_t>(L'0' + c % 10);
                out_ += L';';
            } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
                out_ += static_cast<wchar_t>(0xFFFD);
            } else {
                out_ += static_cast<wchar_t>(c);
            }
        }
        out_ += L"</";
        out_ += name;
        out_ += L'>';
    }

    std::wstring take() {
        if (failed_) {
            return {};
        }
        return std::move(out_);
    }

  private:
    bool startElement(const wchar_t* name) {
        if (failed_ || !detail::isXmlName(name)) {
            failed_ = true;
            return false;
        }
        if (startTagOpen_) {
            out_ += L'>';
            startTagOpen_ = false;
        }
        out_ += L'<';
        out_ += name;
        return true;
    }

    std::wstring out_;
    std::vector<const wchar_t*> open_;
    bool startTagOpen_ = false;
    bool failed_ = false;
};

// One call on a writer; `take` collects the text written so far.
struct WriterStep {
    enum Kind { Open, Close, Text, Take };
    WriterStep(Kind kind, const wchar_t* name = L"", std::wstring text = {})
        : kind(kind), name(name), text(std::move(text)) {}

    Kind kind;
    const wchar_t* name;
    std::wstring text;
};

// The texts each writer's take() gave, in order, for the same steps.
template <typename Writer>
std::vector<std::wstring> play(const std::vector<WriterStep>& steps) {
    Writer writer;
    std::vector<std::wstring> taken;
    for (const WriterStep& step : steps) {
        switch (step.kind) {
            case WriterStep::Open:
                writer.open(step.name);
                break;
            case WriterStep::Close:
                writer.close();
                break;
            case WriterStep::Text:
                writer.textElement(step.name, step.text);
                break;
            case WriterStep::Take:
                taken.push_back(writer.take());
                break;
        }
    }
    taken.push_back(writer.take());
    return taken;
}

std::wstring wide(std::initializer_list<long long> units) {
    std::wstring text;
    for (const long long unit : units) {
        text += static_cast<wchar_t>(unit);
    }
    return text;
}

TEST(TextElementWriter, WritesWhatTheFormerWriterWroteForHardCases) {
    using Step = WriterStep;
    const std::wstring withNul(L"a&b\0<c>", 7);
    const std::wstring nameBeyondUnicode = wide({'a', 0x110000});
    const struct {
        const char* what;
        std::vector<WriterStep> steps;
    } cases[] = {
        {"nothing", {}},
        {"empty texts", {{Step::Open, L"r"}, {Step::Text, L"t", L""}, {Step::Close}}},
        {"markup", {{Step::Text, L"t", L"<a href=\"x\">&amp;'q'</a>]]>"}}},
        {"line ends and tabs", {{Step::Text, L"t", L"\r\n\t\r \n"}}},
        {"every control", {{Step::Text, L"t", wide({1, 2, 8, 9, 10, 11, 12, 13, 14, 27, 31, 32})}}},
        {"C1 and DEL", {{Step::Text, L"t", wide({0x7F, 0x80, 0x85, 0x9F, 0xA0})}}},
        {"NUL ends the text", {{Step::Text, L"t", withNul}}},
        {"NUL first", {{Step::Text, L"t", std::wstring(L"\0x", 2)}}},
        {"surrogates",
         {{Step::Text, L"t", wide({0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000})}}},
        {"non-characters and the last code point",
         {{Step::Text, L"t", wide({0xFFFE, 0xFFFF, 0x1F600, 0x10FFFF})}}},
        {"beyond Unicode", {{Step::Text, L"t", wide({0x110000, INT_MAX, -1, INT_MIN, 'z'})}}},
        {"specials only", {{Step::Text, L"t", L"&&&<<<>>>"}}},
        {"a long plain run",
         {{Step::Text, L"t", std::wstring(1000, L'x') + L"&" + std::wstring(7, L'y')}}},
        {"empty name", {{Step::Open, L"r"}, {Step::Text, L"", L"v"}, {Step::Close}}},
        {"name with a space", {{Step::Open, L"a b"}, {Step::Close}}},
        {"name starting with a digit", {{Step::Text, L"1a", L"v"}}},
        {"name with markup", {{Step::Text, L"a><b", L"v"}}},
        {"name outside ASCII",
         {{Step::Open, L"\u00E9t\u00E9"}, {Step::Text, L"n\u00B7", L"v"}, {Step::Close}}},
        {"name with a combining mark first", {{Step::Text, L"\u0300a", L"v"}}},
        {"name beyond Unicode", {{Step::Text, nameBeyondUnicode.c_str(), L"v"}}},
        {"colons", {{Step::Text, L":a:b:", L"v"}}},
        {"failure after text",
         {{Step::Text, L"a", L"1"}, {Step::Take}, {Step::Text, L"-", L"2"}, {Step::Take}}},
        {"close with nothing open", {{Step::Close}, {Step::Text, L"a", L"1"}, {Step::Close}}},
        {"take before closing",
         {{Step::Open, L"r"}, {Step::Open, L"s"}, {Step::Take}, {Step::Close}}},
        {"writing after take",
         {{Step::Text, L"a", L"1"}, {Step::Take}, {Step::Open, L"b"}, {Step::Close}}},
        {"deep nesting",
         {{Step::Open, L"a"},
          {Step::Open, L"b"},
          {Step::Open, L"c"},
          {Step::Open, L"d"},
          {Step::Open, L"e"},
          {Step::Open, L"f"},
          {Step::Open, L"g"},
          {Step::Open, L"h"},
          {Step::Open, L"i"},
          {Step::Open, L"j"},
          {Step::Text, L"k", L"&"},
          {Step::Close},
          {Step::Close},
          {Step::Open, L"l"},
          {Step::Close},
          {Step::Close},
          {Step::Close},
          {Step::Close},
          {Step::Close},
          {Step::Close},
          {Step::Close},
          {Step::Close},
          {Step::Close},
          {Step::Close}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(play<TextElementWriter>(c.steps), play<FormerTextElementWriter>(c.steps));
    }
}

// Random step lists over names and texts drawn from pools that mix plain characters with every
// kind of special, so that runs, specials and failures fall in every order.
TEST(TextElementWriter, WritesWhatTheFormerWriterWroteForGeneratedInputs) {
    static const wchar_t* const kNames[] = {
        L"a",     L"TrayNotificationData",
        L"x-1.y", L"ns:n",
        L"_",     L"\u00E9",
        L"",      L"1a",
        L"a b",   L"a/b",
        L"-",
    };
    const long long pool[] = {
        'a',    'Z',    ' ',     '0',      '.',      '@',    '&',     '<',     '>',
        '"',    '\'',   ';',     '#',      0,        1,      9,       10,      13,
        31,     0x7F,   0xE9,    0x3000,   0xD7FF,   0xD800, 0xDFFF,  0xE000,  0xFFFD,
        0xFFFE, 0xFFFF, 0x10000, 0x10FFFF, 0x110000, -1,     INT_MIN, INT_MAX,
    };
    std::mt19937 random(19);
    const auto below = [&random](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    const auto randomText = [&] {
        std::wstring text;
        const std::size_t length = below(4) == 0 ? below(3) : below(40);
        for (std::size_t i = 0; i < length; ++i) {
            // Mostly letters, so that plain runs of every length occur.
            text += below(3) == 0 ? static_cast<wchar_t>(pool[below(std::size(pool))])
                                  : static_cast<wchar_t>(L'a' + below(26));
        }
        return text;
    };
    for (int round = 0; round < 5000; ++round) {
        std::vector<WriterStep> steps;
        const std::size_t count = below(16);
        for (std::size_t i = 0; i < count; ++i) {
            // Valid names mostly, so that most rounds write a whole document.
            const wchar_t* name = kNames[below(20) == 0 ? below(std::size(kNames)) : below(5)];
            switch (below(10)) {
                case 0:
                case 1:
                case 2:
                    steps.push_back({WriterStep::Open, name});
                    break;
                case 3:
                case 4:
                    steps.push_back({WriterStep::Close});
                    break;
                case 5:
                    if (below(4) == 0) {
                        steps.push_back({WriterStep::Take});
                        break;
                    }
                    [[fallthrough]];
                default:
                    steps.push_back({WriterStep::Text, name, randomText()});
                    break;
            }
        }
        SCOPED_TRACE(round);
        ASSERT_EQ(play<TextElementWriter>(steps), play<FormerTextElementWriter>(steps));
    }
}

// A fixed name is checked when the program is built, by the same rule as at run time.
TEST(XmlName, CheckedAtCompileTimeAsAtRunTime) {
    static_assert(XmlName(L"TrayNotificationData").valid());
    static_assert(XmlName(L"a:b-c.d_1").valid());
    static_assert(!XmlName(L"1a").valid());
    static_assert(!XmlName(L"a b").valid());
    static_assert(!XmlName(L"").valid());
    static_assert(!XmlName(nullptr).valid());
    static_assert(!XmlName().valid());
    static_assert(XmlName(L"instanceId").view() == L"instanceId");
    const std::wstring names[] = {
        L"a",
        L"_x.1\u00B7",
        L"\u00E9t\u00E9",
        L"a\u0300",
        L"\u0300a",
        L"\u3000",
        L"\u3001",
        L"-a",
        L".a",
        L"a-",
        L"a>",
        L"a\u00D7",
        L"\U0001F600",
        wide({'a', 0xD800}),
        wide({'a', -1}),
        wide({0x10000}),
        wide({0xEFFFF}),
        wide({0xF0000}),
    };
    for (const std::wstring& name : names) {
        SCOPED_TRACE(testing::PrintToString(name));
        EXPECT_EQ(XmlName(name.c_str()).valid(), detail::isXmlName(name));
    }
}

TEST(RequestDocument, BooleansAreLowerCaseWords) {
    EXPECT_EQ(boolText(true), L"true");
    EXPECT_EQ(boolText(false), L"false");
}

}  // namespace
}  // namespace kelvo
