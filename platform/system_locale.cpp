#include "platform/system_locale.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

constexpr std::uint16_t kDefaultSublanguage = 1;

struct LanguageCode {
    std::string_view iso639;
    std::uint16_t primary;
};

// ISO 639 codes of the languages the module has locale codes for, and Catalan.
constexpr LanguageCode kLanguages[] = {
    {"ar", 1},  {"bg", 2},  {"ca", 3},  {"zh", 4},  {"cs", 5},  {"da", 6},  {"de", 7},
    {"el", 8},  {"en", 9},  {"es", 10}, {"fi", 11}, {"fr", 12}, {"he", 13}, {"iw", 13},
    {"hu", 14}, {"it", 16}, {"ja", 17}, {"ko", 18}, {"nl", 19}, {"nb", 20}, {"nn", 20},
    {"no", 20}, {"pl", 21}, {"pt", 22}, {"ro", 24}, {"ru", 25}, {"hr", 26}, {"sk", 27},
    {"sv", 29}, {"tr", 31}, {"uk", 34}, {"sl", 36}, {"et", 37}, {"lv", 38}, {"lt", 39},
};

struct Territory {
    std::uint16_t primary;
    std::string_view territory;
    std::uint16_t sublanguage;
};

constexpr Territory kTerritories[] = {
    {1, "DZ", 5}, {1, "MA", 6}, {1, "TN", 7},  {4, "CN", 2},
    {4, "SG", 4}, {9, "GB", 2}, {10, "MX", 2}, {12, "CA", 3},
};

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

std::string asciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

}  // namespace

std::uint16_t languageIdFromLocaleName(std::string_view localeName) {
    // language[_territory][.codeset][@modifier]
    const std::size_t languageEnd = std::min(localeName.find_first_of("_.@"), localeName.size());
    const std::string language = asciiLower(localeName.substr(0, languageEnd));
    std::string territory;
    if (languageEnd < localeName.size() && localeName[languageEnd] == '_') {
        const std::string_view rest = localeName.substr(languageEnd + 1);
        territory = asciiUpper(rest.substr(0, std::min(rest.find_first_of(".@"), rest.size())));
    }
    std::uint16_t primary = 0;
    for (const LanguageCode& code : kLanguages) {
        if (code.iso639 == language) {
            primary = code.primary;
            break;
        }
    }
    if (primary == 0) {
        return 0;
    }
    std::uint16_t sublanguage = kDefaultSublanguage;
    for (const Territory& entry : kTerritories) {
        if (entry.primary == primary && entry.territory == territory) {
            sublanguage = entry.sublanguage;
            break;
        }
    }
    // Norwegian Nynorsk is a sublanguage of its own.
    if (language == "nn") {
        sublanguage = 2;
    }
    return static_cast<std::uint16_t>(primary | (sublanguage << 10));
}

std::uint16_t userDefaultUILanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return languageIdFromLocaleName(value);
        }
    }
    return 0;
}

}  // namespace platform
