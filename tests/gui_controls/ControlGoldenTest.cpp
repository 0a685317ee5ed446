// Reviewed reference images of the controls, each at a few values, rendered through the frame on the
// headless platform. ORL_UPDATE_GOLDEN=1 rewrites them (review before committing).
#include "ControlHarness.h"
#include "PngFiles.h"
#include "Scenes.h"

#include "gui/controls/Ambri_ActionButton.h"
#include "gui/controls/Ambri_AnimKnob.h"
#include "gui/controls/Ambri_ParamDisplay.h"
#include "gui/controls/Ambri_TextEdit.h"
#include "gui/controls/CActionButton.h"
#include "gui/controls/CKnob.h"
#include "gui/controls/COptionMenu.h"
#include "gui/controls/CTextLabel.h"
#include "gui/drawing/CBitmap.h"
#include "gui/drawing/CFontDesc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

using namespace Ambri;
using namespace ControlTest;

namespace {

// A two-image button: a dark "off" square above a lit "on" square.
std::vector<uint8_t> buttonPng(unsigned w, unsigned h)
{
    // The image is twice the button's height: the off square fills rows 0 to h and the on square
    // rows h to 2h. So buttonPng(30, 30) gives a 30 by 60 picture.
    Scenes::Canvas c(w, h * 2);
    DravixAGG& r = c.renderer;
    r.clearAll(30, 32, 36, 255);
    r.lineWidth(2);
    r.lineColor(90, 90, 100, 255);
    r.fillColor(50, 54, 60, 255);
    r.roundedRect(2, 2, w - 2, h - 2, 5);
    r.fillColor(250, 150, 30, 255);
    r.lineColor(255, 220, 160, 255);
    // Starts at h + 2 so the lit square keeps, inside the lower half, the same 2-pixel inset the
    // dark one has in the upper half.
    r.roundedRect(2, h + 2, w - 2, 2 * h - 2, 5);
    TestPng::ImageDesc desc;
    desc.width = w;
    desc.height = h * 2;
    // PNG colour type 6 is RGBA with alpha, matching the four bytes appended per pixel below.
    desc.colorType = 6;
    // Reads the canvas as packed 4-byte pixels, w * h * 2 of them, and swaps bytes 0 and 2 of each
    // so they reach the encoder in the opposite order.
    const uint8_t* p = c.pixels();
    for (unsigned i = 0; i < w * h * 2; ++i, p += 4)
        desc.pixels.insert(desc.pixels.end(), {p[2], p[1], p[0], p[3]});
    return TestPng::encode(desc);
}

// One golden image. The name is both the test's name and the file under golden/, and width and
// height size the frame and the compared image. build adds the controls; the displays scene leaves
// it null because it needs the test's parameter.
struct Scene {
    const char* name;
    int width;
    int height;
    std::function<void(Harness&)> build;
};

// Four dials in 32-pixel cells 36 apart, then a disabled fifth, then a row of three plain knobs
// below at y 42.
void knobs(Harness& h)
{
    CBitmap* strip = getCBitmap("strip.png");
    // 0.51 lies between two strip frames, and 1.7 lies past the top of the range.
    const float values[] = {0.0f, 0.51f, 1.0f, 1.7f};
    for (int i = 0; i < 4; ++i) {
        // 9 frames of 32 rows, as the strip registered by the test is built.
        auto* d = new Ambri_AnimKnob(CRect(4 + 36 * i, 4, 36 + 36 * i, 36), nullptr, 0, 9, 32, strip, CPoint(), nullptr);
        d->setValue(values[i]);
        h.add(d);
    }
    auto* disabled = new Ambri_AnimKnob(CRect(148, 4, 180, 36), nullptr, 0, 9, 32, strip, CPoint(), nullptr);
    disabled->setValue(0.5f);
    disabled->setEnabled(false);
    h.add(disabled);
    // Gives back the reference this function took through getCBitmap.
    strip->forget();
    const float handles[] = {0.0f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        auto* k = new CKnob(CRect(4 + 44 * i, 42, 44 + 44 * i, 82), nullptr, 0, nullptr);
        k->setValue(handles[i]);
        h.add(k);
    }
}

void buttons(Harness& h)
{
    CBitmap* bitmap = getCBitmap("button.png");
    for (int i = 0; i < 2; ++i) {
        // Values 0 and 1 put one button in each state.
        auto* b = new Ambri_ActionButton(CRect(4 + 34 * i, 4, 34 + 34 * i, 34), nullptr, 0, bitmap, 0, false, 1);
        b->setValue(static_cast<float>(i));
        h.add(b);
    }
    auto* faded = new CActionButton(CRect(72, 4, 102, 34), nullptr, 0, bitmap, 30, false, 1);
    faded->setValue(1);
    h.add(faded);
    bitmap->forget();
}

// Takes the test's milliseconds parameter, so the test calls it directly instead of through
// Scene::build.
void displays(Harness& h, Zentil::ParameterProperty& ms)
{
    // One style per row, 18 pixels apart, each with its own value: 0.25, 0.5, 0.75 and 1.
    const long styles[] = {0, kDisplayNoFrame, kDisplayBevel, kDisplayBevelInverted | kDisplayShadowText};
    for (int i = 0; i < 4; ++i) {
        auto* d = new CParamDisplay(CRect(4, 4 + 18 * i, 64, 20 + 18 * i), nullptr, styles[i]);
        d->setValue(0.25f * (i + 1));
        d->setBackColor(MakeCColor(40, 60, 90));
        d->setFrameColor(MakeCColor(200, 200, 210));
        h.add(d);
    }
    auto* label = new CTextLabel(CRect(70, 4, 160, 20), "Tape Stop");
    label->setHoriAlign(kTextAlignLeft);
    label->setFontColor(MakeCColor(250, 200, 80));
    h.add(label);
    const char* titles[] = {"Off", "1/32", "1/16", "1/8"};
    // A typed null, so the menu's parameter argument is a ParameterProperty pointer and not a bare
    // nullptr.
    Zentil::ParameterProperty* none = nullptr;
    auto* menu = new COptionMenu(CRect(70, 22, 160, 38), none, titles, 4);
    menu->setValue(2);
    menu->setStyle(kDisplayBevel);
    h.add(menu);
    auto* shown = new Ambri_ParamDisplay(CRect(70, 42, 160, 74));
    shown->setRenderUnitsInSecondLine(true);
    shown->setBackColor(MakeCColor(20, 20, 24));
    // Shows ms, set up at 150 in the 0 to 5000 range, with the units on a second line.
    shown->setAttachedProperty(&ms);
    h.add(shown);
    auto* field = new Ambri_TextEdit(CRect(4, 76, 100, 92), 0, nullptr, nullptr, 0, &ms);
    field->setFontColor(MakeCColor(160, 230, 160));
    h.add(field);
}

class ControlGolden : public ::testing::TestWithParam<Scene> {};

TEST_P(ControlGolden, MatchesReviewedImage)
{
    const Scene& scene = GetParam();
    // The in-memory resources must be registered before any scene builder asks getCBitmap for
    // strip.png or button.png.
    Scenes::MemoryResources resources;
    resources.add("strip.png", Scenes::filmStripPng(32, 32, 9));
    resources.add("button.png", buttonPng(30, 30));
    Zentil::ParameterProperty ms;
    setUp(ms, "T", Zentil::kUnitMilliseconds, 0, 5000, 150);
    Harness h(scene.width, scene.height);
    h.frame->setBackgroundColor(MakeCColor(64, 68, 76));
    // Chosen by name because displays needs ms, which Scene::build cannot receive.
    if (std::string(scene.name) == "controls_displays")
        displays(h, ms);
    else
        scene.build(h);
    // The first idle draws what the new controls marked dirty.
    h.idle();
    // Everything once more over the whole frame, as a host's full redraw does.
    h.frame->setDirty(true);
    h.idle();
    const int stride = h.stride();
    // Golden files live at tests/gui_controls/golden/<scene name>.png under the source tree.
    const std::string path = std::string(ORL_SOURCE_DIR) + "/tests/gui_controls/golden/" + scene.name + ".png";
    const TestPng::GoldenResult result = TestPng::matchGolden(path, h.pixels(), scene.width, scene.height, stride);
    // A rewritten image is reported as a skip with its path, so an update run never counts as a
    // pass.
    if (result.rewritten)
        GTEST_SKIP() << "rewrote " << path;
    // An empty failure text means the pixels matched the file.
    EXPECT_EQ("", result.failure);
}

// Each scene's name also names the test case, and each size fits the controls its builder places.
INSTANTIATE_TEST_SUITE_P(Scenes, ControlGolden,
                         ::testing::Values(Scene{"controls_knobs", 184, 86, knobs},
                                           Scene{"controls_buttons", 106, 38, buttons},
                                           Scene{"controls_displays", 164, 96, nullptr}),
                         [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

} // namespace
