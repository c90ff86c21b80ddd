// A localization service for the project's host: answers every "LocalizeData" request with a
// translation of each requested key, by default the English wording the key carries after "=".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/host/host_recorder.h"
#include "utilities/xml/xml_parser.h"

namespace velmora::test_support {

// The keys a "LocalizeData" request asks for, in order.
inline std::vector<std::wstring> requestedLocalizationKeys(const host::SentMessage& request) {
    kelvo::XMLParser document;
    std::vector<std::wstring> keys;
    if (!document.initWithXMLString(request.payload)) {
        return keys;
    }
    std::int32_t count = 0;
    const auto list = document.getNodeListForXQuery(L"/localize/localizeData/data", &count);
    for (std::int32_t i = 0; i < count; ++i) {
        std::wstring xml;
        static_cast<void>(
            document.getXMLStringOfNode(document.getNodeAtIndexFromNodeList(list, i), xml));
        kelvo::XMLParser item;
        std::wstring key;
        if (item.initWithXMLString(xml) && item.stringValueForXQuery(L"/data", key)) {
            keys.push_back(key);
        }
    }
    return keys;
}

// The default wording a key carries after its "=".
inline std::wstring englishWording(const std::wstring& key) {
    const std::size_t equals = key.find(L'=');
    return equals == std::wstring::npos ? key : key.substr(equals + 1);
}

using Translation = std::function<std::wstring(const std::wstring& key)>;

// Scripts `host` to answer "LocalizeData" to the localization manager with `translate` of every
// requested key.
inline void answerLocalization(host::HostRecorder& host, Translation translate = englishWording) {
    host.respondWith(
        L"LocManager_CoreExt", L"LocalizeData", [translate](const host::SentMessage& request) {
            kelvo::XMLParser reply;
            static_cast<void>(reply.initWithXMLString(L"<localizedData/>"));
            kelvo::IXMLDOMElementPtr root;
            static_cast<void>(reply.getRootNode(root));
            for (const std::wstring& key : requestedLocalizationKeys(request)) {
                kelvo::IXMLDOMElementPtr data;
                static_cast<void>(
                    reply.addTextChildToNodeAndGet(L"data", translate(key), root, data));
                static_cast<void>(reply.addAttributeToNode(data, L"toLocalize", key));
            }
            std::wstring xml;
            static_cast<void>(reply.getXMLString(xml));
            return std::optional<std::wstring>(xml);
        });
}

}  // namespace velmora::test_support
