/*
 * Checks CFileIterator through listAll: names come in byte order, and folders and links to folders
 * carry a leading '/'. Dot-names, broken links and FIFOs are left out, and names listed in a
 * .hidden file show only with kListHidden. A missing path, a path naming a file, an empty path, an
 * overlong path and a null path all list nothing. Files are made with saveBufferToFile inside a
 * TempHome.
 */
#include "SDKs/CORE/CFileIterator.h"
#include "SDKs/CORE/FileHelpers.h"
#include "tests/core/TempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Collects names while findNext returns 1, then calls it once more to check it keeps returning 0
// after the end.
std::vector<std::string> listAll(const std::string& folder, int flags = 0)
{
    std::vector<std::string> names;
    CFileIterator it(folder.c_str(), false, flags);
    char name[260];
    while (it.findNext(name) == 1)
        names.push_back(name);
    EXPECT_EQ(0, it.findNext(name)); // stays at the end
    return names;
}

void touch(const std::string& path)
{
    ASSERT_EQ(1, saveBufferToFile(path.c_str(), const_cast<char*>("x"), 1)) << path;
}

class FileIteratorTest : public ::testing::Test {
protected:
    std::string at(const std::string& relative) const { return home.root() + "/" + relative; }
    TestSupport::TempHome home;
};

TEST_F(FileIteratorTest, ListsInByteOrderWithFoldersMarked)
{
    const std::string folder = at("presets");
    ASSERT_EQ(1, Core::File::mkDirRecursive((folder + "/Bass").c_str()));
    ASSERT_EQ(1, Core::File::mkDirRecursive((folder + "/.git").c_str()));
    touch(folder + "/x.fxPreset");
    touch(folder + "/.DS_Store");
    touch(folder + "/Zeta.fxPreset");
    touch(folder + "/a b.fxPreset");
    touch(folder + "/\xC3\x84rger.fxPreset"); // UTF-8 sorts after ASCII
    ASSERT_EQ(0, ::symlink((folder + "/Bass").c_str(), (folder + "/Linked").c_str()));
    ASSERT_EQ(0, ::symlink((folder + "/gone").c_str(), (folder + "/broken").c_str()));

    // Byte order puts "Zeta" before "a b" and the non-ASCII name last. "/Linked" is a link to a
    // folder and is marked like one, while ".git", ".DS_Store" and the broken link are absent.
    const std::vector<std::string> expected = {"/Bass", "/Linked", "Zeta.fxPreset", "a b.fxPreset",
                                               "x.fxPreset", "\xC3\x84rger.fxPreset"};
    EXPECT_EQ(expected, listAll(folder));
    EXPECT_EQ(expected, listAll(folder + "/")); // a trailing '/' is fine
}

TEST_F(FileIteratorTest, HiddenItemsOnlyOnRequest)
{
    const std::string folder = at("list");
    ASSERT_EQ(1, Core::File::mkDirRecursive((folder + "/Secret").c_str()));
    touch(folder + "/shown.txt");
    touch(folder + "/private.txt");
    // The .hidden file names entries one per line; the "\r\n" ending still hides "private.txt",
    // and a folder can be hidden too.
    std::string hiddenList = "private.txt\r\nSecret\n";
    ASSERT_EQ(1, saveBufferToFile((folder + "/.hidden").c_str(), &hiddenList[0],
                                  static_cast<long>(hiddenList.size())));

    EXPECT_EQ(std::vector<std::string>({"shown.txt"}), listAll(folder));
    // Even with kListHidden, the dot-name ".hidden" itself stays out; the flag only brings back
    // the names listed in it.
    EXPECT_EQ(std::vector<std::string>({"/Secret", "private.txt", "shown.txt"}),
              listAll(folder, CFileIterator::kListHidden));
}

TEST_F(FileIteratorTest, OnlyFilesAndFoldersAreListed)
{
    const std::string folder = at("special");
    ASSERT_EQ(1, Core::File::mkDirRecursive(folder.c_str()));
    touch(folder + "/plain");
    ASSERT_EQ(0, ::mkfifo((folder + "/pipe").c_str(), 0600));
    EXPECT_EQ(std::vector<std::string>({"plain"}), listAll(folder));
}

TEST_F(FileIteratorTest, UnreadableFoldersListNothing)
{
    EXPECT_TRUE(listAll(at("does-not-exist")).empty());
    touch(at("file"));
    EXPECT_TRUE(listAll(at("file")).empty());
    EXPECT_TRUE(listAll("").empty());

    // A path beyond 259 bytes is refused, never cut to a different folder.
    const std::string longPath = home.root() + std::string(300, '/');
    EXPECT_TRUE(listAll(longPath).empty());
    CFileIterator nullPath(nullptr, false, 0);
    char name[260];
    EXPECT_EQ(0, nullPath.findNext(name));
}

} // namespace
