#include "platform/url_scheme.h"

namespace platform {
namespace {

bool isAsciiLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool isSchemeCharacter(wchar_t c) {
    return isAsciiLetter(c) || (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
}

wchar_t toLowerAscii(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// The scheme of a URL, or empty when `text` is not one.
std::wstring_view schemeOf(std::wstring_view text) {
    if (text.empty() || !isAsciiLetter(text.front())) {
        return {};
    }
    std::size_t length = 1;
    while (length < text.size() && isSchemeCharacter(text[length])) {
        ++length;
    }
    if (length + 1 >= text.size() || text[length] != L':') {
        return {};
    }
    return text.substr(0, length);
}

bool equalsIgnoringCase(std::wstring_view text, std::wstring_view lowerCase) {
    if (text.size() != lowerCase.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (toLowerAscii(text[i]) != lowerCase[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool isUrl(std::wstring_view text) {
    return !schemeOf(text).empty();
}

bool isWebAddress(std::wstring_view text) {
    const std::wstring_view scheme = schemeOf(text);
    return equalsIgnoringCase(scheme, L"http") || equalsIgnoringCase(scheme, L"https");
}

}  // namespace platform
