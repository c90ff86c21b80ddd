#include "utilities/strings/leading_integer.h"

#include <algorithm>
#include <limits>

namespace kelvo {
namespace {

// The white space of the C locale, fixed so that a locale the host sets cannot change a reading.
bool isBlank(wchar_t c) {
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

bool isDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

}  // namespace

std::int64_t readLeadingInt64(std::wstring_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    // The magnitude of the most negative value is one above the largest positive one.
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    std::uint64_t magnitude = 0;
    // Up to 18 digits stay below either limit, so they are taken without a test of overflow; a
    // timestamp in milliseconds has 13. Only longer texts pay for the test, one without division.
    constexpr std::size_t kSafeDigits = std::numeric_limits<std::int64_t>::digits10;
    const std::size_t safeEnd = std::min(text.size(), i + kSafeDigits);
    for (; i < safeEnd && isDigit(text[i]); ++i) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - L'0');
    }
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - L'0');
        if (magnitude > limit / 10 || (magnitude == limit / 10 && digit > limit % 10)) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (negative) {
        return magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                                  : -static_cast<std::int64_t>(magnitude);
    }
    return static_cast<std::int64_t>(magnitude);
}

std::int32_t readLeadingInt32(std::wstring_view text) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(readLeadingInt64(text), std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
}

}  // namespace kelvo
