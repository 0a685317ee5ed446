#include "PanelHarness.h"

#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceData.h"
#include "gui/drawing/CBitmap.h"
#include "tests/support/StateGuards.h"

#include <cstdint>
#include <vector>

namespace EditorTest {

PanelHarness::PanelHarness() : effect(std::make_unique<CFXVorlane>())
{
    panel = static_cast<Ambri::CFXVorlaneEditor*>(effect->getEditor());
    window = std::make_unique<ControlTest::Harness>(700, 500);
    SetResourcePtr(kResource, kResource_size);
    auto* background = new Ambri::CBitmap("Background.png", false);
    FreeResources();
    window->frame->setBackground(background);
    background->forget();
    Ambri::CRect whole(0, 0, 700, 500);
    panel->setViewSize(whole, true);
    panel->remember();
    window->add(panel);
    panel->setOpen(true);
    window->idle();
}

PanelHarness::~PanelHarness()
{
    panel->setOpen(false);
    window->frame->removeView(panel, true);
    window.reset();
    effect.reset();
}

void PanelHarness::settle()
{
    // Fades run on the clock, here one that moves a tick at each reading whatever the build's speed: draw
    // until three passes in a row leave the picture unchanged.
    TestSupport::SteppedClock clock;
    std::vector<uint8_t> last;
    int unchanged = 0;
    for (int i = 0; i < 400 && unchanged < 3; ++i) {
        window->frame->setDirty(true);
        window->idle();
        const uint8_t* p = window->pixels();
        std::vector<uint8_t> now(p, p + size_t(window->stride()) * 500);
        unchanged = now == last ? unchanged + 1 : 0;
        last.swap(now);
    }
}

} // namespace EditorTest
