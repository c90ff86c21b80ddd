#include "notifications/model/notification_text.h"

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "notifications/notification_host.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

constexpr std::wstring_view kScriptStart = L"<script>";
constexpr std::wstring_view kScriptEnd = L"</script>";
constexpr std::wstring_view kEllipsis = L"...";

constexpr const wchar_t* kBlanks = L" \t\r\n";

// Whether the loaded `document` is all of `html`: one element with nothing but markup around it.
// The engine accepts text beside and between top-level elements and drops it; such a text is a
// string with tags in it, whose words must survive.
bool isWholeDocument(const std::wstring& html, const kelvo::XMLParser& document) {
    const std::size_t first = html.find_first_not_of(kBlanks);
    const std::size_t last = html.find_last_not_of(kBlanks);
    if (first == std::wstring::npos || html[first] != L'<' || html[last] != L'>') {
        return false;
    }
    kelvo::IXMLDOMElementPtr root;
    std::wstring rootXml;
    std::wstring documentXml;
    return document.getRootNode(root) && root && document.getXMLStringOfNode(root, rootXml) &&
           document.getXMLString(documentXml) && documentXml == rootXml;
}

// The XML branch: false when `html` is not an XML document.
bool stripScriptElements(std::wstring& html) {
    kelvo::XMLParser document;
    if (!document.initWithXMLString(html) || !isWholeDocument(html, document)) {
        return false;
    }
    std::int32_t count = 0;
    const kelvo::IXMLDOMNodeListPtr scripts = document.getNodeListForXQuery(L"//script", &count);
    if (!scripts) {
        return true;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        // Found in this document under a parent: the removal does not fail.
        static_cast<void>(document.deleteNode(document.getNodeAtIndexFromNodeList(scripts, i)));
    }
    // A document whose root was itself a script has nothing left to show; the scripts never stay.
    kelvo::IXMLDOMElementPtr root;
    std::wstring xml;
    if (document.getRootNode(root) && root && document.getXMLStringOfNode(root, xml)) {
        html = std::move(xml);
    } else {
        html.clear();
    }
    return true;
}

// The text branch: while a start tag waits for its end tag, the first end tag after it removes
// the range. Copying through one output keeps this linear, and a start tag that only forms where
// a range was cut out is found as well, as a search from the beginning after each removal would.
void stripScriptRanges(std::wstring& html) {
    std::wstring kept;
    kept.reserve(html.size());
    std::size_t openAt = std::wstring::npos;
    for (const wchar_t c : html) {
        kept.push_back(c);
        if (openAt == std::wstring::npos) {
            if (kept.ends_with(kScriptStart)) {
                openAt = kept.size() - kScriptStart.size();
            }
        } else if (kept.ends_with(kScriptEnd)) {
            kept.resize(openAt);
            openAt = std::wstring::npos;
        }
    }
    html = std::move(kept);
}

// The entity of the character `c`, in ASCII; null for a character that stays as it is.
const char* xmlEntity(std::uint32_t c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '"':
            return "&quot;";
        case '\'':
            return "&apos;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        default:
            return nullptr;
    }
}

template <typename Char>
const char* xmlEntityOf(Char c) {
    return xmlEntity(static_cast<std::make_unsigned_t<Char>>(c));
}

// Whether `c` is one of the five: they all lie below 64, so one bit of a mask each, which makes
// the look for the first of them two comparisons a character.
template <typename Char>
bool takesEntity(Char c) {
    constexpr std::uint64_t kFive = (std::uint64_t{1} << '&') | (std::uint64_t{1} << '"') |
                                    (std::uint64_t{1} << '\'') | (std::uint64_t{1} << '<') |
                                    (std::uint64_t{1} << '>');
    const auto code = static_cast<std::make_unsigned_t<Char>>(c);
    return code < 64 && ((kFive >> code) & 1) != 0;
}

// One look at each character: the usual text, with nothing to escape, is left as it is without a
// copy. The five characters are ASCII, so UTF-8 escapes byte by byte: its other bytes are never
// ASCII, and decoding reads the escaped text as the escape of the decoded one.
template <typename Char>
void escapeXmlEntities(std::basic_string<Char>& text) {
    std::size_t first = 0;
    while (first < text.size() && !takesEntity(text[first])) {
        ++first;
    }
    if (first == text.size()) {
        return;
    }
    std::basic_string<Char> escaped;
    escaped.reserve(text.size() + text.size() / 4);
    escaped.append(text, 0, first);
    for (std::size_t i = first; i < text.size(); ++i) {
        if (const char* entity = xmlEntityOf(text[i])) {
            for (; *entity != '\0'; ++entity) {
                escaped += static_cast<Char>(*entity);
            }
        } else {
            escaped += text[i];
        }
    }
    text = std::move(escaped);
}

}  // namespace

std::wstring truncateWithEllipsis(std::wstring text, std::uint32_t max) {
    if (text.empty() || text.size() <= max) {
        return text;
    }
    text.resize(max);
    const std::size_t blank = text.rfind(L' ');
    if (blank != std::wstring::npos) {
        text.resize(blank);
    }
    text += kEllipsis;
    return text;
}

bool xmlEscape(std::wstring& text) {
    escapeXmlEntities(text);
    return true;
}

bool xmlEscape(std::string& utf8) {
    escapeXmlEntities(utf8);
    return true;
}

void stripScriptTags(const NotificationHost& host, std::wstring& html) {
    if (stripScriptElements(html)) {
        return;
    }
    notificationLog(
        host, LogLevel::Debug,
        L"Received htmlString is not a xml , therfore should be handled as a string : %s",
        html.c_str());
    stripScriptRanges(html);
}

}  // namespace velmora
