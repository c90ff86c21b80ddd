#include "utilities/xml/request_document.h"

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

}  // namespace kelvo
