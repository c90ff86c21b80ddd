/*
 * Checks names one wide character at a time against fixed ranges, taking each as a whole code
 * point. A qualified name is split at its first colon, and each half must pass the colon-free
 * check, which ends in the general name check.
 */
#include "utilities/xml/internal/xml_name.h"

namespace kelvo::detail {
namespace {

bool isNameStartChar(char32_t c) {
    // A colon passes here, so isNcName has to rule it out beforehand. Surrogates lie in no range,
    // so a name holding one is refused.
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'_' || c == U':' ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(char32_t c) {
    return isNameStartChar(c) || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool isNcName(std::wstring_view name) {
    if (name.empty() || name.find(L':') != std::wstring_view::npos) {
        return false;
    }
    return isXmlName(name);
}

}  // namespace

bool isXmlName(std::wstring_view name) {
    if (name.empty() || !isNameStartChar(static_cast<char32_t>(name.front()))) {
        return false;
    }
    for (const wchar_t c : name.substr(1)) {
        if (!isNameChar(static_cast<char32_t>(c))) {
            return false;
        }
    }
    return true;
}

bool isQualifiedName(std::wstring_view name) {
    const std::size_t colon = name.find(L':');
    if (colon == std::wstring_view::npos) {
        return isNcName(name);
    }
    // "a:b:c" splits into "a" and "b:c", and the second half fails on its colon; ":a" fails on its
    // empty first half.
    return isNcName(name.substr(0, colon)) && isNcName(name.substr(colon + 1));
}

}  // namespace kelvo::detail
