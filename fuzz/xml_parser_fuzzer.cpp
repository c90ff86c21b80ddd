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
    parser.stringValueForXQuery(query, text);
    parser.stringValueForXQueryAsUTF8(L"//*", utf8);
    const kelvo::IXMLDOMNodeListPtr list = parser.getNodeListForXQuery(query, &count);
    for (std::int32_t i = 0; i < count && i < 8; ++i) {
        const kelvo::IXMLDOMElementPtr item = parser.getNodeAtIndexFromNodeList(list, i);
        parser.getXMLStringOfNode(item, text);
        parser.getAttrsMapOfNode(item);
        parser.getMapFromNode(item);
    }

    kelvo::IXMLDOMElementPtr root;
    parser.getRootNode(root);
    parser.getMapFromNode(root);
    parser.getAttrsMapOfNode(root);
    parser.getNodeXMLString(root, text);
    const kelvo::IXMLDOMNodeListPtr children = parser.getChildNodesOfNode(root, &count);
    for (std::int32_t i = 0; i < count && i < 8; ++i) {
        const kelvo::IXMLDOMElementPtr child = parser.getNodeAtIndexFromNodeList(children, i);
        if (i % 2 == 0) {
            parser.deleteNode(child);
        } else {
            parser.addChildToNode(child, root);
        }
    }
    kelvo::IXMLDOMElementPtr added;
    parser.addTextChildToNodeAndGet(L"fuzz", text.substr(0, 64), root, added);
    parser.addAttributeToNode(added, L"q", query);
    parser.addAttributeToNode(root, L"q", query);
    parser.getXMLString(text);

    // The serialised document parses again in a second parser, and its root can be appended back.
    kelvo::XMLParser again;
    if (again.initWithXMLString(text)) {
        kelvo::IXMLDOMElementPtr otherRoot;
        again.getRootNode(otherRoot);
        parser.addChildToNode(otherRoot, root);
        parser.getXMLString(text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring input =
        platform::utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::wstring query = input.substr(0, input.find(L'\n'));

    kelvo::XMLParser parser;
    parser.initWithXMLString(input);
    exercise(parser, L"//a[0]");
    exercise(parser, query);
    return 0;
}
