// Request documents for the host's services: a fixed root text with text children appended to its
// root in a fixed order.
//
// Failures are logged by XMLParser, under its own tag, and nowhere else.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/xml/xml_parser.h"

namespace kelvo {

struct TextChild {
    std::wstring name;
    std::wstring text;
};

// "true" or "false".
std::wstring boolText(bool value);

// Loads `rootText` into `document` and appends one text child per entry to its root, in order;
// an empty text gives an empty element. `root` receives the root for further children. False
// when the root text does not load or a child cannot be added.
[[nodiscard]] bool startRequestDocument(XMLParser& document, const std::wstring& rootText,
                                        const std::vector<TextChild>& children,
                                        IXMLDOMElementPtr& root);

// Appends one text child per entry to `parent`, in order. False at the first that fails.
[[nodiscard]] bool appendTextChildren(XMLParser& document, const IXMLDOMNodePtr& parent,
                                      const std::vector<TextChild>& children);

// The XML text of the document `rootText` with `children` appended to its root; "" when the
// document cannot be built.
std::wstring buildRequestDocument(const std::wstring& rootText,
                                  const std::vector<TextChild>& children);

// How many characters at the start of `text` TextElementWriter writes as they stand: the run up to
// the first markup character, control character other than tab, line feed and carriage return
// (NUL among them), surrogate or value beyond Unicode; the whole text when it holds none.
std::size_t plainPrefixLength(std::wstring_view text);

// An element name for TextElementWriter, checked as an XML name when it is made: a fixed name made
// a constant is checked once, at compile time, rather than at each write. A name with a character
// outside ASCII is checked at run time only (as a constant it does not compile). The text must
// outlive the writers that use it.
class XmlName {
  public:
    constexpr XmlName() noexcept = default;
    // Implicit, so that a plain name can stand wherever a name is asked for. Null is not a name.
    constexpr XmlName(const wchar_t* name) noexcept : text_(name) {
        if (name == nullptr) {
            return;
        }
        bool asciiFault = false;
        bool beyondAscii = false;
        for (; name[size_] != L'\0'; ++size_) {
            const wchar_t c = name[size_];
            if (c < 0 || c >= 0x80) {
                beyondAscii = true;
            } else if (!isAsciiNameChar(c, size_ == 0)) {
                asciiFault = true;
            }
        }
        if (size_ == 0 || asciiFault) {
            return;
        }
        valid_ = !beyondAscii || isFullXmlName(std::wstring_view(name, size_));
    }

    [[nodiscard]] constexpr bool valid() const noexcept { return valid_; }
    [[nodiscard]] constexpr std::wstring_view view() const noexcept { return {text_, size_}; }

  private:
    static constexpr bool isAsciiNameChar(wchar_t c, bool first) noexcept {
        if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' || c == L':') {
            return true;
        }
        return !first && (c == L'-' || c == L'.' || (c >= L'0' && c <= L'9'));
    }
    static bool isFullXmlName(std::wstring_view name) noexcept;

    const wchar_t* text_ = nullptr;
    std::size_t size_ = 0;
    bool valid_ = false;
};

// Writes a document of elements that hold either one text or other elements straight as its XML
// text: the same characters as building it with XMLParser (an element per open() or
// textElement(), a text child per text) and serialising it, without a document in between. A text
// ends at its first NUL, as in a document; a character that is not Unicode becomes U+FFFD.
class TextElementWriter {
  public:
    // Makes room for a small document, so that the text grows seldom.
    TextElementWriter() : TextElementWriter(kSmallDocument) {}
    // Makes room for `expectedSize` characters at once, for a caller that knows about how much it
    // writes.
    explicit TextElementWriter(std::size_t expectedSize);
    // The same, writing into the storage of `room`, whose text is dropped: a caller that writes
    // one document after another hands back what take() gave, and the text seldom needs a new
    // block.
    TextElementWriter(std::wstring room, std::size_t expectedSize);

    // Starts the element `name`; what follows until close() are its children.
    void open(XmlName name);
    // Ends the element open() last started; an element without children comes out empty.
    void close();
    // The element `name` holding `text`; an empty text gives an empty element.
    void textElement(XmlName name, std::wstring_view text);
    // The element `name` holding `escaped`, a text escaped already as textElement escapes one;
    // an empty text gives an empty element.
    void escapedTextElement(XmlName name, std::wstring_view escaped);
    // An element another writer wrote whole (what its take() gave), put in as it stands: for a
    // part that stays the same from one document to the next. "" (that writer failed) fails
    // this one too.
    void writtenElement(std::wstring_view element);

    // The text written, once every element is closed; "" once a name was not an XML name, as
    // the document could not be built.
    std::wstring take();

  private:
    static constexpr std::size_t kSmallDocument = 128;
    // Enough for the documents written here without a heap block for the open names.
    static constexpr std::size_t kInlineDepth = 8;

    // Ends a start tag still open for attributes.
    void endStartTag();
    // False, with the writer failed, for a name that is not an XML name or once one was; else
    // ends a start tag still open, so that the element can be written.
    [[nodiscard]] bool admit(XmlName name);
    // The element `name` holding `text`, escaped here or as it stands; empty: an empty element.
    void writeElement(XmlName name, std::wstring_view text, bool escape);
    void appendEscaped(std::wstring_view text);
    // Room for `count` more characters at the end of the text; where they go. Called for every
    // piece written, so always inlined: the compiler keeps it a call otherwise, which costs more
    // than the test.
    [[nodiscard, gnu::always_inline]] wchar_t* room(std::size_t count) {
        if (out_.size() - used_ < count) {
            grow(count);
        }
        wchar_t* const at = out_.data() + used_;
        used_ += count;
        return at;
    }
    void grow(std::size_t count);
    [[gnu::always_inline]] void put(std::wstring_view text) {
        std::memcpy(room(text.size()), text.data(), text.size() * sizeof(wchar_t));
    }
    void put(wchar_t c) { *room(1) = c; }
    void pushOpen(XmlName name);
    [[nodiscard]] XmlName popOpen();

    // The text written is the first used_ characters; the rest is room for more.
    std::wstring out_;
    std::size_t used_ = 0;
    // The names open, innermost last: the first kInlineDepth here, any deeper in openBeyond_.
    std::array<XmlName, kInlineDepth> openInline_{};
    std::vector<XmlName> openBeyond_;
    std::size_t depth_ = 0;
    bool startTagOpen_ = false;
    bool failed_ = false;
};

}  // namespace kelvo
