// Builds the "product" payloads of the application notifications for tests.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "utilities/xml/xml_parser.h"

namespace velmora::test_support {

// The children of "product", in order; the icon is written as the `iconInfo` element's attributes.
struct ProductPayload {
    std::optional<std::wstring> productName = L"Tolvane Cobbet";
    std::optional<std::wstring> version = L"27.0";
    std::optional<std::wstring> productLanguage = L"en_US";
    std::optional<std::pair<std::wstring, std::wstring>> icon =
        std::pair<std::wstring, std::wstring>{L"cobbet", L"/icons/cobbet.png"};
    std::optional<std::wstring> updateContext = L"CBT";
    std::optional<std::wstring> ProdInfoURL = L"https://www.tolvane.com/cobbet";
    // The kind's own children, as (name, text).
    std::vector<std::pair<std::wstring, std::wstring>> extra;

    std::wstring toXml() const {
        kelvo::XMLParser document;
        static_cast<void>(document.initWithXMLString(L"<product/>"));
        kelvo::IXMLDOMElementPtr root;
        static_cast<void>(document.getRootNode(root));
        const std::pair<const wchar_t*, const std::optional<std::wstring>*> texts[] = {
            {L"productName", &productName},
            {L"version", &version},
            {L"productLanguage", &productLanguage},
        };
        for (const auto& [name, value] : texts) {
            if (value->has_value()) {
                static_cast<void>(document.addTextChildToNode(name, **value, root));
            }
        }
        if (icon) {
            kelvo::IXMLDOMElementPtr iconInfo;
            static_cast<void>(document.addTextChildToNodeAndGet(L"iconInfo", L"", root, iconInfo));
            static_cast<void>(document.addAttributeToNode(iconInfo, L"iconId", icon->first));
            static_cast<void>(document.addAttributeToNode(iconInfo, L"iconPath", icon->second));
        }
        if (updateContext) {
            static_cast<void>(document.addTextChildToNode(L"updateContext", *updateContext, root));
        }
        if (ProdInfoURL) {
            static_cast<void>(document.addTextChildToNode(L"ProdInfoURL", *ProdInfoURL, root));
        }
        for (const auto& [name, text] : extra) {
            static_cast<void>(document.addTextChildToNode(name, text, root));
        }
        std::wstring xml;
        static_cast<void>(document.getXMLString(xml));
        return xml;
    }
};

}  // namespace velmora::test_support
