#include "utilities/strings/string_utils.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <limits>
#include <locale>
#include <new>
#include <sstream>

#include "platform/random_source.h"
#include "platform/utf8_codec.h"
#include "utilities/logging/log_routing.h"
#include "utilities/strings/leading_integer.h"

namespace kelvo {
namespace {

constexpr const wchar_t* kClassTag = L"StringUtils";

// The value of a Base64 alphabet character, or -1 for any other character.
int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// Appends the bytes that `in` encodes to `out`, skipping characters outside the alphabet; bits of
// an incomplete final byte are dropped. False when more than `capacity` bytes would result.
bool decodeBase64(std::string_view in, std::size_t capacity, std::string& out) {
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (const char ch : in) {
        const int value = base64Value(static_cast<unsigned char>(ch));
        if (value < 0) {
            continue;
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            if (out.size() == capacity) {
                return false;
            }
            out.push_back(static_cast<char>((bits >> bitCount) & 0xFF));
        }
    }
    return true;
}

std::int64_t parseHexadecimal(const std::wstring& text) {
    std::wistringstream stream(text);
    stream.imbue(std::locale::classic());
    std::int64_t value = 0;
    // The extractor accepts the "0x" prefix itself and fails on a value beyond the signed range.
    if (!(stream >> std::hex >> value)) {
        return 0;
    }
    return value;
}

}  // namespace

bool StringUtils::utilNativeToUTF8(const wchar_t* text, std::string& utf8, Logger* logger) {
    if (text == nullptr) {
        kelvoLog(logger, LogLevel::Warn, kClassTag,
                 L"Failed to convert WideCharToMultiByte. ErrorCode::%d", EINVAL);
        return false;
    }
    try {
        utf8 = platform::wideToUtf8(std::wstring_view(text, std::wcslen(text)));
    } catch (const std::bad_alloc&) {
        kelvoLog(logger, LogLevel::Warn, kClassTag,
                 L"Error allocating memory while converting Native string to UTF8 string");
        return false;
    }
    return true;
}

bool StringUtils::utilUTF8ToNative(const char* utf8, std::wstring& text) {
    if (utf8 == nullptr) {
        kelvoLog(LogLevel::Warn, kClassTag, L"Failed to convert MultiByteToWideChar. ErrorCode::%d",
                 EINVAL);
        return false;
    }
    try {
        text = platform::utf8ToWide(std::string_view(utf8, std::strlen(utf8)));
    } catch (const std::bad_alloc&) {
        kelvoLog(LogLevel::Warn, kClassTag,
                 L"Error allocating memory while converting UTF8 string to Native string");
        return false;
    }
    return true;
}

bool StringUtils::utilIntToString(std::int32_t value, std::wstring& text) {
    try {
        text = std::to_wstring(value);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

std::uint64_t StringUtils::utilStringToUInt64(const std::wstring& text) {
    try {
        const bool hex = text.starts_with(L"0x") || text.starts_with(L"0X");
        return static_cast<std::uint64_t>(hex ? parseHexadecimal(text) : readLeadingInt64(text));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

bool StringUtils::utilCreateGUIDString(std::wstring& guid) {
    std::array<unsigned char, 16> bytes{};
    if (!platform::fillRandomBytes(bytes.data(), bytes.size())) {
        kelvoLog(LogLevel::Warn, kClassTag, L"Failed to create GUID");
        return false;
    }
    // Version 4 (random) in the third group's first digit, the RFC 4122 variant in the fourth's.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);

    constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    try {
        std::wstring text;
        text.reserve(38);
        text.push_back(L'{');
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i == 4 || i == 6 || i == 8 || i == 10) {
                text.push_back(L'-');
            }
            text.push_back(kDigits[bytes[i] >> 4]);
            text.push_back(kDigits[bytes[i] & 0x0F]);
        }
        text.push_back(L'}');
        guid = std::move(text);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool StringUtils::utilDecodeBase64Data(const char* base64, std::int32_t length,
                                       std::string& bytes) {
    if (base64 == nullptr || length <= 0) {
        kelvoLog(LogLevel::Warn, kClassTag, L"Invalid arguments to utilDecodeBase64Data");
        return false;
    }
    const auto capacity = static_cast<std::size_t>(length);
    std::string decoded;
    try {
        decoded.reserve(capacity + 1);
    } catch (const std::bad_alloc&) {
        kelvoLog(LogLevel::Warn, kClassTag, L"Failed in memory allocation in utilDecodeBase64Data");
        return false;
    }
    if (!decodeBase64(std::string_view(base64, capacity), capacity, decoded)) {
        kelvoLog(LogLevel::Warn, kClassTag, L"Failed in base64 decoding in utilDecodeBase64Data");
        return false;
    }
    // The decoded content is text: a zero byte ends it.
    const std::size_t end = decoded.find('\0');
    if (end != std::string::npos) {
        decoded.resize(end);
    }
    bytes = std::move(decoded);
    return true;
}

std::int32_t StringUtils::utilSplitString(std::vector<std::wstring>& parts,
                                          const std::wstring& text, const std::wstring& delimiter) {
    parts.clear();
    if (text.empty()) {
        return 0;
    }
    try {
        if (delimiter.empty()) {
            parts.push_back(text);
            return 1;
        }
        std::size_t start = 0;
        for (std::size_t found = text.find(delimiter); found != std::wstring::npos;
             found = text.find(delimiter, start)) {
            parts.push_back(text.substr(start, found - start));
            start = found + delimiter.size();
        }
        parts.push_back(text.substr(start));
    } catch (const std::bad_alloc&) {
        parts.clear();
    }
    return static_cast<std::int32_t>(parts.size());
}

std::wstring StringUtils::utilTrimString(const std::wstring& text, const std::wstring& chars) {
    const std::size_t first = text.find_first_not_of(chars);
    if (first == std::wstring::npos) {
        return std::wstring();
    }
    const std::size_t last = text.find_last_not_of(chars);
    try {
        return text.substr(first, last - first + 1);
    } catch (const std::bad_alloc&) {
        return std::wstring();
    }
}

bool StringUtils::utilInt64ToString(std::int64_t value, std::wstring& text) {
    try {
        text = std::to_wstring(value);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

std::wstring StringUtils::utilNumberToString(std::int32_t value) {
    try {
        return std::to_wstring(value);
    } catch (const std::bad_alloc&) {
        return std::wstring();
    }
}

bool StringUtils::replaceFirst(std::wstring& text, const std::wstring& placeholder,
                               const std::wstring& value) {
    if (placeholder.empty()) {
        return true;
    }
    const std::size_t found = text.find(placeholder);
    if (found == std::wstring::npos) {
        return false;
    }
    try {
        text.replace(found, placeholder.size(), value);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

std::wstring StringUtils::withFirstReplaced(std::wstring_view text, std::wstring_view placeholder,
                                            std::wstring_view value) {
    const std::size_t found =
        placeholder.empty() ? std::wstring_view::npos : text.find(placeholder);
    if (found == std::wstring_view::npos) {
        return std::wstring(text);
    }
    std::wstring replaced;
    replaced.reserve(text.size() - placeholder.size() + value.size());
    replaced.append(text.substr(0, found))
        .append(value)
        .append(text.substr(found + placeholder.size()));
    return replaced;
}

}  // namespace kelvo
