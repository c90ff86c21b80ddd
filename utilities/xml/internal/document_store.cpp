#include "utilities/xml/internal/document_store.h"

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

bool DocumentStore::isRemoved(pugi::xml_node node) const {
    if (!holder_) {
        return false;
    }
    for (pugi::xml_node up = node.parent(); up; up = up.parent()) {
        if (up == holder_) {
            return true;
        }
    }
    return false;
}

bool DocumentStore::removeFromParent(pugi::xml_node node) {
    if (!holder_) {
        // An element with an empty name: no selection step can name it.
        holder_ = document_.append_child(pugi::node_element);
        if (!holder_) {
            return false;
        }
    }
    return static_cast<bool>(holder_.append_move(node));
}

}  // namespace kelvo::detail
