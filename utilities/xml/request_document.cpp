#include "utilities/xml/request_document.h"

#include <type_traits>
#include <utility>

#include "utilities/xml/internal/xml_name.h"

namespace kelvo {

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

bool TextElementWriter::startElement(const wchar_t* name) {
    if (failed_ || !detail::isXmlName(name)) {
        failed_ = true;
        return false;
    }
    endStartTag();
    out_ += L'<';
    out_ += name;
    return true;
}

void TextElementWriter::endStartTag() {
    if (startTagOpen_) {
        out_ += L'>';
        startTagOpen_ = false;
    }
}

void TextElementWriter::open(const wchar_t* name) {
    if (startElement(name)) {
        open_.push_back(name);
        startTagOpen_ = true;
    }
}

void TextElementWriter::close() {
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

void TextElementWriter::textElement(const wchar_t* name, const std::wstring& text) {
    if (!startElement(name)) {
        return;
    }
    // As the document stores it: up to the first NUL, and each character that is not Unicode
    // as U+FFFD. As the engine writes a text: markup characters and control characters other
    // than tab, line feed and carriage return as references.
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

std::wstring TextElementWriter::take() {
    if (failed_) {
        return {};
    }
    return std::move(out_);
}

}  // namespace kelvo
