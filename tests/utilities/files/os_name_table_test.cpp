/*
 * Compares windowsProductName with a table of major and minor version numbers, known and unknown.
 */
#include "utilities/files/os_name_table.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvo {
namespace {

TEST(OsNameTable, NamesWindowsVersionsAndUnknownOthers) {
    // 10.7 is still Windows 10, so the minor number does not matter there, but 4.1, 5.3 and 6.4
    // lie right beside known pairs and must not be rounded to them.
    const struct {
        std::uint32_t major, minor;
        std::wstring name;
    } cases[] = {
        {4, 0, L"Windows 95"},    {4, 10, L"Windows 98"}, {4, 90, L"Windows ME"},
        {5, 0, L"Windows 2000"},  {5, 1, L"Windows XP"},  {5, 2, L"Windows XP"},
        {6, 0, L"Windows Vista"}, {6, 1, L"Windows 7"},   {6, 2, L"Windows 8"},
        {6, 3, L"Windows 8.1"},   {10, 0, L"Windows 10"}, {10, 7, L"Windows 10"},
        {4, 1, L"UNKNOWN"},       {5, 3, L"UNKNOWN"},     {6, 4, L"UNKNOWN"},
        {11, 0, L"UNKNOWN"},      {0, 0, L"UNKNOWN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        EXPECT_EQ(windowsProductName(c.major, c.minor), c.name);
    }
}

}  // namespace
}  // namespace kelvo
