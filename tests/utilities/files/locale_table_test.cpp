/*
 * Runs localeCodeForLanguage over two tables: one where the sublanguage decides the region, and
 * one that holds the sublanguage at 1 and also probes primary languages that fall back to en_US.
 */
#include "utilities/files/locale_table.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvo {
namespace {

TEST(LocaleTable, SublanguagesPickRegionalCodes) {
    // Rows beside a special sublanguage pin the default: for primary 9, 2 gives en_GB while 1, 3,
    // 63 and 64 give en_US.
    const struct {
        std::uint32_t primary, sublanguage;
        std::wstring code;
    } cases[] = {
        {1, 5, L"fr_MA"},  {1, 6, L"fr_MA"},  {1, 7, L"fr_MA"},  {1, 1, L"en_AE"},
        {1, 8, L"en_AE"},  {4, 2, L"zh_CN"},  {4, 4, L"zh_CN"},  {4, 1, L"zh_TW"},
        {4, 3, L"zh_TW"},  {9, 2, L"en_GB"},  {9, 1, L"en_US"},  {9, 3, L"en_US"},
        {10, 2, L"es_MX"}, {10, 1, L"es_ES"}, {10, 3, L"es_ES"}, {12, 3, L"fr_CA"},
        {12, 1, L"fr_FR"}, {22, 1, L"pt_BR"}, {22, 2, L"pt_BR"}, {20, 2, L"nb_NO"},
        {13, 1, L"en_IL"}, {9, 63, L"en_US"}, {9, 64, L"en_US"},
    };
    for (const auto& c : cases) {
        // Names the failing row, such as 9/63, because several rows expect the same code.
        SCOPED_TRACE(std::to_string(c.primary) + "/" + std::to_string(c.sublanguage));
        EXPECT_EQ(localeCodeForLanguage(c.primary, c.sublanguage), c.code);
    }
}

TEST(LocaleTable, EveryListedLanguageHasItsCodeAndOthersAreEnglishUs) {
    // 0, 3, 15, 23, 40 and 1023 have no code of their own here and must come back as en_US.
    const std::pair<std::uint32_t, std::wstring> cases[] = {
        {2, L"bg_BG"},  {5, L"cs_CZ"},  {6, L"da_DK"},  {7, L"de_DE"},    {8, L"el_GR"},
        {11, L"fi_FI"}, {14, L"hu_HU"}, {16, L"it_IT"}, {17, L"ja_JP"},   {18, L"ko_KR"},
        {19, L"nl_NL"}, {21, L"pl_PL"}, {24, L"ro_RO"}, {25, L"ru_RU"},   {26, L"hr_HR"},
        {27, L"sk_SK"}, {29, L"sv_SE"}, {31, L"tr_TR"}, {34, L"uk_UA"},   {36, L"sl_SI"},
        {37, L"et_EE"}, {38, L"lv_LV"}, {39, L"lt_LT"}, {0, L"en_US"},    {3, L"en_US"},
        {15, L"en_US"}, {23, L"en_US"}, {40, L"en_US"}, {1023, L"en_US"},
    };
    for (const auto& [primary, code] : cases) {
        SCOPED_TRACE(primary);
        EXPECT_EQ(localeCodeForLanguage(primary, 1), code);
    }
}

}  // namespace
}  // namespace kelvo
