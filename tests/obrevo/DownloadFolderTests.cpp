#include "SDKs/CORE/FileHelpers.h"
#include "SDKs/CORE/System.h"
#include "SDKs/obrevo/DownloadFile.h"
#include "tests/core/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string downloadFolder()
{
    char path[2048];
    return Core::System::getOSPath(path, sizeof path, Core::System::kOSPathDownloads, nullptr) ? path : "<none>";
}

TEST(DownloadFolder, XdgFolderWhenItExistsElseHome)
{
    TestSupport::TempHome home;
    const std::string root = home.root();
    ::unsetenv("XDG_DOWNLOAD_DIR");
    EXPECT_EQ(root + "/", downloadFolder()) << "no download folder: home";

    // user-dirs.dirs names it relative to $HOME; it counts only once it exists.
    Core::File::mkDirRecursive((root + "/config").c_str());
    FILE* f = std::fopen((root + "/config/user-dirs.dirs").c_str(), "w");
    ASSERT_NE(nullptr, f);
    std::fputs("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n", f);
    std::fclose(f);
    EXPECT_EQ(root + "/", downloadFolder());
    Core::File::mkDirRecursive((root + "/Fetched").c_str());
    EXPECT_EQ(root + "/Fetched/", downloadFolder());

    // The variable wins when it names an existing folder; a relative one is ignored.
    Core::File::mkDirRecursive((root + "/Env").c_str());
    ::setenv("XDG_DOWNLOAD_DIR", (root + "/Env").c_str(), 1);
    EXPECT_EQ(root + "/Env/", downloadFolder());
    ::setenv("XDG_DOWNLOAD_DIR", "Env", 1);
    EXPECT_EQ(root + "/Fetched/", downloadFolder());
    ::unsetenv("XDG_DOWNLOAD_DIR");
}

// The desktop's folder settings are read within bounds: a line longer than any path, or a file far larger than
// such settings are, is not taken, and the download goes home.
TEST(DownloadFolder, OversizedSettingsAreNotTaken)
{
    TestSupport::TempHome home;
    const std::string root = home.root();
    ::unsetenv("XDG_DOWNLOAD_DIR");
    Core::File::mkDirRecursive((root + "/config").c_str());
    Core::File::mkDirRecursive((root + "/Fetched").c_str());
    const std::string line = "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n";
    const struct {
        const char* what;
        std::string text;
        std::string folder;
    } rows[] = {
        {"plain", line, root + "/Fetched/"},
        {"after a long comment", "# " + std::string(3000, 'c') + "\n" + line, root + "/Fetched/"},
        {"overlong line", "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"" + std::string(5000, ' ') + "\n", root + "/"},
        {"oversized file", std::string(70000, '\n') + line, root + "/"},
    };
    for (const auto& row : rows) {
        FILE* f = std::fopen((root + "/config/user-dirs.dirs").c_str(), "w");
        ASSERT_NE(nullptr, f);
        std::fwrite(row.text.data(), 1, row.text.size(), f);
        std::fclose(f);
        EXPECT_EQ(row.folder, downloadFolder()) << row.what;
    }
}

// Without a download folder the desktop names, or with one that is missing, ~/Downloads when it is a folder,
// else home; the update texts call the home folder by its name.
TEST(DownloadFolder, HomeDownloadsWithoutAConfiguredOne)
{
    TestSupport::TempHome home;
    const std::string root = home.root();
    ::unsetenv("XDG_DOWNLOAD_DIR");
    enum Downloads { kNone, kFolder, kFile };
    const struct {
        const char* what;
        const char* userDirs; // null: no settings file
        Downloads downloads;
        bool fetched;
        std::string folder;
        const char* name;
    } rows[] = {
        {"nothing", nullptr, kNone, false, root + "/", "home folder"},
        {"~/Downloads", nullptr, kFolder, false, root + "/Downloads/", "Downloads folder"},
        {"~/Downloads is a file", nullptr, kFile, false, root + "/", "home folder"},
        {"named but missing", "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n", kFolder, false, root + "/Downloads/",
         "Downloads folder"},
        {"named", "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n", kFolder, true, root + "/Fetched/", "Downloads folder"},
        {"named as home", "XDG_DOWNLOAD_DIR=\"$HOME/\"\n", kFolder, false, root + "/", "home folder"},
    };
    for (const auto& row : rows) {
        for (const char* name : {"/config", "/Downloads", "/Fetched"})
            TestSupport::removeTree(root + name);
        if (row.userDirs != nullptr) {
            Core::File::mkDirRecursive((root + "/config").c_str());
            FILE* f = std::fopen((root + "/config/user-dirs.dirs").c_str(), "w");
            ASSERT_NE(nullptr, f);
            std::fputs(row.userDirs, f);
            std::fclose(f);
        }
        if (row.downloads == kFolder)
            Core::File::mkDirRecursive((root + "/Downloads").c_str());
        if (row.downloads == kFile)
            std::fclose(std::fopen((root + "/Downloads").c_str(), "w"));
        if (row.fetched)
            Core::File::mkDirRecursive((root + "/Fetched").c_str());
        EXPECT_EQ(row.folder, downloadFolder()) << row.what;
        EXPECT_STREQ(row.name, Obrevo::currentDownloadFolderName()) << row.what;
    }
    EXPECT_STREQ("home folder", Obrevo::downloadFolderName(root));
    EXPECT_STREQ("home folder", Obrevo::downloadFolderName(root + "/Downloads/.."));
    EXPECT_STREQ("Downloads folder", Obrevo::downloadFolderName(root + "/Downloads"));
}

} // namespace
