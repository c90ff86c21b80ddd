#include "core/clients/preferences_client.h"

#include <cstdint>

#include "core/logging/applet_log.h"
#include "utilities/files/file_utils.h"
#include "utilities/xml/request_document.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

constexpr const wchar_t* kRootText = L"<z3prefs/>";
constexpr const wchar_t* kNamespaceQuery = L"//Z3Config/config/namespace";
constexpr const wchar_t* kLinkQuery = L"//Z3Config/redirections/hostRedirections/link";

// Sets `name` to the attribute "name" of `node`; false, with `name` untouched, when it has none.
bool attributeName(const kelvo::XMLParser& document, const kelvo::IXMLDOMNodePtr& node,
                   std::wstring& name) {
    const kelvo::XMLParser::StringMap attributes = document.getAttrsMapOfNode(node);
    const auto found = attributes.find(L"name");
    if (found == attributes.end()) {
        return false;
    }
    name = found->second;
    return true;
}

void readNamespaces(const kelvo::XMLParser& document,
                    PreferencesClient::LocalConfiguration& configuration) {
    std::int32_t count = 0;
    const kelvo::IXMLDOMNodeListPtr namespaces =
        document.getNodeListForXQuery(kNamespaceQuery, &count);
    for (std::int32_t i = 0; i < count; ++i) {
        const kelvo::IXMLDOMElementPtr element = document.getNodeAtIndexFromNodeList(namespaces, i);
        std::wstring namespaceName;
        if (!element || !attributeName(document, element, namespaceName)) {
            continue;
        }
        auto& entries = configuration[namespaceName];
        std::int32_t childCount = 0;
        const kelvo::IXMLDOMNodeListPtr children =
            document.getChildNodesOfNode(element, &childCount);
        for (std::int32_t j = 0; j < childCount; ++j) {
            // Null for text, comments and other nodes that are not elements.
            const kelvo::IXMLDOMElementPtr child = document.getNodeAtIndexFromNodeList(children, j);
            std::wstring text;
            std::wstring entryName;
            if (child && document.getNodeXMLString(child, text) && !text.empty() &&
                attributeName(document, child, entryName)) {
                entries.emplace(entryName, text);
            }
        }
    }
}

void readRedirections(const kelvo::XMLParser& document,
                      PreferencesClient::Redirections& redirections) {
    std::int32_t count = 0;
    static_cast<void>(document.getNodeListForXQuery(kLinkQuery, &count));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::wstring link = std::wstring(kLinkQuery) + L"[" + std::to_wstring(i) + L"]";
        std::wstring from;
        std::wstring to;
        if (document.stringValueForXQuery(link + L"/from", from) &&
            document.stringValueForXQuery(link + L"/to", to) && !from.empty() && !to.empty()) {
            redirections.emplace(from, to);
        }
    }
}

}  // namespace

PreferencesClient::PreferencesClient(const KeptHostTable* hostInterface,
                                     const ClientIdentity& identity)
    : hostInterface_(hostInterface), identity_(identity) {}

bool PreferencesClient::getValue(const std::wstring& key, const std::wstring& defaultValue,
                                 std::wstring& value) const {
    // The cached text is never changed or dropped once made, so it can be sent after the lock is
    // let go while the other thread adds requests of its own.
    const std::wstring* payload = nullptr;
    {
        std::scoped_lock lock(getValueRequestsMutex_);
        const auto found = getValueRequests_.find(RequestKeyView(key, defaultValue));
        if (found != getValueRequests_.end()) {
            payload = &found->second;
        }
    }
    if (payload == nullptr) {
        std::wstring built = kelvo::buildRequestDocument(
            kRootText, {{L"appID", identity_.nameSpace},
                        {L"key", key},
                        {L"default", defaultValue},
                        {L"encrypted", kelvo::boolText(identity_.encrypted)}});
        if (built.empty()) {
            return false;
        }
        std::scoped_lock lock(getValueRequestsMutex_);
        // The other thread may have built the same text meanwhile; either copy serves.
        payload = &getValueRequests_.try_emplace(RequestKey(key, defaultValue), std::move(built))
                       .first->second;
    }
    return sendBuilt(L"GetValue", *payload, value);
}

bool PreferencesClient::setValue(const std::wstring& key, const std::wstring& value) const {
    const std::wstring payload = kelvo::buildRequestDocument(
        kRootText, {{L"appID", identity_.nameSpace},
                    {L"key", key},
                    {L"value", value},
                    {L"encrypted", kelvo::boolText(identity_.encrypted)},
                    {L"persist", L"true"}});
    std::wstring reply;
    return sendBuilt(L"SetValue", payload, reply) && reply == L"Success";
}

bool PreferencesClient::getLocalConfigXmlPath(std::wstring& reply) const {
    const std::wstring payload =
        kelvo::buildRequestDocument(kRootText, {{L"appID", identity_.nameSpace}});
    return sendBuilt(L"GetLocalConfigXmlPath", payload, reply);
}

void PreferencesClient::loadLocalConfig() {
    std::wstring reply;
    if (!getLocalConfigXmlPath(reply)) {
        return;
    }
    kelvo::XMLParser pathDocument;
    std::wstring path;
    if (!pathDocument.initWithXMLString(reply) ||
        !pathDocument.stringValueForXQuery(L"//output", path) || path.empty()) {
        return;
    }
    kelvo::XMLParser configDocument;
    if (!configDocument.initWithXMLPath(path)) {
        // Such a file fails like an unreadable one; only this line tells the two apart.
        if (kelvo::FileUtils::isTooLargeToRead(path)) {
            appletLog(LogLevel::Warn,
                      L"Local configuration file %s is over 16 MiB and was not read.",
                      path.c_str());
        }
        return;
    }
    if (localConfigurationText_.empty()) {
        static_cast<void>(kelvo::FileUtils::readUTF8TextFile(path, localConfigurationText_));
    }
    readNamespaces(configDocument, localConfiguration_);
    readRedirections(configDocument, redirections_);
}

void PreferencesClient::send(const std::wstring& name, const std::wstring& payload,
                             std::wstring& reply) const {
    sendNamed(name.c_str(), payload, reply);
}

void PreferencesClient::sendNamed(const wchar_t* name, const std::wstring& payload,
                                  std::wstring& reply) const {
    sendClientRequest(hostInterface_,
                      identity_.requestView(identity_.address(L"Applet"), name, payload, 0), reply);
}

bool PreferencesClient::sendBuilt(const wchar_t* name, const std::wstring& payload,
                                  std::wstring& reply) const {
    if (payload.empty()) {
        return false;
    }
    sendNamed(name, payload, reply);
    return true;
}

}  // namespace velmora
