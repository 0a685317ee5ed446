#include "WindowFixture.h"

#include "gui/controls/Ambri_TextEdit.h"
#include "gui/controls/CMenuItem.h"
#include "gui/controls/COptionMenu.h"

namespace {

// The commands as the bar names them; where the menu shows each is read from the menu the bar builds.
using Command = CPresetBrowser::Command;

} // namespace

class PresetBarTest : public WindowTest {
protected:
    // The main-menu entry (separators counted) of a command.
    long position(Command code)
    {
        bar->openContextMenu(Ambri::CPoint(0, 0));  // nothing queued: the menu is only built
        Ambri::COptionMenu* menu = bar->getMenu();
        for (long i = 0; i < menu->getNbEntries(); ++i) {
            const Ambri::CMenuItem* item = menu->getEntry(i);
            if (item && !item->isSeparator() && !item->getSubmenu() && item->getTag() == code)
                return i;
        }
        return -1;
    }
    // The first category or preset entry: after "Default Settings" and its separator.
    long firstPresetEntry() { return position(CPresetBrowser::kDefaultSettings) + 2; }
    // Chooses a command from the bar's menu.
    void run(Command code)
    {
        const long at = position(code);
        ASSERT_GE(at, 0) << code;
        choose(0, at);
        bar->openContextMenu(Ambri::CPoint(0, 0));
    }
    void chooseEntry(int menu, long index)
    {
        choose(menu, index);
        bar->openContextMenu(Ambri::CPoint(0, 0));
    }
    // The preset the back end holds as current: "category/name", or "" for none.
    std::string current()
    {
        const auto* info = backEnd->getPresetInfo(backEnd->getCurrentIndex());
        if (!info || !info->name)
            return "";
        return std::string(info->category ? info->category : "") + "/" + info->name;
    }
    // Loads the preset file at folder/relative.fxPreset through the back end's list.
    bool load(const std::string& relative)
    {
        backEnd->refresh_list();
        const std::string path = folder + "/" + relative + ".fxPreset";
        for (int i = 0; i < backEnd->getNumPresets(); ++i) {
            const auto* info = backEnd->getPresetInfo(i);
            if (info && info->path && path == info->path)
                return backEnd->loadPreset(i);
        }
        return false;
    }
    Zentil::ParameterProperty* range() { return window->plugin->getParameterProperty("#FX#kPad1FX0_Range"); }
};

// Categorised presets come first; next on the last wraps to the first, previous on the first to the last.
TEST_F(PresetBarTest, ArrowsWalkCategoriesFirstAndWrap)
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

TEST_F(PresetBarTest, MenuLoadsPresetsAndDefaultSettings)
{
    makePreset("Drums/Beta");
    makePreset("Plain");
    const long save = position(CPresetBrowser::kSave);
    const long defaults = position(CPresetBrowser::kDefaultSettings);
    const long first = firstPresetEntry();
    chooseEntry(1, 0);  // the Drums submenu's first entry
    EXPECT_EQ(shownName(), "Beta");
    const Ambri::PlatformMenuRequest& request = window->headless->menuRequests().back();
    ASSERT_GE(request.menus.size(), 2u);
    EXPECT_EQ(request.menus[0].items[size_t(save)].title, "Save Preset");
    EXPECT_EQ(request.menus[0].items[size_t(defaults)].title, "Default Settings");
    EXPECT_EQ(request.menus[0].items[size_t(first)].title, "Drums");
    EXPECT_EQ(request.menus[1].items[0].title, "1 - Beta");
    EXPECT_EQ(request.menus[0].items[size_t(first + 1)].title, "1 - Plain");

    chooseEntry(0, first + 1);
    EXPECT_EQ(shownName(), "Plain");

    run(CPresetBrowser::kDefaultSettings);
    EXPECT_EQ(shownName(), "Default Preset");
    EXPECT_EQ(backEnd->getCurrentIndex(), -1);
}

// Save as: the name gets the extension once, stays inside the chosen folder, the saved file becomes the
// current preset and holds the settings of the moment; an existing file is replaced only after "Ok".
TEST_F(PresetBarTest, SaveAsChecksTheChosenPathAndAsksBeforeOverwriting)
{
    auto saveAs = [&](const std::string& path) {
        Ambri::PlatformFileDialogResult result;
        result.confirmed = true;
        result.paths = {path};
        window->headless->queueFileDialogResult(result);
        run(CPresetBrowser::kSaveAs);
    };
    range()->setValue(0.3f);
    saveAs(folder + "/First");
    EXPECT_TRUE(exists("First.fxPreset"));
    EXPECT_EQ(shownName(), "First");
    EXPECT_EQ(current(), "/First");
    std::filesystem::create_directories(folder + "/Keys");
    range()->setValue(0.7f);
    saveAs(folder + "/Keys/Second.fxPreset");
    EXPECT_TRUE(exists("Keys/Second.fxPreset"));
    EXPECT_FALSE(exists("Keys/Second.fxPreset.fxPreset"));
    EXPECT_EQ(current(), "Keys/Second");
    // Each file holds what was set when it was saved.
    ASSERT_TRUE(load("First"));
    EXPECT_FLOAT_EQ(range()->getCurrentValue(), 0.3f);
    ASSERT_TRUE(load("Keys/Second"));
    EXPECT_FLOAT_EQ(range()->getCurrentValue(), 0.7f);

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
TEST_F(PresetBarTest, SaveRefusesBadTypedNames)
{
    makePreset("Alpha");
    auto* name = window->editor->getPresetNameProperty();
    for (const char* bad : {"..", "bad\x01name", ""}) {
        name->setValue(bad);
        const size_t before = alerts.shown().size();
        run(CPresetBrowser::kSave);
        EXPECT_EQ(alerts.shown().size(), before + 1) << bad;
    }
    name->setValue("Fresh");
    run(CPresetBrowser::kSave);
    EXPECT_TRUE(exists("Fresh.fxPreset"));
    EXPECT_EQ(current(), "/Fresh");
}

// Save keeps a preset of a category in that category: under a new name beside it, under its own name over it
// (after the question), and the saved file becomes the current preset.
TEST_F(PresetBarTest, SaveKeepsACategoryPresetInItsCategory)
{
    makePreset("Drums/Beta");
    ASSERT_TRUE(load("Drums/Beta"));
    window->idle();
    ASSERT_EQ(current(), "Drums/Beta");
    range()->setValue(0.2f);
    window->editor->getPresetNameProperty()->setValue("Gamma");
    run(CPresetBrowser::kSave);
    EXPECT_TRUE(exists("Drums/Gamma.fxPreset"));
    EXPECT_FALSE(exists("Gamma.fxPreset"));
    EXPECT_EQ(current(), "Drums/Gamma");

    range()->setValue(0.9f);
    alerts.pushAnswer("Ok");  // the file exists: asked first
    run(CPresetBrowser::kSave);
    EXPECT_EQ(current(), "Drums/Gamma");
    range()->setValue(0.5f);
    ASSERT_TRUE(load("Drums/Gamma"));
    EXPECT_FLOAT_EQ(range()->getCurrentValue(), 0.9f);
    ASSERT_TRUE(load("Drums/Beta"));
    EXPECT_NE(range()->getCurrentValue(), 0.9f);
}

// Rename: a good name renames the file; a refused name or a cancelled entry ends the rename (the next
// edit of the name field is not a rename) and the field shows the preset's own name again.
TEST_F(PresetBarTest, RenameEndsOnSuccessRefusalAndCancel)
{
    makePreset("Alpha");
    chooseEntry(0, firstPresetEntry());
    ASSERT_EQ(shownName(), "Alpha");

    auto rename = [&](const char* typed, bool commit) {
        run(CPresetBrowser::kRename);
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

TEST_F(PresetBarTest, DeleteAsksFirst)
{
    makePreset("Alpha");
    chooseEntry(0, firstPresetEntry());
    alerts.pushAnswer("Cancel");
    run(CPresetBrowser::kDelete);
    EXPECT_TRUE(exists("Alpha.fxPreset"));
    chooseEntry(0, firstPresetEntry());
    alerts.pushAnswer("Ok");
    run(CPresetBrowser::kDelete);
    EXPECT_FALSE(exists("Alpha.fxPreset"));
}

// Restoring the factory presets asks first; "Cancel" writes nothing, "Ok" fills the folder and the menu
// lists them, while a user's own preset stays.
TEST_F(PresetBarTest, RestoreFactoryPresetsAsksAndFillsTheMenu)
{
    makePreset("Mine");
    const auto count = [&] {
        size_t files = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            files += entry.is_regular_file();
        return files;
    };
    alerts.pushAnswer("Cancel");
    run(CPresetBrowser::kRestoreFactory);
    EXPECT_EQ(count(), 1u);
    const long restore = position(CPresetBrowser::kRestoreFactory);
    EXPECT_EQ(window->headless->menuRequests().back().menus[0].items[size_t(restore)].title, "Restore Factory Presets");

    alerts.pushAnswer("Ok");
    run(CPresetBrowser::kRestoreFactory);
    EXPECT_GT(count(), 10u);
    EXPECT_TRUE(exists("Mine.fxPreset"));
    bar->openContextMenu(Ambri::CPoint(0, 0));
    const Ambri::PlatformMenuRequest& request = window->headless->menuRequests().back();
    EXPECT_GT(request.menus.size(), 2u) << "categories as sub-menus";
    EXPECT_EQ(alerts.shown().size(), 2u);
}

// A preset the host loads (a program change, a restored state) shows in the bar's name field at the next
// idle tick, as one loaded from the bar does.
TEST_F(PresetBarTest, HostLoadedPresetShowsInTheNameField)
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
