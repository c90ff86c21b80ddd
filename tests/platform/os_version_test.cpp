#include "platform/os_version.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <string>

namespace platform {
namespace {

TEST(OsVersion, KernelNumbersMatchTheReleaseText) {
    KernelVersion version;
    ASSERT_TRUE(kernelVersion(version));
    EXPECT_GT(version.major, 0u);
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    const std::string expectedPrefix = std::to_string(version.major) + "." +
                                       std::to_string(version.minor) + "." +
                                       std::to_string(version.patch);
    const std::string release = names.release;
    // Releases such as "6.1" have no third number; it then reads as 0.
    if (release.starts_with(expectedPrefix)) {
        SUCCEED();
    } else {
        EXPECT_EQ(version.patch, 0u);
        EXPECT_TRUE(release.starts_with(std::to_string(version.major) + "." +
                                        std::to_string(version.minor)))
            << release;
    }
}

TEST(OsVersion, SystemIsLinuxWithABuildNumber) {
    EXPECT_EQ(systemName(), "Linux");
    std::uint32_t build = 0;
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    if (std::string(names.version).starts_with("#")) {
        EXPECT_TRUE(kernelBuildNumber(build));
        // Appended rather than "#" + text: gcc 12 at -O3 takes that concatenation for an
        // overlapping copy (-Wrestrict).
        std::string buildPrefix = "#";
        buildPrefix += std::to_string(build);
        EXPECT_TRUE(std::string(names.version).starts_with(buildPrefix)) << names.version;
    } else {
        EXPECT_FALSE(kernelBuildNumber(build));
    }
}

}  // namespace
}  // namespace platform
