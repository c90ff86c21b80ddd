/*
 * Checks the file helpers against a real file system: reading text, deleting files and trees,
 * creating folders, opening web addresses, finding the locale, and path and system facts. Most
 * tests build a small tree in a temporary folder, make one call, then compare the result, what is
 * left on disk and the exact log lines. Those lines travel from the code through `g_logCallback`
 * to `recordLine`, which stores them in the shared `g_lines`; a test that makes several calls
 * clears it between them. Tests of permissions repeat the call in a child process as an ordinary
 * user, and get its outcome back as plain texts.
 */
#include "utilities/files/file_utils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/utf8_codec.h"
#include "platform/wide_format.h"
#include "tests/support/normal_user.h"
#include "tests/support/recording_program.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temporary_folder.h"
#include "utilities/logging/log_routing.h"

namespace kelvo {
namespace {

// The test's name is part of `path`, so tests of this fixture do not share a file. Removing a file
// that was never written is no error, which the test that uses only its own folder relies on.
class ReadUTF8TextFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path =
            std::filesystem::temp_directory_path() /
            ("velmora_read_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { std::filesystem::remove(path); }
    // Replaces the whole file, so one test can call it once per case. The stream is a temporary
    // that closes at the end of its statement, so the bytes are on disk before the path is handed
    // to the reader.
    std::wstring write(const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
        return platform::utf8ToWide(path.string());
    }
    std::filesystem::path path;
};

TEST_F(ReadUTF8TextFileTest, ReadsWithOrWithoutByteOrderMarkAndFoldsCrLf) {
    // A leading EF BB BF is dropped, and only the pair CR LF becomes LF: "one\r\ntwo\rthree\n"
    // keeps its lone CR. An empty file is a successful read of an empty text.
    const std::pair<std::string, std::wstring> cases[] = {
        {"plain", L"plain"},
        {"\xEF\xBB\xBF<a>\xC3\xA9</a>", L"<a>\u00E9</a>"},
        {"one\r\ntwo\rthree\n", L"one\ntwo\rthree\n"},
        {"", L""},
    };
    for (const auto& [bytes, expected] : cases) {
        SCOPED_TRACE(bytes);
        // The old content shows that the call replaces the text, also where the file is empty and
        // nothing would be appended.
        std::wstring text = L"stale";
        EXPECT_TRUE(FileUtils::readUTF8TextFile(write(bytes), text));
        EXPECT_EQ(text, expected);
    }
}

// A folder cannot be opened as a file. The reason stays in errno, where a caller that logs the last
// system error finds it.
TEST_F(ReadUTF8TextFileTest, PathThatCannotBeOpenedFailsAndEmptiesText) {
    testing_support::TemporaryFolder folder;
    folder.writeFile("sub/inner.xml", "<a/>");
    // The trailing slash matters: "sub/" still names the folder and gives EISDIR, while
    // "sub/inner.xml/" asks for a folder where a file is and gives ENOTDIR.
    const struct {
        std::wstring path;
        int error;
    } cases[] = {
        {L"/nonexistent/velmora/file.xml", ENOENT},
        {folder.widePath("sub"), EISDIR},
        {folder.widePath("sub/"), EISDIR},
        {folder.widePath("sub/inner.xml/"), ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::wstring text = L"stale";
        // Cleared so that a value left by the case before cannot satisfy the check.
        errno = 0;
        EXPECT_FALSE(FileUtils::readUTF8TextFile(c.path, text));
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(text, L"");
    }
}

TEST_F(ReadUTF8TextFileTest, FileOverSixteenMiBIsNotRead) {
    // The limit itself is still read; one byte more is refused with EFBIG.
    const struct {
        std::size_t size;
        bool read;
    } cases[] = {
        {FileUtils::kLargestTextFile, true},
        {FileUtils::kLargestTextFile + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::wstring file = write("");
        // Growing the file fills it with zero bytes, and each of them reads as one character. That
        // is why the length of the text can be compared with the size in bytes below.
        std::filesystem::resize_file(path, c.size);
        std::wstring text = L"stale";
        errno = 0;
        EXPECT_EQ(FileUtils::readUTF8TextFile(file, text), c.read);
        if (!c.read) {
            EXPECT_EQ(errno, EFBIG);
        }
        EXPECT_EQ(text.size(), c.read ? c.size : 0u);
        EXPECT_EQ(FileUtils::isTooLargeToRead(file), !c.read);
    }
}

struct LogLine {
    int level;
    std::wstring component;
    std::wstring text;
    bool operator==(const LogLine&) const = default;
};

// Lets a failed comparison print readable lines instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const LogLine& line) {
    return out << line.level << " " << platform::wideToUtf8(line.component) << " "
               << platform::wideToUtf8(line.text);
}

// Global because the logging callback is a plain function and has no object to write into.
// `FileUtilsTest` empties it before and after each of its tests.
std::vector<LogLine> g_lines;

// The arguments live only as long as this call, so the text is formatted here and not when it is
// compared. The module is ignored, so no test of this fixture checks it.
void recordLine(int level, const wchar_t* /*module*/, const wchar_t* component,
                const wchar_t* /*reserved1*/, const wchar_t* /*reserved2*/, const wchar_t* format,
                ...) {
    va_list args;
    va_start(args, format);
    g_lines.push_back({level, component, platform::formatWide(format, args)});
    va_end(args);
}

// This and the next three builders tie a level number to its name, 20 for debug up to 50 for
// error, with the component the helpers log under. Expected lines are compared whole, so a changed
// level fails a test as surely as a changed text.
LogLine debug(const std::wstring& text) {
    return {20, L"FileUtils", text};
}
LogLine info(const std::wstring& text) {
    return {30, L"FileUtils", text};
}
LogLine warn(const std::wstring& text) {
    return {40, L"FileUtils", text};
}
LogLine error(const std::wstring& text) {
    return {50, L"FileUtils", text};
}

// Decimal, as the log lines print both error numbers and permission bits.
std::wstring number(int value) {
    return std::to_wstring(value);
}

// Lines go to the recording callback; every test gets a fresh folder and an environment in which
// no real language preference or browser can be reached.
class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_lines.clear();
        g_logCallback = &recordLine;
        environment.set("XDG_CONFIG_HOME", folder.path("config"));
        // `OpenerThatCannotStartIsAFailure` needs this program to be absent. Tests that expect a
        // launch put a `RecordingProgram` in its place.
        environment.set("VELMORA_URL_OPENER", "/nonexistent/velmora-test-opener");
    }
    void TearDown() override {
        g_logCallback = nullptr;
        g_lines.clear();
    }

    std::wstring path(const std::string& relative) const { return folder.widePath(relative); }
    // Looks at the entry itself and does not follow it, so a dangling link counts as present. A
    // lookup that fails for another reason than a missing entry counts as present too, so an
    // unreadable folder cannot pass for a deleted one.
    bool exists(const std::string& relative) const {
        std::error_code ignored;
        return std::filesystem::symlink_status(folder.path(relative), ignored).type() !=
               std::filesystem::file_type::not_found;
    }

    testing_support::TemporaryFolder folder;
    testing_support::ScopedEnvironment environment;
};

// Read-only entries: the owner-write bit is clear. The layer refuses to delete them for every
// user, root included, so these hold whoever runs the tests.
constexpr mode_t kReadOnlyFile = 0444;
constexpr mode_t kReadOnlyFolder = 0555;
// The bits appear in decimal in the log: octal 0444 is 4*64 + 4*8 + 4 = 292, and octal 0555 is
// 365.
const std::wstring kReadOnlyFileBits = number(0444);
const std::wstring kReadOnlyFolderBits = number(0555);

// The exact text logged when a read-only file is about to be retried. It must match the log letter
// for letter, and `bits` is the decimal mode.
std::wstring fileRetryLine(const std::wstring& file, const std::wstring& bits) {
    return L"File '" + file + L"' is with read-only. Its attribute is: '" + bits +
           L"'. UnSetting its read-only attr and retry deleting";
}

std::wstring folderRetryLine(const std::wstring& folder, const std::wstring& bits) {
    return L"Directory '" + folder + L"' is with read-only. Its attribute is: '" + bits +
           L"'. UnSetting its read-only attr and retry deleting";
}

TEST_F(FileUtilsTest, TreeWithReadOnlyFilesIsDeletedWithRetry) {
    folder.writeFile("top/a.txt", "a", kReadOnlyFile);
    folder.writeFile("top/sub/b.txt", "b", kReadOnlyFile);
    // Writable, so it is deleted at the first try and adds no line.
    folder.writeFile("top/sub/c.txt", "c");

    EXPECT_TRUE(FileUtils::deleteDirectoryTree(path("top")));
    EXPECT_FALSE(exists("top"));
    std::vector<LogLine> retries;
    std::copy_if(g_lines.begin(), g_lines.end(), std::back_inserter(retries),
                 [](const LogLine& line) { return line.level == 20; });
    // A folder lists its entries in no fixed order, so the retry lines are sorted before they are
    // compared.
    std::sort(retries.begin(), retries.end(),
              [](const LogLine& a, const LogLine& b) { return a.text < b.text; });
    EXPECT_EQ(retries, (std::vector<LogLine>{
                           debug(fileRetryLine(path("top/a.txt"), kReadOnlyFileBits)),
                           debug(fileRetryLine(path("top/sub/b.txt"), kReadOnlyFileBits))}));
    // Only the top level reports its success.
    EXPECT_EQ(g_lines.back(), info(L"Successfully deleted directory from path: " + path("top") +
                                   L". Recursive: 1"));
    // Two retries and one success. The deletion of "top/sub" succeeds as well but is not reported.
    EXPECT_EQ(g_lines.size(), 3u);
}

TEST_F(FileUtilsTest, WithoutRetryReadOnlyFileStaysAndIsListed) {
    folder.writeFile("top/a.txt", "a", kReadOnlyFile);
    // The entry already there shows that the call appends to the caller's list and does not clear
    // it.
    std::vector<std::wstring> failed = {L"earlier"};

    // The third argument asks for recursion and the fourth for the retry of read-only entries.
    // With the retry off, the file stays, so its folder cannot go either: the file is listed
    // first, then "top" with the prefix for folders, and the log names ENOTEMPTY for it.
    EXPECT_FALSE(FileUtils::DeleteDirectoryAtPath(path("top"), failed, true, false, nullptr, true));
    EXPECT_TRUE(exists("top/a.txt"));
    EXPECT_EQ(failed, (std::vector<std::wstring>{L"earlier", path("top/a.txt"),
                                                 L"RemoveDirectoryFailed:" + path("top")}));
    EXPECT_EQ(
        g_lines,
        (std::vector<LogLine>{
            error(L"Failed to delete file: '" + path("top/a.txt") + L"' LastError:" +
                  number(EACCES)),
            warn(L"File " + path("top/a.txt") + L" failed to delete"),
            info(L"Failed to remove directory " + path("top") + L" Error " + number(ENOTEMPTY)),
        }));
}

// What a delete gave, as texts that can come back from a child process: the result, the number of
// failed paths, the paths, then the level, component and text of each line.
std::vector<std::string> deleteOutcome(bool result, const std::vector<std::wstring>& failed,
                                       const std::vector<LogLine>& lines) {
    // The count marks where the paths end and the lines begin, so a path cannot be mistaken for
    // part of a line. A failed delete with one path and one line gives "0", "1", the path, then
    // the level, component and text.
    std::vector<std::string> texts = {result ? "1" : "0", std::to_string(failed.size())};
    for (const std::wstring& entry : failed) {
        texts.push_back(platform::wideToUtf8(entry));
    }
    for (const LogLine& line : lines) {
        texts.push_back(std::to_string(line.level));
        texts.push_back(platform::wideToUtf8(line.component));
        texts.push_back(platform::wideToUtf8(line.text));
    }
    return texts;
}

// A read-only folder guards itself, not its entries, as on Windows: whoever deletes the tree, the
// entries go, and only the retry removes the folder, empty or not.
TEST_F(FileUtilsTest, ReadOnlyFolderNeedsTheRetryForEveryUser) {
    // Both cases remove the entries. Without the retry the inner folder fails with EACCES because
    // of its own mode, and "top" then fails with ENOTEMPTY because the inner folder is still in
    // it.
    const struct {
        bool retryReadOnly;
        bool result;
        std::vector<std::wstring> failed;
        std::vector<LogLine> lines;
    } cases[] = {
        {true,
         true,
         {},
         {debug(folderRetryLine(path("top/locked"), kReadOnlyFolderBits)),
          info(L"Successfully deleted directory from path: " + path("top") + L". Recursive: 1")}},
        {false,
         false,
         {L"RemoveDirectoryFailed:" + path("top/locked"), L"RemoveDirectoryFailed:" + path("top")},
         {info(L"Failed to remove directory " + path("top/locked") + L" Error " + number(EACCES)),
          info(L"Failed to remove directory " + path("top") + L" Error " + number(ENOTEMPTY))}},
    };
    for (const auto& [normalUser, withEntries] :
         {std::pair{false, false}, {false, true}, {true, true}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(normalUser ? "as a normal user" : "as this user") +
                         (withEntries ? ", with entries" : ", empty") +
                         (c.retryReadOnly ? ", with retry" : ", without retry"));
            std::error_code ignored;
            // The case without the retry leaves this folder read-only. The write bit is given back
            // first, so that `remove_all` can empty it even for a user who is not root. In the
            // first round nothing is there yet, and the error is ignored.
            std::filesystem::permissions(folder.path("top/locked"),
                                         std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ignored);
            std::filesystem::remove_all(folder.path("top"), ignored);
            if (withEntries) {
                folder.writeFile("top/locked/a.txt", "a");
                folder.writeFile("top/locked/sub/b.txt", "b");
            }
            // Only now is the folder made read-only; done earlier, an ordinary user could not have
            // written the entries into it. For a folder that exists, `makeFolder` just sets the
            // mode.
            folder.makeFolder("top/locked", kReadOnlyFolder);
            // May run in a forked child, whose `g_lines` and `failed` are copies that the test
            // never sees. Everything to be checked therefore has to leave through the returned
            // texts, and the lines are cleared in here for the same reason.
            const auto remove = [&] {
                g_lines.clear();
                std::vector<std::wstring> failed;
                const bool result = FileUtils::DeleteDirectoryAtPath(
                    path("top"), failed, true, c.retryReadOnly, nullptr, true);
                return deleteOutcome(result, failed, g_lines);
            };
            // The whole temporary folder is handed over, not just "top": removing "top" needs
            // write access to its parent, and `mkdtemp` makes that parent accessible to its owner
            // only.
            const auto outcome = testing_support::runAsUser(normalUser, folder.path(), remove);
            // Empty when the child could not drop its rights or did not end normally. Stopping
            // here keeps that apart from a wrong outcome.
            ASSERT_TRUE(outcome);
            EXPECT_EQ(*outcome, deleteOutcome(c.result, c.failed, c.lines));
            EXPECT_EQ(exists("top"), !c.result);
            EXPECT_FALSE(exists("top/locked/a.txt"));
            EXPECT_FALSE(exists("top/locked/sub"));
            if (!c.result) {
                // The entries were removed from inside the folder, yet its mode is still 0555
                // afterwards.
                EXPECT_EQ(std::filesystem::status(folder.path("top/locked")).permissions(),
                          std::filesystem::perms(kReadOnlyFolder));
            }
        }
    }
}

// Two folders that each keep a read-only file surround entries that can go. Whatever order the
// listing has, "plain.txt" and "three" must be deleted, and both failures must reach the list.
TEST_F(FileUtilsTest, SubFolderFailureDoesNotStopTheListing) {
    folder.writeFile("top/one/locked", "x", kReadOnlyFile);
    folder.writeFile("top/plain.txt", "x");
    folder.writeFile("top/two/locked", "x", kReadOnlyFile);
    folder.writeFile("top/three/plain", "x");
    std::vector<std::wstring> failed;

    EXPECT_FALSE(FileUtils::DeleteDirectoryAtPath(path("top"), failed, true, false, nullptr, true));
    EXPECT_FALSE(exists("top/plain.txt"));
    EXPECT_FALSE(exists("top/three"));
    EXPECT_TRUE(exists("top/one/locked"));
    EXPECT_TRUE(exists("top/two/locked"));
    // Sorted because the listing order is not fixed. The plain paths start with "/", which comes
    // before the "R" of the prefix, so they lead the expected list.
    std::sort(failed.begin(), failed.end());
    EXPECT_EQ(failed, (std::vector<std::wstring>{
                          path("top/one/locked"),
                          path("top/two/locked"),
                          L"RemoveDirectoryFailed:" + path("top"),
                          L"RemoveDirectoryFailed:" + path("top/one"),
                          L"RemoveDirectoryFailed:" + path("top/two"),
                      }));
}

// Entries are deleted by their names' own bytes. A name that is not UTF-8 is gone afterwards, or
// named in the failure list by its wide form, the invalid bytes as U+FFFD; an entry whose name is
// that wide form is a different one and is deleted on its own.
TEST_F(FileUtilsTest, NamesThatAreNotUtf8AreDeletedOrListed) {
    const std::string invalid = "\xff\xfe";
    const std::wstring invalidWide = L"\uFFFD\uFFFD";
    // The order of the cases matters: the one with the retry removes the whole tree, so the second
    // starts from nothing. Swapped, the read-only file would still be there when `writeFile` runs
    // again.
    const struct {
        bool retryReadOnly;
        bool result;
        std::vector<std::wstring> failed;
    } cases[] = {
        {true, true, {}},
        {false,
         false,
         {path("top/" + invalid) + L"/" + invalidWide,
          L"RemoveDirectoryFailed:" + path("top/" + invalid),
          L"RemoveDirectoryFailed:" + path("top")}},
    };
    // The expected paths below rest on this conversion: each of the two invalid bytes becomes one
    // U+FFFD.
    ASSERT_EQ(platform::utf8ToWide(invalid), invalidWide);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retryReadOnly ? "with retry" : "without retry");
        folder.writeFile("top/" + invalid + "/" + invalid, "read-only", kReadOnlyFile);
        // EF BF BD is U+FFFD in UTF-8, so this file's wide name equals that of the read-only file
        // beside it. A delete that went from the wide name back to bytes would hit this file twice
        // and never touch the other.
        folder.writeFile("top/" + invalid + "/\xEF\xBF\xBD\xEF\xBF\xBD", "U+FFFD twice");
        // C3 starts a two-byte sequence and "(" cannot continue it, so this name is invalid in
        // another way than FF FE.
        folder.writeFile("top/\xc3(", "cut short");
        folder.writeFile("top/plain", "x");
        g_lines.clear();
        std::vector<std::wstring> failed;
        EXPECT_EQ(FileUtils::DeleteDirectoryAtPath(path("top"), failed, true, c.retryReadOnly,
                                                   nullptr, true),
                  c.result);
        EXPECT_EQ(failed, c.failed);
        EXPECT_EQ(exists("top"), !c.result);
        EXPECT_EQ(exists("top/" + invalid + "/" + invalid), !c.result);
        EXPECT_FALSE(exists("top/" + invalid + "/\xEF\xBF\xBD\xEF\xBF\xBD"));
        EXPECT_FALSE(exists("top/\xc3("));
        EXPECT_FALSE(exists("top/plain"));
        const std::wstring file = path("top/" + invalid) + L"/" + invalidWide;
        if (c.retryReadOnly) {
            EXPECT_EQ(g_lines,
                      (std::vector<LogLine>{debug(fileRetryLine(file, kReadOnlyFileBits)),
                                            info(L"Successfully deleted directory from path: " +
                                                 path("top") + L". Recursive: 1")}));
        } else {
            // Only the first line is compared: the file's own error comes before the messages
            // about the folders that could not be removed because of it.
            EXPECT_EQ(g_lines.front(),
                      error(L"Failed to delete file: '" + file + L"' LastError:" + number(EACCES)));
        }
    }
}

// The retry never touches the mode of a file that other links name: it unlinks this name only.
TEST_F(FileUtilsTest, RetryLeavesTheModeOfAHardLinkedFile) {
    for (const bool normalUser : {false, true}) {
        SCOPED_TRACE(normalUser ? "as a normal user" : "as this user");
        std::error_code ignored;
        // The first round leaves "kept/original" behind, and the second has to create everything
        // anew. "top" is cleared too, in case the first round failed to delete it.
        std::filesystem::remove_all(folder.path("top"), ignored);
        std::filesystem::remove_all(folder.path("kept"), ignored);
        folder.writeFile("kept/original", "shared", kReadOnlyFile);
        folder.writeFile("kept/alone", "alone", kReadOnlyFile);
        folder.makeFolder("top/sub");
        // "top/linked" and "top/sub/linked" share the file of "kept/original", which therefore has
        // three names. "top/single" gets the file of "kept/alone".
        for (const char* name : {"top/linked", "top/sub/linked", "top/single"}) {
            const std::string original =
                folder.path(std::string(name) == "top/single" ? "kept/alone" : "kept/original");
            ASSERT_EQ(link(original.c_str(), folder.path(name).c_str()), 0);
        }
        // The second link of "alone" goes with the tree, so the tree holds its last link.
        std::filesystem::remove(folder.path("kept/alone"));
        const auto remove = [&] {
            g_lines.clear();
            std::vector<std::wstring> failed;
            const bool tree =
                FileUtils::DeleteDirectoryAtPath(path("top"), failed, true, true, nullptr, true);
            return deleteOutcome(tree, failed, g_lines);
        };
        const auto outcome = testing_support::runAsUser(normalUser, folder.path(), remove);
        ASSERT_TRUE(outcome);
        // Guards the two indexed reads below. Only the result and the count of failed paths are
        // compared, since the lines follow the order of the listing.
        ASSERT_GE(outcome->size(), 2u);
        EXPECT_EQ((*outcome)[0], "1");
        EXPECT_EQ((*outcome)[1], "0");
        EXPECT_FALSE(exists("top"));
        struct stat original {};
        ASSERT_EQ(lstat(folder.path("kept/original").c_str(), &original), 0);
        // Links share one mode, so a retry that made "top/linked" writable would show here as a
        // changed mode of the file outside the tree. The link count falls from three to one
        // because just the names inside the tree are gone.
        EXPECT_EQ(original.st_mode & 07777, kReadOnlyFile);
        EXPECT_EQ(original.st_nlink, 1u);
    }

    // Through the single-file operation too, with the same line as for any read-only file.
    folder.writeFile("file", "x", kReadOnlyFile);
    ASSERT_EQ(link(folder.path("file").c_str(), folder.path("other").c_str()), 0);
    g_lines.clear();
    EXPECT_TRUE(FileUtils::deleteFileAtPath(path("file"), true, nullptr));
    EXPECT_FALSE(exists("file"));
    EXPECT_EQ(std::filesystem::status(folder.path("other")).permissions(),
              std::filesystem::perms(kReadOnlyFile));
    EXPECT_EQ(g_lines, std::vector<LogLine>{debug(fileRetryLine(path("file"), kReadOnlyFileBits))});
    // Without the retry the file stays, as any read-only file does.
    ASSERT_EQ(link(folder.path("other").c_str(), folder.path("file").c_str()), 0);
    EXPECT_FALSE(FileUtils::deleteFileAtPath(path("file"), false, nullptr));
    EXPECT_TRUE(exists("file"));
}

TEST_F(FileUtilsTest, PathsThatAreNoFolderAreLeftAlone) {
    folder.writeFile("file.txt", "x");
    // The link is made before its target, which `symlink` allows. `writeFile` then creates "real"
    // and turns it into a link to a folder.
    ASSERT_EQ(symlink(folder.path("real").c_str(), folder.path("link").c_str()), 0);
    folder.writeFile("real/kept.txt", "x");
    const struct {
        std::wstring path;
        std::wstring line;
    } cases[] = {
        {L"", L"DeleteDirectoryAtPath: Path should not be empty."},
        {path("missing"),
         L"Directory to delete not present at location '" + path("missing") + L"'"},
        {path("file.txt"),
         L"Directory to delete not present at location '" + path("file.txt") + L"'"},
        // Deleting through a link would empty a folder elsewhere.
        {path("link"), L"Directory to delete not present at location '" + path("link") + L"'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        g_lines.clear();
        std::vector<std::wstring> failed;
        EXPECT_FALSE(FileUtils::DeleteDirectoryAtPath(c.path, failed, true, true, nullptr, true));
        // Nothing is added to the list, as the path is refused before any entry is tried. A caller
        // learns of this failure from the result and the warning alone.
        EXPECT_TRUE(failed.empty());
        EXPECT_EQ(g_lines, std::vector<LogLine>{warn(c.line)});
    }
    EXPECT_TRUE(exists("file.txt"));
    EXPECT_TRUE(exists("real/kept.txt"));
}

TEST_F(FileUtilsTest, VolumeRootIsRefusedWithBothWarnings) {
    // Not recursive and no retry: should the guard ever fail, nothing but a refused rmdir of the
    // root could follow.
    for (const std::wstring root : {L"/", L"//", L"/tmp/.."}) {
        SCOPED_TRACE(root);
        g_lines.clear();
        std::vector<std::wstring> failed;
        EXPECT_FALSE(FileUtils::DeleteDirectoryAtPath(root, failed, false, false, nullptr, true));
        EXPECT_TRUE(failed.empty());
        // The warnings repeat the caller's spelling: "/tmp/.." is recognised as the root but
        // logged as "/tmp/..".
        EXPECT_EQ(g_lines,
                  (std::vector<LogLine>{
                      warn(L"Path " + root + L" is a special path: Volume Root"),
                      warn(L"Directory to delete: " + root + L" is a special path, skipping."),
                  }));
    }
}

TEST_F(FileUtilsTest, SymbolicLinksInATreeAreDeletedNotFollowed) {
    // Read-only, so that a retry which followed a link would change the mode checked at the end.
    folder.writeFile("outside/kept.txt", "x", kReadOnlyFile);
    folder.makeFolder("top");
    ASSERT_EQ(symlink(folder.path("outside").c_str(), folder.path("top/folder-link").c_str()), 0);
    ASSERT_EQ(
        symlink(folder.path("outside/kept.txt").c_str(), folder.path("top/file-link").c_str()), 0);
    // The target does not exist, so this link can be deleted only by code that looks at the link
    // itself; a lookup of the target would call it missing and leave it, and "top" would not be
    // empty.
    ASSERT_EQ(symlink("/nonexistent", folder.path("top/dangling").c_str()), 0);

    EXPECT_TRUE(FileUtils::deleteDirectoryTree(path("top")));
    EXPECT_FALSE(exists("top"));
    EXPECT_TRUE(exists("outside/kept.txt"));
    EXPECT_EQ(std::filesystem::status(folder.path("outside/kept.txt")).permissions(),
              std::filesystem::perms(kReadOnlyFile));
}

TEST_F(FileUtilsTest, NonRecursiveDeleteRemovesOnlyAnEmptyFolder) {
    folder.writeFile("full/file", "x");
    folder.makeFolder("empty");
    std::vector<std::wstring> failed;
    // The retry is on but does not stand in for recursion: the file is writable, yet it stays. The
    // list names the folder alone and not the file that kept it.
    EXPECT_FALSE(
        FileUtils::DeleteDirectoryAtPath(path("full"), failed, false, true, nullptr, true));
    EXPECT_TRUE(exists("full/file"));
    EXPECT_EQ(failed, std::vector<std::wstring>{L"RemoveDirectoryFailed:" + path("full")});

    g_lines.clear();
    EXPECT_TRUE(
        FileUtils::DeleteDirectoryAtPath(path("empty"), failed, false, true, nullptr, true));
    EXPECT_EQ(g_lines, std::vector<LogLine>{info(L"Successfully deleted directory from path: " +
                                                 path("empty") + L". Recursive: 0")});
}

TEST_F(FileUtilsTest, ExplicitLoggerTakesTheLines) {
    // Takes a format and arguments as `recordLine` does, and keeps the same three parts, so the
    // same expected lines serve for both routes.
    struct RecordingLogger : Logger {
        RecordingLogger() : Logger("Recording") {}
        void logW(int level, const wchar_t*, const wchar_t* component, const wchar_t* format,
                  ...) override {
            va_list args;
            va_start(args, format);
            lines.push_back({level, component, platform::formatWide(format, args)});
            va_end(args);
        }
        std::vector<LogLine> lines;
    } logger;
    folder.writeFile("top/locked", "x", kReadOnlyFile);
    std::vector<std::wstring> failed;
    EXPECT_TRUE(FileUtils::DeleteDirectoryAtPath(path("top"), failed, true, true, &logger, true));
    // The callback is still installed, so an empty list shows that a given logger replaces it and
    // is not served in addition to it.
    EXPECT_TRUE(g_lines.empty());
    EXPECT_EQ(
        logger.lines,
        (std::vector<LogLine>{
            debug(fileRetryLine(path("top/locked"), kReadOnlyFileBits)),
            info(L"Successfully deleted directory from path: " + path("top") + L". Recursive: 1"),
        }));
}

TEST_F(FileUtilsTest, DeleteFileRetriesOnlyReadOnlyFiles) {
    // A missing file is a success without a line, as what was asked for already holds. A folder is
    // refused with EISDIR although the retry is on.
    const struct {
        std::string name;
        std::optional<mode_t> fileMode;  // empty: missing; 0: a folder
        bool retryReadOnly;
        bool result;
        std::vector<LogLine> lines;
    } cases[] = {
        {"missing", std::nullopt, false, true, {}},
        {"writable", 0644, false, true, {}},
        {"locked-retry",
         kReadOnlyFile,
         true,
         true,
         {debug(fileRetryLine(path("locked-retry"), kReadOnlyFileBits))}},
        {"locked",
         kReadOnlyFile,
         false,
         false,
         {error(L"Failed to delete file: '" + path("locked") + L"' LastError:" + number(EACCES))}},
        {"folder",
         0,
         true,
         false,
         {error(L"Failed to delete file: '" + path("folder") + L"' LastError:" + number(EISDIR))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional is not equal to 0, so the missing file takes neither branch and
        // nothing is created for it.
        if (c.fileMode == 0) {
            folder.makeFolder(c.name);
        } else if (c.fileMode) {
            folder.writeFile(c.name, "x", *c.fileMode);
        }
        g_lines.clear();
        EXPECT_EQ(FileUtils::deleteFileAtPath(path(c.name), c.retryReadOnly, nullptr), c.result);
        EXPECT_EQ(exists(c.name), !c.result);
        EXPECT_EQ(g_lines, c.lines);
    }
}

TEST_F(FileUtilsTest, CreateDirectoryBuildsTreesAndTellsFilesApart) {
    // An existing folder is a success. An existing file at the path itself fails without a line,
    // while a file further up the path fails with ENOTDIR and one line. The lines are not cleared
    // in between, so the last check covers the whole test.
    folder.writeFile("file", "x");
    EXPECT_TRUE(FileUtils::createDirectoryAtPath(path("a/b/c")));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path("a/b/c")));
    EXPECT_TRUE(FileUtils::createDirectoryAtPath(path("a/b")));
    EXPECT_TRUE(g_lines.empty());

    EXPECT_FALSE(FileUtils::createDirectoryAtPath(path("file")));
    EXPECT_TRUE(g_lines.empty());
    EXPECT_FALSE(FileUtils::createDirectoryAtPath(path("file/sub")));
    EXPECT_EQ(g_lines, std::vector<LogLine>{
                           error(L"SHCreateDirectoryEx failed. Error: " + number(ENOTDIR))});
}

TEST_F(FileUtilsTest, PrivateDirectoryIsOwnerOnlyUnderEveryUmask) {
    for (const mode_t mask : {mode_t{0}, mode_t{022}}) {
        SCOPED_TRACE(mask);
        // The mask belongs to the whole process, so it is put back straight after the call and
        // before any check. With mask 0, a plain 0777 would stay open to everyone, and with 022 it
        // would become 0755; both rounds expect 0700.
        const mode_t saved = umask(mask);
        // The mask enters the name in decimal, so the second round uses "downloads-18" and does
        // not meet the folder of the first.
        const std::string name = "downloads-" + std::to_string(mask);
        const bool created = FileUtils::createPrivateDirectoryAtPath(path(name + "/{GUID}"));
        umask(saved);
        EXPECT_TRUE(created);
        EXPECT_EQ(std::filesystem::status(folder.path(name + "/{GUID}")).permissions(),
                  std::filesystem::perms::owner_all);
        // Asking again for a private folder that exists is a success.
        EXPECT_TRUE(FileUtils::createPrivateDirectoryAtPath(path(name + "/{GUID}")));
    }
    EXPECT_TRUE(g_lines.empty());

    folder.writeFile("file", "x");
    // Unlike `createDirectoryAtPath`, this function logs a line with EEXIST when a file already
    // has the name.
    const struct {
        std::string name;
        int error;
    } cases[] = {{"file", EEXIST}, {"file/sub", ENOTDIR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_lines.clear();
        EXPECT_FALSE(FileUtils::createPrivateDirectoryAtPath(path(c.name)));
        EXPECT_EQ(g_lines, std::vector<LogLine>{
                               error(L"SHCreateDirectoryEx failed. Error: " + number(c.error))});
    }
}

TEST_F(FileUtilsTest, TemporaryFolderComesFromTmpdir) {
    environment.set("TMPDIR", folder.path());
    std::wstring temporary;
    EXPECT_TRUE(FileUtils::getTempFolderPath(temporary));
    // One separator is added at the end, so a caller can append a name directly.
    EXPECT_EQ(temporary, folder.widePath() + L"/");
}

TEST_F(FileUtilsTest, AddressGetsTheQueryPairAfterTheRightSeparator) {
    testing_support::RecordingProgram opener;
    environment.set("VELMORA_URL_OPENER", opener.scriptPath());
    const struct {
        std::wstring url;
        std::string opened;
    } cases[] = {
        {L"https://h/a", "https://h/a?mv=product&mv2=tqdx"},
        {L"https://h/a?", "https://h/a?mv=product&mv2=tqdx"},
        {L"https://h/a?b", "https://h/a?b&mv=product&mv2=tqdx"},
        {L"https://h/a?b?", "https://h/a?b?&mv=product&mv2=tqdx"},
        {L"https://h/a??", "https://h/a??&mv=product&mv2=tqdx"},
        {L"http://h/a?b=1&c=2", "http://h/a?b=1&c=2&mv=product&mv2=tqdx"},
        {L"https://h/a b;$(id)", "https://h/a b;$(id)?mv=product&mv2=tqdx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_TRUE(FileUtils::openURLInDefaultBrowser(c.url));
        // Reading the record also removes it, so the next case waits for its own launch and cannot
        // pick up this one.
        const auto record = opener.waitForRecord();
        ASSERT_TRUE(record);
        // The leading "1" is the argument count: the address arrives as one argument even when it
        // contains a space.
        EXPECT_EQ(*record, (std::vector<std::string>{"1", c.opened}));
    }
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(FileUtilsTest, NonWebAddressesOpenNothing) {
    testing_support::RecordingProgram opener;
    environment.set("VELMORA_URL_OPENER", opener.scriptPath());
    // Texts without a scheme are refused silently, while a scheme other than http or https is
    // refused with a warning that quotes the address.
    const struct {
        std::wstring url;
        std::vector<LogLine> lines;
    } cases[] = {
        {L"", {}},
        {L"not a url", {}},
        {L"www.example.com/page", {}},
        {L"file:///usr/bin/xterm",
         {warn(L"Only http and https addresses are opened, refused: file:///usr/bin/xterm")}},
        {L"customapp://run?x",
         {warn(L"Only http and https addresses are opened, refused: customapp://run?x")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        g_lines.clear();
        EXPECT_FALSE(FileUtils::openURLInDefaultBrowser(c.url));
        EXPECT_EQ(g_lines, c.lines);
    }
    // Refusals happen before any launch, so the only record is this address's.
    EXPECT_TRUE(FileUtils::openURLInDefaultBrowser(L"https://h/"));
    const auto record = opener.waitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, (std::vector<std::string>{"1", "https://h/?mv=product&mv2=tqdx"}));
}

TEST_F(FileUtilsTest, OpenerThatCannotStartIsAFailure) {
    // The opener set in `SetUp` does not exist, and the failure to start it reaches the caller as
    // the result and ENOENT in the log.
    EXPECT_FALSE(FileUtils::openURLInDefaultBrowser(L"https://h/"));
    EXPECT_EQ(g_lines, std::vector<LogLine>{
                           error(L"Failed to start the URL opener. Error: " + number(ENOENT))});
}

TEST_F(FileUtilsTest, LocaleFollowsPreferenceThenPosixLocale) {
    // A stored preference wins over LANG and ends at its first null character: the 11 bytes
    // "fr_FR\0ja_JP" give fr_FR. If nothing is left, as with an empty file or a leading null, LANG
    // decides. Some LANG values map to another locale, such as zh_SG to zh_CN and ar_TN to fr_MA,
    // and ca_ES, C and an unset LANG give en_US. The last case shows that a preference is passed
    // on without such a mapping.
    const struct {
        std::optional<std::string> lang;
        std::optional<std::string> preference;  // the stored bytes; empty: no file
        std::wstring locale;
    } cases[] = {
        {"en_GB.UTF-8", std::nullopt, L"en_GB"},
        {"ca_ES.UTF-8", std::nullopt, L"en_US"},
        {"zh_SG.UTF-8", std::nullopt, L"zh_CN"},
        {"ar_TN", std::nullopt, L"fr_MA"},
        {"fr_CA", std::nullopt, L"fr_CA"},
        {"C", std::nullopt, L"en_US"},
        {std::nullopt, std::nullopt, L"en_US"},
        {"en_GB.UTF-8", "ja_JP", L"ja_JP"},
        {"de_DE", std::string("fr_FR\0ja_JP", 11), L"fr_FR"},
        {"de_DE", "pt_BR", L"pt_BR"},
        {"de_DE", "", L"de_DE"},
        {"de_DE", std::string("\0ja_JP", 6), L"de_DE"},
        {"de_DE", "x\xC3\xA9", L"x\u00E9"},
    };
    // POSIX ranks both of these above LANG, so a value inherited from the shell that runs the
    // tests would hide the one each case sets.
    environment.set("LC_ALL", std::nullopt);
    environment.set("LC_MESSAGES", std::nullopt);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang.value_or("unset") + " / " + c.preference.value_or("none"));
        // Removes the preference of the case before. An unset `preference` then means no file at
        // all, while an empty one means a file without bytes.
        std::filesystem::remove_all(folder.path("config"));
        if (c.preference) {
            folder.writeFile("config/Tolvane/TORLID/QDLangPref", *c.preference);
        }
        environment.set("LANG", c.lang);
        std::wstring locale = L"stale";
        EXPECT_TRUE(FileUtils::getUserLocale(locale));
        EXPECT_EQ(locale, c.locale);
    }
}

TEST_F(FileUtilsTest, PreferenceFileFallsBackToHomeConfig) {
    environment.set("XDG_CONFIG_HOME", std::nullopt);
    environment.set("HOME", folder.path("home"));
    // No file exists yet, and that gives an empty text. The file written next has a null at its
    // end, which is not part of the result.
    EXPECT_EQ(FileUtils::getLanguagePreference(), L"");
    folder.writeFile("home/.config/Tolvane/TORLID/QDLangPref", std::string("it_IT\0", 6));
    EXPECT_EQ(FileUtils::getLanguagePreference(), L"it_IT");
}

TEST(FileUtilsPaths, AppendJoinsWithOneSeparatorWithinTheLimit) {
    // With "/b" the path reaches 257 + 2 = 259 characters and is accepted; with "/bc" it would be
    // 260 and is refused. A head that already ends in "/" also gives 259, because the separator is
    // not doubled.
    const std::wstring longHead = L"/" + std::wstring(256, L'd');  // 257 characters
    // Separators at the join collapse into one, while one at the end of the component stays. A
    // component of separators only counts as empty, and each refused call leaves the path as it
    // was.
    const struct {
        std::wstring path, component;
        bool result;
        std::wstring joined;
    } cases[] = {
        {L"/a", L"b", true, L"/a/b"},
        {L"/a/", L"b", true, L"/a/b"},
        {L"/a", L"/b", true, L"/a/b"},
        {L"/a//", L"//b/c", true, L"/a/b/c"},
        {L"/", L"b", true, L"/b"},
        {L"a", L"b/", true, L"a/b/"},
        {L"/opt/Tolvane/Tolvane Quendel", L"TQD/Quendel.exe", true,
         L"/opt/Tolvane/Tolvane Quendel/TQD/Quendel.exe"},
        {L"", L"b", false, L""},
        {L"/a", L"", false, L"/a"},
        {L"/a", L"//", false, L"/a"},
        {longHead, L"b", true, longHead + L"/b"},
        {longHead, L"bc", false, longHead},
        {longHead + L"/", L"b", true, longHead + L"/b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + L" + " + c.component);
        std::wstring path = c.path;
        EXPECT_EQ(FileUtils::appendPathComponent(path, c.component), c.result);
        EXPECT_EQ(path, c.joined);
        EXPECT_LE(path.size(), FileUtils::kMaxPathLength);
    }
}

TEST(FileUtilsPaths, RemoveLastComponentStopsAtTheRoot) {
    // The result tells whether the path changed: "///" is shortened to "/" and gives true, "/"
    // cannot get shorter and gives false. Repeated and trailing separators go with the component,
    // and a single relative name leaves an empty path.
    const struct {
        std::wstring path;
        bool result;
        std::wstring parent;
    } cases[] = {
        {L"/a/b", true, L"/a"}, {L"/a/b/", true, L"/a"}, {L"/a//b//", true, L"/a"},
        {L"/a", true, L"/"},    {L"//a", true, L"/"},    {L"/", false, L"/"},
        {L"///", true, L"/"},   {L"a/b", true, L"a"},    {L"a", true, L""},
        {L"", false, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::wstring path = c.path;
        EXPECT_EQ(FileUtils::removeLastPathComponent(path), c.result);
        EXPECT_EQ(path, c.parent);
    }
}

TEST(FileUtilsPaths, VolumeRootIsTheRootFolderOnly) {
    // The path is resolved before it is judged, so "/tmp/.." is the root, while a relative name is
    // not.
    const std::pair<std::wstring, bool> cases[] = {
        {L"/", true},     {L"//", true},     {L"/.", true},   {L"/tmp/..", true},
        {L"/tmp", false}, {L"/tmp/", false}, {L"tmp", false},
    };
    for (const auto& [path, root] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(FileUtils::isVolumeRoot(path), root);
    }
}

TEST(FileUtilsPaths, ReparsePointIsALinkOnThePathOrAbove) {
    testing_support::TemporaryFolder folder;
    folder.writeFile("real/dir/file", "x");
    ASSERT_EQ(symlink(folder.path("real").c_str(), folder.path("link").c_str()), 0);
    ASSERT_EQ(symlink(folder.path("real/dir/file").c_str(), folder.path("real/file-link").c_str()),
              0);
    ASSERT_EQ(symlink("/nonexistent", folder.path("dangling").c_str()), 0);
    // 0 means no link, 1 that the path itself is a link, 2 that a folder above it is one. A
    // missing entry does not hide a link above it, so "link/missing" gives 2, and "dangling" gives
    // 1 because the link is examined without following it.
    const std::pair<std::string, std::int32_t> cases[] = {
        {"real/dir/file", 0}, {"real/missing/file", 0}, {"link", 1},     {"real/file-link", 1},
        {"dangling", 1},      {"link/dir/file", 2},     {"link/dir", 2}, {"link/missing", 2},
    };
    for (const auto& [relative, expected] : cases) {
        SCOPED_TRACE(relative);
        EXPECT_EQ(FileUtils::checkReparsePoint(folder.widePath(relative)), expected);
    }
    EXPECT_EQ(FileUtils::checkReparsePoint(L"relative/never/there"), 0);
    EXPECT_EQ(FileUtils::checkReparsePoint(L""), 0);
}

TEST(FileUtilsFacts, InstallFolderAndNoVersionResource) {
    std::wstring folder;
    EXPECT_TRUE(FileUtils::getInstallFolderPath(folder));
    EXPECT_EQ(folder, L"/opt/Tolvane/Tolvane Quendel");
    std::wstring version = L"kept";
    // Even a file that exists has no version here, and the caller's text is left as it was.
    EXPECT_FALSE(FileUtils::getFileVersion(L"/bin/sh", version));
    EXPECT_EQ(version, L"kept");
}

TEST(FileUtilsFacts, VersionNumbersAreWhatTheProbesReach) {
    // The numbers pass through only within the range of the probes: 6.1.8 comes back whole, but
    // 6.1.9 loses its third number. 5.15.0 is reported as 5.0.0, so a result must not be read as
    // the exact system version. Major 13 is the highest kept here, as 14 gives 0.
    const struct {
        std::uint32_t major, minor, patch;
        OSVersionNumbers probed;
    } cases[] = {
        {6, 1, 5, {6, 1, 5}},
        {6, 1, 0, {6, 1, 0}},
        {6, 0, 0, {6, 0, 0}},
        {7, 3, 0, {7, 3, 0}},
        {13, 2, 1, {13, 2, 1}},
        {4, 0, 0, {4, 0, 0}},
        // A minor above 9 reaches every minor and every service pack probe.
        {5, 15, 0, {5, 0, 0}},
        {4, 19, 7, {4, 0, 0}},
        {6, 9, 3, {6, 0, 0}},
        // A third number above 8 reaches every service pack probe.
        {6, 1, 9, {6, 1, 0}},
        {6, 8, 12, {6, 8, 0}},
        {6, 1, 8, {6, 1, 8}},
        // Below 4 the first major probe fails, so major is 3 whatever the system is.
        {3, 10, 0, {3, 0, 0}},
        {2, 6, 32, {3, 0, 0}},
        {0, 0, 0, {3, 0, 0}},
        // Every major probe reached: all three stay 0.
        {14, 0, 0, {0, 0, 0}},
        {15, 2, 3, {0, 0, 0}},
        {13, 9, 9, {13, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + "." +
                     std::to_string(c.patch));
        const OSVersionNumbers version = probeOSVersionNumbers(c.major, c.minor, c.patch);
        EXPECT_EQ(version.major, c.probed.major);
        EXPECT_EQ(version.minor, c.probed.minor);
        EXPECT_EQ(version.servicePackMajor, c.probed.servicePackMajor);
    }
}

TEST(FileUtilsFacts, OperatingSystemIsTheRunningLinux) {
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    // `sscanf` leaves untouched what it cannot read, so a release with only two numbers counts as
    // patch 0. Text after the third number, as in "6.8.0-generic", is ignored.
    unsigned major = 0, minor = 0, patch = 0;
    std::sscanf(names.release, "%u.%u.%u", &major, &minor, &patch);
    // The expected numbers go through the same probes, because the reported version differs from
    // the kernel's own wherever the probes run out.
    const OSVersionNumbers probed = probeOSVersionNumbers(major, minor, patch);
    OSVersionNumbers version;
    EXPECT_TRUE(getOSVersionNumbers(version));
    EXPECT_EQ(version.major, probed.major);
    EXPECT_EQ(version.minor, probed.minor);
    EXPECT_EQ(version.servicePackMajor, probed.servicePackMajor);
    std::wstring name;
    EXPECT_TRUE(getOSName(version, name));
    EXPECT_EQ(name, L"Linux");
    std::wstring build;
    EXPECT_TRUE(getOSBuildNumber(build));
    // Needed beside the digit check, which is also true of an empty text.
    EXPECT_FALSE(build.empty());
    EXPECT_TRUE(
        std::all_of(build.begin(), build.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }));
}

}  // namespace
}  // namespace kelvo
