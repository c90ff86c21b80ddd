// Reads back a log file the way a person would: its byte-order mark, then its lines split into
// their fields.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/utf16_codec.h"
#include "platform/utf8_codec.h"

namespace testing_support {

struct LogFileContent {
    std::string bom;
    std::vector<std::wstring> lines;
};

struct LogLineFields {
    std::wstring time, level, ctxA, ctxB, ctxC, ctxD, s1, s2, thread, text;
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Decodes by the mark (UTF-16 LE or UTF-8) and splits at "\r\n"; the text after the last line end
// becomes a last line only when it is not empty.
inline LogFileContent readLogFile(const std::string& path) {
    LogFileContent content;
    std::string bytes = readBytes(path);
    std::wstring text;
    if (bytes.starts_with("\xFF\xFE")) {
        content.bom = bytes.substr(0, 2);
        text = platform::utf16LeToWide(std::string_view(bytes).substr(2));
    } else if (bytes.starts_with("\xEF\xBB\xBF")) {
        content.bom = bytes.substr(0, 3);
        text = platform::utf8ToWide(std::string_view(bytes).substr(3));
    } else {
        text = platform::utf8ToWide(bytes);
    }
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos;
         start = end + 2) {
        content.lines.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) {
        content.lines.push_back(text.substr(start));
    }
    return content;
}

// The ten fields of a line; the text keeps any separator it holds itself.
inline LogLineFields splitLogLine(const std::wstring& line) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (parts.size() < 9) {
        const std::size_t end = line.find(L" | ", start);
        if (end == std::wstring::npos) {
            break;
        }
        parts.push_back(line.substr(start, end - start));
        start = end + 3;
    }
    parts.push_back(line.substr(start));
    parts.resize(10);
    return {parts[0], parts[1], parts[2], parts[3], parts[4],
            parts[5], parts[6], parts[7], parts[8], parts[9]};
}

}  // namespace testing_support
