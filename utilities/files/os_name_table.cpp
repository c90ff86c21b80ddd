#include "utilities/files/os_name_table.h"

#include <optional>

namespace kelvo {
namespace {

struct WindowsVersionRow {
    std::uint32_t major;
    std::optional<std::uint32_t> minor;  // empty: any minor
    const wchar_t* name;
};

constexpr WindowsVersionRow kWindowsVersions[] = {
    {4, 0, L"Windows 95"},
    {4, 10, L"Windows 98"},
    {4, 90, L"Windows ME"},
    {5, 0, L"Windows 2000"},
    {5, 1, L"Windows XP"},
    {5, 2, L"Windows XP"},
    {6, 0, L"Windows Vista"},
    {6, 1, L"Windows 7"},
    {6, 2, L"Windows 8"},
    {6, 3, L"Windows 8.1"},
    {10, std::nullopt, L"Windows 10"},
};

}  // namespace

const wchar_t* windowsProductName(std::uint32_t major, std::uint32_t minor) {
    for (const WindowsVersionRow& row : kWindowsVersions) {
        if (row.major == major && (!row.minor || *row.minor == minor)) {
            return row.name;
        }
    }
    return L"UNKNOWN";
}

}  // namespace kelvo
