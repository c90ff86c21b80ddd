#include "utilities/logging/download_logger.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/scoped_environment.h"
#include "tests/support/temporary_folder.h"
#include "tests/utilities/logging/log_file_reader.h"
#include "utilities/logging/log_target_base.h"
#include "utilities/logging/log_target_manager.h"

namespace kelvo {
namespace {

class DownloadLoggerTest : public ::testing::Test {
  protected:
    void SetUp() override { environment.set("TMPDIR", temporary.path()); }
    void TearDown() override { destroyDownloadLogger(); }

    std::string logPath() const { return temporary.path("Quendel/TQD/TolvaneDownload/RQF.log"); }

    testing_support::TemporaryFolder temporary;
    testing_support::ScopedEnvironment environment;
};

constexpr const wchar_t* kFooter = L"*******************End****************\n\n";

TEST_F(DownloadLoggerTest, ShutdownWithoutHandleStillWritesTheFooter) {
    DownloadHandleRecord* handle = nullptr;
    EXPECT_EQ(shutdownDownloadLogging(&handle), -3);
    EXPECT_EQ(shutdownDownloadLogging(nullptr), -3);
    const auto content = testing_support::readLogFile(logPath());
    EXPECT_EQ(content.bom, "\xFF\xFE");
    ASSERT_EQ(content.lines.size(), 2u);
    for (const std::wstring& line : content.lines) {
        const auto fields = testing_support::splitLogLine(line);
        EXPECT_EQ(fields.level, L"[INFO]");
        EXPECT_EQ(fields.text, kFooter);
    }
    EXPECT_EQ(LogTargetManager::getInstance()->targetCount(L"KWT"), 0u);
}

TEST_F(DownloadLoggerTest, ShutdownReleasesTheHandle) {
    auto* handle = new DownloadHandleRecord{{1, 2}};
    EXPECT_EQ(shutdownDownloadLogging(&handle), 0);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(DownloadLoggerTest, OneLoggerUntilDestroyed) {
    Logger* logger = getDownloadLogger();
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(getDownloadLogger(), logger);
    EXPECT_EQ(logger->getName(), L"KWT");
    ASSERT_NE(logger->ownTarget, nullptr);
    EXPECT_EQ(logger->ownTarget->getName(), L"KWT");
    EXPECT_EQ(logger->ownTarget->getLogLevel(), 30);
    EXPECT_TRUE(logger->ownTarget->isActive());
    EXPECT_EQ(LogTargetManager::getInstance()->targetCount(L"KWT"), 1u);
    destroyDownloadLogger();
    EXPECT_EQ(LogTargetManager::getInstance()->targetCount(L"KWT"), 0u);
    destroyDownloadLogger();  // nothing left to destroy
}

TEST_F(DownloadLoggerTest, MarkerInTheTemporaryFolderLowersItsLevel) {
    temporary.writeFile("RQF.debug", "");
    EXPECT_EQ(getDownloadLogger()->ownTarget->getLogLevel(), 20);
}

}  // namespace
}  // namespace kelvo
