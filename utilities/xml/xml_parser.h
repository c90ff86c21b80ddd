// The system's XML document: load or build one document, select nodes in it, read their text and
// XML, and edit it.
//
// A parser holds at most one document. Every operation reports failure as false, a null handle or
// an empty map, with its reason logged under the class tag "XMLParser"; none throws. Selections
// are paths of element names ("/a/b", "//b", "b[0]" for the first b of each parent) and match in
// document order. A parser belongs to one thread.
//
// Handles are small values that share ownership of the document they point into, so a handle stays
// valid after its parser has gone or has loaded another document. A removed node stays valid too:
// it only loses its parent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "utilities/logging/logger.h"

namespace kelvo {

namespace detail {
struct NodeRef;
struct NodeListData;
struct HandleAccess;
class DocumentStore;
}  // namespace detail

// Any node of a document, or none.
class IXMLDOMNodePtr {
  public:
    IXMLDOMNodePtr() = default;

    explicit operator bool() const { return ref_ != nullptr; }

    // Two handles are equal when they name the same node, or are both null.
    friend bool operator==(const IXMLDOMNodePtr& a, const IXMLDOMNodePtr& b);

  protected:
    explicit IXMLDOMNodePtr(std::shared_ptr<const detail::NodeRef> ref) : ref_(std::move(ref)) {}

  private:
    friend struct detail::HandleAccess;
    std::shared_ptr<const detail::NodeRef> ref_;
};

// An element, or none. Accepted wherever a node handle is asked for.
class IXMLDOMElementPtr : public IXMLDOMNodePtr {
  public:
    IXMLDOMElementPtr() = default;

  private:
    friend struct detail::HandleAccess;
    explicit IXMLDOMElementPtr(std::shared_ptr<const detail::NodeRef> ref)
        : IXMLDOMNodePtr(std::move(ref)) {}
};

// An ordered list of nodes, indexed from 0, or none. A snapshot: later edits do not change it.
class IXMLDOMNodeListPtr {
  public:
    IXMLDOMNodeListPtr() = default;

    explicit operator bool() const { return data_ != nullptr; }

  private:
    friend struct detail::HandleAccess;
    explicit IXMLDOMNodeListPtr(std::shared_ptr<const detail::NodeListData> data)
        : data_(std::move(data)) {}

    std::shared_ptr<const detail::NodeListData> data_;
};

class XMLParser {
  public:
    using StringMap = std::map<std::wstring, std::wstring>;

    // One attribute readAttributes reads by its name.
    struct AttributeText {
        // An attribute name.
        const wchar_t* name;
        // Set to the value of the first attribute with that name; empty when there is none. May
        // be null.
        std::wstring* value;
        // Whether the element has an attribute with that name.
        bool found = false;
        // When not null, set to that value as the document holds it, in UTF-8; empty when there
        // is none.
        std::string* utf8 = nullptr;
    };

    // One child element readChildTexts or readTextsUnder reads by its name.
    struct ChildText {
        // An element name in ASCII.
        const wchar_t* name;
        // Set to the text of the first element found; untouched when there is none. May be null.
        std::wstring* text;
        bool found = false;
        // When not null, set to that element.
        IXMLDOMElementPtr* element = nullptr;
        // When not null, set to the text as the document holds it, in UTF-8.
        std::string* utf8 = nullptr;
        // When not empty, read from that element as readAttributes reads them; untouched when
        // there is no element.
        std::span<AttributeText> attributes = {};
    };

    XMLParser();
    ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    // Loads the file at `path` (any encoding the engine detects, else read as UTF-8 text). On
    // failure logs WARN "Failed to load xml ..." and keeps the current document.
    [[nodiscard]] bool initWithXMLPath(const std::wstring& path);

    // Parses `xml` as the new document. A parse failure gives false, logs nothing and keeps the
    // current document.
    [[nodiscard]] bool initWithXMLString(const std::wstring& xml);

    // Where `element`'s '<' lies in the wide text its document was loaded from by
    // initWithXMLString: an index into that text. None when that is not known: for a null handle
    // or a node that is not an element, for a document loaded otherwise or from a text with a
    // character beyond ASCII, and for any document edited since its load.
    [[nodiscard]] std::optional<std::size_t> sourceIndexOfElement(
        const IXMLDOMNodePtr& element) const;

    // initWithXMLString for the text `xml` holds in UTF-8 (a text read from a document with
    // ChildText::utf8): the same document, without a wide copy of the text in between.
    [[nodiscard]] bool initWithUTF8XMLString(std::string_view xml);

    // True when `query` selects at least one node. False without a document (not logged) or for
    // a query that is not a selection (logged).
    [[nodiscard]] bool nodeExistsXQuery(const std::wstring& query) const;

    // `value` = the text of the first selected node (empty for a node without text). False, with
    // `value` untouched, when nothing matches.
    [[nodiscard]] bool stringValueForXQuery(const std::wstring& query, std::wstring& value) const;

    // The first selected node; null when nothing matches or that node is not an element.
    [[nodiscard]] IXMLDOMElementPtr getNodeForXQuery(const std::wstring& query) const;

    // All selected nodes in document order; null when nothing matches. `count`, when not null, is
    // set to 0 first and to the number of nodes once the list is made.
    [[nodiscard]] IXMLDOMNodeListPtr getNodeListForXQuery(const std::wstring& query,
                                                          std::int32_t* count) const;

    // The item at `index` (from 0); null when out of range or not an element.
    [[nodiscard]] IXMLDOMElementPtr getNodeAtIndexFromNodeList(const IXMLDOMNodeListPtr& list,
                                                               std::int32_t index) const;

    // Attribute name -> value; the first of two equal names wins. Empty on failure.
    StringMap getAttrsMapOfNode(const IXMLDOMNodePtr& node) const;

    // For each of `attributes`, what valueOrEmpty gives for its name from getAttrsMapOfNode (the
    // first of two equal names wins, a missing one reads as empty), read in one pass over the
    // attributes without a map. False, with every value empty, where getAttrsMapOfNode fails,
    // logged as it logs.
    bool readAttributes(const IXMLDOMNodePtr& node, std::span<AttributeText> attributes) const;

    // The children of `node` with `*count` set to their number; null with `*count` = 0 when there
    // are none. A null `count` gives null and nothing else. Logs nothing.
    [[nodiscard]] IXMLDOMNodeListPtr getChildNodesOfNode(const IXMLDOMNodePtr& node,
                                                         std::int32_t* count) const;

    // The child elements of `node` named `name`, in order, with `*count` set to their number;
    // null with `*count` = 0 when there are none, for a null node or a null `count`. Logs
    // nothing.
    [[nodiscard]] IXMLDOMNodeListPtr getChildElementsNamed(const IXMLDOMNodePtr& node,
                                                           const std::wstring& name,
                                                           std::int32_t* count) const;

    // Child node name -> child text for every child whose text is not empty; the first of two
    // equal names wins. Children whose names are longer than 259 characters are left out. On
    // failure, the entries gathered so far.
    StringMap getMapFromNode(const IXMLDOMNodePtr& node) const;

    // For each of `fields`, the text of the first child element of `node` with its name, as
    // stringValueForXQuery reads it for "<path of node>/<name>", read in one pass over the
    // children. False, with nothing read and nothing logged, for a null node or without a
    // document.
    [[nodiscard]] bool readChildTexts(const IXMLDOMNodePtr& node,
                                      std::span<ChildText> fields) const;

    // For each of `fields`, the first element in document order named as the field whose parent
    // is an element named `parentName`: what stringValueForXQuery (and getNodeForXQuery) give for
    // "//<parentName>/<name>", read in one pass over the document. Nothing is logged; without a
    // document nothing is found.
    void readTextsUnder(const std::wstring& parentName, std::span<ChildText> fields) const;

    // For each of `fields`, the first element in document order named as the field: what
    // stringValueForXQuery (and getNodeForXQuery) give for "//<name>", read in one pass over the
    // document. Nothing is logged; without a document nothing is found.
    void readFirstElements(std::span<ChildText> fields) const;

    // True when `node` has an element among its children. False for a null node or without a
    // document.
    [[nodiscard]] bool hasChildElements(const IXMLDOMNodePtr& node) const;

    // True when everything read from `node` and its subtree (names, texts, attribute values)
    // reads the same from a fresh load of the node's XML. False when such a load would change
    // something: a text of white space alone (a load drops it), a carriage return in a text (a
    // load ends lines with a line feed alone), a character the XML text cannot carry, or a node
    // of another kind than element and text. False for a null node.
    [[nodiscard]] bool readsAsItsXml(const IXMLDOMNodePtr& node) const;

    // True when readsAsItsXml holds for every node of the document a load of `xml` gives, as long
    // as that document is not edited: one look at each character of the text instead of a scan of
    // each node's subtree. False when the text holds anything that could make a node read
    // otherwise (a character reference, a markup declaration, a processing instruction, a carriage
    // return, a character beyond Unicode); readsAsItsXml then decides for each node.
    [[nodiscard]] static bool everyNodeReadsAsItsXml(std::wstring_view xml) noexcept;

    // `root` = the document element, null when the document has none. False only without a
    // document, with `root` untouched.
    [[nodiscard]] bool getRootNode(IXMLDOMElementPtr& root) const;

    // Appends `newChild` with its subtree as the last child of `parent`. A node of the same
    // document moves there; a node of another document is copied into `parent`'s document.
    [[nodiscard]] bool addChildToNode(const IXMLDOMNodePtr& newChild, const IXMLDOMNodePtr& parent);

    // As addTextChildToNode, and hands the new element back in `newChild` (untouched on failure).
    [[nodiscard]] bool addTextChildToNodeAndGet(const std::wstring& name, const std::wstring& text,
                                                const IXMLDOMNodePtr& parent,
                                                IXMLDOMElementPtr& newChild);

    // Removes `node` from its parent. False, not logged, for a node without parent.
    [[nodiscard]] bool deleteNode(const IXMLDOMNodePtr& node);

    // Appends a new element `name` with the text `text` (empty: an empty element) as the last
    // child of `parent`. False for a name XML does not accept.
    [[nodiscard]] bool addTextChildToNode(const std::wstring& name, const std::wstring& text,
                                          const IXMLDOMNodePtr& parent);

    // `xml` = the XML of `node` with its subtree. `xml` is untouched on failure.
    [[nodiscard]] bool getXMLStringOfNode(const IXMLDOMNodePtr& node, std::wstring& xml) const;

    // `xml` = the XML of the first child of `node`. False, not logged, for a node without
    // children.
    [[nodiscard]] bool getNodeXMLString(const IXMLDOMNodePtr& node, std::wstring& xml) const;

    // `xml` = the XML of the whole document.
    [[nodiscard]] bool getXMLString(std::wstring& xml) const;

    // stringValueForXQuery, with the text as UTF-8. False when either step fails.
    [[nodiscard]] bool stringValueForXQueryAsUTF8(const std::wstring& query,
                                                  std::string& value) const;

    // Sets attribute `name` of `element` to `value`, adding it or replacing its value. False for
    // a null element or a name XML does not accept.
    [[nodiscard]] bool addAttributeToNode(const IXMLDOMElementPtr& element,
                                          const std::wstring& name, const std::wstring& value);

  private:
    // initWithXMLString; `xml` is the caller's own text when `callersText`, which lets
    // sourceIndexOfElement index into it.
    [[nodiscard]] bool loadWide(const std::wstring& xml, bool callersText);

    Logger* logger;
    std::shared_ptr<detail::DocumentStore> doc;
    // There is no COM on this platform to initialise, so this stays false.
    bool comInitialized;
};

}  // namespace kelvo
