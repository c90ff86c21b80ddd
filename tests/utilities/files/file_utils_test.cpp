#include "utilities/files/file_utils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/utf8_codec.h"

namespace kelvo {
namespace {

class ReadUTF8TextFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path =
            std::filesystem::temp_directory_path() /
            ("velmora_read_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { std::filesystem::remove(path); }
    std::wstring write(const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
        return platform::utf8ToWide(path.string());
    }
    std::filesystem::path path;
};

TEST_F(ReadUTF8TextFileTest, ReadsWithOrWithoutByteOrderMarkAndFoldsCrLf) {
    const std::pair<std::string, std::wstring> cases[] = {
        {"plain", L"plain"},
        {"\xEF\xBB\xBF<a>\xC3\xA9</a>", L"<a>\u00E9</a>"},
        {"one\r\ntwo\rthree\n", L"one\ntwo\rthree\n"},
        {"", L""},
    };
    for (const auto& [bytes, expected] : cases) {
        SCOPED_TRACE(bytes);
        std::wstring text = L"stale";
        EXPECT_TRUE(FileUtils::readUTF8TextFile(write(bytes), text));
        EXPECT_EQ(text, expected);
    }
}

TEST_F(ReadUTF8TextFileTest, MissingFileFailsAndEmptiesText) {
    std::wstring text = L"stale";
    EXPECT_FALSE(FileUtils::readUTF8TextFile(L"/nonexistent/velmora/file.xml", text));
    EXPECT_EQ(text, L"");
}

}  // namespace
}  // namespace kelvo
