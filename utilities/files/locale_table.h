// The locale code the module uses for a Windows language, by primary language and sublanguage.
#pragma once

#include <cstdint>

namespace kelvo {

// The locale code, such as "en_GB", for a primary language and sublanguage; "en_US" for a primary
// language the table does not hold.
const wchar_t* localeCodeForLanguage(std::uint32_t primaryLanguage, std::uint32_t sublanguage);

}  // namespace kelvo
