// An element's XML taken from the text it was parsed from, where that text is what printing the
// element would give: printing a large element costs far more than proving its text needs none.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kelvo {

// The characters of the element whose '<' is at `start` in `source`, through its end tag, when
// they are exactly what XMLParser::getXMLStringOfNode gives for that element as loaded from
// `source`; none whenever that is not sure.
//
// `source` must be a text that XMLParser loaded and `start` the index of an element's '<' in it
// (XMLParser::sourceIndexOfElement); the element's own characters are all that is looked at, once
// each. Only a plainly canonical form is taken: ASCII, tags "<name>", "</name>" and "<name/>"
// without white space or attributes, no "<name></name>" (printed "<name/>"), no text of white
// space alone between two tags (a load drops it), in text no raw '>', no '&' but in "&amp;",
// "&lt;" and "&gt;", no control character but tab and line feed, and no comment, declaration,
// processing instruction or character reference. An element nested deeper than
// kMaxCanonicalDepth is refused too.
[[nodiscard]] std::optional<std::wstring_view> canonicalElementText(std::wstring_view source,
                                                                    std::size_t start) noexcept;

// How deep canonicalElementText follows elements within the one it was given (that one counts).
inline constexpr std::size_t kMaxCanonicalDepth = 64;

}  // namespace kelvo
