#include "utilities/xml/internal/document_store.h"

#include <unordered_map>
#include <unordered_set>

namespace kelvo::detail {

pugi::xml_node DocumentStore::documentElement() const {
    for (pugi::xml_node child = document_.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && !isHolder(child)) {
            return child;
        }
    }
    return {};
}

bool DocumentStore::hasParent(pugi::xml_node node) const {
    const pugi::xml_node parent = node.parent();
    return parent && !isHolder(parent);
}

std::optional<std::size_t> DocumentStore::sourceIndex(pugi::xml_node element) const {
    if (!indexesSource_ || element.type() != pugi::node_element) {
        return std::nullopt;
    }
    // The engine gives the offset of the name in its own parse buffer, or -1 where the name no
    // longer lies there.
    const std::ptrdiff_t nameOffset = element.offset_debug();
    if (nameOffset < 1) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(nameOffset - 1);
}

bool DocumentStore::removeFromParent(pugi::xml_node node) {
    noteEdit();
    if (!holder_) {
        // An element with an empty name: no selection step can name it.
        holder_ = document_.append_child(pugi::node_element);
        if (!holder_) {
            return false;
        }
    }
    return static_cast<bool>(holder_.append_move(node));
}

std::vector<pugi::xml_node> DocumentStore::inDocumentOrder(pugi::xpath_node_set& matches) const {
    std::vector<pugi::xml_node> nodes;
    nodes.reserve(matches.size());
    if (!edited_ || matches.type() != pugi::xpath_node_set::type_unsorted) {
        // Sets from "//" steps may come unsorted; unedited, the engine sorts them cheaply.
        matches.sort();
        for (const pugi::xpath_node& match : matches) {
            if (match.node()) {
                nodes.push_back(match.node());
            }
        }
        dropRemovedTail(nodes);
        return nodes;
    }
    std::unordered_set<pugi::xml_node_struct*> wanted;
    wanted.reserve(matches.size());
    for (const pugi::xpath_node& match : matches) {
        if (match.node()) {
            wanted.insert(match.node().internal_object());
        }
    }
    // One walk in document order over everything but the holder, which is the last child of the
    // document: removed nodes are never reached. Without recursion: a document may nest deeply.
    const pugi::xml_node top = document_;
    for (pugi::xml_node current = top.first_child(); current && !isHolder(current);
         current = nextInSubtree(current, top)) {
        if (wanted.contains(current.internal_object())) {
            nodes.push_back(current);
            if (nodes.size() == wanted.size()) {
                break;
            }
        }
    }
    return nodes;
}

void DocumentStore::dropRemovedTail(std::vector<pugi::xml_node>& nodes) const {
    if (!holder_) {
        return;
    }
    // Whether a node lies under the holder, for each node whose ancestors were walked.
    std::unordered_map<pugi::xml_node_struct*, bool> removed;
    std::vector<pugi::xml_node_struct*> path;
    while (!nodes.empty()) {
        path.clear();
        bool verdict = false;
        for (pugi::xml_node up = nodes.back().parent(); up; up = up.parent()) {
            if (up == holder_) {
                verdict = true;
                break;
            }
            if (const auto known = removed.find(up.internal_object()); known != removed.end()) {
                verdict = known->second;
                break;
            }
            path.push_back(up.internal_object());
        }
        for (pugi::xml_node_struct* node : path) {
            removed.emplace(node, verdict);
        }
        if (!verdict) {
            return;
        }
        nodes.pop_back();
    }
}

}  // namespace kelvo::detail
