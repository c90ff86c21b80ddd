#include "core/clients/request_document.h"

namespace velmora {

std::wstring boolText(bool value) {
    return value ? L"true" : L"false";
}

bool appendTextChildren(kelvo::XMLParser& document, const kelvo::IXMLDOMNodePtr& parent,
                        const std::vector<TextChild>& children) {
    for (const TextChild& child : children) {
        if (!document.addTextChildToNode(child.name, child.text, parent)) {
            return false;
        }
    }
    return true;
}

bool startRequestDocument(kelvo::XMLParser& document, const std::wstring& rootText,
                          const std::vector<TextChild>& children, kelvo::IXMLDOMElementPtr& root) {
    if (!document.initWithXMLString(rootText) || !document.getRootNode(root) || !root) {
        return false;
    }
    return appendTextChildren(document, root, children);
}

std::wstring buildRequestDocument(const std::wstring& rootText,
                                  const std::vector<TextChild>& children) {
    kelvo::XMLParser document;
    kelvo::IXMLDOMElementPtr root;
    std::wstring xml;
    if (!startRequestDocument(document, rootText, children, root) || !document.getXMLString(xml)) {
        return {};
    }
    return xml;
}

}  // namespace velmora
