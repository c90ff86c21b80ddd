// Reading shapes that repeat across the callers of XMLParser: visiting each node a selection
// gives, one attribute of a node, and the first texts of several queries.
//
// Each helper makes the same XMLParser calls a caller would make by hand, so it logs exactly what
// those calls log and nothing of its own.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

#include "utilities/xml/xml_parser.h"

namespace kelvo {

// Calls `visit(element)` for each item of `list`, indexes 0 to `count` - 1, in order. An item that
// is not an element comes as a null handle (element-name selections give none). A visitor that
// returns bool stops the walk by returning false. Returns the number of items visited.
template <typename Visit>
requires std::invocable<Visit&, const IXMLDOMElementPtr&> std::int32_t forEachItem(
    const XMLParser& parser, const IXMLDOMNodeListPtr& list, std::int32_t count, Visit&& visit) {
    std::int32_t visited = 0;
    for (std::int32_t i = 0; list && i < count; ++i) {
        const IXMLDOMElementPtr element = parser.getNodeAtIndexFromNodeList(list, i);
        ++visited;
        if constexpr (std::is_same_v<std::invoke_result_t<Visit&, const IXMLDOMElementPtr&>,
                                     bool>) {
            if (!visit(element)) {
                break;
            }
        } else {
            visit(element);
        }
    }
    return visited;
}

// Calls `visit(element)` for each node `query` selects, in document order, as forEachItem does.
// The selection is made once, before the first call: a visitor may delete or move the nodes it
// is given. Returns the number of nodes visited; 0 when nothing matches or there is no document
// (logged as getNodeListForXQuery logs it).
template <typename Visit>
requires std::invocable<Visit&, const IXMLDOMElementPtr&> std::int32_t forEachSelected(
    const XMLParser& parser, const std::wstring& query, Visit&& visit) {
    std::int32_t count = 0;
    const IXMLDOMNodeListPtr list = parser.getNodeListForXQuery(query, &count);
    return forEachItem(parser, list, count, visit);
}

// Calls `visit(child)` for each child of `node`, in order, as forEachItem does: children that
// are not elements come as null handles. Returns the number of children visited; 0 for a null
// node or one without children (not logged, as getChildNodesOfNode).
template <typename Visit>
requires std::invocable<Visit&, const IXMLDOMElementPtr&> std::int32_t forEachChild(
    const XMLParser& parser, const IXMLDOMNodePtr& node, Visit&& visit) {
    std::int32_t count = 0;
    const IXMLDOMNodeListPtr list = parser.getChildNodesOfNode(node, &count);
    return forEachItem(parser, list, count, visit);
}

// The value of `key` in `map`; "" when the map has no such key.
std::wstring valueOrEmpty(const XMLParser::StringMap& map, const std::wstring& key);

// The value of the attribute `name` of `node`; "" when it has no such attribute or the
// attributes cannot be read (a null node, no document: logged as getAttrsMapOfNode logs it).
// Reads the whole attribute map: for several attributes of one node, read the map once and use
// valueOrEmpty.
std::wstring attributeOrEmpty(const XMLParser& parser, const IXMLDOMNodePtr& node,
                              const std::wstring& name);

// One query and where its text goes.
struct QueryText {
    const wchar_t* query;
    std::wstring* text;
};

// Sets each text to the text of the first node its query selects, in the order given. Stops at
// the first query that selects nothing and gives false; that text and the later ones are then
// untouched. True when every query matched.
[[nodiscard]] bool readFirstTexts(const XMLParser& parser,
                                  std::initializer_list<QueryText> queries);

}  // namespace kelvo
