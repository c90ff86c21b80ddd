#include "utilities/files/file_utils.h"

#include <fstream>
#include <iterator>

#include "platform/utf8_codec.h"

namespace kelvo {

bool FileUtils::readUTF8TextFile(const std::wstring& path, std::wstring& text) {
    text.clear();
    std::ifstream file(platform::wideToUtf8(path), std::ios::binary);
    if (!file) {
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        return false;
    }
    std::string_view content(bytes);
    if (content.starts_with("\xEF\xBB\xBF")) {
        content.remove_prefix(3);
    }
    const std::wstring decoded = platform::utf8ToWide(content);
    text.reserve(decoded.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        if (decoded[i] == L'\r' && i + 1 < decoded.size() && decoded[i + 1] == L'\n') {
            continue;
        }
        text.push_back(decoded[i]);
    }
    return true;
}

}  // namespace kelvo
