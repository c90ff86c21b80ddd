// What the XML handles point at: a document shared by its parser and every handle taken from it,
// and the node or node list a handle names.
//
// The document engine frees a node when it is removed from its parent, which would leave handles
// onto it dangling. Removed nodes are therefore moved under a hidden element at the end of the
// document instead: they keep their subtree, have no parent as far as callers can tell, and are
// never selected or serialised. They go when the document goes.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <pugixml.hpp>

namespace kelvo::detail {

// The node after `current` in document order within the subtree of `top` (which is never returned);
// null after the last. Walks without recursion, since a hostile document may nest very deeply.
inline pugi::xml_node nextInSubtree(pugi::xml_node current, pugi::xml_node top) {
    if (const pugi::xml_node child = current.first_child()) {
        return child;
    }
    while (current != top && !current.next_sibling()) {
        current = current.parent();
    }
    return current == top ? pugi::xml_node() : current.next_sibling();
}

class DocumentStore {
  public:
    pugi::xml_document& document() { return document_; }
    const pugi::xml_document& document() const { return document_; }

    // The first element of the document that is not the hidden holder; null when there is none.
    pugi::xml_node documentElement() const;

    // True when `node` has a parent a caller could remove it from: an element or the document
    // itself, not the holder of removed nodes.
    [[nodiscard]] bool hasParent(pugi::xml_node node) const;

    // True for the hidden holder itself, which serialisation leaves out.
    [[nodiscard]] bool isHolder(pugi::xml_node node) const { return holder_ && node == holder_; }

    // Takes `node` out of its parent and keeps it under the holder. False when the engine cannot
    // make the holder or refuses the move.
    [[nodiscard]] bool removeFromParent(pugi::xml_node node);

    // Called by every edit that adds a node to the document or moves one within it.
    void noteEdit() {
        edited_ = true;
        noteValueEdit();
    }

    // Called by every edit that changes a name or value in place, and by noteEdit.
    void noteValueEdit() { indexesSource_ = false; }

    // Called once a document was parsed from a caller's wide text that is all ASCII: until an
    // edit, the engine's offset of each element's name is then one past the element's '<' in
    // that text.
    void noteAsciiWideSource() { indexesSource_ = true; }

    // Where `element`'s '<' lies in the wide text the document was parsed from; none unless
    // noteAsciiWideSource was called and nothing was edited since.
    [[nodiscard]] std::optional<std::size_t> sourceIndex(pugi::xml_node element) const;

    // The matched nodes that are still in the document, in document order.
    //
    // The engine orders nodes of a parsed document by where their text lay, at no cost; once
    // nodes were added or moved it compares two nodes by walking up to their common ancestor,
    // which makes a selection on a deep document quadratic. An edited document is therefore
    // ordered by one walk over it instead, linear in its size.
    std::vector<pugi::xml_node> inDocumentOrder(pugi::xpath_node_set& matches) const;

  private:
    // Drops the removed nodes from the end of `nodes`, which is in document order: removed nodes
    // follow every other node. No ancestor is looked at twice, so the cost is linear in the
    // document's size.
    void dropRemovedTail(std::vector<pugi::xml_node>& nodes) const;

    pugi::xml_document document_;
    // True once a node was added, moved or removed: the text order no longer holds.
    bool edited_ = false;
    // True while the engine's offsets are indexes into the caller's text (noteAsciiWideSource).
    bool indexesSource_ = false;
    // Made on the first removal, as the document's last child, and it stays the last: nothing
    // else is ever added to the document node (every handle names an element, and edits append
    // under the element a handle names), and no handle ever names the holder.
    pugi::xml_node holder_;
};

struct NodeRef {
    std::shared_ptr<DocumentStore> store;
    pugi::xml_node node;
};

struct NodeListData {
    std::shared_ptr<DocumentStore> store;
    std::vector<pugi::xml_node> nodes;
};

}  // namespace kelvo::detail
