// What XML accepts as the name of an element or attribute.
//
// The document engine stores any string as a name, so names are checked before they reach it: a
// name with markup characters in it would otherwise come out of serialisation as extra markup.
#pragma once

#include <string_view>

namespace kelvo::detail {

// True when `name` is an XML 1.0 Name (colons allowed anywhere). False for the empty string.
[[nodiscard]] bool isXmlName(std::wstring_view name);

// True when `name` is a qualified name: one NCName, or two joined by a single colon.
[[nodiscard]] bool isQualifiedName(std::wstring_view name);

}  // namespace kelvo::detail
