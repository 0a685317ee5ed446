// Reviewed pictures of the whole editor window on the headless frame: the default window, the system page
// and the open preset menu. ORL_UPDATE_GOLDEN=1 rewrites them (review them by eye before committing).
#include "PngFiles.h"
#include "WindowFixture.h"

#include "editor/CSysPage.h"
#include "framework/ContentLocation.h"
#include "gui/controls/Ambri_ActionButton.h"

#include <filesystem>

namespace {

void expectGolden(EditorShot::EditorWindow& window, const char* name)
{
    std::vector<uint8_t> pixels;
    unsigned width = 0, height = 0;
    ASSERT_TRUE(window.capture(pixels, width, height));
    ASSERT_EQ(700u, width);
    ASSERT_EQ(500u, height);
    const std::string path = std::string(ORL_SOURCE_DIR) + "/tests/editor_window/golden/" + name + ".png";
    const TestPng::GoldenResult result = TestPng::matchGolden(path, pixels.data(), width, height, int(width * 4));
    if (result.rewritten)
        GTEST_SKIP() << "rewrote " << path;
    EXPECT_EQ("", result.failure);
}

} // namespace

TEST_F(WindowTest, GoldenDefaultWindow)
{
    expectGolden(*window, "window_default");
}

TEST_F(WindowTest, GoldenSystemPage)
{
    // The page shows the preset folder: one that is the same on every machine.
    const std::string fixed = "/tmp/orl-golden-presets";
    std::filesystem::create_directories(fixed);
    ASSERT_TRUE(setContentLocationRoot("", fixed.c_str()));
    const Ambri::CRect gear = window->editor->getGearButton()->getViewSize();
    window->click((gear.left + gear.right) / 2, (gear.top + gear.bottom) / 2);
    ASSERT_TRUE(window->editor->getSystemPage()->isVisible());
    expectGolden(*window, "window_system_page");
}

TEST_F(WindowTest, GoldenOpenPresetMenu)
{
    alerts.pushAnswer("Ok");
    backEnd->restoreFactory();
    backEnd->refresh_list();
    ASSERT_TRUE(backEnd->loadPreset(2));
    bar->openContextMenu(Ambri::CPoint(0, 0));
    ASSERT_EQ(1u, window->headless->menuRequests().size());
    window->showLastMenu(EditorShot::EditorWindow::kCurrentSubmenu);
    expectGolden(*window, "window_preset_menu");
}
