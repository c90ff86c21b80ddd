// Conversions between the system's wide text and other forms: UTF-8 in both directions, integers,
// a new GUID as text, Base64 to bytes, splitting, trimming and placeholder filling.
//
// Operations that can fail log the reason with the class tag "StringUtils" and return false; on
// a false result the out argument is left untouched (except `utilSplitString`, which clears its
// parts first).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/logging/logger.h"

namespace kelvo {

class StringUtils {
  public:
    // Sets `utf8` to the UTF-8 form of the NUL-terminated `text`. Invalid wide input becomes
    // U+FFFD. `logger`, when not null, receives the failure line instead of the host. False for a
    // null `text` or when memory runs out.
    [[nodiscard]] static bool utilNativeToUTF8(const wchar_t* text, std::string& utf8,
                                               Logger* logger = nullptr);

    // Sets `text` to the wide form of the NUL-terminated UTF-8 `utf8`; invalid bytes become
    // U+FFFD. False for a null `utf8` or when memory runs out.
    [[nodiscard]] static bool utilUTF8ToNative(const char* utf8, std::wstring& text);

    // Sets `text` to the decimal form of `value`. Always true.
    [[nodiscard]] static bool utilIntToString(std::int32_t value, std::wstring& text);

    // Reads an integer: "0x"/"0X" texts as signed 64-bit hexadecimal (0 when that does not parse,
    // including values beyond the signed range); other texts as signed decimal after leading
    // white space and an optional sign, stopping at the first non-digit and saturating at the
    // signed 64-bit limits. The empty text gives 0. The signed value is returned as its unsigned
    // bit pattern, so -1 gives all bits set.
    static std::uint64_t utilStringToUInt64(const std::wstring& text);

    // Sets `guid` to a new random (version 4) GUID in braced upper-case registry form, 38
    // characters. False, with `guid` untouched, only when the system's random source fails.
    [[nodiscard]] static bool utilCreateGUIDString(std::wstring& guid);

    // Decodes the first `length` characters of `base64` as standard Base64, skipping every
    // character outside the alphabet (line breaks, "=" padding, NUL). `bytes` is set to the
    // decoded data up to its first zero byte. False for a null `base64` or a `length` not above 0.
    [[nodiscard]] static bool utilDecodeBase64Data(const char* base64, std::int32_t length,
                                                   std::string& bytes);

    // Replaces `parts` by the pieces of `text` between occurrences of `delimiter`; empty pieces
    // count, the empty text has none. Returns the number of parts. An empty delimiter gives the
    // whole text as one part (none for the empty text).
    static std::int32_t utilSplitString(std::vector<std::wstring>& parts, const std::wstring& text,
                                        const std::wstring& delimiter);

    // `text` without its leading and trailing characters that occur in `chars`; "" when nothing
    // else is left.
    static std::wstring utilTrimString(const std::wstring& text, const std::wstring& chars);

    // Sets `text` to the decimal form of `value`. Always true.
    [[nodiscard]] static bool utilInt64ToString(std::int64_t value, std::wstring& text);

    // The decimal form of `value`.
    static std::wstring utilNumberToString(std::int32_t value);

    // Replaces the first occurrence of `placeholder` in `text` by `value`, inserted verbatim.
    // True with `text` unchanged for an empty placeholder; false with `text` unchanged when the
    // placeholder does not occur.
    [[nodiscard]] static bool replaceFirst(std::wstring& text, const std::wstring& placeholder,
                                           const std::wstring& value);
    // `text` with the first occurrence of `placeholder` replaced by `value`, as a copy of it given
    // to replaceFirst would read, made as one string of its final size: `text` as it is for an
    // empty placeholder or one that does not occur.
    static std::wstring withFirstReplaced(std::wstring_view text, std::wstring_view placeholder,
                                          std::wstring_view value);
};

}  // namespace kelvo
