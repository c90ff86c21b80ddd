// The user's interface language as a Windows language id, derived from the POSIX locale.
//
// A language id holds the primary language in its low 10 bits and the sublanguage in its high 6
// bits. The POSIX locale's language code gives the primary language; its territory gives the
// sublanguage where the module tells territories apart (Arabic of Algeria, Morocco and Tunisia,
// Chinese of China and Singapore, English of the United Kingdom, Spanish of Mexico, French of
// Canada); every other territory gives the default sublanguage 1.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// The language id of a POSIX locale name such as "en_GB.UTF-8" or "de_AT@euro". "C", "POSIX", an
// empty name and an unknown language give 0.
std::uint16_t languageIdFromLocaleName(std::string_view localeName);

// The language id of the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty; 0 when
// none is.
std::uint16_t userDefaultUILanguage();

}  // namespace platform
