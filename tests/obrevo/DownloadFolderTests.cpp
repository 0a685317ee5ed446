#include "SDKs/CORE/FileHelpers.h"
#include "SDKs/CORE/System.h"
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

} // namespace
