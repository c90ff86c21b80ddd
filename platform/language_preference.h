// Where the host application keeps the user's language choice: the file
// ${XDG_CONFIG_HOME:-$HOME/.config}/Tolvane/TORLID/QDLangPref, whose bytes are the stored value.
#pragma once

#include <string>

namespace platform {

// The file's path; empty when neither XDG_CONFIG_HOME nor HOME is set and not empty.
std::string languagePreferencePath();

// The stored bytes, whole. False when the file is missing, is not a regular file, cannot be read
// or is larger than any language choice could be (64 KiB); `data` is then empty.
bool readLanguagePreference(std::string& data);

}  // namespace platform
