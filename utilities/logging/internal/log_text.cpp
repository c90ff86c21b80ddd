#include "utilities/logging/internal/log_text.h"

#include <cwchar>

namespace kelvo::detail {
namespace {

constexpr const wchar_t* kMask = L"****";

wchar_t asciiLower(wchar_t c) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool isTagSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// Where the closing tag `</keyword` (optionally followed by blanks) and its '>' start, from `from`.
std::size_t findClosingTag(const std::wstring& lower, const std::wstring& closing,
                           std::size_t from) {
    for (std::size_t at = lower.find(closing, from); at != std::wstring::npos;
         at = lower.find(closing, at + 1)) {
        std::size_t end = at + closing.size();
        while (end < lower.size() && isTagSpace(lower[end])) {
            ++end;
        }
        if (end < lower.size() && lower[end] == L'>') {
            return at;
        }
    }
    return std::wstring::npos;
}

std::wstring twoDigits(int value) {
    wchar_t buffer[16];
    std::swprintf(buffer, 16, L"%02d", value);
    return buffer;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[(month - 1) % 12];
}

}  // namespace

bool containsAccessToken(std::wstring_view message) {
    const std::size_t first = message.find(L"eyJ");
    return first != std::wstring_view::npos &&
           message.find(L".eyJ", first) != std::wstring_view::npos;
}

std::wstring maskCredentials(std::wstring message, const std::vector<std::wstring>& keywords) {
    std::wstring lower = message;
    for (wchar_t& c : lower) {
        c = asciiLower(c);
    }
    for (const std::wstring& keyword : keywords) {
        const std::wstring opening = L"<" + keyword;
        const std::wstring closing = L"</" + keyword;
        std::size_t at = 0;
        while ((at = lower.find(opening, at)) != std::wstring::npos) {
            const std::size_t after = at + opening.size();
            if (after >= lower.size()) {
                break;
            }
            std::size_t tagEnd = after;
            if (isTagSpace(lower[after])) {
                tagEnd = lower.find(L'>', after);
                if (tagEnd == std::wstring::npos) {
                    break;
                }
                if (lower[tagEnd - 1] == L'/') {
                    at = tagEnd;
                    continue;
                }
            } else if (lower[after] != L'>') {
                // A longer name that merely begins with the keyword.
                at = after;
                continue;
            }
            const std::size_t contentStart = tagEnd + 1;
            std::size_t contentEnd = findClosingTag(lower, closing, contentStart);
            if (contentEnd == std::wstring::npos) {
                contentEnd = lower.size();
            }
            if (contentEnd > contentStart) {
                message.replace(contentStart, contentEnd - contentStart, kMask);
                lower.replace(contentStart, contentEnd - contentStart, kMask);
                at = contentStart + std::wcslen(kMask);
            } else {
                at = contentStart;
            }
        }
    }
    return message;
}

std::wstring datePicture(const platform::LocalDateTime& when) {
    return std::to_wstring(when.year) + L"-" + std::to_wstring(when.month) + L"-" +
           std::to_wstring(when.day);
}

platform::LocalDateTime dayBefore(const platform::LocalDateTime& when) {
    platform::LocalDateTime day = when;
    if (day.day > 1) {
        --day.day;
    } else if (day.month > 1) {
        --day.month;
        day.day = daysInMonth(day.year, day.month);
    } else {
        --day.year;
        day.month = 12;
        day.day = 31;
    }
    return day;
}

std::wstring lineTimePicture(const platform::LocalDateTime& when, int milliseconds) {
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%02d/%02d/%02d %02d:%02d:%02d:%.3d", when.month, when.day,
                  when.year % 100, when.hour, when.minute, when.second, milliseconds);
    return buffer;
}

std::wstring fileStem(const std::wstring& fileName) {
    const std::size_t dot = fileName.rfind(L'.');
    return dot == std::wstring::npos ? fileName : fileName.substr(0, dot);
}

std::wstring archiveName(const std::wstring& logPath, const platform::LocalDateTime& when) {
    const std::size_t slash = logPath.rfind(L'/');
    const std::size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    std::size_t dot = logPath.rfind(L'.');
    if (dot == std::wstring::npos || dot < nameStart) {
        dot = logPath.size();
    }
    return logPath.substr(0, dot) + L" " + datePicture(when) + L" " + twoDigits(when.hour) + L"-" +
           twoDigits(when.minute) + L"-" + twoDigits(when.second) + logPath.substr(dot);
}

}  // namespace kelvo::detail
