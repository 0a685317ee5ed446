// Reviewed pictures of the whole editor window on the headless frame: the default window, the system page
// and the open preset menu. ORL_UPDATE_GOLDEN=1 rewrites them (review them by eye before committing).
#include "PngFiles.h"
#include "WindowFixture.h"

#include "editor/CFXVorlaneEditor.h"
#include "editor/CSysPage.h"
#include "framework/ContentLocation.h"
#include "gui/controls/Ambri_ActionButton.h"
#include "gui/controls/CActionButton.h"
#include "gui/popup/PopupMenuPainter.h"
#include "tests/support/PixelChecks.h"

#include <filesystem>

namespace {

// Compares the window with its golden; the picture stays in `pixels` for checks of what it stands for.
void expectGolden(EditorShot::EditorWindow& window, const char* name, std::vector<uint8_t>& pixels)
{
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

// Amber pixels in a rectangle of the window: lit buttons and LEDs.
int lit(const std::vector<uint8_t>& pixels, const Ambri::CRect& r)
{
    return TestSupport::countPixels({pixels.data(), 700 * 4}, int(r.left), int(r.top), int(r.right), int(r.bottom),
                                    TestSupport::isAmber);
}

// The buttons of the top bar and the sequencer/curves choice, each lit or not.
const Ambri::CRect kBypass(316, 12, 374, 35), kLimiter(380, 12, 422, 35);

} // namespace

TEST_F(WindowTest, GoldenDefaultWindow)
{
    std::vector<uint8_t> pixels;
    expectGolden(*window, "window_default", pixels);
    // Limiter on, bypass off, the panel (not the settings) shown with the sequencer chosen.
    auto* panel = static_cast<Ambri::CFXVorlaneEditor*>(window->editor->getPanel());
    EXPECT_GT(lit(pixels, kLimiter), 100);
    EXPECT_EQ(lit(pixels, kBypass), 0);
    EXPECT_EQ(lit(pixels, window->editor->getGearButton()->getViewSize()), 0);
    EXPECT_GT(lit(pixels, panel->getSequencerButton()->getViewSize()), 100);
    EXPECT_EQ(lit(pixels, panel->getCurvesButton()->getViewSize()), 0);
}

TEST_F(WindowTest, GoldenSystemPage)
{
    // The page shows the preset folder: one that is the same on every machine. Only its name is shown; the
    // folder itself is never made.
    const std::string fixed = "/tmp/orl-golden-presets";
    const bool existed = std::filesystem::exists(fixed);
    ASSERT_TRUE(setContentLocationRoot("", fixed.c_str()));
    const Ambri::CRect gear = window->editor->getGearButton()->getViewSize();
    window->click((gear.left + gear.right) / 2, (gear.top + gear.bottom) / 2);
    ASSERT_TRUE(window->editor->getSystemPage()->isVisible());
    std::vector<uint8_t> pixels;
    expectGolden(*window, "window_system_page", pixels);
    // The gear lit; the page covers the panel's buttons.
    EXPECT_GT(lit(pixels, gear), 100);
    EXPECT_GT(lit(pixels, kLimiter), 100);
    auto* panel = static_cast<Ambri::CFXVorlaneEditor*>(window->editor->getPanel());
    EXPECT_EQ(lit(pixels, panel->getSequencerButton()->getViewSize()), 0);
    if (!existed)
        EXPECT_FALSE(std::filesystem::exists(fixed)) << "nothing is left behind";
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
    std::vector<uint8_t> pixels;
    expectGolden(*window, "window_preset_menu", pixels);
    // The menu under its anchor: light rows, the category holding the current preset highlighted (and only
    // it) with its sub-menu open beside it, and the window unchanged to the right of both.
    const Ambri::PlatformMenuRequest& request = window->headless->menuRequests().back();
    const Ambri::PlatformMenu& menu = request.menus[0];
    long open = -1;
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const int sub = menu.items[i].submenu;
        if (sub <= 0 || size_t(sub) >= request.menus.size())
            continue;
        for (const Ambri::PlatformMenuItem& item : request.menus[size_t(sub)].items)
            if (item.checked)
                open = long(i);
    }
    ASSERT_GT(open, 0);
    const Ambri::PopupMenuPainter layout(window->frame, menu);
    const int left = int(request.anchor.left), top = int(request.anchor.bottom);
    auto light = [](const uint8_t* p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; };
    auto blue = [](const uint8_t* p) { return p[0] > 120 && p[0] > p[2] + 40; };
    const TestSupport::Picture picture{pixels.data(), 700 * 4};
    auto blueIn = [&](long entry) {
        const Ambri::CRect r = layout.rows()[size_t(entry)];
        return TestSupport::countPixels(picture, left + int(r.left) + 2, top + int(r.top) + 2,
                                        left + int(r.right) - 2, top + int(r.bottom) - 2, blue);
    };
    const Ambri::CRect row = layout.rows()[size_t(open)];
    const int area = int((row.width() - 4) * (row.height() - 4));
    EXPECT_GT(blueIn(open), area * 6 / 10);
    EXPECT_LT(blueIn(open - 1), area / 10);
    EXPECT_LT(blueIn(open + 1), area / 10);
    EXPECT_GT(TestSupport::countPixels(picture, left + 4, top + 4, left + 150, top + 30, light), 2000);
    EXPECT_GT(TestSupport::countPixels(picture, left + 200, top + 300, left + 320, top + 400, light), 8000);
    EXPECT_EQ(TestSupport::countPixels(picture, 420, 390, 600, 450, light), 0);
}
