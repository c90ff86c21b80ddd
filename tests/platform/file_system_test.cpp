/*
 * Runs the file system calls against real entries in a TemporaryFolder, so that error numbers,
 * modes and link handling come from actual lookups. The free functions take wide paths, while a
 * Folder is opened first and then takes the byte names of its entries. Deleting, creating, opening
 * and reading give 0 or an errno value, which the tests compare directly; entryStatus reports
 * Missing instead of an error. Where the user matters, a body runs both as the current user and as
 * a normal one, since root passes permission checks that stop others, and the results are judged
 * outside that body.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/utf8_codec.h"
#include "tests/support/normal_user.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temporary_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::TemporaryFolder;

// These hold for root as well, who may otherwise unlink anything.
TEST(FileSystem, ReadOnlyFileIsRefusedUntilMadeWritable) {
    TemporaryFolder folder;
    folder.writeFile("locked.txt", "x", 0444);
    const std::wstring path = folder.widePath("locked.txt");

    const EntryStatus status = entryStatus(path);
    EXPECT_EQ(status.kind, EntryKind::File);
    EXPECT_TRUE(status.readOnly);
    EXPECT_EQ(status.permissions, 0444u);
    // Unlinking needs write permission on the folder, not on the file, so the kernel alone would
    // not refuse this for the file's mode. EACCES has to come from deleteFile examining the mode
    // itself.
    EXPECT_EQ(deleteFile(path), EACCES);
    EXPECT_TRUE(fs::exists(folder.path("locked.txt")));

    EXPECT_EQ(clearReadOnly(path), 0);
    // 0644 is 0444 plus the owner's write bit, 0200; group and others gain nothing.
    EXPECT_EQ(entryStatus(path).permissions, 0644u);
    EXPECT_EQ(deleteFile(path), 0);
    EXPECT_FALSE(entryExists(path));
}

TEST(FileSystem, ReadOnlyFolderIsRefusedUntilMadeWritable) {
    TemporaryFolder folder;
    folder.makeFolder("locked", 0555);
    const std::wstring path = folder.widePath("locked");
    EXPECT_TRUE(entryStatus(path).readOnly);
    // Removing a folder likewise asks for write permission on its parent, so this refusal rests on
    // the 0555 of the folder itself.
    EXPECT_EQ(removeDirectory(path), EACCES);
    EXPECT_EQ(clearReadOnly(path), 0);
    EXPECT_EQ(removeDirectory(path), 0);
    EXPECT_FALSE(entryExists(path));
}

// A read-only folder guards itself, not its entries, whoever deletes them; it stays read-only.
TEST(FileSystem, EntriesOfAReadOnlyFolderAreDeletedForEveryUser) {
    for (const bool normalUser : {false, true}) {
        SCOPED_TRACE(normalUser ? "as a normal user" : "as this user");
        TemporaryFolder folder;
        folder.writeFile("locked/file", "x");
        folder.writeFile("locked/read-only", "x", 0444);
        folder.makeFolder("locked/sub");
        ASSERT_EQ(symlink("/nonexistent", folder.path("locked/link").c_str()), 0);
        // The mode comes last: once it is 0555, a normal user could no longer create the entries
        // above.
        folder.makeFolder("locked", 0555);
        // Hands back the results as strings instead of asserting, so that they can be compared
        // after runAsUser returns, whichever user ran the body. A braced list is evaluated from
        // left to right, so the folder's mode is read after the four deletions and shows what they
        // left behind.
        const auto body = [&folder] {
            const auto code = [](int error) { return std::to_string(error); };
            return std::vector<std::string>{
                code(deleteFile(folder.widePath("locked/file"))),
                code(removeDirectory(folder.widePath("locked/sub"))),
                code(deleteFile(folder.widePath("locked/link"))),
                code(deleteFile(folder.widePath("locked/read-only"))),
                std::to_string(entryStatus(folder.widePath("locked")).permissions),
            };
        };
        const auto results = testing_support::runAsUser(normalUser, folder.path(), body);
        ASSERT_TRUE(results);
        // Four deletions in one folder, and only the last is refused: the 0444 of the file guards
        // it, the 0555 of the folder does not guard the other three.
        EXPECT_EQ(*results, (std::vector<std::string>{"0", "0", "0", std::to_string(EACCES),
                                                      std::to_string(0555)}));
        EXPECT_FALSE(fs::exists(folder.path("locked/file")));
        EXPECT_FALSE(fs::exists(folder.path("locked/sub")));
        // Looks at the link itself. fs::exists would follow it to /nonexistent and answer false
        // even if the link were still there.
        EXPECT_FALSE(fs::is_symlink(folder.path("locked/link")));
        EXPECT_TRUE(fs::exists(folder.path("locked/read-only")));
        EXPECT_EQ(fs::status(folder.path("locked")).permissions(), fs::perms(0555));
    }
}

// A read-only file's mode belongs to the file, which other links name as well: deleting it through
// one link must leave it read-only under the others.
TEST(FileSystem, ReadOnlyFileWithOtherLinksIsDeletedWithoutChangingItsMode) {
    for (const bool normalUser : {false, true}) {
        for (const bool byFolder : {false, true}) {
            SCOPED_TRACE(std::string(normalUser ? "as a normal user" : "as this user") +
                         (byFolder ? ", by folder" : ", by path"));
            TemporaryFolder folder;
            folder.writeFile("tree/single", "1", 0444);
            folder.writeFile("tree/linked", "2", 0444);
            folder.makeFolder("tree/sub");
            folder.makeFolder("elsewhere");
            // The hard link gives this file a second name outside the tree, so its inode, and the
            // mode stored there, outlives the deletion below. The file called single has no other
            // name and disappears altogether.
            ASSERT_EQ(
                link(folder.path("tree/linked").c_str(), folder.path("elsewhere/other").c_str()),
                0);
            // Its folder is read-only too, which must not stop either deletion.
            folder.makeFolder("tree", 0555);
            const auto body = [&] {
                const auto remove = [&](const std::string& name) {
                    if (!byFolder) {
                        return std::to_string(deleteReadOnlyFile(folder.widePath("tree/" + name)));
                    }
                    // Opened anew for each name. A failure to open is returned in place of the
                    // deletion's result, so it shows up as a wrong number in the comparison
                    // instead of being lost.
                    Folder tree;
                    const int opened = tree.open(folder.widePath("tree"));
                    return std::to_string(opened != 0 ? opened : tree.deleteReadOnlyFile(name));
                };
                return std::vector<std::string>{remove("single"), remove("linked"), remove("sub"),
                                                remove("missing")};
            };
            const auto results = testing_support::runAsUser(normalUser, folder.path(), body);
            ASSERT_TRUE(results);
            // Ignoring the read-only mode does not widen what may be deleted: a folder still gives
            // EISDIR and an absent name ENOENT, by path and through a Folder alike.
            EXPECT_EQ(*results, (std::vector<std::string>{"0", "0", std::to_string(EISDIR),
                                                          std::to_string(ENOENT)}));
            EXPECT_FALSE(fs::exists(folder.path("tree/single")));
            EXPECT_FALSE(fs::exists(folder.path("tree/linked")));
            EXPECT_TRUE(fs::is_directory(folder.path("tree/sub")));
            struct stat other {};
            ASSERT_EQ(lstat(folder.path("elsewhere/other").c_str(), &other), 0);
            // The mask 07777 drops the file type and keeps the permission bits, including set-ID
            // and sticky. The mode must still be 0444, and the link count must have gone from 2 to
            // 1, which shows that only the name in the tree was removed.
            EXPECT_EQ(other.st_mode & 07777, 0444u);
            EXPECT_EQ(other.st_nlink, 1u);
            EXPECT_EQ(fs::status(folder.path("tree")).permissions(), fs::perms(0555));
        }
    }
}

// Names are bytes: one that is not UTF-8 is listed, examined and deleted by those bytes, also
// beside an entry whose name is what it would decode to.
TEST(FileSystem, FolderReachesEntriesByTheirOwnBytes) {
    TemporaryFolder folder;
    const std::string invalid = "\xff\xfe";
    const std::string replacement = "\xEF\xBF\xBD\xEF\xBF\xBD";  // U+FFFD twice
    folder.writeFile("top/" + invalid, "x", 0444);
    folder.writeFile("top/" + replacement, "y");
    // A lone C3 opens a two-byte UTF-8 sequence that never ends, so this folder's name is not
    // valid UTF-8 either.
    folder.writeFile("top/\xc3/inner", "z");
    folder.makeFolder("top/\xc3", 0555);

    Folder top;
    ASSERT_EQ(top.open(folder.widePath("top")), 0);
    std::vector<FolderEntry> entries;
    ASSERT_EQ(top.list(entries), 0);
    // A directory is listed in no particular order, so the entries are sorted before they are
    // checked by index. std::string compares its characters as unsigned, hence C3 before EF before
    // FF: the folder, the replacement name, the invalid name.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "\xc3");
    EXPECT_TRUE(entries[0].isDirectory);
    EXPECT_EQ(entries[1].name, replacement);
    EXPECT_EQ(entries[2].name, invalid);
    // A second listing of the same folder starts again from its first entry.
    std::vector<FolderEntry> again;
    EXPECT_EQ(top.list(again), 0);
    EXPECT_EQ(again.size(), 3u);

    const EntryStatus status = top.entryStatus(invalid);
    EXPECT_EQ(status.kind, EntryKind::File);
    EXPECT_TRUE(status.readOnly);
    EXPECT_EQ(top.deleteFile(invalid), EACCES);
    EXPECT_EQ(top.clearReadOnly(invalid), 0);
    EXPECT_EQ(top.entryStatus(invalid).permissions, 0644u);
    EXPECT_EQ(top.deleteFile(invalid), 0);
    EXPECT_EQ(top.entryStatus(invalid).kind, EntryKind::Missing);
    // Had the name been decoded and encoded again on its way, FF FE would have turned into this
    // neighbour's name and the wrong file would be gone.
    EXPECT_TRUE(fs::exists(folder.path("top/" + replacement)));

    Folder sub;
    ASSERT_EQ(top.openEntry("\xc3", sub), 0);
    // The folder is both read-only and not empty here, and the mode is what gets reported. Removal
    // then takes two steps: deleting the entry inside, which the 0555 does not prevent, and making
    // the folder itself writable.
    EXPECT_EQ(top.removeDirectory("\xc3"), EACCES);
    EXPECT_EQ(sub.deleteFile("inner"), 0);
    EXPECT_EQ(top.clearReadOnly("\xc3"), 0);
    EXPECT_EQ(top.removeDirectory("\xc3"), 0);
    EXPECT_EQ(top.deleteFile(replacement), 0);
    EXPECT_TRUE(fs::is_empty(folder.path("top")));
    EXPECT_FALSE(top.isFileSystemRoot("missing"));
}

TEST(FileSystem, FolderTakesOnlySingleEntryNames) {
    TemporaryFolder folder;
    folder.writeFile("top/file", "x");
    folder.writeFile("outside", "x");
    Folder top;
    ASSERT_EQ(top.open(folder.widePath("top")), 0);
    // Three of these would reach an existing file if taken as paths: "../outside" and the absolute
    // path lead to the file next to top, and the six-character name, cut at its embedded null,
    // would be "file". The checks after the loop therefore look at both files.
    const std::string names[] = {
        "", ".", "..", "../outside", folder.path("outside"), std::string("file\0x", 6)};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Folder entry;
        EXPECT_EQ(top.openEntry(name, entry), EINVAL);
        // There is no error number to return here, so a refused name looks the same as an absent
        // one.
        EXPECT_EQ(top.entryStatus(name).kind, EntryKind::Missing);
        EXPECT_EQ(top.deleteFile(name), EINVAL);
        EXPECT_EQ(top.deleteReadOnlyFile(name), EINVAL);
        EXPECT_EQ(top.removeDirectory(name), EINVAL);
        EXPECT_EQ(top.clearReadOnly(name), EINVAL);
        EXPECT_FALSE(top.isFileSystemRoot(name));
    }
    EXPECT_TRUE(fs::exists(folder.path("outside")));
    EXPECT_TRUE(fs::exists(folder.path("top/file")));
    // Nothing open: every entry is out of reach.
    const Folder closed;
    EXPECT_EQ(closed.deleteFile("file"), EBADF);
    EXPECT_EQ(closed.entryStatus("file").kind, EntryKind::Missing);
    // A moved folder keeps its descriptor; the one it came from holds none.
    Folder moved = std::move(top);
    EXPECT_TRUE(moved.isOpen());
    EXPECT_FALSE(top.isOpen());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(moved.deleteFile("file"), 0);
}

TEST(FileSystem, DeleteAndRemoveKeepToTheirKindOfEntry) {
    TemporaryFolder folder;
    folder.makeFolder("sub");
    folder.writeFile("file.txt", "x");
    EXPECT_EQ(deleteFile(folder.widePath("sub")), EISDIR);
    EXPECT_EQ(removeDirectory(folder.widePath("file.txt")), ENOTDIR);
    EXPECT_EQ(deleteFile(folder.widePath("missing")), ENOENT);
    EXPECT_EQ(removeDirectory(folder.widePath("missing")), ENOENT);
    folder.writeFile("sub/inner", "x");
    // With an entry inside, the folder is refused as a whole; removeDirectory does not descend to
    // empty it first.
    EXPECT_EQ(removeDirectory(folder.widePath("sub")), ENOTEMPTY);
}

TEST(FileSystem, SymbolicLinksAreEntriesOfTheirOwn) {
    TemporaryFolder folder;
    folder.writeFile("target/kept.txt", "x", 0444);
    ASSERT_EQ(symlink(folder.path("target").c_str(), folder.path("folder-link").c_str()), 0);
    ASSERT_EQ(symlink(folder.path("target/kept.txt").c_str(), folder.path("file-link").c_str()), 0);

    // The same link is judged in two ways. entryStatus describes the link itself, so it is neither
    // a folder nor read-only although its target file is 0444, while isDirectory follows it.
    // removeDirectory sides with the first view and answers ENOTDIR.
    EXPECT_EQ(entryStatus(folder.widePath("folder-link")).kind, EntryKind::SymbolicLink);
    EXPECT_FALSE(entryStatus(folder.widePath("file-link")).readOnly);
    EXPECT_TRUE(isDirectory(folder.widePath("folder-link")));
    EXPECT_EQ(removeDirectory(folder.widePath("folder-link")), ENOTDIR);

    Folder linked;
    // Opening does not follow a link in the last position, whether by path or from a parent
    // Folder. A failed open leaves the Folder closed, so listing it gives EBADF and adds no
    // entries.
    EXPECT_NE(linked.open(folder.widePath("folder-link")), 0);
    EXPECT_FALSE(linked.isOpen());
    std::vector<FolderEntry> entries;
    EXPECT_EQ(linked.list(entries), EBADF);
    EXPECT_TRUE(entries.empty());
    Folder top;
    ASSERT_EQ(top.open(folder.widePath()), 0);
    EXPECT_NE(top.openEntry("folder-link", linked), 0);
    EXPECT_EQ(top.list(entries), 0);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "file-link");
    EXPECT_FALSE(entries[0].isDirectory);
    EXPECT_EQ(entries[1].name, "folder-link");
    // Not a directory, although it points to one: code that descends wherever isDirectory is set
    // will not leave the tree through a link.
    EXPECT_FALSE(entries[1].isDirectory);
    EXPECT_EQ(entries[2].name, "target");
    EXPECT_TRUE(entries[2].isDirectory);

    // Making a link writable must not touch what it points to.
    EXPECT_EQ(clearReadOnly(folder.widePath("file-link")), 0);
    EXPECT_TRUE(entryStatus(folder.widePath("target/kept.txt")).readOnly);
    EXPECT_EQ(deleteFile(folder.widePath("file-link")), 0);
    EXPECT_TRUE(fs::exists(folder.path("target/kept.txt")));
}

TEST(FileSystem, ReadFileTakesEveryByteAndRefusesFolders) {
    TemporaryFolder folder;
    // 196625 bytes: three full blocks of 64 KiB and a partial one of 17. The pattern repeats every
    // 251 bytes, which does not divide 65536, so blocks differ from each other: byte 0 is 0, byte
    // 65536 is 175. A block lost, repeated or swapped would change the content.
    std::string large(3 * 64 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) {
        large[i] = static_cast<char>(i * 7 % 251);
    }
    const struct {
        std::string name;
        std::optional<std::string> content;  // empty: a folder
    } written[] = {{"empty", ""},
                   {"exact", std::string(64 * 1024, 'x')},
                   {"large", large},
                   {"folder", std::nullopt}};
    for (const auto& entry : written) {
        if (entry.content) {
            folder.writeFile(entry.name, *entry.content);
        } else {
            folder.makeFolder(entry.name);
        }
    }
    ASSERT_EQ(symlink(folder.path("large").c_str(), folder.path("link").c_str()), 0);
    // Nobody writes to the FIFO: a reader that waited for it would never return.
    ASSERT_EQ(mkfifo(folder.path("fifo").c_str(), 0600), 0);
    constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
    // The limit is inclusive: 65536 bytes pass with a limit of 65536 and give EFBIG with 65535. A
    // link is followed to its file, but a trailing slash demands a folder and so gives ENOTDIR.
    // The FIFO and the endless /dev/zero are turned away by kind, with EINVAL, before size could
    // matter.
    const struct {
        std::string name;
        std::size_t largest;
        int error;
        std::string bytes;
    } cases[] = {
        {"empty", kNoLimit, 0, ""},
        {"exact", kNoLimit, 0, std::string(64 * 1024, 'x')},
        {"exact", 64 * 1024, 0, std::string(64 * 1024, 'x')},
        {"exact", 64 * 1024 - 1, EFBIG, ""},
        {"large", kNoLimit, 0, large},
        {"link", kNoLimit, 0, large},
        {"folder", kNoLimit, EISDIR, ""},
        {"missing", kNoLimit, ENOENT, ""},
        {"large/", kNoLimit, ENOTDIR, ""},
        {"fifo", kNoLimit, EINVAL, ""},
        {"/dev/zero", kNoLimit, EINVAL, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " up to " + std::to_string(c.largest));
        // Old content in the output shows that it is replaced on every path: a failed read must
        // leave it empty, not as it was.
        std::string bytes = "stale";
        errno = 0;
        const std::wstring path =
            c.name.starts_with('/') ? platform::utf8ToWide(c.name) : folder.widePath(c.name);
        EXPECT_EQ(readFile(path, bytes, c.largest), c.error);
        // The error is reported twice, as the result and in errno. Zeroing errno beforehand makes
        // this meaningful for successful reads too, which must not leave a value behind.
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(bytes, c.bytes);
    }
}

// Without a limit of the caller's own, nothing larger than 16 MiB is taken into memory.
TEST(FileSystem, ReadFileStopsAtSixteenMiBByDefault) {
    static_assert(kLargestReadFile == 16 * 1024 * 1024);
    TemporaryFolder folder;
    const struct {
        std::size_t size;
        int error;
        bool larger;
    } cases[] = {
        {kLargestReadFile - 1, 0, false},
        {kLargestReadFile, 0, false},
        {kLargestReadFile + 1, EFBIG, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string file = folder.writeFile("big", "");
        // Grows the empty file to the wanted size without writing its bytes; the added part reads
        // as zeros.
        fs::resize_file(file, c.size);
        std::string bytes = "stale";
        EXPECT_EQ(readFile(folder.widePath("big"), bytes), c.error);
        EXPECT_EQ(bytes.size(), c.error == 0 ? c.size : 0u);
        // The native variant takes the narrow path that writeFile returned and has to keep to the
        // same default limit.
        EXPECT_EQ(readNativeFile(file, bytes), c.error);
        EXPECT_EQ(isFileLargerThan(folder.widePath("big"), kLargestReadFile), c.larger);
    }
    // A caller's own limit still holds either way.
    std::string bytes;
    // The loop leaves the file at its last size, 16777217 bytes, one more than the default allows.
    // A limit of exactly that size lets it through, so a caller can raise the default as well as
    // lower it.
    EXPECT_EQ(readFile(folder.widePath("big"), bytes, kLargestReadFile + 1), 0);
    EXPECT_EQ(readFile(folder.widePath("big"), bytes, 1024), EFBIG);
}

TEST(FileSystem, OnlyRegularFilesAreLargerThanALimit) {
    TemporaryFolder folder;
    folder.writeFile("four", "four");
    folder.makeFolder("folder");
    ASSERT_EQ(symlink(folder.path("four").c_str(), folder.path("link").c_str()), 0);
    // Four bytes are larger than 3 but not larger than 4. Everything that is not a regular file,
    // or not there, gives false even with a limit of 0, so false does not mean that the path can
    // be read.
    const struct {
        std::string name;
        std::size_t largest;
        bool larger;
    } cases[] = {
        {"four", 3, true},    {"four", 4, false},    {"link", 3, true},
        {"folder", 0, false}, {"missing", 0, false}, {"/dev/zero", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path =
            c.name.starts_with('/') ? platform::utf8ToWide(c.name) : folder.widePath(c.name);
        EXPECT_EQ(isFileLargerThan(path, c.largest), c.larger);
    }
    EXPECT_FALSE(isFileLargerThan(L"", 0));
}

TEST(FileSystem, CreateDirectoryTreeMakesEveryLevel) {
    TemporaryFolder folder;
    // Doubled and trailing slashes add no level of their own. The second call finds all levels in
    // place and still succeeds, so callers need not check first.
    EXPECT_EQ(createDirectoryTree(folder.widePath("a/b//c/")), 0);
    EXPECT_TRUE(isDirectory(folder.widePath("a/b/c")));
    EXPECT_EQ(createDirectoryTree(folder.widePath("a/b/c")), 0);

    folder.writeFile("file", "x");
    // A file in the way gives EEXIST when it is the last part of the path and ENOTDIR when a
    // further level should go below it.
    EXPECT_EQ(createDirectoryTree(folder.widePath("file")), EEXIST);
    EXPECT_EQ(createDirectoryTree(folder.widePath("file/sub")), ENOTDIR);
    EXPECT_EQ(createDirectoryTree(L""), ENOENT);
}

// Sets the umask for one scope and puts the old one back.
class ScopedUmask {
  public:
    // umask returns the mask it replaces, so one call both sets the new one and yields the old.
    explicit ScopedUmask(mode_t mask) : saved_(umask(mask)) {}
    ~ScopedUmask() { umask(saved_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

  private:
    mode_t saved_;
};

// Permission bits of the entry itself, with set-ID and sticky, as lstat does not follow links. A
// failed lstat gives 0, which is what the table below expects for a path that cannot exist.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(FileSystem, PrivateDirectoryIsOwnerOnlyWhateverTheUmask) {
    for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}, mode_t{0777}}) {
        SCOPED_TRACE(mask);
        TemporaryFolder folder;
        // Declared after the TemporaryFolder, so that folder is created under the usual umask, and
        // the old mask is back before it is destroyed.
        const ScopedUmask scoped(mask);
        EXPECT_EQ(createPrivateDirectory(folder.widePath("above/private/")), 0);
        // mkdir takes the umask's bits away from the mode asked for: with 0777, a request for 0700
        // alone would end as 0. The private folder must not depend on that, whereas the one above
        // does: 022 leaves it 0755.
        EXPECT_EQ(modeOf(folder.path("above/private")), 0700u);
        // The folders above are ordinary ones.
        EXPECT_EQ(modeOf(folder.path("above")), 0777u & ~mask);
    }
}

TEST(FileSystem, PrivateDirectoryTakesOnlyTheUsersOwnFolder) {
    TemporaryFolder folder;
    folder.makeFolder("open", 0755);
    folder.makeFolder("shared", 01777);
    folder.makeFolder("target", 0755);
    folder.writeFile("file", "x");
    ASSERT_EQ(symlink(folder.path("target").c_str(), folder.path("link").c_str()), 0);
    folder.makeFolder("others", 0755);
    // Giving a folder to another user takes root's privileges, so this part of the test is left
    // out for everyone else.
    if (testing_support::runsAsRoot()) {
        ASSERT_EQ(chown(folder.path("others").c_str(), testing_support::kNormalUser,
                        testing_support::kNormalGroup),
                  0);
    }
    // Folders of the user's own that already exist are accepted and narrowed: 0755 becomes 0700,
    // and 01777 loses its sticky bit too. A link is refused with EEXIST even though it leads to
    // such a folder, and the 0777 is the link's own mode. For "file/sub" the 0 means that there is
    // nothing to examine.
    const struct {
        std::string name;
        int error;
        mode_t mode;
    } cases[] = {
        {"open", 0, 0700},        {"shared", 0, 0700},    {"file", EEXIST, 0644},
        {"file/sub", ENOTDIR, 0}, {"link", EEXIST, 0777}, {"target", 0, 0700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(createPrivateDirectory(folder.widePath(c.name)), c.error);
        EXPECT_EQ(modeOf(folder.path(c.name)), c.mode);
    }
    // Another user's folder is neither used nor changed.
    if (testing_support::runsAsRoot()) {
        // Root could use this folder and change its mode without hindrance, so EPERM has to come
        // from comparing the owner.
        EXPECT_EQ(createPrivateDirectory(folder.widePath("others")), EPERM);
        EXPECT_EQ(modeOf(folder.path("others")), 0755u);
    }
    EXPECT_EQ(createPrivateDirectory(L""), ENOENT);
}

TEST(FileSystem, PrivateFolderIsOpenedOnlyWithoutALinkOnTheWay) {
    TemporaryFolder folder;
    folder.makeFolder("real/inner");
    folder.makeFolder("others");
    ASSERT_EQ(symlink(folder.path("real").c_str(), folder.path("link").c_str()), 0);
    folder.writeFile("file", "x");
    if (testing_support::runsAsRoot()) {
        ASSERT_EQ(chown(folder.path("others").c_str(), testing_support::kNormalUser,
                        testing_support::kNormalGroup),
                  0);
    }
    const struct {
        std::string name;
        int error;
    } cases[] = {
        {"real/inner", 0},
        {"real//inner/", 0},
        // A link, above the folder or at it, is taken for what it is: no folder.
        {"link/inner", ENOTDIR},
        {"link", ENOTDIR},
        {"file", ENOTDIR},
        {"missing", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder opened;
        EXPECT_EQ(opened.openPrivate(folder.widePath(c.name)), c.error);
        // A Folder is open exactly when the call returned 0, so a refused one holds no descriptor
        // that could be used by mistake.
        EXPECT_EQ(opened.isOpen(), c.error == 0);
    }
    if (testing_support::runsAsRoot()) {
        Folder others;
        EXPECT_EQ(others.openPrivate(folder.widePath("others")), EPERM);
        EXPECT_FALSE(others.isOpen());
    }
    // The folder held stays the one opened when its path is given to another folder afterwards.
    Folder held;
    ASSERT_EQ(held.openPrivate(folder.widePath("real/inner")), 0);
    // A rename changes the name but not the folder behind it, so the open descriptor now refers to
    // moved/inner, while the new real/inner is a different, empty folder. The file written under
    // moved must therefore be the one entry listed.
    std::filesystem::rename(folder.path("real"), folder.path("moved"));
    folder.makeFolder("real/inner");
    ASSERT_EQ(held.entryStatus("new").kind, EntryKind::Missing);
    std::vector<FolderEntry> entries;
    folder.writeFile("moved/inner/kept", "x");
    ASSERT_EQ(held.list(entries), 0);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "kept");
}

TEST(FileSystem, RootIsRecognisedHoweverSpelt) {
    TemporaryFolder folder;
    // The path is looked up, not shortened as text: "/nonexistent/.." would collapse to the root,
    // but the lookup fails at the missing part and gives false. The parent of the root is the root
    // itself, so "/../.." stays there. The temporary folder followed by two parent steps gets
    // there from at most two levels down, as from "/tmp/name".
    const struct {
        std::wstring path;
        bool root;
    } cases[] = {
        {L"/", true},      {L"//", true},      {L"/./", true},
        {L"/../..", true}, {L"/tmp/..", true}, {folder.widePath() + L"/../../", true},
        {L"/tmp", false},  {L"/tmp/", false},  {L"/nonexistent/..", false},
        {L"tmp", false},   {L"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(isFileSystemRoot(c.path), c.root);
    }
}

TEST(FileSystem, TemporaryFolderEndsWithSeparator) {
    // A separator is added only where none is there, so "/var/tmp/" keeps its single slash. An
    // empty TMPDIR counts like an unset one and gives "/tmp/", not a bare "/", which would be the
    // root.
    const struct {
        std::optional<std::string> tmpdir;
        std::wstring path;
    } cases[] = {
        {"/var/tmp", L"/var/tmp/"},
        {"/var/tmp/", L"/var/tmp/"},
        {"", L"/tmp/"},
        {std::nullopt, L"/tmp/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tmpdir.value_or("unset"));
        testing_support::ScopedEnvironment environment;
        environment.set("TMPDIR", c.tmpdir);
        EXPECT_EQ(temporaryFolderPath(), c.path);
    }
}

}  // namespace
}  // namespace platform
