#include "utilities/xml/xml_reading.h"

namespace kelvo {

std::wstring valueOrEmpty(const XMLParser::StringMap& map, const std::wstring& key) {
    const auto found = map.find(key);
    return found != map.end() ? found->second : std::wstring();
}

std::wstring attributeOrEmpty(const XMLParser& parser, const IXMLDOMNodePtr& node,
                              const std::wstring& name) {
    return valueOrEmpty(parser.getAttrsMapOfNode(node), name);
}

bool readFirstTexts(const XMLParser& parser, std::initializer_list<QueryText> queries) {
    for (const QueryText& entry : queries) {
        if (!parser.stringValueForXQuery(entry.query, *entry.text)) {
            return false;
        }
    }
    return true;
}

}  // namespace kelvo
