/*
 * Rewrites a selection path as XPath text in one pass from left to right. Each round takes a
 * separator, a name and perhaps an index, all advancing one shared position. The first piece that
 * does not fit ends the translation with no result, so partial XPath is never returned.
 */
#include "utilities/xml/internal/selection_query.h"

#include <cstdint>
#include <limits>

#include "platform/utf8_codec.h"
#include "utilities/xml/internal/xml_name.h"

namespace kelvo::detail {
namespace {

bool isStepEnd(wchar_t c) {
    return c == L'/' || c == L'[';
}

// Reads the digits of an index predicate up to its closing bracket, advancing `pos` past it.
std::optional<std::int64_t> readIndex(std::wstring_view query, std::size_t& pos) {
    std::int64_t value = 0;
    std::size_t digits = 0;
    while (pos < query.size() && query[pos] >= L'0' && query[pos] <= L'9') {
        value = value * 10 + (query[pos] - L'0');
        // Tested after each digit, so the next multiplication starts from at most 2147483647 and
        // cannot overflow 64 bits, however many digits follow.
        if (value > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        ++digits;
        ++pos;
    }
    if (digits == 0 || pos >= query.size() || query[pos] != L']') {
        return std::nullopt;
    }
    ++pos;
    return value;
}

}  // namespace

std::optional<std::string> translateSelectionQuery(std::wstring_view query) {
    std::string xpath;
    std::size_t pos = 0;
    do {
        if (query.substr(pos).starts_with(L"//")) {
            xpath += "//";
            pos += 2;
        } else if (pos < query.size() && query[pos] == L'/') {
            xpath += '/';
            pos += 1;
        } else if (pos != 0) {
            // Only the first step may lack a separator: "a[0]b" and "a[0][1]" both stop here, just
            // after the bracket.
            return std::nullopt;
        }

        std::size_t end = pos;
        while (end < query.size() && !isStepEnd(query[end])) {
            ++end;
        }
        const std::wstring_view name = query.substr(pos, end - pos);
        if (!isQualifiedName(name)) {
            return std::nullopt;
        }
        xpath += platform::wideToUtf8(name);
        pos = end;

        if (pos < query.size() && query[pos] == L'[') {
            ++pos;
            const std::optional<std::int64_t> index = readIndex(query, pos);
            if (!index) {
                return std::nullopt;
            }
            // The sum is 64-bit, so 2147483647 becomes 2147483648 without wrapping.
            xpath += '[' + std::to_string(*index + 1) + ']';
        }
    } while (pos < query.size());
    return xpath;
}

}  // namespace kelvo::detail
