/*
 * Checks the path and file helpers in their free forms and their Core::File or Core::System forms
 * against the same expectations: path splitting, extension checks, separator conversion, recursive
 * folder creation, OS folder lookup, file sizes and saving a buffer. The save tests check that a
 * file is either replaced whole or left as it was. They check that links are followed and kept,
 * and that pipes, sockets, devices and folders are refused. Each save against such a name runs
 * under returnsWithoutBlocking, so a save that hangs fails the case. File-system tests run in a
 * TempHome with umask 022 set in SetUp and restored in TearDown, so created modes are predictable.
 * A failed write part-way through is forced by lowering the file-size limit with FileSizeLimit.
 */
#include "SDKs/CORE/FileHelpers.h"
#include "SDKs/CORE/System.h"
#include "tests/core/FifoGuard.h"
#include "tests/core/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

using TestSupport::TempHome;

namespace {

// One row of the split table: an input path and the four parts every splitter must give for it,
// with an empty string for each part the path lacks.
struct SplitCase {
    const char* path;
    const char* drive;
    const char* folder;
    const char* name;
    const char* extension;
};

// Rows pin the rules down: "archive.tar.gz" shows the extension starts at the last '.'. ".hidden"
// shows that a leading dot makes the whole name an extension with an empty name.
// "mixed/dir\\name.ext" shows both separators end the folder, and "C:" gives a drive alone.
const SplitCase kSplitCases[] = {
    {"/a/b.c/preset.fxPreset", "", "/a/b.c/", "preset", ".fxPreset"},
    {"/a/b.c/README", "", "/a/b.c/", "README", ""},
    {".hidden", "", "", "", ".hidden"},
    {"C:\\dir\\file.txt", "C:", "\\dir\\", "file", ".txt"},
    {"archive.tar.gz", "", "", "archive.tar", ".gz"},
    {"/presets/Bass/", "", "/presets/Bass/", "", ""},
    {"", "", "", "", ""},
    {"x", "", "", "x", ""},
    {"mixed/dir\\name.ext", "", "mixed/dir\\", "name", ".ext"},
    {"C:", "C:", "", "", ""},
    // The split part ends at the first ':'; the extension then runs from there (or from the last '.') to the end.
    {"/a/b:c.txt", "", "/a/", "b", ":c.txt"},
    {"/a/b.x:y", "", "/a/", "b", ".x:y"},
};

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

// Each row goes through Wubrin_splitpath with and without a drive output, the free
// getFileName/getFileExt/getFilePath and the Core::File getters, so a change to one splitter that
// the others do not share fails here.
TEST_P(SplitTable, EverySplitterAgrees)
{
    const SplitCase& c = GetParam();
    // 260 bytes per part holds every path in the table with room for the terminator.
    char drive[260], folder[260], name[260], extension[260];
    ASSERT_TRUE(Wubrin_splitpath(c.path, drive, folder, name, extension));
    EXPECT_STREQ(c.drive, drive);
    EXPECT_STREQ(c.folder, folder);
    EXPECT_STREQ(c.name, name);
    EXPECT_STREQ(c.extension, extension);

    // Without a drive output the drive is still set aside, so the other parts do not change.
    char folder2[260], name2[260], extension2[260];
    ASSERT_TRUE(Wubrin_splitpath(c.path, nullptr, folder2, name2, extension2));
    EXPECT_STREQ(c.folder, folder2);
    EXPECT_STREQ(c.name, name2);
    EXPECT_STREQ(c.extension, extension2);

    EXPECT_STREQ(c.name, getFileName(c.path));
    EXPECT_STREQ(c.extension, getFileExt(c.path));
    // getFilePath is the drive and folder joined, e.g. "C:" + "\\dir\\" gives "C:\\dir\\" for the
    // Windows row.
    EXPECT_EQ(std::string(c.drive) + c.folder, getFilePath(c.path));

    char out[260];
    // The Core::File getters return the buffer they were given, so the pointer is compared before
    // the content.
    EXPECT_EQ(out, Core::File::getFileName(c.path, out));
    EXPECT_STREQ(c.name, out);
    EXPECT_EQ(out, Core::File::getFileExtension(c.path, out));
    EXPECT_STREQ(c.extension, out);
}

INSTANTIATE_TEST_SUITE_P(Paths, SplitTable, ::testing::ValuesIn(kSplitCases));

TEST(FileHelpers, PartsThatDoNotFitAreEmptyNotCut)
{
    // A 300-character name cannot fit, so the name comes back empty while the four-byte extension
    // still fits its own buffer.
    const std::string longName(300, 'n');
    const std::string path = "/x/" + longName + ".txt";
    EXPECT_STREQ("", getFileName(path.c_str())); // 288-byte static buffer
    EXPECT_STREQ(".txt", getFileExt(path.c_str()));

    char small[8];
    // small holds 8 bytes: "longname" needs 9 with its terminator and gives "", while "short"
    // needs 6 and fits.
    EXPECT_STREQ("", Core::File::getFileName("/x/longname.txt", small, sizeof small));
    EXPECT_STREQ("short", Core::File::getFileName("/x/short.txt", small, sizeof small));

    char folder[260], name[260];
    const std::string deep = "/" + std::string(300, 'd') + "/file.txt";
    // "/" + 300 'd' + "/" is 302 bytes, past the 260-byte folder buffer, so the call reports
    // failure with an empty folder, yet the name is still filled in.
    EXPECT_FALSE(Wubrin_splitpath(deep.c_str(), nullptr, folder, name, nullptr));
    EXPECT_STREQ("", folder);
    EXPECT_STREQ("file", name);
}

// The match ignores case and needs the leading dot in the wanted extension. Only the final
// '.'-part of the last component counts, so a dotted folder or a ".bak" suffix does not match, and
// a null path is false.
TEST(FileHelpers, ExtensionCheckIgnoresCase)
{
    struct Case {
        const char* path;
        const char* extension;
        bool expected;
    } cases[] = {
        {"x.FXPRESET", ".fxPreset", true},
        {"/a/b/Deep.fxPreset", ".fxpreset", true},
        {"/a/b/Deep.fxPreset", "fxPreset", false},
        {"/a/b.fxPreset/README", ".fxPreset", false},
        {"/a/b/Deep.fxPreset.bak", ".fxPreset", false},
        {nullptr, ".fxPreset", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, checkFileExtention(c.path, c.extension)) << (c.path ? c.path : "(null)");
}

TEST(FileHelpers, ConvertFilePathTurnsSeparators)
{
    char out[64];
    // The first argument picks the direction: 1 gives backslashes, 0 and 2 give forward slashes,
    // as the three calls show.
    EXPECT_STREQ("a\\b\\c", Core::File::convertFilePath(1, "a/b\\c", out));
    EXPECT_STREQ("a/b/c", Core::File::convertFilePath(0, "a\\b/c", out));
    EXPECT_STREQ("C:/x/y", Core::File::convertFilePath(2, "C:\\x\\y", nullptr));
    EXPECT_EQ(nullptr, Core::File::convertFilePath(0, nullptr, out));
    const std::string tooLong(3000, 'a');
    // A 3000-byte input is refused with null rather than a cut result.
    EXPECT_EQ(nullptr, Core::File::convertFilePath(0, tooLong.c_str(), nullptr));
}

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(home.root().empty());
        // With umask 022, a folder made with mode 0777 ends up 0755, which MkDirRecursiveVariants
        // checks.
        mOldUmask = ::umask(022);
    }
    void TearDown() override { ::umask(mOldUmask); }
    // Builds a path under the temporary root; every file-system test works only below it.
    std::string at(const std::string& relative) const { return home.root() + "/" + relative; }

    TempHome home;
    mode_t mOldUmask = 0;
};

TEST_F(FileSystemTest, MkDirRecursiveVariants)
{
    // The free helper creates up to the last '/', the Core::File one the last component too.
    mkDirRecursive(at("a/b").c_str());
    // The free helper treats "b" as a file name after the last '/', so only "a" is made.
    EXPECT_TRUE(TestSupport::isFolder(at("a")));
    EXPECT_FALSE(TestSupport::exists(at("a/b")));

    // The Core::File helper returns 1 on success and 0 on failure, as the blocker case shows.
    EXPECT_EQ(1, Core::File::mkDirRecursive(at("c/d").c_str()));
    EXPECT_TRUE(TestSupport::isFolder(at("c/d")));

    mkDirRecursive((home.root() + "\\e\\f\\").c_str()); // '\' counts as '/'
    EXPECT_TRUE(TestSupport::isFolder(at("e/f")));

    EXPECT_EQ(1, Core::File::mkDirRecursive(at("c/d/").c_str())); // existing folders are fine

    // Mode 0777 less the umask: no set-id or sticky bits.
    struct stat st;
    ASSERT_EQ(0, ::stat(at("c/d").c_str(), &st));
    // 0777 & ~022 = 0755.
    EXPECT_EQ(0755u, st.st_mode & 07777);

    // A file in the way: the folder cannot be made, and the Core::File helper says so.
    ASSERT_EQ(1, saveBufferToFile(at("blocker").c_str(), const_cast<char*>("x"), 1));
    EXPECT_EQ(0, Core::File::mkDirRecursive(at("blocker/sub").c_str()));

    // Paths beyond the 1024-byte limit create nothing rather than a cut path.
    const std::string longPath = at("long/") + std::string(1100, 'z') + "/";
    mkDirRecursive(longPath.c_str());
    EXPECT_EQ(0, Core::File::mkDirRecursive(longPath.c_str()));
    // Even the first component "long" is missing, so the length check comes before any folder is
    // made.
    EXPECT_FALSE(TestSupport::exists(at("long")));
}

// Type 0 leads to the Desktop folder under the temporary home and types 1 to 3 to the data folder,
// with the suffix appended. An unknown type, 7 or -1, gives an empty string.
TEST_F(FileSystemTest, GetOSPathFollowsTheEnvironment)
{
    const std::string data = home.root() + "/data/";
    struct Case {
        int type;
        const char* suffix;
        std::string expected;
    } cases[] = {
        {0, nullptr, home.root() + "/Desktop/"},
        {0, "Installer.pkg", home.root() + "/Desktop/Installer.pkg"},
        {1, "Orlimax/QUENTA Vorlane", data + "Orlimax/QUENTA Vorlane"},
        {2, nullptr, data},
        {3, "Orlimax/", data + "Orlimax/"},
        {7, "x", ""},
        {-1, nullptr, ""},
    };
    for (const Case& c : cases) {
        // The buffers start with stale text, so an empty expected result proves the function
        // writes an empty string rather than leaving old content.
        char freeOut[600] = "stale";
        EXPECT_EQ(c.expected, getOSPath(freeOut, c.type, c.suffix)) << "type " << c.type;
        char sys[600] = "/old";
        EXPECT_EQ(c.expected, Core::System::getOSPath(sys, c.type, c.suffix)) << "type " << c.type;
    }
    // With a null output buffer a string is still returned for type 1.
    EXPECT_EQ(data, std::string(Core::System::getOSPath(nullptr, 1, nullptr)));

    ::setenv("XDG_DESKTOP_DIR", (home.root() + "/Schreibtisch/").c_str(), 1);
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1); // not absolute: the HOME default applies
    char out[600];
    EXPECT_EQ(home.root() + "/Schreibtisch/", std::string(getOSPath(out, 0, nullptr)));
    // Because the relative XDG_DATA_HOME is ignored, type 3 falls back to HOME plus
    // "/.local/share/" and then the suffix "x".
    EXPECT_EQ(home.root() + "/.local/share/x", std::string(getOSPath(out, 3, "x")));

    // A folder that would not fit a 260-byte path is a failure, not a cut path.
    ::setenv("XDG_DATA_HOME", ("/" + std::string(300, 'p')).c_str(), 1);
    // A 301-byte folder plus suffix cannot fit 260 bytes: the free form gives "", and the sized
    // Core::System form returns false and empties out.
    EXPECT_STREQ("", getOSPath(out, 1, "x"));
    EXPECT_FALSE(Core::System::getOSPath(out, sizeof out, 1, nullptr));
    EXPECT_STREQ("", out);

    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "", 1);
    // With HOME empty and no XDG_DATA_HOME, no data folder can be built, so the result is empty.
    EXPECT_STREQ("", getOSPath(out, 1, "x"));
}

TEST_F(FileSystemTest, SaveBufferReplacesTheFileWhole)
{
    const std::string path = at("preset.bin");
    char first[] = "first version";
    char second[] = "2nd";
    // The free form returns 1 on success and 0 on failure; the Core::File form returns 0 and -1
    // instead.
    EXPECT_EQ(1, saveBufferToFile(path.c_str(), first, static_cast<long>(std::strlen(first))));
    EXPECT_EQ("first version", TestSupport::readFile(path));
    ASSERT_EQ(0, ::chmod(path.c_str(), 0640));
    EXPECT_EQ(0, Core::File::saveBufferToFile(path.c_str(), second, 3));
    EXPECT_EQ("2nd", TestSupport::readFile(path));

    struct stat st;
    ASSERT_EQ(0, ::stat(path.c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 07777); // an existing file keeps its permissions
    // A null buffer with length 0 is accepted and leaves an empty file of size 0.
    EXPECT_EQ(1, saveBufferToFile(at("empty.bin").c_str(), nullptr, 0));
    EXPECT_EQ(0, Core::File::getFileSize(at("empty.bin").c_str()));

    // A symbolic link stays a link; the file it names is replaced.
    ASSERT_EQ(0, ::symlink(path.c_str(), at("link.bin").c_str()));
    // Only five bytes of "first version" are written through the link, so the target reads
    // "first".
    EXPECT_EQ(1, saveBufferToFile(at("link.bin").c_str(), first, 5));
    ASSERT_EQ(0, ::lstat(at("link.bin").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ("first", TestSupport::readFile(path));

    // Failures: no folder, a folder in the way, bad arguments.
    EXPECT_EQ(0, saveBufferToFile(at("missing/x.bin").c_str(), first, 5));
    EXPECT_EQ(-1, Core::File::saveBufferToFile(at("missing/x.bin").c_str(), first, 5));
    ASSERT_EQ(1, Core::File::mkDirRecursive(at("folder").c_str()));
    // A folder under the name is refused; the folder case in the next test also checks errno
    // EISDIR.
    EXPECT_EQ(0, saveBufferToFile(at("folder").c_str(), first, 5));
    // A negative length is refused as a bad argument.
    EXPECT_EQ(0, saveBufferToFile(path.c_str(), first, -1));
    EXPECT_EQ(-1, Core::File::saveBufferToFile(nullptr, first, 5));
}

// Only regular files are replaced: whatever else sits under the name, or behind its link, stays as it was.
TEST_F(FileSystemTest, SaveBufferNeverReplacesWhatIsNotARegularFile)
{
    // The FIFO is both a case and the name returnsWithoutBlocking opens to wake a save stuck on
    // it.
    ASSERT_EQ(0, ::mkfifo(at("pipe").c_str(), 0600));
    ASSERT_EQ(0, ::symlink(at("pipe").c_str(), at("pipe-link").c_str()));
    // A device node of our own (where we may make one): a broken writer must never get at a real one.
    const bool haveDevice = ::mknod(at("device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    if (haveDevice) {
        ASSERT_EQ(0, ::symlink(at("device").c_str(), at("device-link").c_str()));
    }
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = at("socket");
    // sun_path has a fixed size, so a temporary root too deep for it stops the test instead of
    // binding a cut path.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // bind creates the socket file under the name that the socket cases save to.
    ASSERT_EQ(0, ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address));
    ASSERT_EQ(0, ::symlink(socketPath.c_str(), at("socket-link").c_str()));
    ASSERT_EQ(1, Core::File::mkDirRecursive(at("folder").c_str()));
    ASSERT_EQ(0, ::symlink(at("folder").c_str(), at("folder-link").c_str()));

    struct Case {
        const char* name;
        int expectedErrno;
        mode_t kind;  // of what the name leads to, which must stay
    };
    char bytes[] = "settings";
    std::vector<Case> cases = {Case{"pipe", EINVAL, S_IFIFO},         Case{"pipe-link", EINVAL, S_IFIFO},
                               Case{"socket", EINVAL, S_IFSOCK},      Case{"socket-link", EINVAL, S_IFSOCK},
                               Case{"folder", EISDIR, S_IFDIR},       Case{"folder-link", EISDIR, S_IFDIR}};
    if (haveDevice)
        cases.push_back(Case{"device-link", EINVAL, S_IFCHR});
    for (const Case& c : cases) {
        int result = -1;
        errno = 0;
        int why = 0;
        EXPECT_TRUE(TestSupport::returnsWithoutBlocking(at("pipe"), [&] {
            result = saveBufferToFile(at(c.name).c_str(), bytes, 8);
            // errno is per thread, so it is read inside the lambda on the worker thread right
            // after the save, not after the guard returns.
            why = errno;
        })) << c.name;
        EXPECT_EQ(0, result) << c.name;
        EXPECT_EQ(c.expectedErrno, why) << c.name;
        struct stat st;
        // stat follows links, so for each "-link" case the kind checked is that of the target,
        // which must be unchanged.
        ASSERT_EQ(0, ::stat(at(c.name).c_str(), &st)) << c.name;
        EXPECT_EQ(c.kind, st.st_mode & S_IFMT) << c.name;
    }
    ::close(sock);
    // No temporary file is left behind.
    std::vector<std::string> names = TestSupport::listNames(home.root());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {"folder", "folder-link", "pipe", "pipe-link", "socket", "socket-link"};
    // "device" and "device-link" sort before "folder", hence they go at the front of the sorted
    // list.
    if (haveDevice)
        expected.insert(expected.begin(), {"device", "device-link"});
    EXPECT_EQ(expected, names);
}

// A link that leads to no file yet is kept: a chain of links (relative ones too) is followed to the missing
// name and the file is made there; a chain into a missing folder or one without end writes nothing.
TEST_F(FileSystemTest, SaveBufferKeepsLinksThatLeadNowhereYet)
{
    ASSERT_EQ(1, Core::File::mkDirRecursive(at("into/sub").c_str()));
    // A relative link resolves from the folder holding it, the root, so it leads to into/sub/file,
    // which does not exist yet.
    ASSERT_EQ(0, ::symlink("into/sub/file", at("relative").c_str()));
    // A two-step chain: second → relative → into/sub/file.
    ASSERT_EQ(0, ::symlink("relative", at("second").c_str()));
    // This target is relative to into/, so through → into/inner → into/sub/other.
    ASSERT_EQ(0, ::symlink("sub/other", at("into/inner").c_str()));
    ASSERT_EQ(0, ::symlink(at("into/inner").c_str(), at("through").c_str()));
    // The chain ends in a folder that does not exist, so the save must fail with ENOENT and create
    // no folder.
    ASSERT_EQ(0, ::symlink("missing/file", at("nowhere").c_str()));
    // Two links naming each other never end, so the save must fail with ELOOP.
    ASSERT_EQ(0, ::symlink("loop-b", at("loop-a").c_str()));
    ASSERT_EQ(0, ::symlink("loop-a", at("loop-b").c_str()));
    const struct {
        const char* link;
        const char* written; // where the bytes land; null when the write must fail
        int expectedErrno;
    } rows[] = {
        {"relative", "into/sub/file", 0},
        {"second", "into/sub/file", 0},
        {"through", "into/sub/other", 0},
        {"nowhere", nullptr, ENOENT},
        {"loop-a", nullptr, ELOOP},
    };
    char bytes[] = "kept";
    for (const auto& row : rows) {
        // readlink writes no terminator; the zeroed buffer and the size less one keep the result a
        // C string.
        char before[4096] = {};
        ASSERT_GT(::readlink(at(row.link).c_str(), before, sizeof before - 1), 0) << row.link;
        errno = 0;
        const int result = saveBufferToFile(at(row.link).c_str(), bytes, 4);
        const int why = errno;
        char after[4096] = {};
        EXPECT_GT(::readlink(at(row.link).c_str(), after, sizeof after - 1), 0) << row.link << " is a link still";
        EXPECT_STREQ(before, after) << row.link;
        if (row.written) {
            EXPECT_EQ(1, result) << row.link;
            EXPECT_EQ("kept", TestSupport::readFile(at(row.written))) << row.link;
            // The written file is removed so the final listing holds only the links and the
            // folder.
            ASSERT_EQ(0, ::unlink(at(row.written).c_str()));
        } else {
            EXPECT_EQ(0, result) << row.link;
            EXPECT_EQ(row.expectedErrno, why) << row.link;
        }
    }
    EXPECT_FALSE(TestSupport::exists(at("missing")));
    std::vector<std::string> names = TestSupport::listNames(home.root());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"into", "loop-a", "loop-b", "nowhere", "relative", "second", "through"}), names);
}

// Lowers the file-size limit so that writes fail part-way, like a full disk, and restores it afterwards.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored first because a write past RLIMIT_FSIZE would otherwise end the process;
    // ignored, the write fails instead. Only the soft limit is lowered, so the destructor may
    // raise it again. mActive records whether setrlimit worked.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &mOld);
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = mOld;
        lower.rlim_cur = bytes;
        mActive = ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    // Restores the saved limit and then the earlier SIGXFSZ handler.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mOldHandler);
    }
    bool active() const { return mActive; }

private:
    rlimit mOld{};
    void (*mOldHandler)(int) = nullptr;
    bool mActive = false;
};

TEST_F(FileSystemTest, FailedWriteKeepsTheOldFile)
{
    const std::string path = at("keep.fxPreset");
    char old[] = "the good old preset";
    ASSERT_EQ(1, saveBufferToFile(path.c_str(), old, static_cast<long>(std::strlen(old))));

    std::string big(64 * 1024, 'B');
    int freeResult = 0, coreResult = 0;
    {
        // The limit lives only for the two saves; the block ends before the file is read back and
        // listed.
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        // A 64 KiB save under a 4096-byte limit fails part-way, so both forms must report failure
        // and leave the old file untouched.
        freeResult = saveBufferToFile(path.c_str(), &big[0], static_cast<long>(big.size()));
        coreResult = Core::File::saveBufferToFile(path.c_str(), &big[0], static_cast<unsigned>(big.size()));
    }
    EXPECT_EQ(0, freeResult);
    EXPECT_EQ(-1, coreResult);
    EXPECT_EQ("the good old preset", TestSupport::readFile(path));
    // No temporary file is left behind.
    EXPECT_EQ(std::vector<std::string>{"keep.fxPreset"}, TestSupport::listNames(home.root()));
}

TEST_F(FileSystemTest, SizesOfFilesAndStreams)
{
    const std::string path = at("hundred.bin");
    std::string bytes(100, 'x');
    ASSERT_EQ(1, saveBufferToFile(path.c_str(), &bytes[0], 100));
    EXPECT_EQ(100, Core::File::getFileSize(path.c_str()));
    EXPECT_EQ(-1, Core::File::getFileSize(at("nothing").c_str()));

    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, f);
    ASSERT_EQ(0, std::fseek(f, 30, SEEK_SET));
    // fsize counts from the current position to the end, 100 - 30 = 70, and puts the position back
    // afterwards.
    EXPECT_EQ(70, fsize(f));
    EXPECT_EQ(30, std::ftell(f)); // the position is kept
    std::fclose(f);
    // A null stream gives -1, the same as a missing file in getFileSize.
    EXPECT_EQ(-1, fsize(nullptr));
}

} // namespace
