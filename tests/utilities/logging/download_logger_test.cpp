/*
 * Exercises the process-wide download logger through its whole life: made on first request, handed
 * out again, shut down with a footer, destroyed. The fixture points TMPDIR at a throw-away folder,
 * so the real RQF.log is written there and read back with readLogFile and splitLogLine.
 * LogTargetManager's count for "KWT" shows whether a target is registered at each stage. The
 * full-disk case runs in a forked child, since a file size limit holds for the whole process.
 */
#include "utilities/logging/download_logger.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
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
    // The logger outlives a test unless destroyed, and its file lies in a folder that goes away
    // with the fixture.
    void TearDown() override { destroyDownloadLogger(); }

    std::string logPath() const { return temporary.path("Quendel/TQD/TolvaneDownload/RQF.log"); }

    testing_support::TemporaryFolder temporary;
    testing_support::ScopedEnvironment environment;
};

// The line feeds belong to the message: readLogFile splits only at "\r\n", so the footer stays one
// line.
constexpr const wchar_t* kFooter = L"*******************End****************\n\n";

TEST_F(DownloadLoggerTest, ShutdownWithoutHandleStillWritesTheFooter) {
    DownloadHandleRecord* handle = nullptr;
    EXPECT_EQ(shutdownDownloadLogging(&handle), -3);
    EXPECT_EQ(shutdownDownloadLogging(nullptr), -3);
    const auto content = testing_support::readLogFile(logPath());
    EXPECT_EQ(content.bom, "\xFF\xFE");
    // Each of the two calls wrote a footer, the second one appending to the same file.
    ASSERT_EQ(content.lines.size(), 2u);
    for (const std::wstring& line : content.lines) {
        const auto fields = testing_support::splitLogLine(line);
        EXPECT_EQ(fields.level, L"[INFO]");
        EXPECT_EQ(fields.text, kFooter);
    }
    EXPECT_EQ(LogTargetManager::getInstance()->targetCount(L"KWT"), 0u);
}

TEST_F(DownloadLoggerTest, ShutdownReleasesTheHandle) {
    // The test does not delete the record: shutdown has to release it and null the caller's
    // pointer.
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

// Only the soft limit moves, so the child can raise it again as far as the hard limit allows.
void limitFileSize(rlim_t bytes) {
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    limit.rlim_cur = bytes;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

TEST_F(DownloadLoggerTest, FolderIsPrivate) {
    getDownloadLogger();
    struct stat info {};
    ASSERT_EQ(lstat(temporary.path("Quendel/TQD/TolvaneDownload").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

// A disk full at the first open: the logger is kept and its open tried again, so the lines and the
// footer reach the file once there is room.
TEST_F(DownloadLoggerTest, FirstOpenOnAFullDiskIsTriedAgain) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal would end the child at the first write past the limit; ignored,
        // the write fails instead.
        std::signal(SIGXFSZ, SIG_IGN);
        limitFileSize(1);  // not even the byte-order mark fits
        Logger* first = getDownloadLogger();
        // The logger exists, but without a registered target its first line goes nowhere.
        EXPECT_EQ(LogTargetManager::getInstance()->targetCount(L"KWT"), 0u);
        first->infoA("lost while the disk is full");
        limitFileSize(RLIM_INFINITY);
        // This second request is what tries the open again.
        EXPECT_EQ(getDownloadLogger(), first);
        EXPECT_EQ(LogTargetManager::getInstance()->targetCount(L"KWT"), 1u);
        first->infoA("after %s", "the retry");
        EXPECT_EQ(shutdownDownloadLogging(nullptr), -3);
        // Leaves without running the parent's inherited cleanup and passes on the result as exit
        // status.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto content = testing_support::readLogFile(logPath());
    EXPECT_EQ(content.bom, "\xFF\xFE");
    ASSERT_EQ(content.lines.size(), 2u);
    EXPECT_EQ(testing_support::splitLogLine(content.lines[0]).text, L"after the retry");
    EXPECT_EQ(testing_support::splitLogLine(content.lines[1]).text, kFooter);
}

}  // namespace
}  // namespace kelvo
