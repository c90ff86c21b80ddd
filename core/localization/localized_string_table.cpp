/*
 * Fills a fixed table of translated texts by exchanging XML documents with the host's localization
 * service. Loading first sends one request for many keys and caches the answers by key, then walks
 * the rows in order, taking each text from the cache or asking for that key alone. Both kinds of
 * request are built and sent by the same private method. The cache outlives a load, so a later
 * load starts with its entries.
 */
#include "core/localization/localized_string_table.h"

#include "core/messaging/process_message_manager.h"
#include "utilities/xml/xml_parser.h"
#include "utilities/xml/xml_reading.h"

namespace velmora {
namespace {

using kelvo::IXMLDOMElementPtr;
using kelvo::XMLParser;

constexpr const wchar_t* kRequestRoot =
    L"<localize><appletID>Velmora_BL</appletID><appletVersion>1.0</appletVersion></localize>";
constexpr const wchar_t* kReplyData = L"//localizedData/data";

// The text of a reply element, read the way the service's documents are read everywhere: from the
// element's own XML in a fresh document.
std::wstring translationOf(const XMLParser& reply, const IXMLDOMElementPtr& data) {
    std::wstring xml;
    XMLParser element;
    std::wstring text;
    // The query is absolute: it matches because the element is now the root of its own document.
    // Run on the whole reply, it would look for a root named data instead.
    if (reply.getXMLStringOfNode(data, xml) && element.initWithXMLString(xml)) {
        // Stays empty when the document does not hold it.
        static_cast<void>(element.stringValueForXQuery(L"/data", text));
    }
    return text;
}

}  // namespace

const std::array<LocalizedStringTable::KeyRow, LocalizedStringTable::kTextCount>&
LocalizedStringTable::keyRows() {
    // Row order is the order of the lines in the included list, and the four macros expand alike,
    // so each line gives one row. The list must give kTextCount rows: more would not compile, and
    // fewer would leave null keys that load would turn into strings.
    static constexpr std::array<KeyRow, kTextCount> rows = {{
#define VELMORA_TEXT(name, key, inBulkRequest) {key, inBulkRequest},
#define VELMORA_TEXT_AGAIN VELMORA_TEXT
#define VELMORA_TRAY_TEXT VELMORA_TEXT
#define VELMORA_BARE_TEXT VELMORA_TEXT
#include "notifications/host/localized_text_keys.inc"
#undef VELMORA_TEXT
#undef VELMORA_TEXT_AGAIN
#undef VELMORA_TRAY_TEXT
#undef VELMORA_BARE_TEXT
    }};
    return rows;
}

LocalizedStringTable::LocalizedStringTable(ProcessMessageManager& messenger)
    : messenger_(messenger) {}

bool LocalizedStringTable::load(const std::wstring& dictionaryPath) {
    // Always true; a key its reply did not answer is asked for alone below.
    static_cast<void>(localizeAll(dictionaryPath));
    const auto& rows = keyRows();
    // One index serves both arrays, and get() casts a text's name to it, so the names and the rows
    // must keep the same order.
    for (std::size_t i = 0; i < kTextCount; ++i) {
        texts_[i] = getLocalizedString(rows[i].key, dictionaryPath);
    }
    return true;
}

bool LocalizedStringTable::localizeAll(const std::wstring& dictionaryPath) {
    std::vector<const wchar_t*> keys;
    for (const KeyRow& row : keyRows()) {
        if (row.inBulkRequest) {
            keys.push_back(row.key);
        }
    }
    XMLParser reply;
    if (!reply.initWithXMLString(sendRequest(keys, dictionaryPath))) {
        return true;
    }
    kelvo::forEachSelected(reply, kReplyData, [&](const IXMLDOMElementPtr& data) {
        if (data) {
            // An empty translation is cached too and counts as an answer, so load sends no second
            // request for it. If a key comes twice, the later element wins.
            cache_[kelvo::attributeOrEmpty(reply, data, L"toLocalize")] =
                translationOf(reply, data);
        }
    });
    return true;
}

std::wstring LocalizedStringTable::getLocalizedString(const std::wstring& key,
                                                      const std::wstring& dictionaryPath) {
    if (const auto cached = cache_.find(key); cached != cache_.end()) {
        return cached->second;
    }
    XMLParser reply;
    if (!reply.initWithXMLString(sendRequest({key.c_str()}, dictionaryPath))) {
        return {};
    }
    std::wstring translation;
    // Stays empty when the document does not hold it.
    static_cast<void>(reply.stringValueForXQuery(kReplyData, translation));
    return translation;
}

std::wstring LocalizedStringTable::sendRequest(const std::vector<const wchar_t*>& keys,
                                               const std::wstring& dictionaryPath) {
    XMLParser request;
    IXMLDOMElementPtr root;
    IXMLDOMElementPtr localizeData;
    std::wstring payload;
    if (!request.initWithXMLString(kRequestRoot) || !request.getRootNode(root) ||
        !request.addTextChildToNode(L"path", dictionaryPath, root) ||
        !request.addTextChildToNodeAndGet(L"localizeData", L"", root, localizeData)) {
        return {};
    }
    for (const wchar_t* key : keys) {
        // Fixed, valid names on a node of this document: the append does not fail.
        static_cast<void>(request.addTextChildToNode(L"data", key, localizeData));
    }
    if (!request.getXMLString(payload)) {
        return {};
    }
    std::wstring reply;
    return messenger_.sendToApplet(reply, L"LocManager_CoreExt", L"1.0", L"LocalizeData", payload);
}

}  // namespace velmora
