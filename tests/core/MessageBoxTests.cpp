/*
 * Checks the message-box wrappers by installing a QueuedAlertPresenter. Answers queued by button
 * index or label decide the button pressed, and each shown Alert records title, text, buttons and
 * style for lastShown. TearDown removes the presenter and expects no queued answer left, so a
 * wrapper that shows fewer alerts than expected fails. The cases cover the button sets and results
 * per type, printf-style formatting, cutting long text at a character boundary, the delete and
 * overwrite confirmations, and the fallback to the default button when no presenter is set.
 */
#include "SDKs/CORE/FileHelpers.h"
#include "SDKs/CORE/MessageBox.h"
#include "platform/alerts/AlertPresenter.h"
#include "tests/core/TempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Platform::Alert;

class MessageBoxTest : public ::testing::Test {
protected:
    // The presenter is installed before any wrapper runs.
    void SetUp() override { Platform::setAlertPresenter(&presenter); }
    void TearDown() override
    {
        Platform::setAlertPresenter(nullptr);
        EXPECT_EQ(0u, presenter.pendingAnswers());
    }
    Alert lastShown() const
    {
        const auto shown = presenter.shown();
        // Gives an empty Alert when nothing was shown, so the checks fail rather than read past an
        // empty list.
        return shown.empty() ? Alert() : shown.back();
    }
    Platform::QueuedAlertPresenter presenter;
};

struct TypeCase {
    int type;
    // With -1 nothing is queued, and the presenter answers with the default button.
    int pressed; // index of the button, -1: nothing queued, the default button
    std::vector<std::string> buttons;
    int style;
    int result;
};

// Type 0 shows a single "Ok" as a warning and returns 1. Types 1 and 2 return 1 only for the
// second button. Types 3 and -5 fall back to the single "Ok" warning but return 0.
const TypeCase kTypeCases[] = {
    {0, 0, {"Ok"}, Platform::kAlertStyleWarning, 1},
    {0, -1, {"Ok"}, Platform::kAlertStyleWarning, 1},
    {1, 1, {"No", "Yes"}, Platform::kAlertStyleInformational, 1},
    {1, 0, {"No", "Yes"}, Platform::kAlertStyleInformational, 0},
    {1, -1, {"No", "Yes"}, Platform::kAlertStyleInformational, 0}, // Return chooses "No"
    {2, 1, {"Cancel", "Ok"}, Platform::kAlertStyleInformational, 1},
    {2, 0, {"Cancel", "Ok"}, Platform::kAlertStyleInformational, 0},
    {2, -1, {"Cancel", "Ok"}, Platform::kAlertStyleInformational, 0}, // Return chooses "Cancel"
    {3, 0, {"Ok"}, Platform::kAlertStyleWarning, 0},
    {-5, -1, {"Ok"}, Platform::kAlertStyleWarning, 0},
};

class MessageBoxTypes : public MessageBoxTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(MessageBoxTypes, ButtonsStyleAndResult)
{
    const TypeCase& c = GetParam();
    // The free ShowMessageBox and the Core::OsxSpecific form each show one alert, so an answer is
    // queued on each pass.
    for (int twin = 0; twin < 2; ++twin) {
        if (c.pressed >= 0)
            presenter.pushAnswer(c.pressed);
        const int result = twin == 0 ? ShowMessageBox(c.type, "Title", "Text")
                                     : Core::OsxSpecific::ShowMessageBox(c.type, "Title", "Text");
        EXPECT_EQ(c.result, result);
        const Alert shown = lastShown();
        EXPECT_EQ(c.buttons, shown.buttons);
        EXPECT_EQ(c.style, shown.style);
        EXPECT_EQ("Title", shown.title);
        EXPECT_EQ("Text", shown.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, MessageBoxTypes, ::testing::ValuesIn(kTypeCases));

TEST_F(MessageBoxTest, WrappersFormatAndAskWithCancelAndOk)
{
    presenter.pushAnswer("Ok");
    EXPECT_EQ(1, Wubrin::MessageBoxModal(nullptr, Wubrin::kMessageBoxOk, "Error!",
                                         "Some error occurred while saving Preset!\n%s", "/p/x.fxPreset"));
    EXPECT_EQ("Some error occurred while saving Preset!\n/p/x.fxPreset", lastShown().text);
    EXPECT_EQ(std::vector<std::string>({"Cancel", "Ok"}), lastShown().buttons);

    presenter.pushAnswer("Cancel");
    EXPECT_EQ(0, Core::System::MessageBoxModal(nullptr, 2, "Update Available", "A update for %s is available",
                                               "QUENTA Vorlane"));
    EXPECT_EQ("A update for QUENTA Vorlane is available", lastShown().text);

    presenter.pushAnswer("Ok");
    EXPECT_EQ(1, showMessageBox_OK_CANCEL("Warning", "%d presets", 79));
    EXPECT_EQ("79 presets", lastShown().text);

    presenter.pushAnswer("Ok");
    EXPECT_EQ(1, showMessageBox_OK("Information", "%s", "Don't forget to reload the plugin"));
    EXPECT_EQ(std::vector<std::string>({"Ok"}), lastShown().buttons);
    EXPECT_EQ(Platform::kAlertStyleWarning, lastShown().style);
}

TEST_F(MessageBoxTest, LongTextsAreCutToTheirBuffersAtACharacterBoundary)
{
    // 254 ASCII bytes, then a two-byte character that would straddle the 255-byte limit.
    const std::string text = std::string(254, 'a') + "\xC3\xA4" + "tail";
    presenter.pushAnswer("Ok");
    Wubrin::MessageBoxModal(nullptr, 0, "T", "%s", text.c_str());
    EXPECT_EQ(std::string(254, 'a'), lastShown().text);

    const std::string longText(2000, 'b');
    presenter.pushAnswer("Ok");
    showMessageBox_OK("T", "%s", longText.c_str());
    // This wrapper keeps 1023 of the 2000 bytes.
    EXPECT_EQ(std::string(1023, 'b'), lastShown().text);
}

// The dialog names the preset without folder or extension, and showPath adds the full path in
// parentheses. A '%' in a name is shown as it stands, never taken as a format, and "Ok" gives
// true.
TEST_F(MessageBoxTest, AskForDeleteNamesThePresetVerbatim)
{
    struct Case {
        const char* path;
        bool showPath;
        const char* answer;
        bool result;
        const char* text;
    } cases[] = {
        {"/presets/Bass/Deep.fxPreset", false, "Ok", true, "Do you really want to delete \"Deep\" ?"},
        {"/presets/Bass/Deep.fxPreset", true, "Cancel", false,
         "Do you really want to delete \"Deep\" ?\n(/presets/Bass/Deep.fxPreset)"},
        {"/presets/100% Wet.fxPreset", true, "Ok", true,
         "Do you really want to delete \"100% Wet\" ?\n(/presets/100% Wet.fxPreset)"},
        {"/presets/%s%n%x.fxPreset", false, "Ok", true, "Do you really want to delete \"%s%n%x\" ?"},
    };
    for (const Case& c : cases) {
        presenter.pushAnswer(std::string(c.answer));
        EXPECT_EQ(c.result, askForDelete(c.path, c.showPath, nullptr)) << c.path;
        EXPECT_EQ("Warning!", lastShown().title);
        EXPECT_EQ(c.text, lastShown().text);
        EXPECT_EQ(std::vector<std::string>({"Cancel", "Ok"}), lastShown().buttons);
    }

    // With the full path the confirmation is not cut to the 256 bytes of the plain wrappers.
    const std::string deep = "/" + std::string(400, 'd') + "/Deep.fxPreset";
    presenter.pushAnswer("Ok");
    EXPECT_TRUE(askForDelete(deep.c_str(), true, nullptr));
    EXPECT_EQ("Do you really want to delete \"Deep\" ?\n(" + deep + ")", lastShown().text);
}

TEST_F(MessageBoxTest, AskForOverwriteOnlyAsksForExistingFiles)
{
    TestSupport::TempHome home;
    const std::string missing = home.root() + "/Nothing.fxPreset";
    // A missing file needs no question: the answer is true and nothing is shown.
    EXPECT_TRUE(askForOverwrite(missing.c_str(), true, nullptr));
    EXPECT_TRUE(presenter.shown().empty());

    const std::string existing = home.root() + "/100% Wet.fxPreset";
    ASSERT_EQ(1, saveBufferToFile(existing.c_str(), const_cast<char*>("x"), 1));

    presenter.pushAnswer("Cancel");
    EXPECT_FALSE(askForOverwrite(existing.c_str(), false, nullptr));
    EXPECT_EQ("Preset Exists", lastShown().title);
    EXPECT_EQ("Preset \"100% Wet\" already exists, overwrite?", lastShown().text);

    presenter.pushAnswer("Ok");
    EXPECT_TRUE(askForOverwrite(existing.c_str(), true, nullptr));
    EXPECT_EQ("File \"100% Wet\" alread Exists, overwrite ?\n(" + existing + ")", lastShown().text);
}

TEST(MessageBoxWithoutPresenter, AnswersTheDefaultButton)
{
    // Without a presenter each call returns its default button, e.g. 0 for the two-button types
    // and 1 for type 0. The formatted text goes to stderr, which is captured.
    Platform::setAlertPresenter(nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(0, ShowMessageBox(1, "Question", "Proceed?"));
    EXPECT_EQ(0, showMessageBox_OK_CANCEL("Warning", "Overwrite %s?", "all"));
    EXPECT_EQ(1, ShowMessageBox(0, "Note", "Done"));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, log.find("Proceed?"));
    EXPECT_NE(std::string::npos, log.find("Overwrite all?"));
    EXPECT_NE(std::string::npos, log.find("Done"));
}

} // namespace
