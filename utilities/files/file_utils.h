// The utility library's access to the file system, the default browser, the user's language and
// facts about the operating system. Paths are native Linux paths; failures are logged with the
// class tag "FileUtils" and reported as false.
#pragma once

#include <string>

namespace kelvo {

class FileUtils {
  public:
    // Reads a UTF-8 text file into `text` (emptied first): a byte-order mark is optional, CR LF
    // becomes LF, invalid bytes become U+FFFD. False only when the file cannot be opened or read.
    static bool readUTF8TextFile(const std::wstring& path, std::wstring& text);
};

}  // namespace kelvo
