#include "WindowFixture.h"

#include "gui/controls/Ambri_TextEdit.h"

namespace {

// Main-menu entries with the back end's flags 0x1A, separators counted.
constexpr long kSave = 0, kSaveAs = 1, kDelete = 3, kRename = 4, kRestoreFactory = 6, kDefault = 8, kFirstCategory = 10;

} // namespace

// Categorised presets come first; next on the last wraps to the first, previous on the first to the last.
TEST_F(WindowTest, ArrowsWalkCategoriesFirstAndWrap)
{
    makePreset("Alpha");
    makePreset("Drums/Beta");
    makePreset("Drums/Gamma");
    const Ambri::CPoint next(bar->getNextRect().left + 2, bar->getNextRect().top + 2);
    const Ambri::CPoint previous(bar->getPreviousRect().left + 2, bar->getPreviousRect().top + 2);
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        window->click(next.x, next.y);
        seen.push_back(shownName());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Beta", "Gamma", "Alpha", "Beta"}));
    window->click(previous.x, previous.y);
    EXPECT_EQ(shownName(), "Alpha");  // previous on the first wraps to the last
    EXPECT_EQ(std::string(window->editor->getNameField()->getText()), "Alpha");
}

TEST_F(WindowTest, MenuLoadsPresetsAndDefaultSettings)
{
    makePreset("Drums/Beta");
    makePreset("Plain");
    choose(1, 0);  // the Drums submenu's first entry
    bar->openContextMenu(Ambri::CPoint(0, 0));
    EXPECT_EQ(shownName(), "Beta");
    const Ambri::PlatformMenuRequest& request = window->headless->menuRequests().back();
    ASSERT_GE(request.menus.size(), 2u);
    EXPECT_EQ(request.menus[0].items[kFirstCategory].title, "Drums");
    EXPECT_EQ(request.menus[1].items[0].title, "1 - Beta");
    EXPECT_EQ(request.menus[0].items[kFirstCategory + 1].title, "1 - Plain");

    choose(0, kFirstCategory + 1);
    bar->openContextMenu(Ambri::CPoint(0, 0));
    EXPECT_EQ(shownName(), "Plain");

    choose(0, kDefault);
    bar->openContextMenu(Ambri::CPoint(0, 0));
    EXPECT_EQ(shownName(), "Default Preset");
    EXPECT_EQ(backEnd->getCurrentIndex(), -1);
}

// Save as: the name gets the extension once, stays inside the chosen folder, and an existing file is
// replaced only after "Ok".
TEST_F(WindowTest, SaveAsChecksTheChosenPathAndAsksBeforeOverwriting)
{
    auto saveAs = [&](const std::string& path) {
        Ambri::PlatformFileDialogResult result;
        result.confirmed = true;
        result.paths = {path};
        window->headless->queueFileDialogResult(result);
        choose(0, kSaveAs);
        bar->openContextMenu(Ambri::CPoint(0, 0));
    };
    saveAs(folder + "/First");
    EXPECT_TRUE(exists("First.fxPreset"));
    EXPECT_EQ(shownName(), "First");
    saveAs(folder + "/Second.fxPreset");
    EXPECT_TRUE(exists("Second.fxPreset"));
    EXPECT_FALSE(exists("Second.fxPreset.fxPreset"));

    // Paths that would leave the chosen folder or name nothing are refused with a notice.
    const size_t before = alerts.shown().size();
    for (const std::string& bad : {folder + "/../Escaped", folder + "/./x/../../Escaped2", std::string("relative"),
                                  folder + "/"}) {
        saveAs(bad);
        EXPECT_FALSE(std::filesystem::exists(folder + "/../Escaped.fxPreset")) << bad;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder).parent_path() / "Escaped2.fxPreset")) << bad;
    }
    // The file dialog drops relative paths and paths with "." or ".." parts before the bar sees them; the bar
    // refuses the one that names only the folder.
    EXPECT_EQ(alerts.shown().size(), before + 1);

    // Overwrite question: "Cancel" keeps the file, "Ok" replaces it.
    const std::string first = folder + "/First.fxPreset";
    std::ofstream(first, std::ios::trunc) << "keep";
    alerts.pushAnswer("Cancel");
    saveAs(folder + "/First");
    EXPECT_EQ(std::filesystem::file_size(first), 4u);
    alerts.pushAnswer("Ok");
    saveAs(folder + "/First");
    EXPECT_GT(std::filesystem::file_size(first), 4u);
}

// A name typed into the field becomes a file name only when the back end's rules allow it.
TEST_F(WindowTest, SaveRefusesBadTypedNames)
{
    makePreset("Alpha");
    auto* name = window->editor->getPresetNameProperty();
    for (const char* bad : {"..", "bad\x01name", ""}) {
        name->setValue(bad);
        const size_t before = alerts.shown().size();
        choose(0, kSave);
        bar->openContextMenu(Ambri::CPoint(0, 0));
        EXPECT_EQ(alerts.shown().size(), before + 1) << bad;
    }
    name->setValue("Fresh");
    choose(0, kSave);
    bar->openContextMenu(Ambri::CPoint(0, 0));
    EXPECT_TRUE(exists("Fresh.fxPreset"));
}

// Rename: a good name renames the file; a refused name or a cancelled entry ends the rename (the next
// edit of the name field is not a rename) and the field shows the preset's own name again.
TEST_F(WindowTest, RenameEndsOnSuccessRefusalAndCancel)
{
    makePreset("Alpha");
    choose(0, kFirstCategory);
    bar->openContextMenu(Ambri::CPoint(0, 0));
    ASSERT_EQ(shownName(), "Alpha");

    auto rename = [&](const char* typed, bool commit) {
        choose(0, kRename);
        bar->openContextMenu(Ambri::CPoint(0, 0));
        EXPECT_TRUE(bar->isRenamePending());
        Ambri::CHeadlessTextEdit* field = window->headless->activeTextEdit();
        ASSERT_NE(field, nullptr);
        field->type(typed);
        if (commit)
            field->pressReturn();
        else
            field->pressEscape();
        window->idle();
        EXPECT_FALSE(bar->isRenamePending()) << typed;
    };
    rename("bad/name", true);
    EXPECT_TRUE(exists("Alpha.fxPreset"));
    EXPECT_EQ(shownName(), "Alpha");

    rename("Ignored", false);
    EXPECT_TRUE(exists("Alpha.fxPreset"));
    // A later edit of the field is no rename.
    window->editor->getPresetNameProperty()->setValue("Typed Later");
    EXPECT_TRUE(exists("Alpha.fxPreset"));
    EXPECT_FALSE(exists("Typed Later.fxPreset"));
    window->editor->getPresetNameProperty()->setValue("Alpha");

    rename("Omega", true);
    EXPECT_FALSE(exists("Alpha.fxPreset"));
    EXPECT_TRUE(exists("Omega.fxPreset"));
}

TEST_F(WindowTest, DeleteAsksFirst)
{
    makePreset("Alpha");
    choose(0, kFirstCategory);
    bar->openContextMenu(Ambri::CPoint(0, 0));
    alerts.pushAnswer("Cancel");
    choose(0, kDelete);
    bar->openContextMenu(Ambri::CPoint(0, 0));
    EXPECT_TRUE(exists("Alpha.fxPreset"));
    choose(0, kFirstCategory);
    bar->openContextMenu(Ambri::CPoint(0, 0));
    alerts.pushAnswer("Ok");
    choose(0, kDelete);
    bar->openContextMenu(Ambri::CPoint(0, 0));
    EXPECT_FALSE(exists("Alpha.fxPreset"));
}

// Restoring the factory presets asks first; "Cancel" writes nothing, "Ok" fills the folder and the menu
// lists them, while a user's own preset stays.
TEST_F(WindowTest, RestoreFactoryPresetsAsksAndFillsTheMenu)
{
    makePreset("Mine");
    const auto count = [&] {
        size_t files = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            files += entry.is_regular_file();
        return files;
    };
    alerts.pushAnswer("Cancel");
    choose(0, kRestoreFactory);
    bar->openContextMenu(Ambri::CPoint(0, 0));
    EXPECT_EQ(count(), 1u);
    EXPECT_EQ(window->headless->menuRequests().back().menus[0].items[kRestoreFactory].title, "Restore Factory Presets");

    alerts.pushAnswer("Ok");
    choose(0, kRestoreFactory);
    bar->openContextMenu(Ambri::CPoint(0, 0));
    EXPECT_GT(count(), 10u);
    EXPECT_TRUE(exists("Mine.fxPreset"));
    bar->openContextMenu(Ambri::CPoint(0, 0));
    const Ambri::PlatformMenuRequest& request = window->headless->menuRequests().back();
    EXPECT_GT(request.menus.size(), 2u) << "categories as sub-menus";
    EXPECT_EQ(alerts.shown().size(), 2u);
}

// A preset the host loads (a program change, a restored state) shows in the bar's name field at the next
// idle tick, as one loaded from the bar does.
TEST_F(WindowTest, HostLoadedPresetShowsInTheNameField)
{
    makePreset("Drums/Beta");
    backEnd->refresh_list();
    ASSERT_TRUE(backEnd->loadPreset(0));
    window->idle();
    EXPECT_EQ(std::string(window->editor->getNameField()->getText()), "Beta");
    backEnd->loadDefaultPreset();
    window->idle();
    EXPECT_EQ(std::string(window->editor->getNameField()->getText()), "Default Preset");
}
