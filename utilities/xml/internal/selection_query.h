// Translation of the selection language into XPath 1.0.
//
// A selection is a path of element names: "/" starts at the document root, "//" at any depth, and
// a path without a leading separator starts at the document as well. Each step may carry one index
// predicate counting from 0. XPath counts from 1, so "step[n]" becomes "step[n+1]"; both keep the
// per-parent meaning ("//y[0]" is the first y of every parent).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvo::detail {

// The XPath form of `query`, UTF-8 encoded. Empty when the query is not a selection of this
// language (attributes, wildcards, functions, blanks, an index outside 0..2147483647 and so on).
std::optional<std::string> translateSelectionQuery(std::wstring_view query);

}  // namespace kelvo::detail
