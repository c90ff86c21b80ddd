#include "utilities/xml/request_document.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "utilities/xml/internal/xml_name.h"

namespace kelvo {

using namespace std::string_view_literals;

std::wstring boolText(bool value) {
    return value ? L"true" : L"false";
}

bool appendTextChildren(XMLParser& document, const IXMLDOMNodePtr& parent,
                        const std::vector<TextChild>& children) {
    for (const TextChild& child : children) {
        if (!document.addTextChildToNode(child.name, child.text, parent)) {
            return false;
        }
    }
    return true;
}

bool startRequestDocument(XMLParser& document, const std::wstring& rootText,
                          const std::vector<TextChild>& children, IXMLDOMElementPtr& root) {
    if (!document.initWithXMLString(rootText) || !document.getRootNode(root) || !root) {
        return false;
    }
    return appendTextChildren(document, root, children);
}

std::wstring buildRequestDocument(const std::wstring& rootText,
                                  const std::vector<TextChild>& children) {
    XMLParser document;
    IXMLDOMElementPtr root;
    std::wstring xml;
    if (!startRequestDocument(document, rootText, children, root) || !document.getXMLString(xml)) {
        return {};
    }
    return xml;
}

bool XmlName::isFullXmlName(std::wstring_view name) noexcept {
    return detail::isXmlName(name);
}

namespace {

using WideUnit = std::make_unsigned_t<wchar_t>;

// The characters below '@' that a text cannot carry as they are: the markup characters and the
// control characters other than tab, line feed and carriage return (NUL, which ends a text,
// among them).
constexpr std::uint64_t kLowSpecials = [] {
    std::uint64_t mask = 0;
    for (unsigned c = 0; c < 0x20; ++c) {
        if (c != L'\t' && c != L'\n' && c != L'\r') {
            mask |= std::uint64_t{1} << c;
        }
    }
    for (const wchar_t c : {L'&', L'<', L'>'}) {
        mask |= std::uint64_t{1} << static_cast<unsigned>(c);
    }
    return mask;
}();

// True for a character that is not written as it stands: a special below '@', a surrogate or a
// value beyond Unicode. Text is mostly letters at or above '@', which take the first test only.
constexpr bool isSpecial(WideUnit c) {
    if (c >= 0x40) {
        return c >= 0xD800 && (c <= 0xDFFF || c > 0x10FFFF);
    }
    return ((kLowSpecials >> c) & 1) != 0;
}

// Nonzero for a character that may be special: every special, and besides them tab, line feed,
// carriage return and the characters from U+E000 up, which the exact test lets through. One
// expression for an unsigned character and for a vector of them (where each comparison gives all
// ones or zero per lane), so that the test of a block vectorises and the checks below hold for
// it too. Four comparisons where the exact test takes eight: the characters it lets through too
// seldom stand in a text to cost more than their block's second look.
template <typename Unsigned>
constexpr auto maySpecialLanes(Unsigned v) {
    // Plain unsigned constants: compared with a vector, a wide character literal is a mixed type
    // that one of the project's compilers cannot instantiate. The first test is below the space
    // or from the surrogates up, in one comparison as the subtraction wraps.
    return ((v - 0x20U) >= 0xD7E0U) | (v == 0x26U) | (v == 0x3CU) | (v == 0x3EU);
}

constexpr bool maySpecial(WideUnit c) {
    return maySpecialLanes(static_cast<std::uint32_t>(c)) != 0;
}

// The block test finds every special, and lets through only what the exact test is left to tell.
static_assert([] {
    for (WideUnit c = 0; c < 0x11000; ++c) {
        const bool second = c == L'\t' || c == L'\n' || c == L'\r' || c >= 0xE000;
        if (maySpecial(c) != (isSpecial(c) || second)) {
            return false;
        }
    }
    for (const WideUnit c :
         {0x10FFFFu, 0x110000u, 0x7FFFFFFFu, 0x80000000u, 0x8000D800u, 0xFFFFFFE0u, 0xFFFFFFFFu}) {
        if (!maySpecial(c)) {
            return false;
        }
    }
    return true;
}());

// Four characters, as the vector registers every x86-64 machine has hold them.
using Lanes = std::uint32_t __attribute__((vector_size(16)));
constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(std::uint32_t);
static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));
constexpr std::ptrdiff_t kBlock = 2 * kLanes;

// Whether the kBlock characters at `at` may hold a special, in a few vector instructions.
[[gnu::always_inline]] inline bool blockMayHoldSpecial(const wchar_t* at) {
    Lanes first;
    Lanes second;
    std::memcpy(&first, at, sizeof first);
    std::memcpy(&second, at + kLanes, sizeof second);
    const auto special = maySpecialLanes(first) | maySpecialLanes(second);
    // Any lane set, tested without taking the lanes apart one by one.
    std::uint64_t halves[2];
    std::memcpy(halves, &special, sizeof special);
    return (halves[0] | halves[1]) != 0;
}

// The first special in [at, end), or `end`, character by character.
const wchar_t* firstSpecialIn(const wchar_t* at, const wchar_t* const end) {
    for (; at != end; ++at) {
        if (isSpecial(static_cast<WideUnit>(*at))) {
            return at;
        }
    }
    return end;
}

// The first special in [at, end), or `end`. A loop of its own, without calls, so that the block
// test keeps its constants in registers; blocks without a special, the most of a text, are passed
// over whole, and a block that may hold one is searched character by character.
const wchar_t* findSpecial(const wchar_t* at, const wchar_t* const end) {
    const wchar_t* const start = at;
    for (; end - at >= kBlock; at += kBlock) {
        if (blockMayHoldSpecial(at)) {
            const wchar_t* const special = firstSpecialIn(at, at + kBlock);
            if (special != at + kBlock) {
                return special;
            }
        }
    }
    // Fewer than a block left: a text as long as a block has them tested as the block that ends
    // it, whose characters before `at` are plain already.
    if (at != end && end - start >= kBlock && !blockMayHoldSpecial(end - kBlock)) {
        return end;
    }
    return firstSpecialIn(at, end);
}

// Writes `text` at `at`; returns where it ends.
wchar_t* copyText(std::wstring_view text, wchar_t* at) {
    std::memcpy(at, text.data(), text.size() * sizeof(wchar_t));
    return at + text.size();
}

}  // namespace

std::size_t plainPrefixLength(std::wstring_view text) {
    return static_cast<std::size_t>(findSpecial(text.data(), text.data() + text.size()) -
                                    text.data());
}

TextElementWriter::TextElementWriter(std::size_t expectedSize) {
    out_.resize(expectedSize);
}

TextElementWriter::TextElementWriter(std::wstring room, std::size_t expectedSize)
    : out_(std::move(room)) {
    out_.resize(expectedSize);
}

void TextElementWriter::grow(std::size_t count) {
    out_.resize(std::max(out_.size() * 2, used_ + count));
}

void TextElementWriter::pushOpen(XmlName name) {
    if (depth_ < kInlineDepth) {
        openInline_[depth_] = name;
    } else {
        openBeyond_.push_back(name);
    }
    ++depth_;
}

XmlName TextElementWriter::popOpen() {
    --depth_;
    if (depth_ < kInlineDepth) {
        return openInline_[depth_];
    }
    const XmlName name = openBeyond_.back();
    openBeyond_.pop_back();
    return name;
}

bool TextElementWriter::admit(XmlName name) {
    if (failed_ || !name.valid()) {
        failed_ = true;
        return false;
    }
    endStartTag();
    return true;
}

void TextElementWriter::endStartTag() {
    if (startTagOpen_) {
        put(L'>');
        startTagOpen_ = false;
    }
}

void TextElementWriter::open(XmlName name) {
    if (admit(name)) {
        const std::wstring_view tag = name.view();
        wchar_t* const at = room(tag.size() + 1);
        *at = L'<';
        copyText(tag, at + 1);
        pushOpen(name);
        startTagOpen_ = true;
    }
}

void TextElementWriter::close() {
    if (failed_ || depth_ == 0) {
        return;
    }
    const XmlName name = popOpen();
    if (startTagOpen_) {
        put(L"/>"sv);
        startTagOpen_ = false;
    } else {
        put(L"</"sv);
        put(name.view());
        put(L'>');
    }
}

// As the document stores a text: up to the first NUL, and each character that is not Unicode as
// U+FFFD. As the engine writes it: markup characters and control characters other than tab,
// line feed and carriage return as references. The characters between two specials go in as one
// run.
void TextElementWriter::appendEscaped(std::wstring_view text) {
    const wchar_t* run = text.data();
    const wchar_t* const end = run + text.size();
    for (;;) {
        const wchar_t* const at = findSpecial(run, end);
        put(std::wstring_view(run, static_cast<std::size_t>(at - run)));
        if (at == end) {
            return;
        }
        run = at + 1;
        const auto c = static_cast<WideUnit>(*at);
        if (c == L'&') {
            put(L"&amp;"sv);
        } else if (c == L'<') {
            put(L"&lt;"sv);
        } else if (c == L'>') {
            put(L"&gt;"sv);
        } else if (c == 0) {
            return;
        } else if (c < 0x20) {
            wchar_t* const reference = room(5);
            reference[0] = L'&';
            reference[1] = L'#';
            reference[2] = static_cast<wchar_t>(L'0' + c / 10);
            reference[3] = static_cast<wchar_t>(L'0' + c % 10);
            reference[4] = L';';
        } else {
            put(static_cast<wchar_t>(0xFFFD));
        }
    }
}

void TextElementWriter::textElement(XmlName name, std::wstring_view text) {
    // A text that opens with NUL is no text to the document built from it.
    writeElement(name, text.empty() || text.front() == L'\0' ? std::wstring_view() : text, true);
}

void TextElementWriter::escapedTextElement(XmlName name, std::wstring_view escaped) {
    writeElement(name, escaped, false);
}

void TextElementWriter::writtenElement(std::wstring_view element) {
    if (failed_ || element.empty()) {
        failed_ = true;
        return;
    }
    endStartTag();
    put(element);
}

void TextElementWriter::writeElement(XmlName name, std::wstring_view text, bool escape) {
    if (!admit(name)) {
        return;
    }
    // Each tag is written whole into room made once: this runs for every element of a request.
    const std::wstring_view tag = name.view();
    if (text.empty()) {
        wchar_t* at = room(tag.size() + 3);
        *at++ = L'<';
        at = copyText(tag, at);
        at[0] = L'/';
        at[1] = L'>';
        return;
    }
    wchar_t* at = room(tag.size() + 2);
    *at++ = L'<';
    at = copyText(tag, at);
    *at = L'>';
    if (escape) {
        appendEscaped(text);
    } else {
        put(text);
    }
    at = room(tag.size() + 3);
    at[0] = L'<';
    at[1] = L'/';
    at = copyText(tag, at + 2);
    *at = L'>';
}

std::wstring TextElementWriter::take() {
    if (failed_) {
        return {};
    }
    out_.resize(used_);
    used_ = 0;
    return std::move(out_);
}

}  // namespace kelvo
