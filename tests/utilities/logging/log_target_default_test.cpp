/*
 * Drives LogTargetDefault against real files in throw-away folders and reads the results back as
 * bytes or split lines. Targets take their time from the fixture's `now`, so tests move it by hand
 * to name archives and to reach the next size check. TMPDIR and TZ are fixed as well, which
 * settles marker files, the default folder and printed times. Derived fixtures cover the removal
 * of old archives and failing file systems, where the host callback collects what the target
 * reports. Cases that need a file size limit or rival writers fork.
 */
#include "utilities/logging/log_target_default.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/file_lock.h"
#include "platform/local_time.h"
#include "platform/utf8_codec.h"
#include "tests/support/normal_user.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temporary_folder.h"
#include "tests/utilities/log_capture.h"
#include "tests/utilities/logging/log_file_reader.h"
#include "utilities/logging/internal/log_text.h"
#include "utilities/logging/log_target_manager.h"
#include "utilities/logging/logger.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using testing_support::readBytes;
using testing_support::readLogFile;
using testing_support::splitLogLine;
using testing_support::TemporaryFolder;

// 3 July 2019 14:05:09.250 UTC.
constexpr std::int64_t kStart = 1562162709250;

// Writes a line through the wide twin with its own argument list.
void writeLine(LogTargetDefault& target, int level, bool lock, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    // The stamp 0 makes the line take its time from the target's clock, which is how a changed
    // `now` reaches the rotation check.
    target.writeW(level, L"", L"", L"", L"", L"", L"", format, &args, 0, lock);
    va_end(args);
}

class LogTargetDefaultTest : public ::testing::Test {
  protected:
    // Both variables must be set before a target is made, because markers and the default folder
    // are looked up under TMPDIR. tzset makes the C library take up the new zone, so that local
    // time equals UTC in all expected names and times.
    void SetUp() override {
        environment.set("TMPDIR", temporary.path());
        environment.set("TZ", "UTC0");
        tzset();
    }
    void TearDown() override { tzset(); }

    std::unique_ptr<LogTargetDefault> makeTarget(const char* fileName = "test.log",
                                                 int encoding = 1) {
        auto target = std::make_unique<LogTargetDefault>("Test");
        // The lambda reads `now` at each call, so a test can move time under a live target; the
        // target must not outlive the fixture.
        target->setClock([this] { return now; });
        // The encoding has to be set before setLogFile, which already creates the file and writes
        // the mark of the encoding in force.
        target->setEncoding(encoding);
        target->setLogFile(platform::utf8ToWide(fileName).c_str(), logs.widePath().c_str());
        return target;
    }
    std::string logPath(const char* fileName = "test.log") const { return logs.path(fileName); }
    // The lock of "test.log" as another writer of the file holds it.
    int openLockOfAnotherWriter(platform::FileLock& lock) const {
        // The folder is needed only to open the lock; callers take the lock after this handle is
        // gone. The result is an error number, 0 for success.
        platform::Folder folder;
        if (const int error = folder.open(logs.widePath())) {
            return error;
        }
        return lock.open(folder, "test.log.lock");
    }
    // Gives the full path an archive gets when rotated at that time. kStart is 1562162709 in whole
    // seconds, so "test.log" becomes "test 2019-7-3 14-05-09.log".
    std::wstring archiveAt(std::int64_t milliseconds, const char* fileName = "test.log") const {
        return detail::archiveName(platform::utf8ToWide(logPath(fileName)),
                                   platform::localDateTime(milliseconds / 1000));
    }
    // Reduces a file to its messages, header lines included, so that tests can compare the whole
    // content in order.
    std::vector<std::wstring> texts(const char* fileName = "test.log") const {
        std::vector<std::wstring> result;
        for (const std::wstring& line : readLogFile(logPath(fileName)).lines) {
            result.push_back(splitLogLine(line).text);
        }
        return result;
    }

    // Stands for the system's temporary folder, with level markers and the default log folder;
    // `logs` holds the files under test, so the two never mix.
    TemporaryFolder temporary;
    TemporaryFolder logs;
    testing_support::ScopedEnvironment environment;
    std::int64_t now = kStart;
};

TEST_F(LogTargetDefaultTest, NewFileStartsWithTheMarkOfItsEncoding) {
    const struct {
        int encoding;
        std::string bom;
    } cases[] = {{1, "\xFF\xFE"}, {0, "\xEF\xBB\xBF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        // One file per encoding, as a file left by the first round would begin with the wrong mark
        // for the second.
        const std::string name = "enc" + std::to_string(c.encoding) + ".log";
        auto target = makeTarget(name.c_str(), c.encoding);
        ASSERT_TRUE(target->open());
        // The emoji lies outside the basic plane, so it needs a surrogate pair in UTF-16 and four
        // bytes in UTF-8; the accented letter covers the shorter forms.
        writeLine(*target, 30, true, L"caf\u00e9 \U0001F600 %s", L"ok");
        ASSERT_TRUE(target->open());  // a second open appends, with no second mark
        writeLine(*target, 30, true, L"again");
        const auto content = readLogFile(logPath(name.c_str()));
        EXPECT_EQ(content.bom, c.bom);
        ASSERT_EQ(content.lines.size(), 2u);
        EXPECT_EQ(splitLogLine(content.lines[0]).text, L"caf\u00e9 \U0001F600 ok");
        EXPECT_EQ(splitLogLine(content.lines[1]).text, L"again");
    }
}

TEST_F(LogTargetDefaultTest, LineCarriesTimeLevelContextsTextsThreadAndMessage) {
    auto target = makeTarget();
    ASSERT_TRUE(target->open());
    // One second later than the target's clock, so 14:05:10 in the line proves that a stamp given
    // by the caller wins over the clock's 14:05:09.
    const std::int64_t stamp = kStart + 1000;
    target->writeW(50, L"A", L"B", L"C", L"D", L"one", nullptr, L"plain %d%%", nullptr, stamp,
                   false);
    const auto content = readLogFile(logPath());
    ASSERT_EQ(content.lines.size(), 1u);
    const auto fields = splitLogLine(content.lines[0]);
    EXPECT_EQ(fields.time, detail::lineTimePicture(platform::localDateTime(stamp / 1000), 250));
    // The literal pins the layout, which the comparison above cannot, since it uses the library's
    // own helper. The 250 is the millisecond part of the stamp.
    EXPECT_EQ(fields.time, L"07/03/19 14:05:10:250");
    EXPECT_EQ(fields.level, L"[ERROR]");
    EXPECT_EQ(fields.ctxA + fields.ctxB + fields.ctxC + fields.ctxD, L"ABCD");
    EXPECT_EQ(fields.s1, L"one");
    // s2 was passed as null and must leave an empty field, not shift the ones after it.
    EXPECT_EQ(fields.s2, L"");
    EXPECT_EQ(fields.thread, std::to_wstring(platform::currentThreadId()));
    // Without an argument list the format is the message as it stands.
    EXPECT_EQ(fields.text, L"plain %d%%");
}

TEST_F(LogTargetDefaultTest, NarrowTwinFormatsAndCutsItsMessage) {
    auto target = makeTarget();
    ASSERT_TRUE(target->open());
    const std::string longText(5000, 'x');
    const auto narrow = [&](const char* format, ...) {
        va_list args;
        va_start(args, format);
        target->writeA(30, L"", L"", L"", L"", "s\xC3\xA9", nullptr, format, &args, 0, true);
        va_end(args);
    };
    narrow("%s=%d", "n", 5);
    narrow("%s", longText.c_str());
    const auto content = readLogFile(logPath());
    ASSERT_EQ(content.lines.size(), 2u);
    EXPECT_EQ(splitLogLine(content.lines[0]).s1, L"s\u00e9");
    EXPECT_EQ(splitLogLine(content.lines[0]).text, L"n=5");
    // 5000 characters go in and 4094 come out: the message is cut and the line kept.
    EXPECT_EQ(splitLogLine(content.lines[1]).text, std::wstring(4094, L'x'));
}

TEST_F(LogTargetDefaultTest, TokenIsWithheldAsWarnAndCredentialsAreMasked) {
    auto target = makeTarget();
    ASSERT_TRUE(target->open());
    // The token arrives as an argument, so the search has to look at the formatted message and not
    // at the format.
    writeLine(*target, 30, true, L"Authorization: Bearer %s", L"eyJhbGci.eyJzdWIi.c2ln");
    // Tag names match whatever their case, and an empty password stays empty instead of turning
    // into asterisks.
    writeLine(*target, 30, true, L"<creds><PROXY-Password>%s</proxy-password><password></password>",
              L"hunter2");
    const auto content = readLogFile(logPath());
    ASSERT_EQ(content.lines.size(), 2u);
    EXPECT_EQ(splitLogLine(content.lines[0]).level, L"[WARN]");
    EXPECT_EQ(splitLogLine(content.lines[0]).text, L"Found access/device token. Log skipped.");
    EXPECT_EQ(splitLogLine(content.lines[1]).level, L"[INFO]");
    EXPECT_EQ(splitLogLine(content.lines[1]).text,
              L"<creds><PROXY-Password>****</proxy-password><password></password>");
    // The file is UTF-16 LE, so the secrets are searched for in that form; a search for their
    // plain bytes would find nothing even if they had been written.
    const std::string bytes = readBytes(logPath());
    EXPECT_EQ(bytes.find(platform::wideToUtf16Le(L"hunter2")), std::string::npos);
    EXPECT_EQ(bytes.find(platform::wideToUtf16Le(L"eyJzdWIi")), std::string::npos);
}

TEST_F(LogTargetDefaultTest, LineBelowThresholdTakesNoLockAndWritesNothing) {
    auto target = makeTarget();
    ASSERT_TRUE(target->open());
    {
        // Another writer holds the lock while the line of level 20 meets the threshold of 30. The
        // threshold has to be tested before the lock, or each suppressed line could cost its
        // caller the full wait.
        platform::FileLock other;
        ASSERT_EQ(openLockOfAnotherWriter(other), 0);
        platform::FileLockHolder held(other, std::chrono::milliseconds(100));
        ASSERT_TRUE(held.owns());
        writeLine(*target, 20, true, L"debug line");
    }
    // Had the debug line waited for the lock, the target would have stopped locked writing.
    writeLine(*target, 30, true, L"info line");
    EXPECT_EQ(texts(), std::vector<std::wstring>{L"info line"});
}

TEST_F(LogTargetDefaultTest, LockHeldElsewhereDropsTheLineAfterItsLimit) {
    auto target = makeTarget();
    ASSERT_TRUE(target->open());
    platform::FileLock other;
    ASSERT_EQ(openLockOfAnotherWriter(other), 0);
    {
        platform::FileLockHolder held(other, std::chrono::milliseconds(100));
        ASSERT_TRUE(held.owns());
        const auto before = std::chrono::steady_clock::now();
        writeLine(*target, 30, true, L"waits");
        const auto waited = std::chrono::steady_clock::now() - before;
        // The limit is 2000 ms; the lower bound leaves a little room for timer differences and the
        // upper one a lot for a busy machine.
        EXPECT_GE(waited, std::chrono::milliseconds(1900));
        EXPECT_LT(waited, std::chrono::seconds(20));
    }
    // Locked writing stays off; unlocked writing still works.
    writeLine(*target, 30, true, L"dropped");
    writeLine(*target, 30, false, L"unlocked");
    // "dropped" is missing although the lock was free again by then: `now` has not moved, so no
    // new check was due.
    EXPECT_EQ(texts(), std::vector<std::wstring>{L"unlocked"});
}

TEST_F(LogTargetDefaultTest, RotatesAtTheSizeLimitOfItsThreshold) {
    // The limit depends on the threshold: kSizeLimit rotates at level 30 but not at 20, where
    // kDebugSizeLimit applies. The first row, one byte short, shows that reaching the limit
    // exactly is enough.
    const struct {
        int level;
        std::int64_t size;
        bool rotated;
    } cases[] = {
        {30, LogTargetDefault::kSizeLimit - 1, false},
        {30, LogTargetDefault::kSizeLimit, true},
        {20, LogTargetDefault::kSizeLimit, false},
        {20, LogTargetDefault::kDebugSizeLimit, true},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        SCOPED_TRACE(c.size);
        const std::string name = "size" + std::to_string(round++) + ".log";
        {
            std::ofstream file(logPath(name.c_str()), std::ios::binary);
            // Without the mark the file would count as foreign and be moved aside whatever its
            // size, which would spoil the rows that expect no rotation.
            file << "\xFF\xFE";
        }
        // Grows the file to the wanted size without writing all that content.
        fs::resize_file(logPath(name.c_str()), static_cast<std::uintmax_t>(c.size));
        auto target = makeTarget(name.c_str());
        // Set before open, which already compares the size with the limit of the current
        // threshold.
        target->setLogLevel(c.level);
        ASSERT_TRUE(target->open());
        writeLine(*target, 30, true, L"next");
        const std::wstring archive = archiveAt(now, name.c_str());
        EXPECT_EQ(fs::exists(platform::wideToUtf8(archive)), c.rotated);
        if (c.rotated) {
            EXPECT_EQ(target->getArchivedName(), archive);
            EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(platform::wideToUtf8(archive))),
                      c.size);
            EXPECT_LT(fs::file_size(logPath(name.c_str())), 4096u);
        }
    }
}

TEST_F(LogTargetDefaultTest, HeaderPrecedesTheFirstLineAfterARotation) {
    auto target = makeTarget();
    ASSERT_TRUE(target->open());
    writeLine(*target, 30, true, L"before");
    // Grows the file behind the target's back; the target learns of it only at its next look at
    // the size.
    fs::resize_file(logPath(), static_cast<std::uintmax_t>(LogTargetDefault::kSizeLimit));
    // The size is looked at once 900 seconds of line time have passed since the last look.
    now += 899 * 1000;
    writeLine(*target, 30, true, L"still unchecked");
    writeLine(*target, 30, true, L"checked too early");
    EXPECT_FALSE(fs::exists(platform::wideToUtf8(archiveAt(now))));
    // Now 900 seconds have passed. The line that notices this is still written to the old file,
    // which is then renamed, so only the line after it appears in the new one.
    now += 1000;
    writeLine(*target, 30, true, L"passes 900 seconds");
    writeLine(*target, 30, true, L"after the rotation");
    EXPECT_TRUE(fs::exists(platform::wideToUtf8(archiveAt(now))));

    const auto content = readLogFile(logPath());
    EXPECT_EQ(content.bom, "\xFF\xFE");
    // The new file must hold nine lines: 78 asterisks, the six header fields, 78 asterisks again
    // and the first message. Each key already ends in its colon and space, so key and value are
    // simply joined.
    std::vector<std::wstring> expected = {std::wstring(78, L'*')};
    for (const auto& [key, value] : target->getHeader().fields) {
        expected.push_back(key + value);
    }
    expected.push_back(std::wstring(78, L'*'));
    expected.push_back(L"after the rotation");
    EXPECT_EQ(texts(), expected);
    ASSERT_EQ(target->getHeader().fields.size(), 6u);
    EXPECT_EQ(target->getHeader().fields.at(L"Bit: "), L"0");
    EXPECT_EQ(target->getHeader().fields.at(L"OS Name: "), L"Linux");
    for (const std::wstring& line : content.lines) {
        EXPECT_EQ(splitLogLine(line).level, L"[INFO]");
    }
}

// Fills the folder with made-up archives, forces one rotation at noon on 1 October 2019 and
// compares what is left.
class ArchiveRemovalTest : public LogTargetDefaultTest {
  protected:
    // 1 October 2019 12:00:00 UTC: yesterday's names sort after today's by name alone.
    static constexpr std::int64_t kOctoberFirst = 1569931200000;

    void makeArchive(const std::string& name) const { logs.writeFile(name, "old"); }
    // A new target finds the live file at its limit and rotates it while opening, adding "test
    // 2019-10-1 12-00-00.log". Removal of old archives belongs to that step, so archives must be
    // in place before this call.
    void rotateOnce() {
        now = kOctoberFirst;
        fs::resize_file(logPath(), static_cast<std::uintmax_t>(LogTargetDefault::kSizeLimit));
        auto target = makeTarget();
        ASSERT_TRUE(target->open());
    }
    std::vector<std::string> remaining() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(logs.path())) {
            names.push_back(entry.path().filename().string());
        }
        // Directory order is unspecified. In the sorted list a space comes before digits and the
        // dot, so "2019-10-1 " precedes "2019-10-10" and the archives precede "test.log".
        std::sort(names.begin(), names.end());
        return names;
    }
    void SetUp() override {
        // The base comes first, since the target made next depends on its TMPDIR and TZ.
        LogTargetDefaultTest::SetUp();
        makeTarget();  // creates test.log
    }
};

TEST_F(ArchiveRemovalTest, KeepsTheThreeNewestOfTodayAndYesterday) {
    // With the new archive of 12-00-00, five names belong to the two days. The newest three are
    // 12-00-00, 02-00-00 and 01-00-00 of 1 October, so both of 30 September go. Compared as plain
    // text, "2019-9-30" would rank above "2019-10-1" and the wrong ones would stay.
    makeArchive("test 2019-9-30 08-00-00.log");
    makeArchive("test 2019-9-30 23-00-00.log");
    makeArchive("test 2019-10-1 01-00-00.log");
    makeArchive("test 2019-10-1 02-00-00.log");
    makeArchive("test 2019-9-25 10-00-00.log");   // an earlier day is left alone
    makeArchive("other 2019-10-1 01-00-00.log");  // so is another stem
    makeArchive("test 2019-10-10 01-00-00.log");  // and a day that only begins the same
    rotateOnce();
    EXPECT_EQ(remaining(), (std::vector<std::string>{
                               "other 2019-10-1 01-00-00.log",
                               "test 2019-10-1 01-00-00.log",
                               "test 2019-10-1 02-00-00.log",
                               "test 2019-10-1 12-00-00.log",
                               "test 2019-10-10 01-00-00.log",
                               "test 2019-9-25 10-00-00.log",
                               "test.log",
                               "test.log.lock",
                           }));
}

TEST_F(ArchiveRemovalTest, FourthArchiveOfTheDayRemovesTheOldest) {
    // Three archives and the new one make four, one over the limit of three, so 01-00-00 goes.
    makeArchive("test 2019-10-1 01-00-00.log");
    makeArchive("test 2019-10-1 02-00-00.log");
    makeArchive("test 2019-10-1 03-00-00.log");
    rotateOnce();
    EXPECT_EQ(remaining(), (std::vector<std::string>{
                               "test 2019-10-1 02-00-00.log",
                               "test 2019-10-1 03-00-00.log",
                               "test 2019-10-1 12-00-00.log",
                               "test.log",
                               "test.log.lock",
                           }));
}

TEST_F(ArchiveRemovalTest, KeeplogsMarkerKeepsEveryArchive) {
    // The marker's whole content counts: a UTF-8 mark before the word is ignored, but further
    // words make it no marker, and then the usual three are left. With the marker all four stay.
    const struct {
        const char* marker;
        std::size_t archives;
    } cases[] = {{"keeplogs", 4}, {"\xEF\xBB\xBFkeeplogs", 4}, {"keeplogs please", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marker);
        for (const auto& entry : fs::directory_iterator(logs.path())) {
            fs::remove(entry.path());
        }
        // The folder was just emptied, and rotateOnce needs an existing test.log to resize.
        makeTarget();
        // This marker belongs in the log folder, unlike the level markers, which lie in TMPDIR.
        logs.writeFile("zel.trace", c.marker);
        makeArchive("test 2019-10-1 01-00-00.log");
        makeArchive("test 2019-10-1 02-00-00.log");
        makeArchive("test 2019-10-1 03-00-00.log");
        rotateOnce();
        std::size_t archives = 0;
        for (const std::string& name : remaining()) {
            archives += name.starts_with("test 2019-10-1 ") ? 1 : 0;
        }
        EXPECT_EQ(archives, c.archives);
    }
}

TEST_F(LogTargetDefaultTest, ForeignFileInUtf16ModeIsMovedAside) {
    logs.writeFile("test.log", "someone else's text\n");
    auto target = makeTarget();
    // No open is needed: setLogFile alone has moved the foreign text to an archive name and begun
    // a new file holding just the mark.
    ASSERT_TRUE(target->isEnabled());
    EXPECT_EQ(readBytes(platform::wideToUtf8(archiveAt(now))), "someone else's text\n");
    EXPECT_EQ(readBytes(logPath()), "\xFF\xFE");
}

TEST_F(LogTargetDefaultTest, LinkInThePlaceOfTheFileIsReplacedAndItsTargetUntouched) {
    const std::string victim = temporary.writeFile("victim.txt", "precious");
    // Following the link would append to the victim or treat it as a foreign log. Only the link
    // itself may be replaced by a regular file.
    fs::create_symlink(victim, logPath());
    auto target = makeTarget();
    ASSERT_TRUE(target->open());
    writeLine(*target, 30, true, L"line");
    EXPECT_FALSE(fs::is_symlink(logPath()));
    EXPECT_EQ(texts(), std::vector<std::wstring>{L"line"});
    EXPECT_EQ(readBytes(victim), "precious");
}

TEST_F(LogTargetDefaultTest, FifoInThePlaceOfAFileIsNotWaitedOn) {
    // Opening a FIFO to read normally blocks until a writer comes, so a target that did so would
    // hang the test here. One FIFO takes the place of the marker, the other that of the log.
    ASSERT_EQ(mkfifo(logs.path("zel.trace").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(logs.path("pipe.log").c_str(), 0644), 0);
    auto target = makeTarget();
    EXPECT_TRUE(target->open());  // reads no marker from the FIFO
    auto piped = makeTarget("pipe.log");
    EXPECT_FALSE(piped->isEnabled());
    EXPECT_FALSE(piped->open());
}

TEST_F(LogTargetDefaultTest, FileUnderALinkedFolderIsRefused) {
    logs.makeFolder("real");
    fs::create_directory_symlink(logs.path("real"), logs.path("linked"));
    LogTargetDefault target("Test");
    target.setLogFile(L"test.log", logs.widePath("linked").c_str());
    EXPECT_FALSE(target.isEnabled());
    EXPECT_FALSE(target.open());
    // The manager must refuse it too, so no pointer to this local target stays registered.
    EXPECT_FALSE(LogTargetManager::getInstance()->addTarget(&target));
    EXPECT_FALSE(fs::exists(logs.path("real/test.log")));
}

TEST_F(LogTargetDefaultTest, SetLogFileAcceptsOnlyABareName) {
    LogTargetDefault target("Test");
    // A name with a path in it could leave the folder. It is refused, no path is kept, and the
    // same target accepts a proper name afterwards.
    target.setLogFile(L"../escape.log", logs.widePath().c_str());
    EXPECT_FALSE(target.isEnabled());
    EXPECT_EQ(target.getLogFilePath(), L"");
    // A null folder selects Quendel/TQD under TMPDIR, which is made if missing.
    target.setLogFile(L"fine.log", nullptr);
    EXPECT_TRUE(target.isEnabled());
    EXPECT_EQ(target.getLogFilePath(), temporary.widePath("Quendel/TQD/fine.log"));
    EXPECT_TRUE(fs::is_regular_file(temporary.path("Quendel/TQD/fine.log")));
}

TEST_F(LogTargetDefaultTest, MarkerFilesInTheTemporaryFolderLowerTheLevel) {
    // A ".trace" marker gives 10 and a ".debug" marker 20, but a requested level that is already
    // lower stays: 10 with Kelvo.debug remains 10. When both names have markers, Kelvo decides
    // before zel, so the last pair gives 20 and not the lower 10. Markers of other names do
    // nothing.
    const struct {
        std::vector<std::string> markers;
        int requested;
        int level;
    } cases[] = {
        {{}, 30, 30},
        {{"Kelvo.trace"}, 30, 10},
        {{"Kelvo.debug"}, 30, 20},
        {{"Kelvo.debug"}, 10, 10},
        {{"zel.trace"}, 40, 10},
        {{"zel.debug"}, 50, 20},
        {{"Kelvo.debug", "zel.trace"}, 30, 20},
        {{"Other.trace"}, 30, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.markers));
        for (const std::string& marker : c.markers) {
            temporary.writeFile(marker, "");
        }
        LogTargetDefault target("Test");
        target.setLogLevel(c.requested);
        EXPECT_EQ(target.getLogLevel(), c.level);
        for (const std::string& marker : c.markers) {
            // A marker left behind would lower the level in the next row.
            fs::remove(temporary.path(marker));
        }
    }
    // The markers follow the file's own name.
    temporary.writeFile("RQF.trace", "");
    LogTargetDefault target("Test");
    // Without a file name RQF.trace has no effect; once the file is RQF.log, the same request for
    // 30 yields 10.
    EXPECT_EQ(target.getLogLevel(), 30);
    target.setLogFile(L"RQF.log", logs.widePath().c_str());
    target.setLogLevel(30);
    EXPECT_EQ(target.getLogLevel(), 10);
}

// Two processes write one file through their own targets; the shared lock keeps every line whole.
TEST_F(LogTargetDefaultTest, TwoProcessesNeverInterleaveOrLoseALine) {
    constexpr int kLines = 1500;
    const std::wstring padding(300, L'p');
    std::vector<pid_t> children;
    // Both children are started before either is waited for, so that their writes overlap.
    for (int writer = 0; writer < 2; ++writer) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each child makes its target after the fork, so the two share no open file or lock
            // handle and can meet only through the files on disk.
            LogTargetDefault target("Shared");
            target.setLogFile(L"shared.log", logs.widePath().c_str());
            const bool opened = LogTargetManager::getInstance()->addTarget(&target);
            // The logger reaches the target through the name "Shared", under which the manager
            // holds it.
            Logger logger("Shared");
            for (int i = 0; i < kLines; ++i) {
                logger.infoW(L"writer %d line %d %s end", writer, i, padding.c_str());
            }
            // _exit runs no destructors, so the target has to be taken out of the manager
            // explicitly.
            static_cast<void>(LogTargetManager::getInstance()->removeTarget(&target));
            _exit(opened ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    const auto content = readLogFile(logPath("shared.log"));
    EXPECT_EQ(content.bom, "\xFF\xFE");
    ASSERT_EQ(content.lines.size(), 2u * kLines);
    // The next line number due from each writer. Lines of the two may alternate in any way, but
    // each writer's own must run from 0 to 1499 without a gap, a repeat or a swap.
    int next[2] = {0, 0};
    for (const std::wstring& line : content.lines) {
        const std::wstring text = splitLogLine(line).text;
        int writer = -1, index = -1;
        wchar_t rest[400] = {};
        // The width 399 leaves room for the terminator in a buffer of 400. %ls stops at a space,
        // so it reads just the padding, and the full comparison below covers the end of the line.
        ASSERT_EQ(std::swscanf(text.c_str(), L"writer %d line %d %399ls", &writer, &index, rest), 3)
            << platform::wideToUtf8(line);
        ASSERT_TRUE(writer == 0 || writer == 1);
        EXPECT_EQ(index, next[writer]);
        next[writer] = index + 1;
        EXPECT_EQ(text, L"writer " + std::to_wstring(writer) + L" line " + std::to_wstring(index) +
                            L" " + padding + L" end");
    }
    EXPECT_EQ(next[0], kLines);
    EXPECT_EQ(next[1], kLines);
}

// Runs `body` in a child process, whose files may be limited in size (`limitFileSize`) as a
// full disk limits them; true when the child ran through without a failed expectation.
template <typename Body>
bool runInChild(const Body& body) {
    // If fork fails, child is -1 and the result is false. The child inherits the test's failure
    // state, so an expectation that failed before the fork makes it report failure too.
    const pid_t child = fork();
    if (child == 0) {
        // Past the limit a write fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        body();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// No file of this process grows past `bytes` from now on (RLIM_INFINITY lifts the limit).
void limitFileSize(rlim_t bytes) {
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Changing just the soft limit lets a body lift it again later, as far as the hard limit
    // permits.
    limit.rlim_cur = bytes;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

std::uintmax_t sizeOf(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    // A missing file counts as size 0, so the caller's comparison fails instead of an exception
    // ending the test.
    return error ? 0 : size;
}

// The target meets a hostile or failing file system: its folder swapped for a link, a link at its
// lock file, its file deleted, a full disk. What stops it is reported to the host.
class TargetTroubleTest : public LogTargetDefaultTest {
  protected:
    void SetUp() override {
        LogTargetDefaultTest::SetUp();
        // The captured lines live in one static list for the whole process, so lines from earlier
        // tests must be dropped before this one counts its own.
        test_support::capturedLines().clear();
        g_logCallback = &test_support::recordHostLine;
    }
    void TearDown() override {
        g_logCallback = nullptr;
        test_support::capturedLines().clear();
        LogTargetDefaultTest::TearDown();
    }
    // Does not create the folder: some tests count on the target to make it or to refuse it. The
    // encoding stays at its default.
    std::unique_ptr<LogTargetDefault> makeTargetIn(const std::string& folder) {
        auto target = std::make_unique<LogTargetDefault>("Test");
        target->setClock([this] { return now; });
        target->setLogFile(L"test.log", logs.widePath(folder).c_str());
        return target;
    }
    static std::vector<test_support::CapturedLine> hostLines() {
        return test_support::capturedLines();
    }
    std::wstring lockPath() const { return platform::utf8ToWide(logPath() + ".lock"); }
};

TEST_F(TargetTroubleTest, RotationAfterTheFolderIsSwappedForALinkStaysInTheFolderItOpened) {
    const std::string outside = temporary.writeFile("outside/test.log", "precious");
    // The mode matters: a folder open to other users would be refused before the test reached its
    // point.
    logs.makeFolder("dir", 0700);
    auto target = makeTargetIn("dir");
    ASSERT_TRUE(target->open());
    writeLine(*target, 30, true, L"before");
    fs::resize_file(logs.path("dir/test.log"),
                    static_cast<std::uintmax_t>(LogTargetDefault::kSizeLimit));
    // The path now leads to `outside`, while the folder the target opened is called "moved". A
    // rotation that went by path would rename or create files in the wrong place.
    fs::rename(logs.path("dir"), logs.path("moved"));
    fs::create_directory_symlink(temporary.path("outside"), logs.path("dir"));
    now += LogTargetDefault::kRotationCheckSeconds * 1000;
    writeLine(*target, 30, true, L"passes 900 seconds");
    writeLine(*target, 30, true, L"rotated");
    writeLine(*target, 30, true, L"and on");

    EXPECT_EQ(readBytes(outside), "precious");
    EXPECT_EQ(
        std::distance(fs::directory_iterator(temporary.path("outside")), fs::directory_iterator()),
        1);
    EXPECT_TRUE(target->isEnabled());
    const std::wstring archive = detail::archiveName(
        platform::utf8ToWide(logs.path("moved/test.log")), platform::localDateTime(now / 1000));
    // Larger than the limit, because the line that passed 900 seconds was added before the rename.
    EXPECT_GT(static_cast<std::int64_t>(sizeOf(platform::wideToUtf8(archive))),
              LogTargetDefault::kSizeLimit);
    const std::vector<std::wstring> lines = texts("moved/test.log");
    ASSERT_EQ(lines.size(), 10u);  // the header's eight lines, then the two
    EXPECT_EQ(lines[8], L"rotated");
    EXPECT_EQ(lines[9], L"and on");
}

TEST_F(TargetTroubleTest, DeletedLiveFileIsNoticedAndStartedAgain) {
    auto target = makeTarget();
    ASSERT_TRUE(target->open());
    writeLine(*target, 30, true, L"first");
    // Writing to a deleted file that is still open succeeds without an error, so the target has to
    // compare the file with its name to notice. The recreated file needs its mark again, and the
    // deletion is no reason for a report.
    ASSERT_TRUE(fs::remove(logPath()));
    writeLine(*target, 30, true, L"second");
    writeLine(*target, 30, false, L"third");
    EXPECT_EQ(readLogFile(logPath()).bom, "\xFF\xFE");
    EXPECT_EQ(texts(), (std::vector<std::wstring>{L"second", L"third"}));
    EXPECT_TRUE(target->isEnabled());
    EXPECT_TRUE(hostLines().empty());
}

TEST_F(TargetTroubleTest, FailedReopenIsReportedOnceAndTriedAgainForTheNextLine) {
    auto target = makeTarget();
    ASSERT_TRUE(target->open());
    writeLine(*target, 30, true, L"first");
    // In a child because the size limit would hit all files of the test process; the target opened
    // by the parent is inherited.
    EXPECT_TRUE(runInChild([&] {
        ASSERT_TRUE(fs::remove(logPath()));
        limitFileSize(1);  // not even the byte-order mark fits
        writeLine(*target, 30, true, L"lost");
        EXPECT_FALSE(target->isEnabled());
        writeLine(*target, 30, true, L"lost too");
        const std::wstring path = platform::utf8ToWide(logPath());
        // Two lines were lost but one report is made; a report for each line would flood the host.
        EXPECT_EQ(hostLines(), (std::vector<test_support::CapturedLine>{
                                   {50, L"LogTargetDefault",
                                    L"Log file " + path + L" could not be reopened. Error: " +
                                        std::to_wstring(EFBIG)}}));
        limitFileSize(RLIM_INFINITY);
        // Needs no call of open: the write itself tries again and enables the target.
        writeLine(*target, 30, true, L"back");
        EXPECT_TRUE(target->isEnabled());
        EXPECT_EQ(texts(), std::vector<std::wstring>{L"back"});
    }));
}

TEST_F(TargetTroubleTest, LinkAtTheLockFileIsReportedOnceAndRetriedAtTheNextCheck) {
    const std::string victim = temporary.path("victim");
    // The link dangles on purpose: an open that followed it would create the victim, which the end
    // of the test rules out.
    fs::create_symlink(victim, logPath() + ".lock");
    auto target = makeTarget();
    // The bad lock file does not stop the target from opening; only locked lines suffer.
    ASSERT_TRUE(target->open());
    writeLine(*target, 30, true, L"dropped");
    writeLine(*target, 30, true, L"dropped too");
    EXPECT_EQ(hostLines(), (std::vector<test_support::CapturedLine>{
                               {40, L"LogTargetDefault",
                                L"Lock file " + lockPath() +
                                    L" could not be opened, locked lines are dropped until the "
                                    L"next rotation check. Error: " +
                                    std::to_wstring(ELOOP)}}));
    fs::remove(logPath() + ".lock");
    // 899 seconds: the lock file is in order again, but the line is still dropped. At 900 seconds
    // the lock is tried again before the line is written, so the line that triggers the check is
    // not lost.
    now += (LogTargetDefault::kRotationCheckSeconds - 1) * 1000;
    writeLine(*target, 30, true, L"still before the check");
    now += 1000;
    writeLine(*target, 30, true, L"at the check");
    writeLine(*target, 30, true, L"after it");
    EXPECT_EQ(texts(), (std::vector<std::wstring>{L"at the check", L"after it"}));
    EXPECT_FALSE(fs::exists(victim));
    EXPECT_EQ(hostLines().size(), 1u);
}

TEST_F(TargetTroubleTest, LockTimeoutIsReportedOnceAndRetriedAtTheNextCheck) {
    auto target = makeTarget();
    ASSERT_TRUE(target->open());
    {
        platform::FileLock other;
        ASSERT_EQ(openLockOfAnotherWriter(other), 0);
        platform::FileLockHolder held(other, std::chrono::milliseconds(100));
        ASSERT_TRUE(held.owns());
        writeLine(*target, 30, true, L"waits and is dropped");
    }
    // The other writer has let go by now, yet this line neither waits nor is written, which spares
    // the callers another 2000 ms each.
    writeLine(*target, 30, true, L"dropped at once");
    EXPECT_EQ(hostLines(), (std::vector<test_support::CapturedLine>{
                               {40, L"LogTargetDefault",
                                L"Lock file " + lockPath() +
                                    L" was not taken within 2000 ms, locked lines are dropped "
                                    L"until the next rotation check"}}));
    now += LogTargetDefault::kRotationCheckSeconds * 1000;
    writeLine(*target, 30, true, L"at the check");
    EXPECT_EQ(texts(), std::vector<std::wstring>{L"at the check"});
    EXPECT_EQ(hostLines().size(), 1u);
}

TEST_F(TargetTroubleTest, FullDiskCutsNoLineInHalf) {
    auto target = makeTarget();
    ASSERT_TRUE(target->open());
    writeLine(*target, 30, true, L"first");
    const std::uintmax_t whole = sizeOf(logPath());
    EXPECT_TRUE(runInChild([&] {
        // Room for seven bytes: three and a half characters of the next line.
        limitFileSize(whole + 7);
        writeLine(*target, 30, true, L"cut");
        writeLine(*target, 30, true, L"cut too");
        EXPECT_EQ(sizeOf(logPath()), whole);
        // One report covers both lost lines.
        EXPECT_EQ(hostLines(),
                  (std::vector<test_support::CapturedLine>{
                      {40, L"LogTargetDefault",
                       L"Log file " + platform::utf8ToWide(logPath()) +
                           L" could not be written, lines are lost until it can. Error: " +
                           std::to_wstring(EFBIG)}}));
        limitFileSize(RLIM_INFINITY);
        writeLine(*target, 30, true, L"after");
    }));
    EXPECT_EQ(sizeOf(logPath()) % 2, 0u);
    // "after" was written by the child once there was room again and decodes properly right behind
    // "first".
    EXPECT_EQ(texts(), (std::vector<std::wstring>{L"first", L"after"}));
}

TEST_F(TargetTroubleTest, LongMessageIsCutAndAnUnusableFormatWrittenAsItStands) {
    auto target = makeTarget();
    ASSERT_TRUE(target->open());
    // 4,194,305 characters, far more than a message may hold; the line must shrink to 4094 and not
    // vanish.
    const std::wstring huge((std::size_t{1} << 22) + 1, L'x');
    const auto narrow = [&](const char* format, ...) {
        va_list args;
        va_start(args, format);
        target->writeA(30, L"", L"", L"", L"", "", "", format, &args, 0, true);
        va_end(args);
    };
    writeLine(*target, 30, true, L"%s", huge.c_str());
    // A percent sign at the end is an incomplete conversion, so formatting fails and the format
    // itself is written. In the next line that leaves even the valid %s unreplaced, and "step"
    // does not appear.
    writeLine(*target, 30, true, L"progress 100%");
    writeLine(*target, 30, true, L"%s done, progress 100%", L"step");
    narrow("progress 100%");
    EXPECT_EQ(texts(), (std::vector<std::wstring>{std::wstring(4094, L'x'), L"progress 100%",
                                                  L"%s done, progress 100%", L"progress 100%"}));
}

TEST_F(TargetTroubleTest, LogFolderIsPrivateAndNeverMadeThroughALink) {
    // A missing folder is made for this user alone, whatever the umask.
    const mode_t saved = umask(022);
    auto made = makeTargetIn("made");
    EXPECT_TRUE(made->open());
    auto defaulted = std::make_unique<LogTargetDefault>("Test");
    defaulted->setLogFile(L"fine.log", nullptr);
    umask(saved);
    EXPECT_TRUE(defaulted->isEnabled());
    const auto modeOf = [](const std::string& path) {
        struct stat info {};
        // lstat does not follow a link, and a missing path gives 0, which matches none of the
        // expected modes. The mask 07777 keeps the sticky and set-id bits in the comparison.
        return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    };
    EXPECT_EQ(modeOf(logs.path("made")), 0700u);
    EXPECT_EQ(modeOf(temporary.path("Quendel/TQD")), 0700u);

    // A link planted on the way: nothing is made where it points.
    const std::string elsewhere = temporary.makeFolder("elsewhere");
    fs::create_directory_symlink(elsewhere, logs.path("planted"));
    // The link is not the last part of the path but its parent, and "sub" does not exist yet;
    // making it would create a folder inside `elsewhere`.
    auto linked = makeTargetIn("planted/sub");
    EXPECT_FALSE(linked->open());
    EXPECT_TRUE(fs::is_empty(elsewhere));
    // A single report, although the folder came up both in setLogFile and in open.
    EXPECT_EQ(hostLines(), (std::vector<test_support::CapturedLine>{
                               {50, L"LogTargetBase",
                                L"Log folder " + logs.widePath("planted/sub") +
                                    L" is a symbolic link or lies under one, not used"}}));

    // A shared folder is neither used nor narrowed.
    logs.makeFolder("shared", 01777);
    EXPECT_FALSE(makeTargetIn("shared")->open());
    EXPECT_EQ(modeOf(logs.path("shared")), 01777u);

    // Another user's folder is not used.
    if (testing_support::runsAsRoot()) {
        logs.makeFolder("others", 0755);
        ASSERT_EQ(chown(logs.path("others").c_str(), testing_support::kNormalUser,
                        testing_support::kNormalGroup),
                  0);
        EXPECT_FALSE(makeTargetIn("others")->open());
        EXPECT_FALSE(fs::exists(logs.path("others/test.log")));
    }
}

}  // namespace
}  // namespace kelvo
