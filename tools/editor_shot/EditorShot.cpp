/*
 * Builds the plug-in with its editor, opens the editor without a parent window and drives it
 * through its headless OS frame, which delivers synthetic mouse input and records invalidated
 * rectangles and menu requests. idle ticks the editor. runBlocks creates a processing driver on
 * first use and feeds it a 220 Hz sine or silence, together with transport data. capture lets
 * animations settle under a stepped clock, copies the offscreen bitmap and can composite the last
 * popup-menu request on top; save writes the result as a PNG. If the frame is not headless, click,
 * idleUntilStill and overlayMenu do nothing.
 */
#include "EditorShot.h"

#include "PngFiles.h"
#include "editor/CVorlaneEditorFactory.h"
#include "framework/HostProcessDriver.h"
#include "framework/ZentilPluginList.h"
#include "gui/drawing/CMACBitmap.h"
#include "gui/popup/PopupMenuPainter.h"
#include "gui/popup/PopupSurface.h"
#include "gui/views/CFrame.h"
#include "tests/support/StateGuards.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace EditorShot {

namespace {
// The plug-in as a module assembles it: with its editor.
CDiruvudev_ZentilPlugin* createPlugin()
{
    installVorlaneEditor();
    return static_cast<CDiruvudev_ZentilPlugin*>(createZentilInstance(nullptr, 0));
}
} // namespace

EditorWindow::EditorWindow() : plugin(createPlugin())
{
    editor = static_cast<CFXEditorWrapper*>(plugin->getEditorWrapper());
    editor->open(nullptr);
    frame = editor->getFrame();
    // The cast gives null when the OS frame is of another kind.
    headless = frame ? dynamic_cast<Ambri::CFrameHeadless*>(frame->getOSFrame()) : nullptr;
    idle();
}

EditorWindow::~EditorWindow()
{
    // The editor is closed before the driver is deactivated.
    if (editor)
        editor->close();
    if (driver_)
        driver_->deactivate();
}

void EditorWindow::click(double x, double y, long buttons)
{
    if (!headless)
        return;
    // The button is released at the same point with no buttons held. The idle that follows lets
    // the click's effects reach the frame.
    headless->deliverMouseDown(Ambri::CPoint(x, y), buttons);
    headless->deliverMouseUp(Ambri::CPoint(x, y), 0);
    idle();
}

void EditorWindow::idle(int ticks)
{
    for (int i = 0; i < ticks; ++i)
        editor->idle();
}

void EditorWindow::settle()
{
    // Its clock moves one tick at each reading, so fades end after the same idle ticks in any build.
    TestSupport::SteppedClock clock;
    // The clock stays in force until this method returns, so every idle below reads its stepped
    // time.
    idleUntilStill();
}

void EditorWindow::idleUntilStill()
{
    if (!headless)
        return;
    // Stops at the first tick that invalidates nothing, and after at most 400 rounds in any case.
    for (int i = 0; i < 400; ++i) {
        headless->clearInvalidatedRects();
        idle();
        if (headless->invalidatedRects().empty())
            break;
    }
}

void EditorWindow::play(double seconds, double tempo, int block)
{
    // Truncated: 1 s with 512-frame blocks gives 86 blocks, which run as 21 groups of 4 and one
    // group of 2, with an idle after each group.
    const long blocks = static_cast<long>(seconds * 44100.0 / block);
    for (long b = 0; b < blocks; b += 4) {
        playBlocks(std::min(4L, blocks - b), tempo, block);
        idle();
    }
    idle(3);
}

void EditorWindow::playBlocks(long blocks, double tempo, int block)
{
    runBlocks(blocks, block, tempo, true);
}

void EditorWindow::playSilentBlocks(long blocks, int block)
{
    runBlocks(blocks, block, 120.0, false);
}

void EditorWindow::runBlocks(long blocks, int block, double tempo, bool tone)
{
    const double rate = 44100.0;
    // The driver is rebuilt whenever the block size changes. The sample rate is always 44100.
    if (!driver_ || driverBlock_ != block) {
        driver_.reset(new Zentil::HostProcessDriver(*plugin));
        driver_->setup(rate, block);
        driver_->activate();
        driverBlock_ = block;
    }
    std::vector<float> inL(block), inR(block), outL(block), outR(block);
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    for (long b = 0; b < blocks; ++b) {
        for (int i = 0; i < block; ++i) {
            // Time comes from samplePosition_, so the sine continues smoothly across calls. Silent
            // blocks leave the position where it is.
            const double t = (samplePosition_ + i) / rate;
            inL[i] = inR[i] = tone ? static_cast<float>(0.4 * std::sin(2 * M_PI * 220 * t)) : 0.0f;
        }
        Zentil::AudioBusInformation bus(ins, 1, outs, 1, block);  // one stereo bus each
        bus.time.playing = tone;
        bus.time.tempo = tempo;
        bus.time.samplePosition = samplePosition_;
        // Beats equal seconds × tempo / 60: 88200 samples at 120 BPM give 2 s, which is 4 beats.
        bus.time.ppqPosition = samplePosition_ / rate * tempo / 60.0;
        driver_->process(bus);
        if (tone)
            samplePosition_ += block;
    }
}

void EditorWindow::showLastMenu(long openEntry)
{
    // Only records the request. The menu is drawn when capture runs.
    showMenu_ = true;
    menuEntry_ = openEntry;
}

bool EditorWindow::capture(std::vector<uint8_t>& pixels, unsigned& width, unsigned& height)
{
    if (!frame)
        return false;
    // Fades and eased dials settle over idle ticks, by the window's own clock.
    {
        TestSupport::SteppedClock clock;
        // Forty forced repaints and the idle loop give the fades time to finish. A final repaint
        // then leaves a complete frame in the offscreen bitmap.
        for (int i = 0; i < 40; ++i) {
            frame->setDirty(true);
            idle();
        }
        idleUntilStill();
        frame->setDirty(true);
        idle();
    }
    if (!shown(pixels, width, height))
        return false;
    if (showMenu_)
        overlayMenu(pixels, width, height);
    return true;
}

bool EditorWindow::shown(std::vector<uint8_t>& pixels, unsigned& width, unsigned& height) const
{
    Ambri::CMACBitmap* offscreen = frame ? frame->getOffscreenBitmap() : nullptr;
    if (!offscreen || !offscreen->getPixelPtr())
        return false;
    width = static_cast<unsigned>(offscreen->getWidth());
    height = static_cast<unsigned>(offscreen->getHeight());
    pixels.resize(size_t(width) * height * 4);
    const auto* source = static_cast<const uint8_t*>(offscreen->getPixelPtr());
    // Copied row by row because the bitmap's stride can exceed width × 4.
    for (unsigned y = 0; y < height; ++y)
        std::memcpy(&pixels[size_t(y) * width * 4], source + ptrdiff_t(y) * offscreen->getStride(), size_t(width) * 4);
    return true;
}

bool EditorWindow::save(const std::string& path)
{
    std::vector<uint8_t> pixels;
    unsigned width = 0, height = 0;
    if (!capture(pixels, width, height))
        return false;
    return TestPng::saveBGRA(path, pixels.data(), width, height, int(width * 4));
}

void EditorWindow::overlayMenu(std::vector<uint8_t>& pixels, unsigned width, unsigned height) const
{
    if (!headless || headless->menuRequests().empty())
        return;
    // Only the most recent menu request is drawn.
    const Ambri::PlatformMenuRequest& request = headless->menuRequests().back();
    if (request.menus.empty())
        return;
    // Premultiplied "over", clipped to the window.
    auto blend = [&](const Ambri::PopupSurface& surface, const Ambri::CPoint& origin) {
        for (uint32_t y = 0; y < surface.height(); ++y) {
            const long wy = long(origin.y) + long(y);
            if (wy < 0 || wy >= long(height))
                continue;
            const uint8_t* row = surface.pixels() + ptrdiff_t(y) * surface.stride();
            for (uint32_t x = 0; x < surface.width(); ++x) {
                const long wx = long(origin.x) + long(x);
                if (wx < 0 || wx >= long(width))
                    continue;
                uint8_t* d = &pixels[(size_t(wy) * width + size_t(wx)) * 4];
                const uint8_t* s = row + size_t(x) * 4;
                // The destination is scaled by the inverse of the source alpha, rounded, and
                // clamped at 255. For example, source alpha 128 gives keep 127, and a destination
                // value of 200 becomes (25400 + 127) / 255 = 100 plus the source value. All four
                // channels, alpha included, go through the same formula.
                const int keep = 255 - s[3];
                for (int c = 0; c < 4; ++c)
                    d[c] = uint8_t(std::min(255, s[c] + (d[c] * keep + 127) / 255));
            }
        }
    };
    const Ambri::PlatformMenu& top = request.menus[0];
    long entry = menuEntry_;
    // For kCurrentSubmenu, picks the first top-level item whose submenu holds a checked item. If
    // none qualifies, entry keeps kCurrentSubmenu.
    for (size_t i = 0; entry == kCurrentSubmenu && i < top.items.size(); ++i) {
        const int sub = top.items[i].submenu;
        if (sub > 0 && size_t(sub) < request.menus.size())
            for (const Ambri::PlatformMenuItem& item : request.menus[size_t(sub)].items)
                if (item.checked)
                    entry = long(i);
    }
    // A submenu opens only for an entry in range whose submenu index is positive and names an
    // existing menu.
    const bool openSub = entry >= 0 && size_t(entry) < top.items.size() && top.items[size_t(entry)].submenu > 0 &&
                         size_t(top.items[size_t(entry)].submenu) < request.menus.size();
    Ambri::PopupMenuPainter topPainter(frame, top);
    Ambri::PopupSurface topSurface;
    // Passes the entry whose submenu is shown, or -1 when none is.
    topPainter.paint(frame, top, openSub ? entry : -1, topSurface);
    // The top menu hangs from the anchor's bottom-left corner.
    const Ambri::CPoint topOrigin(request.anchor.left, request.anchor.bottom);
    blend(topSurface, topOrigin);
    if (!openSub)
        return;
    const Ambri::PlatformMenu& sub = request.menus[size_t(top.items[size_t(entry)].submenu)];
    Ambri::PopupMenuPainter subPainter(frame, sub);
    Ambri::PopupSurface subSurface;
    subPainter.paint(frame, sub, -1, subSurface);
    const Ambri::CRect& row = topPainter.rows()[size_t(entry)];
    // The submenu starts 2 pixels inside the open row's right edge and 1 pixel above its top,
    // measured from the top menu's origin.
    blend(subSurface, Ambri::CPoint(topOrigin.x + row.right - 2, topOrigin.y + row.top - 1));
}

} // namespace EditorShot
