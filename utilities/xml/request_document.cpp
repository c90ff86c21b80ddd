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

}  // namespace

TextElementWriter::TextElementWriter(std::size_t expectedSize) {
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

bool TextElementWriter::startElement(XmlName name) {
    if (failed_ || !name.valid()) {
        failed_ = true;
        return false;
    }
    endStartTag();
    put(L'<');
    put(name.view());
    return true;
}

void TextElementWriter::endStartTag() {
    if (startTagOpen_) {
        put(L'>');
        startTagOpen_ = false;
    }
}

void TextElementWriter::open(XmlName name) {
    if (startElement(name)) {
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
    for (const wchar_t* at = run; at != end; ++at) {
        const auto c = static_cast<WideUnit>(*at);
        if (!isSpecial(c)) {
            continue;
        }
        put(std::wstring_view(run, static_cast<std::size_t>(at - run)));
        run = at + 1;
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
    put(std::wstring_view(run, static_cast<std::size_t>(end - run)));
}

void TextElementWriter::textElement(XmlName name, std::wstring_view text) {
    if (!startElement(name)) {
        return;
    }
    if (text.empty() || text.front() == L'\0') {
        put(L"/>"sv);
        return;
    }
    put(L'>');
    appendEscaped(text);
    put(L"</"sv);
    put(name.view());
    put(L'>');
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
