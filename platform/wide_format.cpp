#include "platform/wide_format.h"

#include <cwchar>
#include <vector>

namespace platform {

std::wstring toCLibraryFormat(const wchar_t* windowsFormat) {
    std::wstring out;
    if (windowsFormat == nullptr) {
        return out;
    }
    for (const wchar_t* p = windowsFormat; *p != L'\0'; ++p) {
        out.push_back(*p);
        if (*p != L'%') {
            continue;
        }
        if (p[1] == L'%') {
            out.push_back(*++p);
            continue;
        }
        // Copy flags, width, precision and length up to the conversion character.
        while (p[1] != L'\0' && std::wcschr(L"-+ #0123456789.*hlLqjzt", p[1]) != nullptr) {
            out.push_back(*++p);
        }
        if (p[1] == L's' || p[1] == L'c') {
            if (out.back() != L'l') {
                out.push_back(L'l');
            }
        }
    }
    return out;
}

std::wstring formatWide(const wchar_t* windowsFormat, va_list args) {
    if (windowsFormat == nullptr) {
        return {};
    }
    const std::wstring format = toCLibraryFormat(windowsFormat);
    // vswprintf reports a short buffer only as failure, so grow until the text fits.
    std::vector<wchar_t> buffer(256);
    constexpr std::size_t kLimit = std::size_t{1} << 22;
    while (buffer.size() <= kLimit) {
        va_list copy;
        va_copy(copy, args);
        const int written = std::vswprintf(buffer.data(), buffer.size(), format.c_str(), copy);
        va_end(copy);
        if (written >= 0) {
            return std::wstring(buffer.data(), static_cast<std::size_t>(written));
        }
        buffer.resize(buffer.size() * 4);
    }
    return {};
}

bool formatWideCut(const wchar_t* windowsFormat, va_list args, std::size_t limit,
                   std::wstring& text) {
    text.clear();
    if (windowsFormat == nullptr) {
        return true;
    }
    const std::wstring format = toCLibraryFormat(windowsFormat);
    // vswprintf answers -1 both for a text longer than the buffer and for a format it rejects.
    // glibc fills the whole buffer before it reports a long text, and stops (terminated) where it
    // meets a bad directive, so a buffer zeroed first tells the two apart.
    std::vector<wchar_t> buffer(limit + 1, L'\0');
    va_list copy;
    va_copy(copy, args);
    const int written = std::vswprintf(buffer.data(), buffer.size(), format.c_str(), copy);
    va_end(copy);
    if (written >= 0) {
        text.assign(buffer.data(), static_cast<std::size_t>(written));
        return true;
    }
    const std::size_t filled = std::wcslen(buffer.data());
    if (filled < limit) {
        return false;
    }
    text.assign(buffer.data(), limit);
    return true;
}

}  // namespace platform
