// The desktop file dialogs: argument vectors of zenity and kdialog, the command presenter against stand-in
// programs, and file URIs from the portal.
#include "platform/dialogs/FileDialogPresenter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using Platform::FileDialogRequest;
using Platform::FileDialogResult;

namespace {

// A save request whose title holds quotes and shell command substitution, whose file name has a
// space, and whose second filter has a '|' in its name plus an extension containing a space.
FileDialogRequest saveRequest()
{
    FileDialogRequest r;
    r.mode = FileDialogRequest::kSave;
    r.title = "Save \"Preset\" $(touch /tmp/orl-dialog-injected)";
    r.folder = "/home/u/Presets";
    r.fileName = "My Preset.fxPreset";
    r.filters.push_back({"Presets", {"fxPreset"}});
    r.filters.push_back({"Any | file", {"*", "bad ext"}});
    return r;
}

TEST(FileDialogArguments, ZenityGetsOneArgumentPerSetting)
{
    // Each setting is one argv entry, so the title reaches zenity verbatim. The filename joins
    // folder and name with '/'. The '|' in "Any | file" becomes a blank, leaving three spaces,
    // because zenity's filter syntax uses '|' between name and patterns. "*" is kept without a dot
    // and "bad ext" is left out.
    const std::vector<std::string> expected{
        "--file-selection", "--save", "--title=Save \"Preset\" $(touch /tmp/orl-dialog-injected)",
        "--filename=/home/u/Presets/My Preset.fxPreset", "--file-filter=Presets | *.fxPreset",
        "--file-filter=Any   file | *"};
    EXPECT_EQ(zenityArguments(saveRequest()), expected);

    // In folder mode only the mode flags are passed; neither the relative start folder nor the
    // filter appears.
    FileDialogRequest folder;
    folder.mode = FileDialogRequest::kFolder;
    folder.folder = "relative/path";
    folder.filters.push_back({"All Files", {"*"}});
    EXPECT_EQ(zenityArguments(folder), (std::vector<std::string>{"--file-selection", "--directory"}));
}

TEST(FileDialogArguments, KdialogGetsStartFolderBeforeFilters)
{
    FileDialogRequest r = saveRequest();
    // 0x400007 is 4194304 + 7, so --attach gets "4194311" in decimal.
    r.parentWindow = 0x400007;
    // Title and attach come before the mode flag, then the start path, then all filters in a
    // single argument, separated by newlines, each as "name (patterns)".
    const std::vector<std::string> expected{
        "--title", "Save \"Preset\" $(touch /tmp/orl-dialog-injected)", "--attach", "4194311", "--getsavefilename",
        "/home/u/Presets/My Preset.fxPreset", "Presets (*.fxPreset)\nAny   file (*)"};
    EXPECT_EQ(kdialogArguments(r), expected);

    FileDialogRequest open;
    open.mode = FileDialogRequest::kOpen;
    open.filters.push_back({"All Files", {"*"}});
    // With no folder and no file name, the open dialog starts at "/".
    EXPECT_EQ(kdialogArguments(open), (std::vector<std::string>{"--getopenfilename", "/", "All Files (*)"}));
}

TEST(FileDialogUris, FileUrisBecomePaths)
{
    struct Row {
        const char* uri;
        bool ok;
        const char* path;
    };
    // Only file URIs on the local host, with an empty host or localhost, are accepted, and their
    // %XX escapes are decoded, so %20 becomes a space. An encoded NUL, a truncated or non-hex
    // escape, a query part or an empty path make the call return false.
    const Row rows[] = {
        {"file:///home/u/a%20b.fxPreset", true, "/home/u/a b.fxPreset"},
        {"file://localhost/tmp/%C3%A9t%C3%A9", true, "/tmp/\xC3\xA9t\xC3\xA9"},
        {"file:///tmp/plain", true, "/tmp/plain"},
        {"file://otherhost/tmp/x", false, ""},
        {"http://example.invalid/x", false, ""},
        {"file:///tmp/nul%00byte", false, ""},
        {"file:///tmp/short%2", false, ""},
        {"file:///tmp/bad%zz", false, ""},
        {"file:///tmp/q?x=1", false, ""},
        {"file://", false, ""},
    };
    for (const Row& row : rows) {
        std::string path;
        EXPECT_EQ(Platform::pathFromFileUri(row.uri, path), row.ok) << row.uri;
        // path is compared only when the call succeeds.
        if (row.ok) {
            EXPECT_EQ(path, row.path) << row.uri;
        }
    }
}

// A folder in PATH with stand-in programs that record their arguments and answer as told.
class StandInPrograms : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orl-dialog-XXXXXX";
        root_ = ::mkdtemp(pattern);
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        const char* display = std::getenv("DISPLAY");
        oldDisplay_ = display ? display : "";
        hadDisplay_ = display != nullptr;
        ::setenv("PATH", root_.c_str(), 1);
        ::setenv("DISPLAY", ":97", 1);
        ::unsetenv("XDG_CURRENT_DESKTOP");
    }
    void TearDown() override
    {
        ::setenv("PATH", oldPath_.c_str(), 1);
        if (hadDisplay_)
            ::setenv("DISPLAY", oldDisplay_.c_str(), 1);
        else
            ::unsetenv("DISPLAY");
        std::filesystem::remove_all(root_);
    }
    // The program writes each argument on its own line into <root>/<name>.args.
    void install(const std::string& name, const std::string& output, int status)
    {
        // The script writes its arguments one per line to <name>.args, prints output exactly
        // through printf '%s' with no newline added, and exits with status.
        const std::string file = root_ + "/" + name;
        std::ofstream script(file);
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << root_ << "/" << name
               << ".args'\nprintf '%s' '" << output << "'\nexit " << status << "\n";
        script.close();
        ::chmod(file.c_str(), 0755);
    }
    // Returns the argument lines of the last run, or empty text if the program never ran.
    std::string recorded(const std::string& name) const
    {
        std::ifstream in(root_ + "/" + name + ".args");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string root_;
    std::string oldPath_;
    std::string oldDisplay_;
    bool hadDisplay_ = false;
};

TEST_F(StandInPrograms, ZenityAnswerIsThePathAndArgumentsStayWhole)
{
    install("zenity", "/home/u/Presets/My Preset.fxPreset\n", 0);
    Platform::CommandFileDialogPresenter presenter;
    // A title a shell would run: its mark would appear in the test's own folder.
    FileDialogRequest request = saveRequest();
    // The mark file would be created only if the title were passed through a shell.
    const std::string mark = root_ + "/ran";
    request.title = "Save \"Preset\" $(/usr/bin/touch " + mark + ")";
    const FileDialogResult result = presenter.present(request);
    EXPECT_EQ(result.status, FileDialogResult::kConfirmed);
    EXPECT_EQ(result.paths, (std::vector<std::string>{"/home/u/Presets/My Preset.fxPreset"}));
    // The recorded arguments must contain the whole title on one line after --title=.
    EXPECT_NE(recorded("zenity").find("--title=" + request.title + "\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(mark));
}

TEST_F(StandInPrograms, CancelAndMissingPrograms)
{
    Platform::CommandFileDialogPresenter presenter;
    // With no program on PATH the presenter reports kUnavailable, not a cancel.
    EXPECT_EQ(presenter.present(saveRequest()).status, FileDialogResult::kUnavailable);

    // Only kdialog exists now, so the presenter must run it; exit status 1 with no output counts
    // as the user cancelling.
    install("kdialog", "", 1);
    const FileDialogResult cancelled = presenter.present(saveRequest());
    EXPECT_EQ(cancelled.status, FileDialogResult::kCancelled);
    EXPECT_TRUE(cancelled.paths.empty());
    EXPECT_NE(recorded("kdialog").find("--getsavefilename\n"), std::string::npos);

    // A program that cannot show anything (no display) is not taken for a cancel.
    ::unsetenv("DISPLAY");
    // Without DISPLAY the same kdialog run gives kUnavailable, not kCancelled.
    EXPECT_EQ(presenter.present(saveRequest()).status, FileDialogResult::kUnavailable);
}

TEST(ScriptedFileDialog, AnswersInOrderThenCancels)
{
    // Scripted answers come back in push order. Once they run out, each call answers kCancelled,
    // and every request is recorded either way.
    Platform::ScriptedFileDialogPresenter scripted;
    FileDialogResult ok;
    ok.status = FileDialogResult::kConfirmed;
    ok.paths = {"/a"};
    scripted.push(ok);
    EXPECT_EQ(scripted.present(FileDialogRequest()).paths, ok.paths);
    EXPECT_EQ(scripted.present(FileDialogRequest()).status, FileDialogResult::kCancelled);
    EXPECT_EQ(scripted.requests().size(), 2u);
}

} // namespace
