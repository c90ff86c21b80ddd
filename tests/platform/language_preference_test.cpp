#include "platform/language_preference.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "tests/support/scoped_environment.h"
#include "tests/support/temporary_folder.h"

namespace platform {
namespace {

constexpr const char* kRelativePath = "Tolvane/TORLID/QDLangPref";

TEST(LanguagePreference, PathFollowsXdgConfigHomeThenHome) {
    const struct {
        std::optional<std::string> xdgConfigHome, home;
        std::string path;
    } cases[] = {
        {"/cfg", "/home/u", "/cfg/Tolvane/TORLID/QDLangPref"},
        {"", "/home/u", "/home/u/.config/Tolvane/TORLID/QDLangPref"},
        {std::nullopt, "/home/u", "/home/u/.config/Tolvane/TORLID/QDLangPref"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        testing_support::ScopedEnvironment environment;
        environment.set("XDG_CONFIG_HOME", c.xdgConfigHome);
        environment.set("HOME", c.home);
        EXPECT_EQ(languagePreferencePath(), c.path);
    }
}

class LanguagePreferenceFileTest : public ::testing::Test {
  protected:
    void SetUp() override { environment.set("XDG_CONFIG_HOME", folder.path()); }
    testing_support::TemporaryFolder folder;
    testing_support::ScopedEnvironment environment;
};

TEST_F(LanguagePreferenceFileTest, ReadsStoredBytesWhole) {
    folder.writeFile(kRelativePath, std::string("de_DE\0rest", 10));
    std::string data;
    EXPECT_TRUE(readLanguagePreference(data));
    EXPECT_EQ(data, std::string("de_DE\0rest", 10));
}

TEST_F(LanguagePreferenceFileTest, MissingFileIsNoValue) {
    std::string data = "stale";
    EXPECT_FALSE(readLanguagePreference(data));
    EXPECT_EQ(data, "");
}

TEST_F(LanguagePreferenceFileTest, FifoOrFolderInItsPlaceIsNoValueAndDoesNotBlock) {
    folder.makeFolder("Tolvane/TORLID");
    ASSERT_EQ(mkfifo(folder.path(kRelativePath).c_str(), 0644), 0);
    std::string data;
    EXPECT_FALSE(readLanguagePreference(data));
    std::remove(folder.path(kRelativePath).c_str());
    folder.makeFolder(kRelativePath);
    EXPECT_FALSE(readLanguagePreference(data));
}

TEST_F(LanguagePreferenceFileTest, OversizedFileIsNoValue) {
    folder.writeFile(kRelativePath, std::string(64 * 1024 + 1, 'x'));
    std::string data;
    EXPECT_FALSE(readLanguagePreference(data));
    folder.writeFile(kRelativePath, std::string(64 * 1024, 'x'));
    EXPECT_TRUE(readLanguagePreference(data));
    EXPECT_EQ(data.size(), 64u * 1024);
}

}  // namespace
}  // namespace platform
