// A fresh folder under /tmp for one test, removed with everything in it afterwards, read-only
// entries included.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/utf8_codec.h"

namespace testing_support {

class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::string pattern = "/tmp/velmora_test_XXXXXX";
        // Without a folder of its own a test would write beside the root; stop it instead.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        namespace fs = std::filesystem;
        std::error_code error;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
        for (auto it = fs::recursive_directory_iterator(path_, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (!it->is_symlink(error)) {
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
            }
        }
        fs::remove_all(path_, error);
    }

    const std::string& path() const { return path_; }
    std::string path(const std::string& relative) const { return path_ + "/" + relative; }
    std::wstring widePath(const std::string& relative = "") const {
        return platform::utf8ToWide(relative.empty() ? path_ : path(relative));
    }

    // Writes `content` to the file at `relative`, creating the folders above it.
    std::string writeFile(const std::string& relative, const std::string& content,
                          mode_t mode = 0644) const {
        const std::string file = path(relative);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << content;
        chmod(file.c_str(), mode);
        return file;
    }

    std::string makeFolder(const std::string& relative, mode_t mode = 0755) const {
        const std::string folder = path(relative);
        std::filesystem::create_directories(folder);
        chmod(folder.c_str(), mode);
        return folder;
    }

  private:
    std::string path_;
};

}  // namespace testing_support
