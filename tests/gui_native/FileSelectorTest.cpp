// The file selector's rules over a scripted dialog: types, folders, the remembered folder, and the check
// every chosen path passes before it is handed on.
#include "gui/dialogs/CFileSelector.h"

#include "gui/headless/CFrameHeadless.h"
#include "gui/views/CFrame.h"

#include "platform/alerts/AlertPresenter.h"
#include "platform/dialogs/FileDialogPresenter.h"

#include <gtest/gtest.h>

using Platform::FileDialogRequest;
using Platform::FileDialogResult;

namespace {

// Each test runs CFileSelector against a scripted presenter installed globally. The argument of
// run picks the mode, as the requests show: 0 save, 1 open, 2 folder.
class FileSelectorTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::setFileDialogPresenter(&dialog_); }
    // Both global presenters are cleared, so neither this fixture's presenter nor a test's local
    // alert presenter stays installed after it is gone.
    void TearDown() override
    {
        Platform::setFileDialogPresenter(nullptr);
        Platform::setAlertPresenter(nullptr);
    }
    void answer(FileDialogResult::Status status, std::vector<std::string> paths)
    {
        FileDialogResult r;
        r.status = status;
        r.paths = std::move(paths);
        dialog_.push(r);
    }
    Platform::ScriptedFileDialogPresenter dialog_;
};

TEST_F(FileSelectorTest, WithoutTypesAllFilesIsOfferedForOneRunOnly)
{
    // A null frame sends the dialog through the global presenter rather than a platform frame.
    Ambri::CFileSelector selector(nullptr);
    EXPECT_TRUE(selector.getSelectedFiles().empty());
    answer(FileDialogResult::kConfirmed, {"/tmp/a.fxPreset"});
    EXPECT_TRUE(selector.run(0));
    ASSERT_EQ(dialog_.requests().size(), 1u);
    const FileDialogRequest& r = dialog_.requests()[0];
    EXPECT_EQ(r.mode, FileDialogRequest::kSave);
    // With no types added, a single "All Files" filter of "*" is sent. getFileTypeCount stays 0,
    // so this fallback is not stored as a type.
    ASSERT_EQ(r.filters.size(), 1u);
    EXPECT_EQ(r.filters[0].name, "All Files");
    EXPECT_EQ(r.filters[0].extensions, (std::vector<std::string>{"*"}));
    EXPECT_TRUE(r.title.empty());
    EXPECT_EQ(selector.getFileTypeCount(), 0);
}

TEST_F(FileSelectorTest, TypesGiveTheirExtensionsInOrder)
{
    Ambri::CFileSelector selector(nullptr);
    selector.addFileType(Ambri::CAmbriselFileType(Wubrin::String::fromText("Preset"), Wubrin::String::fromText("fxPreset"), Wubrin::String()));
    selector.addFileType(Ambri::CAmbriselFileType(Wubrin::String::fromText("Bank"), Wubrin::String::fromText("fxBank"), Wubrin::String()));
    selector.setTitle(Wubrin::String::fromText("Save Preset"));
    selector.setDefaultFileName(Wubrin::String::fromText("New.fxPreset"));
    // Nothing is queued, so the scripted presenter cancels and run returns false; the request is
    // still recorded and can be inspected.
    EXPECT_FALSE(selector.run(1));
    const FileDialogRequest& r = dialog_.requests().at(0);
    EXPECT_EQ(r.mode, FileDialogRequest::kOpen);
    ASSERT_EQ(r.filters.size(), 2u);
    // Each type's extension lands in its own filter, in the order the types were added.
    EXPECT_EQ(r.filters[0].extensions[0], "fxPreset");
    EXPECT_EQ(r.filters[1].extensions[0], "fxBank");
    EXPECT_EQ(r.title, "Save Preset");
    EXPECT_TRUE(r.fileName.empty()) << "only a save dialog proposes a name";
    EXPECT_FALSE(r.multiple);
}

TEST_F(FileSelectorTest, FolderModeAndTheRememberedFolder)
{
    Ambri::CFileSelector selector(nullptr);
    // true makes this initial folder win over the remembered one on every run; backslashes become
    // '/' in the request.
    selector.setInitialPath(Wubrin::String::fromText("C:\\Users\\me\\Presets"), true);
    answer(FileDialogResult::kConfirmed, {"/data/p/q"});
    EXPECT_TRUE(selector.run(2));
    EXPECT_EQ(dialog_.requests()[0].mode, FileDialogRequest::kFolder);
    EXPECT_EQ(dialog_.requests()[0].folder, "C:/Users/me/Presets");
    ASSERT_EQ(selector.getSelectedFiles().size(), 1u);
    EXPECT_EQ(selector.getSelectedFiles()[0], "/data/p/q");
    // The remembered folder is the chosen path up to and including its last '/', so "/data/p/q"
    // gives "/data/p/".
    EXPECT_EQ(selector.getRememberedFolder(), "/data/p/");

    // The initial folder overrides the remembered one at every run ...
    selector.run(2);
    // The second run uses the initial folder although "/data/p/" is remembered.
    EXPECT_EQ(dialog_.requests()[1].folder, "C:/Users/me/Presets");
    // ... unless told otherwise: then an empty remembered folder takes the initial one, and afterwards the
    // dialog follows the user's last choice.
    Ambri::CFileSelector follower(nullptr);
    // With false, the initial folder is used only while nothing is remembered.
    follower.setInitialPath(Wubrin::String::fromText("/start"), false);
    answer(FileDialogResult::kConfirmed, {"/data/r/s"});
    follower.run(2);
    EXPECT_EQ(dialog_.requests()[2].folder, "/start");
    follower.run(2);
    // The first run remembered "/data/r/", so the second starts there. Its scripted answer is a
    // cancel with no paths, which replaces the earlier selection.
    EXPECT_EQ(dialog_.requests()[3].folder, "/data/r/");
    EXPECT_TRUE(follower.getSelectedFiles().empty()) << "every run replaces the selection";
}

TEST_F(FileSelectorTest, CancelledDialogStillCollectsWhatItReports)
{
    Ambri::CFileSelector selector(nullptr);
    // A cancelled result still has its paths collected and its folder remembered, though run
    // answers false.
    answer(FileDialogResult::kCancelled, {"/x/y.fxPreset"});
    EXPECT_FALSE(selector.run(0));
    EXPECT_EQ(selector.getSelectedFiles().size(), 1u);
    EXPECT_EQ(selector.getRememberedFolder(), "/x/");
}

TEST_F(FileSelectorTest, DialogPathsAreCheckedLikeAnyUserPath)
{
    struct Row {
        std::string path;
        bool kept;
    };
    // A path is kept only if it is absolute and non-empty, has no "." or ".." segment and no line
    // break, and is valid UTF-8. The 1101-byte path is refused for its length.
    // isAcceptableDialogPath must agree with the selector on every row.
    const Row rows[] = {
        {"/home/u/Presets/Good \xC3\xA9.fxPreset", true},
        {"relative/p.fxPreset", false},
        {"/home/u/../../etc/passwd", false},
        {"/home/u/./p.fxPreset", false},
        {"/home/u/new\nline.fxPreset", false},
        {"/home/u/bad\xC3(.fxPreset", false},
        {"/" + std::string(1100, 'a'), false},
        {"", false},
    };
    for (const Row& row : rows) {
        // A fresh selector for each row, so a path kept in one row is not counted in the next.
        Ambri::CFileSelector selector(nullptr);
        answer(FileDialogResult::kConfirmed, {row.path});
        selector.run(0);
        EXPECT_EQ(selector.getSelectedFiles().size(), row.kept ? 1u : 0u) << row.path;
        EXPECT_EQ(Ambri::isAcceptableDialogPath(row.path), row.kept) << row.path;
    }
}

TEST_F(FileSelectorTest, OpenModeKeepsOnePath)
{
    Ambri::CFileSelector selector(nullptr);
    // Open mode, with multiple not set, keeps one of the two paths returned.
    answer(FileDialogResult::kConfirmed, {"/a/1", "/a/2"});
    EXPECT_TRUE(selector.run(1));
    EXPECT_EQ(selector.getSelectedFiles().size(), 1u);
}

TEST_F(FileSelectorTest, NoDialogAvailableIsReportedAndAnswersFalse)
{
    // A local alert presenter collects what the selector shows; TearDown clears the global pointer
    // to it.
    Platform::QueuedAlertPresenter alerts;
    Platform::setAlertPresenter(&alerts);
    Ambri::CFileSelector selector(nullptr);
    FileDialogResult none;
    none.status = FileDialogResult::kUnavailable;
    dialog_.push(none);
    // kUnavailable makes run return false and show one alert whose title names the missing dialog.
    EXPECT_FALSE(selector.run(0));
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_NE(alerts.shown()[0].title.find("No file dialog available"), std::string::npos);
}

} // namespace

namespace {

// With a frame, the dialog runs through the frame's platform side (here the headless one).
TEST(FileSelectorOnFrame, DialogRunsThroughThePlatformFrame)
{
    Ambri::CFrame frame(Ambri::CRect(0, 0, 100, 80), nullptr, nullptr);
    // With a frame, getOSFrame is the headless platform frame, which queues the results and
    // records the requests.
    auto* platform = static_cast<Ambri::CFrameHeadless*>(frame.getOSFrame());
    Ambri::PlatformFileDialogResult answer;
    answer.confirmed = true;
    answer.paths = {"/data/presets/A.fxPreset", "/data/presets/B.fxPreset"};
    platform->queueFileDialogResult(answer);

    Ambri::CFileSelector selector(&frame);
    selector.setDefaultFileName(Wubrin::String::fromText("A.fxPreset"));
    // The request reaches the platform frame with the default file name. Of the two paths
    // returned, save mode keeps one, and its folder is remembered.
    EXPECT_TRUE(selector.run(0));
    ASSERT_EQ(platform->fileDialogRequests().size(), 1u);
    EXPECT_EQ(platform->fileDialogRequests()[0].defaultFileName, "A.fxPreset");
    EXPECT_EQ(selector.getSelectedFiles().size(), 1u);
    EXPECT_EQ(selector.getRememberedFolder(), "/data/presets/");

    // A result with an error string and no confirmation counts as no dialog: run answers false,
    // clears the selection and shows one alert.
    Ambri::PlatformFileDialogResult none;
    none.error = "no dialog available";
    platform->queueFileDialogResult(none);
    Platform::QueuedAlertPresenter alerts;
    Platform::setAlertPresenter(&alerts);
    EXPECT_FALSE(selector.run(0));
    EXPECT_TRUE(selector.getSelectedFiles().empty());
    EXPECT_EQ(alerts.shown().size(), 1u);
    // This test is outside the fixture, so it clears the alert presenter itself before alerts goes
    // out of scope.
    Platform::setAlertPresenter(nullptr);
}

} // namespace
