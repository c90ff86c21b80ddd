#include "utilities/xml/xml_parser.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include <pugixml.hpp>

#include "platform/file_system.h"
#include "platform/utf8_codec.h"
#include "utilities/files/file_utils.h"
#include "utilities/logging/log_routing.h"
#include "utilities/strings/string_utils.h"
#include "utilities/xml/internal/batch_text_scan.h"
#include "utilities/xml/internal/document_store.h"
#include "utilities/xml/internal/field_name_index.h"
#include "utilities/xml/internal/selection_cache.h"
#include "utilities/xml/internal/xml_name.h"

namespace kelvo {

namespace detail {

// The one place that opens and makes handles.
struct HandleAccess {
    static const NodeRef* ref(const IXMLDOMNodePtr& handle) { return handle.ref_.get(); }
    static const NodeListData* data(const IXMLDOMNodeListPtr& list) { return list.data_.get(); }

    // Null unless `node` is an element.
    static IXMLDOMElementPtr element(const std::shared_ptr<DocumentStore>& store,
                                     pugi::xml_node node) {
        if (node.type() != pugi::node_element) {
            return {};
        }
        return IXMLDOMElementPtr(std::make_shared<const NodeRef>(NodeRef{store, node}));
    }

    static IXMLDOMNodeListPtr list(const std::shared_ptr<DocumentStore>& store,
                                   std::vector<pugi::xml_node> nodes) {
        return IXMLDOMNodeListPtr(
            std::make_shared<const NodeListData>(NodeListData{store, std::move(nodes)}));
    }
};

}  // namespace detail

bool operator==(const IXMLDOMNodePtr& a, const IXMLDOMNodePtr& b) {
    const detail::NodeRef* left = detail::HandleAccess::ref(a);
    const detail::NodeRef* right = detail::HandleAccess::ref(b);
    if (left == nullptr || right == nullptr) {
        return left == right;
    }
    return left->node == right->node;
}

namespace {

using detail::DocumentStore;
using detail::HandleAccess;
using detail::nextInSubtree;
using detail::NodeListData;
using detail::NodeRef;

constexpr const wchar_t* kTag = L"XMLParser";
constexpr std::size_t kMaxNodeNameLength = 259;
constexpr unsigned kSerialiseFlags = pugi::format_raw | pugi::format_no_declaration;

// An edit the engine refused, reported like a DOM error.
struct DomError {};

// The code logged as "com error": the engine reports refused edits and uncompilable queries with no
// status value (it has status values for parses only, which are not logged).
constexpr unsigned kNoEngineStatus = 0;

// How an operation names itself in its log texts. Each text is whole, joined with the name at
// compile time: the host gets the texts with their own arguments only, and logging a failure
// neither formats nor allocates.
struct OperationTexts {
    const wchar_t* domError;
    const wchar_t* otherError;
    const wchar_t* unsupportedQuery;
    // Null: no document gives the empty result without a line.
    const wchar_t* noDocument;
    // Null: a null argument, where the operation tests one, gives the empty result without a line.
    const wchar_t* nullArgument = nullptr;
    LogLevel domLevel = LogLevel::Warn;
    LogLevel noDocumentLevel = LogLevel::Debug;
};

#define KELVO_XML_OPERATION(name)                                            \
    OperationTexts {                                                         \
        L"Caught exception in ... " name L". com error:%x  system error:%d", \
            L"Caught exception in ... " name L". error:%d",                  \
            name L" ... Unsupported selection query: %s",                    \
            name L" ... XMLParser not Initialized ..."                       \
    }

constexpr OperationTexts atLevel(OperationTexts texts, LogLevel domLevel) {
    texts.domLevel = domLevel;
    return texts;
}

constexpr OperationTexts testingArgument(OperationTexts texts, const wchar_t* nullArgument) {
    texts.nullArgument = nullArgument;
    return texts;
}

constexpr OperationTexts withNoDocument(OperationTexts texts, const wchar_t* noDocument,
                                        LogLevel level = LogLevel::Debug) {
    texts.noDocument = noDocument;
    texts.noDocumentLevel = level;
    return texts;
}

constexpr OperationTexts withOtherError(OperationTexts texts, const wchar_t* otherError) {
    texts.otherError = otherError;
    return texts;
}

constexpr OperationTexts kNodeExistsTexts =
    withNoDocument(KELVO_XML_OPERATION(L"nodeExistsXQuery"), nullptr);
constexpr OperationTexts kStringValueTexts =
    atLevel(KELVO_XML_OPERATION(L"stringValueForXQuery"), LogLevel::Debug);
constexpr OperationTexts kNodeForQueryTexts = KELVO_XML_OPERATION(L"getNodeForXQuery");
constexpr OperationTexts kNodeListTexts = KELVO_XML_OPERATION(L"getNodeListForXQuery");
// Logs as the query that made the list.
constexpr OperationTexts kNodeAtIndexTexts =
    testingArgument(KELVO_XML_OPERATION(L"getNodeListForXQuery"),
                    L"getNodeAtIndexFromNodeList ... NodeList is null.");
// Its null node is named after getMapFromNode.
constexpr OperationTexts kAttrsMapTexts =
    testingArgument(KELVO_XML_OPERATION(L"getAttrsMapOfNode"), L"getMapFromNode ... Node is null.");
// Gives its empty result silently, even for a null node.
constexpr OperationTexts kChildNodesTexts =
    withNoDocument(KELVO_XML_OPERATION(L"getChildNodesOfNode"), nullptr);
constexpr OperationTexts kMapFromNodeTexts =
    testingArgument(KELVO_XML_OPERATION(L"getMapFromNode"), L"getMapFromNode ... Node is null.");
constexpr OperationTexts kRootNodeTexts = KELVO_XML_OPERATION(L"getRootNode");
constexpr OperationTexts kAddChildTexts = testingArgument(
    KELVO_XML_OPERATION(L"addChildToNode"), L"addChildToNode ... newNode or node is null!");
// Both text-child operations log as addChildToNode.
constexpr OperationTexts kAddTextChildTexts =
    testingArgument(KELVO_XML_OPERATION(L"addChildToNode"), L"addChildToNode ... node is null!");
// The same, but its other-exception text has no dot before "error".
constexpr OperationTexts kAddTextChildAndGetTexts =
    withOtherError(kAddTextChildTexts, L"Caught exception in ... addChildToNode error:%d");
constexpr OperationTexts kDeleteNodeTexts =
    testingArgument(KELVO_XML_OPERATION(L"deleteNode"), L"Error in deleteNode node is null!");
// Both XML-of-a-node operations name a null node after getNodeXMLString.
constexpr OperationTexts kXmlOfNodeTexts = testingArgument(
    KELVO_XML_OPERATION(L"getXMLStringOfNode"), L"getNodeXMLString ... node is null!");
constexpr OperationTexts kXmlOfFirstChildTexts = testingArgument(
    KELVO_XML_OPERATION(L"getNodeXMLString"), L"getNodeXMLString ... node is null!");
constexpr OperationTexts kXmlOfDocumentTexts = KELVO_XML_OPERATION(L"getXMLString");
// A null element is one of its DOM errors, not a tested argument.
constexpr OperationTexts kAddAttributeTexts = withNoDocument(
    KELVO_XML_OPERATION(L"addAttributeToNode"), L"xmldoc not initialized", LogLevel::Error);

void logDomError(Logger* logger, const OperationTexts& texts, unsigned code, int systemError) {
    kelvoLog(logger, texts.domLevel, kTag, texts.domError, code, systemError);
}

void logOtherError(Logger* logger, const OperationTexts& texts, int systemError) {
    kelvoLog(logger, LogLevel::Warn, kTag, texts.otherError, systemError);
}

// Runs the DOM work of one operation; an exception becomes one log line and a false result.
template <typename Body>
bool guarded(Logger* logger, const OperationTexts& texts, Body&& body) {
    try {
        body();
        return true;
    } catch (const DomError&) {
        logDomError(logger, texts, kNoEngineStatus, errno);
    } catch (const pugi::xpath_exception&) {
        logDomError(logger, texts, kNoEngineStatus, errno);
    } catch (...) {
        logOtherError(logger, texts, errno);
    }
    return false;
}

void logLine(Logger* logger, LogLevel level, const wchar_t* text) {
    kelvoLog(logger, level, kTag, text);
}

// The checks an operation makes before its DOM work, the tested arguments first: false, with the
// failing check's text logged, when an argument is null or there is no document.
bool checksPass(Logger* logger, const OperationTexts& texts, bool hasDocument,
                bool argumentsSet = true) {
    if (!argumentsSet) {
        if (texts.nullArgument != nullptr) {
            logLine(logger, LogLevel::Debug, texts.nullArgument);
        }
        return false;
    }
    if (!hasDocument) {
        if (texts.noDocument != nullptr) {
            logLine(logger, texts.noDocumentLevel, texts.noDocument);
        }
        return false;
    }
    return true;
}

// A fresh document to parse into, so that a failed parse never touches the held one.
std::shared_ptr<DocumentStore> newStore(Logger* logger) {
    try {
        return std::make_shared<DocumentStore>();
    } catch (...) {
        const int systemError = errno;
        kelvoLog(logger, LogLevel::Warn, kTag, L"Failed in MSXML create instance error:%d",
                 systemError);
        return nullptr;
    }
}

bool parseWide(DocumentStore& store, const std::wstring& xml) {
    const pugi::xml_parse_result result = store.document().load_buffer(
        xml.data(), xml.size() * sizeof(wchar_t), pugi::parse_default, pugi::encoding_wchar);
    return result.status == pugi::status_ok;
}

// The nodes `query` selects in the store's document, in document order, without removed nodes.
std::vector<pugi::xml_node> selectNodes(Logger* logger, const DocumentStore& store,
                                        const std::wstring& query, const OperationTexts& texts) {
    std::optional<detail::SelectionCache> ownCache;
    detail::SelectionCache* cache = detail::threadSelectionCache();
    if (cache == nullptr) {
        cache = &ownCache.emplace();
    }
    const pugi::xpath_query* compiled = cache->find(query);
    if (compiled == nullptr) {
        kelvoLog(logger, LogLevel::Warn, kTag, texts.unsupportedQuery, query.c_str());
        return {};
    }
    pugi::xpath_node_set matches = compiled->evaluate_node_set(store.document());
    return store.inDocumentOrder(matches);
}

// The character data of the element `element` and its descendants, in document order, as the
// document holds it: a view of the one text of the usual element, or else the texts gathered into
// `gathered`.
std::string_view elementTextView(pugi::xml_node element, std::string& gathered) {
    // The usual element: one text and nothing else. Each question is a call into the engine, so
    // the type comes first: a missing child is of type node_null.
    const pugi::xml_node only = element.first_child();
    if (const pugi::xml_node_type type = only.type();
        (type == pugi::node_pcdata || type == pugi::node_cdata) && !only.next_sibling()) {
        return only.value();
    }
    for (pugi::xml_node current = element.first_child(); current;
         current = nextInSubtree(current, element)) {
        if (current.type() == pugi::node_pcdata || current.type() == pugi::node_cdata) {
            gathered += current.value();
        }
    }
    return gathered;
}

// elementTextView for any node.
std::string_view nodeTextView(pugi::xml_node node, std::string& gathered) {
    switch (node.type()) {
        case pugi::node_pcdata:
        case pugi::node_cdata:
        case pugi::node_comment:
        case pugi::node_pi:
            return node.value();
        case pugi::node_element:
        case pugi::node_document:
            return elementTextView(node, gathered);
        default:
            return {};
    }
}

std::wstring nodeText(pugi::xml_node node) {
    std::string gathered;
    return platform::utf8ToWide(nodeTextView(node, gathered));
}

// Takes the engine's output straight into a string.
template <typename Text>
class StringWriter : public pugi::xml_writer {
  public:
    explicit StringWriter(Text& out) : out_(out) {}
    void write(const void* data, std::size_t size) override {
        out_.append(static_cast<const typename Text::value_type*>(data),
                    size / sizeof(typename Text::value_type));
    }

  private:
    Text& out_;
};

// Appends the XML of `node` to `out`. The engine prints its own UTF-8 faster than it prints wide
// text, and well-formed UTF-8 widens to exactly its wide print; anything else (a character beyond
// Unicode, which the engine holds in a form of its own) is printed wide.
void printWide(pugi::xml_node node, std::wstring& out) {
    std::string utf8;
    StringWriter<std::string> narrow(utf8);
    node.print(narrow, "", kSerialiseFlags, pugi::encoding_utf8);
    std::wstring widened;
    if (platform::utf8ToWideIfValid(utf8, widened)) {
        if (out.empty()) {
            out = std::move(widened);
        } else {
            out += widened;
        }
        return;
    }
    StringWriter<std::wstring> wide(out);
    node.print(wide, "", kSerialiseFlags, pugi::encoding_wchar);
}

std::wstring nodeXml(pugi::xml_node node) {
    std::wstring out;
    printWide(node, out);
    return out;
}

std::wstring documentXml(const DocumentStore& store) {
    std::wstring out;
    for (pugi::xml_node child = store.document().first_child(); child;
         child = child.next_sibling()) {
        if (!store.isHolder(child)) {
            printWide(child, out);
        }
    }
    return out;
}

// Whether `text` passes through the engine's wide output and a new parse byte for byte. The
// engine's UTF-8 for a wide character beyond Unicode (more than 21 bits) does not: its output
// drops or changes it. Such a character is the only source of a four-byte sequence outside
// U+10000 to U+10FFFF in a parsed document.
bool carriedWhole(const char* text) {
    for (const auto* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c) {
        if (*c >= 0xF5 || (*c == 0xF0 && c[1] < 0x90) || (*c == 0xF4 && c[1] >= 0x90)) {
            return false;
        }
    }
    return true;
}

// What one look at every byte of a text finds; written so that the compiler can look at many
// bytes at a time.
struct TextScan {
    bool fourByteLead = false;
    bool carriageReturn = false;
    bool blank = true;
};

TextScan scanText(const char* text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const std::size_t length = std::strlen(text);
    TextScan scan;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char b = bytes[i];
        scan.fourByteLead |= b >= 0xF0;
        scan.carriageReturn |= b == '\r';
        // The characters the engine's parser skips as white space.
        scan.blank &= b == ' ' || b == '\t' || b == '\n' || b == '\r';
    }
    return scan;
}

bool nameCarried(const char* name) {
    return !scanText(name).fourByteLead || carriedWhole(name);
}

// Whether a fresh parse of the XML of the text node `value` reads it back unchanged: the parser
// drops a text of white space alone and turns each carriage return (alone or before a line feed)
// into a line feed.
bool textReadsBack(const char* value) {
    const TextScan scan = scanText(value);
    return !scan.carriageReturn && !scan.blank && (!scan.fourByteLead || carriedWhole(value));
}

bool nodeReadsBack(pugi::xml_node node) {
    switch (node.type()) {
        case pugi::node_pcdata:
        case pugi::node_cdata:
            return textReadsBack(node.value());
        case pugi::node_element:
            break;
        default:
            return false;
    }
    if (!nameCarried(node.name())) {
        return false;
    }
    for (const pugi::xml_attribute attribute : node.attributes()) {
        if (!nameCarried(attribute.name()) || !nameCarried(attribute.value())) {
            return false;
        }
    }
    return true;
}

std::wstring domNodeName(pugi::xml_node node) {
    switch (node.type()) {
        case pugi::node_pcdata:
            return L"#text";
        case pugi::node_cdata:
            return L"#cdata-section";
        case pugi::node_comment:
            return L"#comment";
        case pugi::node_document:
            return L"#document";
        default:
            return platform::utf8ToWide(node.name());
    }
}

// sameName past the first characters.
bool sameNameFrom(const char* name, const wchar_t* wanted) {
    for (;; ++name, ++wanted) {
        const auto w = static_cast<std::make_unsigned_t<wchar_t>>(*wanted);
        if (w >= 0x80) {
            // The ASCII before reads as itself; the rest is compared as it reads.
            return platform::utf8ToWide(name) == wanted;
        }
        // A byte past ASCII reads as a character past ASCII, never as `w`.
        if (w != static_cast<unsigned char>(*name)) {
            return false;
        }
        if (w == 0) {
            return true;
        }
    }
}

// Whether the name `name`, as the document holds it (UTF-8), reads as `wanted`: the comparison
// of the wide name with `wanted`, without a wide copy for the usual ASCII name. Most names differ
// in their first character, which is looked at here.
inline bool sameName(const char* name, const wchar_t* wanted) {
    const auto w = static_cast<std::make_unsigned_t<wchar_t>>(*wanted);
    if (w < 0x80 && w != static_cast<unsigned char>(*name)) {
        return false;
    }
    return sameNameFrom(name, wanted);
}

// Every one of `attributes` as not found, with empty values.
void clearAttributes(std::span<XMLParser::AttributeText> attributes) {
    for (XMLParser::AttributeText& wanted : attributes) {
        wanted.found = false;
        if (wanted.value != nullptr) {
            wanted.value->clear();
        }
        if (wanted.utf8 != nullptr) {
            wanted.utf8->clear();
        }
    }
}

// Reads `attributes` of `element` in one pass over its attributes; the first of two equal names
// wins, a missing one reads as empty.
void fillAttributes(pugi::xml_node element, std::span<XMLParser::AttributeText> attributes) {
    clearAttributes(attributes);
    std::size_t left = attributes.size();
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute && left != 0;
         attribute = attribute.next_attribute()) {
        const char* name = attribute.name();
        for (XMLParser::AttributeText& wanted : attributes) {
            if (wanted.found || !sameName(name, wanted.name)) {
                continue;
            }
            wanted.found = true;
            --left;
            if (wanted.value != nullptr) {
                platform::utf8ToWide(attribute.value(), *wanted.value);
            }
            if (wanted.utf8 != nullptr) {
                wanted.utf8->assign(attribute.value());
            }
        }
    }
}

std::int32_t clampedCount(std::size_t size) {
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(std::min(size, kMax));
}

}  // namespace

XMLParser::XMLParser() : logger(nullptr), doc(nullptr), comInitialized(false) {}

XMLParser::~XMLParser() {
    doc.reset();
    if (comInitialized) {
        comInitialized = false;
    }
}

bool XMLParser::initWithXMLPath(const std::wstring& path) {
    bool loaded = false;
    const bool completed = guarded(logger, KELVO_XML_OPERATION(L"initWithXMLPath"), [&] {
        errno = 0;
        std::shared_ptr<DocumentStore> store = newStore(logger);
        if (!store) {
            return;
        }
        // Read here rather than by the engine, which takes a folder for a file of unbounded size.
        std::string bytes;
        const int readError = platform::readFile(path, bytes);
        if (readError == 0 &&
            store->document().load_buffer(bytes.data(), bytes.size()).status == pugi::status_ok) {
            doc = std::move(store);
            loaded = true;
            return;
        }
        std::wstring text;
        if (readError == 0 && FileUtils::readUTF8TextFile(path, text)) {
            std::shared_ptr<DocumentStore> fallback = newStore(logger);
            if (fallback && parseWide(*fallback, text)) {
                doc = std::move(fallback);
                loaded = true;
                return;
            }
        }
        const int systemError = readError != 0 ? readError : errno;
        kelvoLog(logger, LogLevel::Warn, kTag, L"Failed to load xml %s. system error:%d",
                 path.c_str(), systemError);
    });
    return completed && loaded;
}

bool XMLParser::initWithXMLString(const std::wstring& xml) {
    return loadWide(xml, true);
}

bool XMLParser::loadWide(const std::wstring& xml, bool callersText) {
    bool loaded = false;
    const bool completed = guarded(logger, KELVO_XML_OPERATION(L"initWithXMLString"), [&] {
        std::shared_ptr<DocumentStore> store = newStore(logger);
        if (store && parseWide(*store, xml)) {
            // The engine parses the text's UTF-8, so its offsets count wide characters only
            // while every character takes one byte.
            if (callersText && platform::isAscii(std::wstring_view(xml))) {
                store->noteAsciiWideSource();
            }
            doc = std::move(store);
            loaded = true;
        }
    });
    return completed && loaded;
}

std::optional<std::size_t> XMLParser::sourceIndexOfElement(const IXMLDOMNodePtr& element) const {
    const NodeRef* ref = HandleAccess::ref(element);
    if (ref == nullptr) {
        return std::nullopt;
    }
    return ref->store->sourceIndex(ref->node);
}

bool XMLParser::initWithUTF8XMLString(std::string_view xml) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Only well-formed UTF-8 reads as its wide form would; anything else, and a text that opens
    // with a byte order mark, takes the wide way.
    if (!(platform::isAscii(xml) || platform::isValidUtf8(xml)) ||
        xml.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        return loadWide(platform::utf8ToWide(xml), false);
    }
    bool loaded = false;
    const bool completed = guarded(logger, KELVO_XML_OPERATION(L"initWithXMLString"), [&] {
        std::shared_ptr<DocumentStore> store = newStore(logger);
        if (store &&
            store->document()
                    .load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8)
                    .status == pugi::status_ok) {
            doc = std::move(store);
            loaded = true;
        }
    });
    return completed && loaded;
}

bool XMLParser::nodeExistsXQuery(const std::wstring& query) const {
    if (!checksPass(logger, kNodeExistsTexts, doc != nullptr)) {
        return false;
    }
    bool exists = false;
    guarded(logger, kNodeExistsTexts,
            [&] { exists = !selectNodes(logger, *doc, query, kNodeExistsTexts).empty(); });
    return exists;
}

bool XMLParser::stringValueForXQuery(const std::wstring& query, std::wstring& value) const {
    if (!checksPass(logger, kStringValueTexts, doc != nullptr)) {
        return false;
    }
    bool found = false;
    guarded(logger, kStringValueTexts, [&] {
        const std::vector<pugi::xml_node> nodes =
            selectNodes(logger, *doc, query, kStringValueTexts);
        if (!nodes.empty()) {
            value = nodeText(nodes.front());
            found = true;
        }
    });
    return found;
}

IXMLDOMElementPtr XMLParser::getNodeForXQuery(const std::wstring& query) const {
    if (!checksPass(logger, kNodeForQueryTexts, doc != nullptr)) {
        return {};
    }
    IXMLDOMElementPtr element;
    guarded(logger, kNodeForQueryTexts, [&] {
        const std::vector<pugi::xml_node> nodes =
            selectNodes(logger, *doc, query, kNodeForQueryTexts);
        if (!nodes.empty()) {
            element = HandleAccess::element(doc, nodes.front());
        }
    });
    return element;
}

IXMLDOMNodeListPtr XMLParser::getNodeListForXQuery(const std::wstring& query,
                                                   std::int32_t* count) const {
    if (count != nullptr) {
        *count = 0;
    }
    if (!checksPass(logger, kNodeListTexts, doc != nullptr)) {
        return {};
    }
    IXMLDOMNodeListPtr list;
    guarded(logger, kNodeListTexts, [&] {
        std::vector<pugi::xml_node> nodes = selectNodes(logger, *doc, query, kNodeListTexts);
        if (nodes.empty()) {
            return;
        }
        const std::int32_t size = clampedCount(nodes.size());
        list = HandleAccess::list(doc, std::move(nodes));
        if (count != nullptr) {
            *count = size;
        }
    });
    return list;
}

IXMLDOMElementPtr XMLParser::getNodeAtIndexFromNodeList(const IXMLDOMNodeListPtr& list,
                                                        std::int32_t index) const {
    const NodeListData* data = HandleAccess::data(list);
    if (!checksPass(logger, kNodeAtIndexTexts, doc != nullptr, data != nullptr)) {
        return {};
    }
    IXMLDOMElementPtr element;
    guarded(logger, kNodeAtIndexTexts, [&] {
        if (index >= 0 && static_cast<std::size_t>(index) < data->nodes.size()) {
            element = HandleAccess::element(data->store, data->nodes[index]);
        }
    });
    return element;
}

XMLParser::StringMap XMLParser::getAttrsMapOfNode(const IXMLDOMNodePtr& node) const {
    const NodeRef* ref = HandleAccess::ref(node);
    if (!checksPass(logger, kAttrsMapTexts, doc != nullptr, ref != nullptr)) {
        return {};
    }
    if (ref->node.type() != pugi::node_element) {
        // Only elements have an attribute collection.
        const int systemError = errno;
        kelvoLog(logger, LogLevel::Debug, kTag, L"Failed to get Attributes from the Node :%d",
                 systemError);
        return {};
    }
    StringMap attributes;
    guarded(logger, kAttrsMapTexts, [&] {
        for (const pugi::xml_attribute attribute : ref->node.attributes()) {
            attributes.emplace(platform::utf8ToWide(attribute.name()),
                               platform::utf8ToWide(attribute.value()));
        }
    });
    return attributes;
}

bool XMLParser::readAttributes(const IXMLDOMNodePtr& node,
                               std::span<AttributeText> attributes) const {
    clearAttributes(attributes);
    const NodeRef* ref = HandleAccess::ref(node);
    if (!checksPass(logger, kAttrsMapTexts, doc != nullptr, ref != nullptr)) {
        return false;
    }
    if (ref->node.type() != pugi::node_element) {
        // Only elements have an attribute collection.
        const int systemError = errno;
        kelvoLog(logger, LogLevel::Debug, kTag, L"Failed to get Attributes from the Node :%d",
                 systemError);
        return false;
    }
    return guarded(logger, kAttrsMapTexts, [&] { fillAttributes(ref->node, attributes); });
}

IXMLDOMNodeListPtr XMLParser::getChildNodesOfNode(const IXMLDOMNodePtr& node,
                                                  std::int32_t* count) const {
    if (count == nullptr) {
        return {};
    }
    *count = 0;
    const NodeRef* ref = HandleAccess::ref(node);
    if (!checksPass(logger, kChildNodesTexts, doc != nullptr, ref != nullptr) ||
        !ref->node.first_child()) {
        return {};
    }
    IXMLDOMNodeListPtr list;
    guarded(logger, kChildNodesTexts, [&] {
        std::vector<pugi::xml_node> children;
        for (const pugi::xml_node child : ref->node.children()) {
            children.push_back(child);
        }
        const std::int32_t size = clampedCount(children.size());
        list = HandleAccess::list(ref->store, std::move(children));
        *count = size;
    });
    return list;
}

IXMLDOMNodeListPtr XMLParser::getChildElementsNamed(const IXMLDOMNodePtr& node,
                                                    const std::wstring& name,
                                                    std::int32_t* count) const {
    if (count == nullptr) {
        return {};
    }
    *count = 0;
    const NodeRef* ref = HandleAccess::ref(node);
    if (doc == nullptr || ref == nullptr) {
        return {};
    }
    IXMLDOMNodeListPtr list;
    guarded(logger, kChildNodesTexts, [&] {
        const std::string wanted = platform::wideToUtf8(name);
        std::vector<pugi::xml_node> children;
        for (const pugi::xml_node child : ref->node.children()) {
            if (child.type() == pugi::node_element && wanted == child.name()) {
                children.push_back(child);
            }
        }
        if (children.empty()) {
            return;
        }
        const std::int32_t size = clampedCount(children.size());
        list = HandleAccess::list(ref->store, std::move(children));
        *count = size;
    });
    return list;
}

XMLParser::StringMap XMLParser::getMapFromNode(const IXMLDOMNodePtr& node) const {
    const NodeRef* ref = HandleAccess::ref(node);
    if (!checksPass(logger, kMapFromNodeTexts, doc != nullptr, ref != nullptr)) {
        return {};
    }
    StringMap entries;
    guarded(logger, kMapFromNodeTexts, [&] {
        for (const pugi::xml_node child : ref->node.children()) {
            std::wstring name = domNodeName(child);
            // Too long a name is left out rather than cut, so that it cannot pass for a
            // shorter one.
            if (name.size() > kMaxNodeNameLength) {
                continue;
            }
            std::wstring text = nodeText(child);
            if (!text.empty()) {
                entries.emplace(std::move(name), std::move(text));
            }
        }
    });
    return entries;
}

namespace {

// One pass over a document's elements for up to FieldNameIndex::kMaxNames fields: the fields still
// to be found, and which of them an element's name could be.
class FieldPass {
  public:
    explicit FieldPass(std::span<XMLParser::ChildText> fields) : fields_(fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (!fields[i].found) {
                index_.add(i, fields[i].name);
                unfound_ |= std::uint64_t{1} << i;
            }
        }
    }

    [[nodiscard]] bool done() const { return unfound_ == 0; }

    // Whether a field still to be found could be named `name`; false for most names.
    [[nodiscard]] bool wants(const char* name) const {
        return (index_.candidates(name) & unfound_) != 0;
    }

    // Fills every field still to be found that the element `element`, named `name`, is named for.
    void take(const std::shared_ptr<DocumentStore>& store, pugi::xml_node element,
              const char* name) {
        for (std::uint64_t candidates = index_.candidates(name) & unfound_; candidates != 0;
             candidates &= candidates - 1) {
            const int number = std::countr_zero(candidates);
            XMLParser::ChildText& field = fields_[static_cast<std::size_t>(number)];
            if (!sameName(name, field.name)) {
                continue;
            }
            fill(store, element, field);
            unfound_ &= ~(std::uint64_t{1} << number);
        }
    }

  private:
    static void fill(const std::shared_ptr<DocumentStore>& store, pugi::xml_node element,
                     XMLParser::ChildText& field) {
        if (field.text != nullptr || field.utf8 != nullptr) {
            std::string gathered;
            const std::string_view text = elementTextView(element, gathered);
            if (field.text != nullptr) {
                platform::utf8ToWide(text, *field.text);
            }
            if (field.utf8 != nullptr) {
                field.utf8->assign(text);
            }
        }
        if (field.element != nullptr) {
            *field.element = HandleAccess::element(store, element);
        }
        if (!field.attributes.empty()) {
            fillAttributes(element, field.attributes);
        }
        field.found = true;
    }

    std::span<XMLParser::ChildText> fields_;
    detail::FieldNameIndex index_;
    std::uint64_t unfound_ = 0;
};

// Runs `pass` over `fields` in parts that one FieldPass holds; each field is read on its own, so a
// pass per part reads what one pass over all would.
template <typename Pass>
void inFieldPasses(std::span<XMLParser::ChildText> fields, Pass&& pass) {
    constexpr std::size_t kPart = detail::FieldNameIndex::kMaxNames;
    for (std::size_t start = 0; start < fields.size(); start += kPart) {
        FieldPass part(fields.subspan(start, std::min(kPart, fields.size() - start)));
        pass(part);
    }
}

}  // namespace

bool XMLParser::readChildTexts(const IXMLDOMNodePtr& node, std::span<ChildText> fields) const {
    const NodeRef* ref = HandleAccess::ref(node);
    if (doc == nullptr || ref == nullptr) {
        return false;
    }
    inFieldPasses(fields, [&](FieldPass& pass) {
        for (pugi::xml_node child = ref->node.first_child(); child && !pass.done();
             child = child.next_sibling()) {
            // The name first: it rules out most children without asking for their type.
            const char* name = child.name();
            if (pass.wants(name) && child.type() == pugi::node_element) {
                pass.take(doc, child, name);
            }
        }
    });
    return true;
}

namespace {

// Offers each element of the document whose parent `accepts` to the fields of `pass`, in document
// order, until every field is found. `accepts` is asked for the name of each element the walk
// enters, once; the document's own children are offered when `topAccepted`. Walked without
// recursion: a hostile document may nest very deeply. The holder of removed nodes, the document's
// last child, is never entered.
template <typename Accepts>
void readInDocumentOrder(const std::shared_ptr<DocumentStore>& store, FieldPass& pass,
                         bool topAccepted, Accepts&& accepts) {
    pugi::xml_node current = store->document().first_child();
    // How far below the document `current` lies, 0 for its children; only an element or the
    // document has children, so at depth 1 and below the parent is an element.
    std::size_t depth = 0;
    // Whether `current`'s parent accepts it.
    bool accepted = topAccepted;
    while (current && !pass.done()) {
        if (depth == 0 && store->isHolder(current)) {
            return;
        }
        if (current.type() == pugi::node_element) {
            const char* name = current.name();
            if (accepted && pass.wants(name)) {
                pass.take(store, current, name);
                if (pass.done()) {
                    return;
                }
            }
            if (const pugi::xml_node child = current.first_child()) {
                accepted = accepts(name);
                current = child;
                ++depth;
                continue;
            }
        }
        pugi::xml_node next = current.next_sibling();
        if (!next) {
            while (!next && depth != 0) {
                current = current.parent();
                --depth;
                next = current.next_sibling();
            }
            if (!next) {
                return;
            }
            accepted = depth == 0 ? topAccepted : accepts(current.parent().name());
        }
        current = next;
    }
}

}  // namespace

void XMLParser::readTextsUnder(const std::wstring& parentName, std::span<ChildText> fields) const {
    if (doc == nullptr) {
        return;
    }
    const std::string parent = platform::wideToUtf8(parentName);
    inFieldPasses(fields, [&](FieldPass& pass) {
        readInDocumentOrder(doc, pass, false, [&](const char* name) { return parent == name; });
    });
}

void XMLParser::readFirstElements(std::span<ChildText> fields) const {
    if (doc != nullptr) {
        inFieldPasses(fields, [&](FieldPass& pass) {
            readInDocumentOrder(doc, pass, true, [](const char*) { return true; });
        });
    }
}

bool XMLParser::hasChildElements(const IXMLDOMNodePtr& node) const {
    const NodeRef* ref = HandleAccess::ref(node);
    if (doc == nullptr || ref == nullptr) {
        return false;
    }
    for (const pugi::xml_node child : ref->node.children()) {
        if (child.type() == pugi::node_element) {
            return true;
        }
    }
    return false;
}

bool XMLParser::readsAsItsXml(const IXMLDOMNodePtr& node) const {
    const NodeRef* ref = HandleAccess::ref(node);
    if (doc == nullptr || ref == nullptr) {
        return false;
    }
    const pugi::xml_node top = ref->node;
    for (pugi::xml_node current = top; current; current = nextInSubtree(current, top)) {
        if (!nodeReadsBack(current)) {
            return false;
        }
    }
    return true;
}

bool XMLParser::everyNodeReadsAsItsXml(std::wstring_view xml) noexcept {
    // The default parse keeps elements, texts and CDATA sections only, and never keeps a text of
    // white space alone as it lies in the source. So without a character reference (the only way
    // to a carriage return or to white space the parser did not see as such), without "<!" (CDATA,
    // comments, a DOCTYPE) and "<?", and with every character within Unicode (the engine's UTF-8
    // for anything beyond does not read back), each node reads back as readsAsItsXml asks. A raw
    // carriage return becomes a line feed in the load; it is refused all the same, to be safe.
    return !detail::holdsRefused(xml, detail::widestScan());
}

bool XMLParser::getRootNode(IXMLDOMElementPtr& root) const {
    if (!checksPass(logger, kRootNodeTexts, doc != nullptr)) {
        return false;
    }
    IXMLDOMElementPtr element;
    if (!guarded(logger, kRootNodeTexts,
                 [&] { element = HandleAccess::element(doc, doc->documentElement()); })) {
        return false;
    }
    root = std::move(element);
    return true;
}

namespace {

bool sameAttributes(pugi::xml_node a, pugi::xml_node b) {
    pugi::xml_attribute left = a.first_attribute();
    pugi::xml_attribute right = b.first_attribute();
    for (; left && right; left = left.next_attribute(), right = right.next_attribute()) {
        if (std::strcmp(left.name(), right.name()) != 0 ||
            std::strcmp(left.value(), right.value()) != 0) {
            return false;
        }
    }
    return !left && !right;
}

bool sameNode(pugi::xml_node a, pugi::xml_node b) {
    return a.type() == b.type() && std::strcmp(a.name(), b.name()) == 0 &&
           std::strcmp(a.value(), b.value()) == 0 && sameAttributes(a, b);
}

// True when `copy` holds every node, name, value and attribute of `source`: out of memory, the
// engine leaves a string out of a copied subtree without saying so.
bool isWholeCopy(pugi::xml_node source, pugi::xml_node copy) {
    // Walked without recursion: a hostile document may nest very deeply.
    for (pugi::xml_node s = source, c = copy;;) {
        if (!sameNode(s, c)) {
            return false;
        }
        if (s.first_child() || c.first_child()) {
            if (!s.first_child() || !c.first_child()) {
                return false;
            }
            s = s.first_child();
            c = c.first_child();
            continue;
        }
        while (s != source && !s.next_sibling()) {
            if (c.next_sibling()) {
                return false;
            }
            s = s.parent();
            c = c.parent();
        }
        if (s == source) {
            return true;
        }
        if (!c.next_sibling()) {
            return false;
        }
        s = s.next_sibling();
        c = c.next_sibling();
    }
}

}  // namespace

bool XMLParser::addChildToNode(const IXMLDOMNodePtr& newChild, const IXMLDOMNodePtr& parent) {
    const NodeRef* child = HandleAccess::ref(newChild);
    const NodeRef* target = HandleAccess::ref(parent);
    if (!checksPass(logger, kAddChildTexts, doc != nullptr,
                    child != nullptr && target != nullptr)) {
        return false;
    }
    return guarded(logger, kAddChildTexts, [&] {
        // Within one document the node moves, leaving its old parent, as a DOM append does; a
        // node of another document is copied, so the copy lives as long as this document.
        pugi::xml_node parentNode = target->node;
        target->store->noteEdit();
        if (child->store == target->store) {
            if (!parentNode.append_move(child->node)) {
                throw DomError{};
            }
            return;
        }
        const pugi::xml_node copy = parentNode.append_copy(child->node);
        if (!copy) {
            throw DomError{};
        }
        if (!isWholeCopy(child->node, copy)) {
            parentNode.remove_child(copy);
            throw DomError{};
        }
    });
}

namespace {

// Appends the element `name` with `text` to `parent`; throws DomError when the engine refuses.
pugi::xml_node appendTextElement(pugi::xml_node parent, const std::wstring& name,
                                 const std::wstring& text) {
    if (!detail::isXmlName(name)) {
        throw DomError{};
    }
    pugi::xml_node element = parent.append_child(pugi::node_element);
    if (!element) {
        throw DomError{};
    }
    const bool filled =
        element.set_name(platform::wideToUtf8(name).c_str()) &&
        (text.empty() ||
         element.append_child(pugi::node_pcdata).set_value(platform::wideToUtf8(text).c_str()));
    if (!filled) {
        parent.remove_child(element);
        throw DomError{};
    }
    return element;
}

}  // namespace

bool XMLParser::addTextChildToNodeAndGet(const std::wstring& name, const std::wstring& text,
                                         const IXMLDOMNodePtr& parent,
                                         IXMLDOMElementPtr& newChild) {
    const NodeRef* target = HandleAccess::ref(parent);
    if (!checksPass(logger, kAddTextChildAndGetTexts, doc != nullptr, target != nullptr)) {
        return false;
    }
    IXMLDOMElementPtr element;
    const bool added = guarded(logger, kAddTextChildAndGetTexts, [&] {
        target->store->noteEdit();
        const pugi::xml_node appended = appendTextElement(target->node, name, text);
        element = HandleAccess::element(target->store, appended);
    });
    if (added) {
        newChild = std::move(element);
    }
    return added;
}

bool XMLParser::deleteNode(const IXMLDOMNodePtr& node) {
    const NodeRef* ref = HandleAccess::ref(node);
    if (!checksPass(logger, kDeleteNodeTexts, doc != nullptr, ref != nullptr)) {
        return false;
    }
    bool removed = false;
    guarded(logger, kDeleteNodeTexts, [&] {
        if (!ref->store->hasParent(ref->node)) {
            return;
        }
        if (!ref->store->removeFromParent(ref->node)) {
            throw DomError{};
        }
        removed = true;
    });
    return removed;
}

bool XMLParser::addTextChildToNode(const std::wstring& name, const std::wstring& text,
                                   const IXMLDOMNodePtr& parent) {
    const NodeRef* target = HandleAccess::ref(parent);
    if (!checksPass(logger, kAddTextChildTexts, doc != nullptr, target != nullptr)) {
        return false;
    }
    return guarded(logger, kAddTextChildTexts, [&] {
        target->store->noteEdit();
        appendTextElement(target->node, name, text);
    });
}

bool XMLParser::getXMLStringOfNode(const IXMLDOMNodePtr& node, std::wstring& xml) const {
    const NodeRef* ref = HandleAccess::ref(node);
    if (!checksPass(logger, kXmlOfNodeTexts, doc != nullptr, ref != nullptr)) {
        return false;
    }
    return guarded(logger, kXmlOfNodeTexts, [&] { xml = nodeXml(ref->node); });
}

bool XMLParser::getNodeXMLString(const IXMLDOMNodePtr& node, std::wstring& xml) const {
    const NodeRef* ref = HandleAccess::ref(node);
    if (!checksPass(logger, kXmlOfFirstChildTexts, doc != nullptr, ref != nullptr)) {
        return false;
    }
    const pugi::xml_node first = ref->node.first_child();
    if (!first) {
        return false;
    }
    return guarded(logger, kXmlOfFirstChildTexts, [&] { xml = nodeXml(first); });
}

bool XMLParser::getXMLString(std::wstring& xml) const {
    if (!checksPass(logger, kXmlOfDocumentTexts, doc != nullptr)) {
        return false;
    }
    return guarded(logger, kXmlOfDocumentTexts, [&] { xml = documentXml(*doc); });
}

bool XMLParser::stringValueForXQueryAsUTF8(const std::wstring& query, std::string& value) const {
    std::wstring text;
    if (!stringValueForXQuery(query, text)) {
        return false;
    }
    return StringUtils::utilNativeToUTF8(text.c_str(), value, logger);
}

bool XMLParser::addAttributeToNode(const IXMLDOMElementPtr& element, const std::wstring& name,
                                   const std::wstring& value) {
    if (!checksPass(logger, kAddAttributeTexts, doc != nullptr)) {
        return false;
    }
    try {
        const NodeRef* ref = HandleAccess::ref(element);
        if (ref == nullptr || !detail::isXmlName(name)) {
            throw DomError{};
        }
        const std::string nativeName = platform::wideToUtf8(name);
        pugi::xml_node node = ref->node;
        ref->store->noteValueEdit();
        pugi::xml_attribute attribute = node.attribute(nativeName.c_str());
        const bool added = !attribute;
        if (added) {
            attribute = node.append_attribute(nativeName.c_str());
        }
        if (!attribute || std::strcmp(attribute.name(), nativeName.c_str()) != 0 ||
            !attribute.set_value(platform::wideToUtf8(value).c_str())) {
            // Out of memory the engine may have appended the attribute without its name or value.
            if (added && attribute) {
                node.remove_attribute(attribute);
            }
            throw DomError{};
        }
        return true;
    } catch (const DomError&) {
        const int systemError = errno;
        kelvoLog(logger, LogLevel::Error, kTag, L"Error Occured. com error:%x system error:%d\n",
                 kNoEngineStatus, systemError);
    } catch (...) {
        logOtherError(logger, kAddAttributeTexts, errno);
    }
    return false;
}

}  // namespace kelvo
