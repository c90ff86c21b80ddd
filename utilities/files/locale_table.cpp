#include "utilities/files/locale_table.h"

#include <initializer_list>

namespace kelvo {
namespace {

constexpr std::uint64_t sublanguages(std::initializer_list<std::uint32_t> values) {
    std::uint64_t mask = 0;
    for (const std::uint32_t value : values) {
        mask |= std::uint64_t{1} << value;
    }
    return mask;
}

// `localeCode`, except for the sublanguages in `sublanguageMask`, which give
// `sublanguageLocaleCode`.
struct LocaleRow {
    std::uint32_t primaryLanguage;
    const wchar_t* localeCode;
    std::uint64_t sublanguageMask = 0;
    const wchar_t* sublanguageLocaleCode = nullptr;
};

constexpr LocaleRow kLocaleTable[] = {
    {1, L"en_AE", sublanguages({5, 6, 7}), L"fr_MA"},  // Arabic: Algeria, Morocco, Tunisia
    {2, L"bg_BG"},                                     // Bulgarian
    {4, L"zh_TW", sublanguages({2, 4}), L"zh_CN"},     // Chinese: China, Singapore
    {5, L"cs_CZ"},                                     // Czech
    {6, L"da_DK"},                                     // Danish
    {7, L"de_DE"},                                     // German
    {8, L"el_GR"},                                     // Greek
    {9, L"en_US", sublanguages({2}), L"en_GB"},        // English: United Kingdom
    {10, L"es_ES", sublanguages({2}), L"es_MX"},       // Spanish: Mexico
    {11, L"fi_FI"},                                    // Finnish
    {12, L"fr_FR", sublanguages({3}), L"fr_CA"},       // French: Canada
    {13, L"en_IL"},                                    // Hebrew
    {14, L"hu_HU"},                                    // Hungarian
    {16, L"it_IT"},                                    // Italian
    {17, L"ja_JP"},                                    // Japanese
    {18, L"ko_KR"},                                    // Korean
    {19, L"nl_NL"},                                    // Dutch
    {20, L"nb_NO"},                                    // Norwegian
    {21, L"pl_PL"},                                    // Polish
    {22, L"pt_BR"},                                    // Portuguese, every sublanguage
    {24, L"ro_RO"},                                    // Romanian
    {25, L"ru_RU"},                                    // Russian
    {26, L"hr_HR"},                                    // Croatian
    {27, L"sk_SK"},                                    // Slovak
    {29, L"sv_SE"},                                    // Swedish
    {31, L"tr_TR"},                                    // Turkish
    {34, L"uk_UA"},                                    // Ukrainian
    {36, L"sl_SI"},                                    // Slovenian
    {37, L"et_EE"},                                    // Estonian
    {38, L"lv_LV"},                                    // Latvian
    {39, L"lt_LT"},                                    // Lithuanian
};

constexpr const wchar_t* kOtherLanguages = L"en_US";

}  // namespace

const wchar_t* localeCodeForLanguage(std::uint32_t primaryLanguage, std::uint32_t sublanguage) {
    for (const LocaleRow& row : kLocaleTable) {
        if (row.primaryLanguage != primaryLanguage) {
            continue;
        }
        const bool listed = sublanguage < 64 && (row.sublanguageMask >> sublanguage & 1) != 0;
        return listed ? row.sublanguageLocaleCode : row.localeCode;
    }
    return kOtherLanguages;
}

}  // namespace kelvo
