#include "PanelHarness.h"

#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceData.h"
#include "gui/drawing/CBitmap.h"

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
    for (int i = 0; i < 40; ++i) {
        window->frame->setDirty(true);
        window->idle();
    }
}

} // namespace EditorTest
