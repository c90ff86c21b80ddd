#include "platform/language_preference.h"

#include <cstddef>
#include <cstdlib>

#include "platform/file_system.h"

namespace platform {
namespace {

constexpr std::size_t kLargestPreference = 64 * 1024;

const char* nonEmptyVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

std::string languagePreferencePath() {
    std::string folder;
    if (const char* config = nonEmptyVariable("XDG_CONFIG_HOME")) {
        folder = config;
    } else if (const char* home = nonEmptyVariable("HOME")) {
        folder = std::string(home) + "/.config";
    } else {
        return {};
    }
    return folder + "/Tolvane/TORLID/QDLangPref";
}

bool readLanguagePreference(std::string& data) {
    data.clear();
    const std::string path = languagePreferencePath();
    if (path.empty()) {
        return false;
    }
    return readNativeFile(path, data, kLargestPreference) == 0;
}

}  // namespace platform
