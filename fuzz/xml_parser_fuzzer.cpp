// Feeds arbitrary bytes to the XML document: the input, decoded from UTF-8, is parsed, selected
// from, serialised and edited. The first line of the input also serves as a selection query, so
// the query translator sees arbitrary text as well.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/utf8_codec.h"
#include "utilities/xml/xml_parser.h"

namespace {

void exercise(kelvo::XMLParser& parser, const std::wstring& query) {
    std::wstring text;
    std::string utf8;
    std::int32_t count = 0;
    static_cast<void>(parser.stringValueForXQuery(query, text));
    static_cast<void>(parser.stringValueForXQueryAsUTF8(L"//*", utf8));
    const kelvo::IXMLDOMNodeListPtr list = parser.getNodeListForXQuery(query, &count);
    for (std::int32_t i = 0; i < count && i < 8; ++i) {
        const kelvo::IXMLDOMElementPtr item = parser.getNodeAtIndexFromNodeList(list, i);
        static_cast<void>(parser.getXMLStringOfNode(item, text));
        parser.getAttrsMapOfNode(item);
        parser.getMapFromNode(item);
    }

    kelvo::IXMLDOMElementPtr root;
    static_cast<void>(parser.getRootNode(root));
    parser.getMapFromNode(root);
    parser.getAttrsMapOfNode(root);
    static_cast<void>(parser.getNodeXMLString(root, text));
    const kelvo::IXMLDOMNodeListPtr children = parser.getChildNodesOfNode(root, &count);
    for (std::int32_t i = 0; i < count && i < 8; ++i) {
        const kelvo::IXMLDOMElementPtr child = parser.getNodeAtIndexFromNodeList(children, i);
        if (i % 2 == 0) {
            static_cast<void>(parser.deleteNode(child));
        } else {
            static_cast<void>(parser.addChildToNode(child, root));
        }
    }
    kelvo::IXMLDOMElementPtr added;
    static_cast<void>(parser.addTextChildToNodeAndGet(L"fuzz", text.substr(0, 64), root, added));
    static_cast<void>(parser.addAttributeToNode(added, L"q", query));
    static_cast<void>(parser.addAttributeToNode(root, L"q", query));
    static_cast<void>(parser.getXMLString(text));

    // The serialised document parses again in a second parser, and its root can be appended back.
    kelvo::XMLParser again;
    if (again.initWithXMLString(text)) {
        kelvo::IXMLDOMElementPtr otherRoot;
        static_cast<void>(again.getRootNode(otherRoot));
        static_cast<void>(parser.addChildToNode(otherRoot, root));
        static_cast<void>(parser.getXMLString(text));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring input =
        platform::utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::wstring query = input.substr(0, input.find(L'\n'));

    kelvo::XMLParser parser;
    static_cast<void>(parser.initWithXMLString(input));
    exercise(parser, L"//a[0]");
    exercise(parser, query);
    return 0;
}
