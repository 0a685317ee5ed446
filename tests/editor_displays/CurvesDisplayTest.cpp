// The curves display over a real effect: where its children sit, the curve selectors and their
// exclusivity, the zoom dial and the scope's visible time, the read-out of the selectors, the entry
// points the audio side may call, and its destruction in an open window.
#include "ControlHarness.h"
#include "DisplayGolden.h"
#include "DisplayImages.h"
#include "FixedSignalScope.h"

#include "editor/Ambri_MiniDial.h"
#include "editor/CCurvesDisplay.h"
#include "editor/CCurvesDisplayButton.h"
#include "editor/CCurvesDisplayCurve.h"
#include "editor/CCurvesDisplayDial.h"
#include "editor/CCurvesDisplayScopeRenderer.h"
#include "editor/InnerControlMouse.h"
#include "effect/CFXVorlane.h"
#include "effect/VorlaneParams.h"
#include "framework/params/ParameterProperty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Ambri;

namespace {

// The button mask the tests pass for a left press; releases pass 0, and the selector test uses 8
// for a press that is not this one.
constexpr long kLeft = 2;

// Holds one CFXVorlane effect and a curves display in a 360 x 110 harness window; the helpers
// index curves, buttons and selectors as 0 pitch, 1 filter, 2 volume.
class CurvesDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The 44.1 samples per millisecond in providerSamplesPerPoint relies on this rate, which
        // is set before the display is built.
        effect.getScopeDataProvider().setSampleRate(44100);
        // The panel's display area at (170, 93), 355 x 101; the harness window holds just that.
        display = new CCurvesDisplay(CRect(0, 0, 355, 101), &effect, h.frame);
        h.add(display);
        // One idle so the frame has taken in the new view before each test starts.
        h.idle();
    }

    CCurvesDisplayCurve* curve(int i) const
    {
        // There is no range check, so i must be 0, 1 or 2.
        CCurvesDisplayCurve* views[3] = {display->getPitchCurve(), display->getFilterCurve(), display->getVolumeCurve()};
        return views[i];
    }
    CCurvesDisplayButton* button(int i) const
    {
        CCurvesDisplayButton* buttons[3] = {display->getPitchButton(), display->getFilterButton(),
                                            display->getVolumeButton()};
        return buttons[i];
    }
    Zentil::ParameterProperty& selector(int i) const
    {
        // Returns a reference, so callers can compare its address with getSelected and a button's
        // attached property.
        Zentil::ParameterProperty* selectors[3] = {&display->getPitchSelector(), &display->getFilterSelector(),
                                                   &display->getVolumeSelector()};
        return *selectors[i];
    }
    // Exactly curve `chosen` is shown, its button lit and its selector on; the others are off.
    void expectChosen(int chosen) const
    {
        // Every index is checked, so a second visible curve or a second lit button fails as well
        // as a missing one.
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(curve(i)->isVisible(), i == chosen);
            EXPECT_EQ(button(i)->isLit(), i == chosen);
            EXPECT_EQ(selector(i).getCurrentValue(), i == chosen ? 1.0f : 0.0f);
        }
        // getSelected must return the chosen selector object itself, compared by address.
        EXPECT_EQ(display->getSelected(), &selector(chosen));
    }
    // What the scope's provider was told, as samples per point of its 322 columns.
    float providerSamplesPerPoint(float ms) const { return ms * 44.1f / 322.0f; }
    void click(double x, double y)
    {
        // Press and release at the same point; the release carries no buttons.
        h.down(x, y, kLeft);
        h.up(x, y, 0);
    }

    // Members are destroyed in reverse order, so the harness and the display inside it go before
    // the effect whose parameters they listen to.
    CFXVorlane effect;
    ControlTest::Harness h{360, 110};
    // Set in SetUp; the fixture never deletes it.
    CCurvesDisplay* display = nullptr;
};

} // namespace

TEST_F(CurvesDisplayTest, ChildrenSitInOrderWhereThePanelExpects)
{
    // The expected child order is scope, zoom dial, the three buttons, then the three curve views,
    // as the container keeps them.
    const CView* order[] = {display->getScope(),        display->getZoomDial(),     display->getPitchButton(),
                            display->getFilterButton(), display->getVolumeButton(), display->getPitchCurve(),
                            display->getFilterCurve(),  display->getVolumeCurve()};
    // The zoom dial reaches past the display's right edge (410 > 355) and above its top (-2). The
    // curve views share one rect from y 13 to 92, overlapping the buttons' y 1 to 14 only at the
    // edge.
    const CRect rects[] = {CRect(30, 16, 352, 103), CRect(310, -2, 410, 18), CRect(28, 1, 78, 14),
                           CRect(79, 1, 129, 14),   CRect(130, 1, 180, 14),  CRect(0, 13, 355, 92),
                           CRect(0, 13, 355, 92),   CRect(0, 13, 355, 92)};
    // There must be exactly eight children, since an extra view would shift every index checked
    // below.
    ASSERT_EQ(display->getNbViews(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(display->getView(i), order[i]) << i;
        EXPECT_EQ(order[i]->getViewSize(), rects[i]) << i;
    }
    // The inner dial covers the same rect as its wrapper, with the knob at x 340 to 352.
    EXPECT_EQ(display->getZoomDial()->getInnerDial()->getViewSize(), CRect(310, -2, 410, 18));
    EXPECT_EQ(display->getZoomDial()->getInnerDial()->getKnobRect(), CRect(340, 2, 352, 14));
    EXPECT_TRUE(display->getTransparency());
}

TEST_F(CurvesDisplayTest, OwnParametersAndTheirTags)
{
    struct Row {
        Zentil::ParameterProperty* p;
        const char* id;
        long number;
        const char* longName;
        float curve;
        const CCurvesDisplayButton* button;
        const char* label;
    };
    // Zoom has no button, so its row skips the button checks. Each selector's button carries the
    // parameter number as its tag and is attached to that selector.
    const Row rows[] = {
        {&display->getZoom(), "ZOOM", kCurvesZoom, "Zoom Scope", -20, nullptr, nullptr},
        {&display->getPitchSelector(), "PWDN", kCurvesPitch, "Pitch Curve", 0, display->getPitchButton(), "Pitch"},
        {&display->getFilterSelector(), "FRCV", kCurvesFilter, "Filter Curve", 0, display->getFilterButton(), "Filter"},
        {&display->getVolumeSelector(), "VOCV", kCurvesVolume, "Volume Curve", 0, display->getVolumeButton(), "Volume"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_STREQ(r.p->getID(), r.id);
        EXPECT_EQ(r.p->getParameterNumber(), r.number);
        EXPECT_STREQ(r.p->getParamLongName(), r.longName);
        EXPECT_EQ(r.p->getCurve(), r.curve);
        if (r.button) {
            EXPECT_EQ(r.button->getTag(), r.number);
            EXPECT_EQ(r.button->getInfo().label, r.label);
            EXPECT_EQ(r.button->getAttachedProperty(), r.p);
        }
    }
}

TEST_F(CurvesDisplayTest, NewDisplayShowsThePitchCurveOverA1763msScope)
{
    expectChosen(0);
    // The provider then gets 1763 x 44.1 / 322, about 241.45 samples per point.
    EXPECT_NEAR(display->getScope()->getVisibleTime(), 1763.0f, 0.01f);
    EXPECT_NEAR(effect.getScopeDataProvider().getSamplesPerPoint(), providerSamplesPerPoint(1763), 1e-3);
    // The curve views edit the effect's own rows.
    EXPECT_EQ(effect.getParameterProperty(kVorRange)->getListenerCount() > 0, true);
}

TEST_F(CurvesDisplayTest, PressingASelectorChoosesItsCurve)
{
    struct Step {
        double x;
        long buttons;
        int chosen;
    };
    // Volume; Volume again changes nothing; a right press changes nothing; Filter; Pitch.
    const Step steps[] = {{155, kLeft, 2}, {155, kLeft, 2}, {50, 8, 2}, {104, kLeft, 1}, {50, kLeft, 0}};
    // Each step starts from the previous step's choice, so the repeated Volume press and the press
    // with 8 must both leave index 2 chosen.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        // Cleared first so isDirty reflects only this press; a press that is not kLeft is not
        // checked for it.
        h.frame->setDirty(false);
        // y 7 lies inside the buttons; x 50, 104 and 155 fall in the pitch, filter and volume
        // buttons.
        h.down(s.x, 7, s.buttons);
        if (s.buttons == kLeft) {
            EXPECT_TRUE(h.frame->isDirty());  // the whole window is redrawn
        }
        h.up(s.x, 7, 0);
        expectChosen(s.chosen);
        h.idle();
    }
}

TEST_F(CurvesDisplayTest, ZoomSetsTheVisibleTimeOfViewAndProvider)
{
    struct Case {
        float zoom;
        float ms;
    };
    // Off the range the parameter clamps, and it refuses NaN (the last time stays).
    const Case cases[] = {{1.0f, 20.0f},    {0.0f, 5000.0f}, {0.5f, 2510.0f},
                          {0.65f, 1763.0f}, {7.0f, 20.0f},   {-3.0f, 5000.0f},
                          {std::nanf(""), 5000.0f}};
    // The expected times fit ms = 5000 - 4980 x zoom: 0.5 gives 2510 and 0.65 gives 1763. 7 and -3
    // land on the 1 and 0 ends, and NaN keeps the previous 5000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        display->getZoom().setValue(c.zoom);
        EXPECT_NEAR(display->getScope()->getVisibleTime(), c.ms, 0.01f);
        // At 20 ms the provider gets 20 x 44.1 / 322, about 2.74 samples per point; at 5000 ms it
        // gets about 684.8.
        EXPECT_NEAR(effect.getScopeDataProvider().getSamplesPerPoint(), providerSamplesPerPoint(c.ms), 1e-3);
    }
    // The provider keeps following while the display is hidden.
    display->setVisible(false);
    display->getZoom().setValue(1.0f);
    // Only the provider is checked here; the hidden scope's time is not asserted.
    EXPECT_NEAR(effect.getScopeDataProvider().getSamplesPerPoint(), providerSamplesPerPoint(20), 1e-4);
}

TEST_F(CurvesDisplayTest, DraggingTheZoomDialToItsEndsShows20And5000ms)
{
    // Above the curve views (which start at y 13), on the dial's label.
    h.down(330, 8, kLeft);
    // Moving 300 px up must reach zoom 1, the 20 ms end; moving 300 px down below the start must
    // reach 0, the 5000 ms end.
    h.move(330, 8 - 300, kLeft);
    EXPECT_EQ(display->getZoom().getCurrentValue(), 1.0f);
    EXPECT_NEAR(display->getScope()->getVisibleTime(), 20.0f, 0.01f);
    h.move(330, 8 + 300, kLeft);
    h.up(330, 8 + 300, 0);
    EXPECT_EQ(display->getZoom().getCurrentValue(), 0.0f);
    EXPECT_NEAR(display->getScope()->getVisibleTime(), 5000.0f, 0.01f);
    EXPECT_TRUE(h.editor.log.empty());  // the dial is in no frame: the host hears no gesture
}

TEST_F(CurvesDisplayTest, HoveringASelectorExplainsIt)
{
    const struct {
        double x;
        const char* text;
        int index;
    } rows[] = {{50, "Show Pitch Curve", 0}, {104, "Show Filter Curve", 1}, {155, "Show Volume Curve", 2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        // Cleared per row so that back() reads only this row's text, and the emptiness check shows
        // this hover wrote something.
        h.editor.readouts.clear();
        h.move(r.x, 7, 0);
        EXPECT_TRUE(button(r.index)->isHovered());
        ASSERT_FALSE(h.editor.readouts.empty());
        EXPECT_EQ(h.editor.readouts.back(), r.text);
        // A 1 px move inside the same button keeps the same text.
        h.move(r.x + 1, 7, 0);
        EXPECT_EQ(h.editor.readouts.back(), r.text);
        // y 60 is over the curve views and off every button, which ends the hover and writes an
        // empty read-out.
        h.move(r.x, 60, 0);
        EXPECT_FALSE(button(r.index)->isHovered());
        EXPECT_EQ(h.editor.readouts.back(), "");
    }
}

TEST_F(CurvesDisplayTest, EnteringWithAButtonHeldShowsNothing)
{
    h.editor.readouts.clear();
    CPoint where(104, 7);
    const long held = kLeft;
    // Events sent straight to the button with the left button held must neither hover it nor write
    // any read-out, from entry through exit.
    display->getFilterButton()->onMouseEntered(where, held);
    display->getFilterButton()->onMouseMoved(where, held);
    EXPECT_FALSE(display->getFilterButton()->isHovered());
    display->getFilterButton()->onMouseExited(where, held);
    EXPECT_TRUE(h.editor.readouts.empty());
}

TEST_F(CurvesDisplayTest, EnvelopePositionReachesHiddenCurvesToo)
{
    // A new display shows pitch, so the filter curve at index 1 is hidden yet must still take the
    // position.
    display->setEnvelopePosition(0.5f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(curve(i)->getEnvelopePosition(), 0.5f) << i;
    EXPECT_FALSE(curve(1)->isVisible());
}

TEST_F(CurvesDisplayTest, ScopeUpdateRedrawsOnlyAVisibleScope)
{
    // Visible first, then hidden, so the hidden pass starts from a display that was just shown and
    // idled.
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible);
        display->setVisible(visible);
        h.idle();
        display->getScope()->setDirty(false);  // a hidden view keeps the mark its hiding left
        display->updateScope();
        EXPECT_FALSE(display->getScope()->isDirty());  // only marked: the idle applies it
        // This turns updateScope's request into a dirty scope, and only when the scope is visible.
        h.frame->collectDirtyFromAnyThread();
        EXPECT_EQ(display->getScope()->isDirty(), visible);
        h.idle();
    }
}

TEST_F(CurvesDisplayTest, HidingAndShowingKeepsTheChosenCurve)
{
    // Filter, at x 104, is chosen so that the restored choice can be told apart from the default
    // pitch.
    click(104, 7);
    display->setVisible(false);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(curve(i)->isVisible()) << i;
    EXPECT_FALSE(display->getScope()->isVisible());
    // Showing again brings back only the chosen filter curve, not all three, together with the
    // scope and the dial.
    display->setVisible(true);
    expectChosen(1);
    EXPECT_TRUE(display->getScope()->isVisible());
    EXPECT_TRUE(display->getZoomDial()->isVisible());
}

TEST_F(CurvesDisplayTest, DestroyedInAnOpenWindowLeavesTheEffectsParametersClean)
{
    CFXVorlane other;
    // A second effect gives a listener count that starts from a base the fixture's display does
    // not touch.
    const int before = other.getParameterProperty(kVorRange)->getListenerCount();
    auto* second = new CCurvesDisplay(CRect(0, 0, 355, 101), &other, h.frame);
    h.add(second);
    h.idle();
    EXPECT_GT(other.getParameterProperty(kVorRange)->getListenerCount(), before);
    h.move(104, 7, 0);  // the window points into it (mouse-over child)
    // removeView must take the display's listeners off the other effect's parameters, back to the
    // starting count.
    ASSERT_TRUE(h.frame->removeView(second));
    EXPECT_EQ(other.getParameterProperty(kVorRange)->getListenerCount(), before);
    // Moving and idling after the removal runs the frame with its former mouse-over child gone.
    h.move(110, 7, 0);
    h.idle();
}

TEST(CurvesDisplayWithoutEffect, SelectsCurvesAndLeavesTheScopeAlone)
{
    ControlTest::Harness h(360, 110);
    // With a null effect the scope has no provider and keeps 400 ms whatever the zoom, while curve
    // selection still works.
    auto* display = new CCurvesDisplay(CRect(0, 0, 355, 101), nullptr, h.frame);
    h.add(display);
    h.idle();
    EXPECT_EQ(display->getScope()->getProvider(), nullptr);
    EXPECT_EQ(display->getScope()->getVisibleTime(), 400.0f);
    display->getZoom().setValue(1.0f);
    EXPECT_EQ(display->getScope()->getVisibleTime(), 400.0f);
    h.down(155, 7, kLeft);
    h.up(155, 7, 0);
    EXPECT_TRUE(display->getVolumeCurve()->isVisible());
    EXPECT_FALSE(display->getPitchCurve()->isVisible());
    // The audio-side entry points must still be callable with no effect; nothing is asserted after
    // them.
    display->updateScope();
    display->setEnvelopePosition(1.0f);
    h.idle();
}

TEST(CurvesDisplayDial, CopiesOwnTheirInnerDial)
{
    // Both release orders are tried: whichever of original and copy is forgotten first, the zoom
    // must end with no listeners.
    for (bool copyFirst : {true, false}) {
        SCOPED_TRACE(copyFirst);
        Zentil::ParameterProperty zoom;
        Ambri_MiniDial::CInfo info;
        info.rect = CRect(0, 0, 100, 20);
        info.parameter = &zoom;
        info.knobRect = CRect(0, 0, 12, 12);
        auto* dial = new CCurvesDisplayDial(info.rect, new Ambri_MiniDial(&info));
        // newCopy must build a separate inner dial rather than share the original's pointer.
        auto* copy = static_cast<CCurvesDisplayDial*>(dial->newCopy());
        ASSERT_NE(copy->getInnerDial(), nullptr);
        EXPECT_NE(copy->getInnerDial(), dial->getInnerDial());
        EXPECT_TRUE(copy->isTypeOf("CCurvesDisplayDial"));
        // The copy's dial edits the same parameter.
        CPoint p(50, 10);
        // Dragging the copy 100 px upward must move the shared zoom parameter to 0.5.
        copy->onMouseDown(p, kLeft);
        CPoint up(50, 10 - 100);
        copy->onMouseMoved(up, kLeft);
        copy->onMouseUp(up, 0);
        EXPECT_NEAR(zoom.getCurrentValue(), 0.5f, 1e-5);
        (copyFirst ? copy : dial)->forget();
        (copyFirst ? dial : copy)->forget();
        // Zero listeners after both forgets shows that each inner dial let go of the parameter.
        EXPECT_EQ(zoom.getListenerCount(), 0);
    }
}

// A view that hosts a control outside the view tree hands it each event unchanged and answers for it.
class RecordingInner : public CView {
public:
    // A 10 x 10 view that records the latest mouse event and returns a preset answer.
    RecordingInner() : CView(CRect(0, 0, 10, 10)) {}
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override { return take("down", where, buttons); }
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override { return take("up", where, buttons); }
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override { return take("moved", where, buttons); }

    std::string kind;
    CPoint where;
    long buttons = 0;
    CMouseEventResult answer = kMouseHandledNoTracking;

private:
    // Keeps the kind, point and buttons of the latest event and returns answer, so the test sees
    // both what arrived and what came back.
    CMouseEventResult take(const char* k, const CPoint& w, long b)
    {
        kind = k;
        where = w;
        buttons = b;
        return answer;
    }
};

TEST(InnerControlMouse, HostPassesEachEventUnchangedAndAnswersForItsControl)
{
    struct Case {
        MouseHandler handler;
        const char* kind;
        CMouseEventResult answer;
    };
    // Each handler gets a different answer, so forwarding that returned a fixed value would fail
    // at least one case.
    const Case cases[] = {
        {&CView::onMouseDown, "down", kMouseHandledNoTracking},
        {&CView::onMouseMoved, "moved", kMouseNotHandled},
        {&CView::onMouseUp, "up", kMouseHandled},
    };
    CView host(CRect(0, 0, 100, 20));
    auto* inner = new RecordingInner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Cleared before each call so isDirty shows the forward itself marked the host.
        host.setDirty(false);
        inner->answer = c.answer;
        // Fractional coordinates and an extra bit beside kLeft show that the point and buttons
        // pass through unrounded and unmasked.
        CPoint at(37.5, 11.25);
        EXPECT_EQ(forwardMouseToInner(host, inner, c.handler, at, kLeft | 0x10), c.answer);
        EXPECT_EQ(inner->kind, c.kind);
        EXPECT_EQ(inner->where.x, 37.5);
        EXPECT_EQ(inner->where.y, 11.25);
        EXPECT_EQ(inner->buttons, kLeft | 0x10);
        EXPECT_TRUE(host.isDirty());
    }
    // inner is never added to the host, so the test releases it itself.
    inner->forget();
}

// Without a dial the zoom wrapper answers 0 (not implemented), as the system page's limiter box does, and
// still redraws.
TEST(CurvesDisplayDial, WithoutAnInnerDialAnswersNotImplemented)
{
    auto* dial = new CCurvesDisplayDial(CRect(0, 0, 100, 20), nullptr);
    for (MouseHandler handler : {MouseHandler(&CView::onMouseDown), MouseHandler(&CView::onMouseMoved),
                                 MouseHandler(&CView::onMouseUp)}) {
        dial->setDirty(false);
        CPoint p(50, 10);
        // Each of the three handlers must answer kMouseNotImplemented and still mark the wrapper
        // dirty.
        EXPECT_EQ((dial->*handler)(p, kLeft), kMouseNotImplemented);
        EXPECT_TRUE(dial->isDirty());
    }
    dial->forget();
}

TEST(CurvesDisplayPicture, MatchesReviewedImage)
{
    CFXVorlane effect;
    effect.getScopeDataProvider().setSampleRate(44100);
    // A Power Down Curve of -0.4 and a Range of 0.8 give the curve the shape checked below.
    effect.getParameterProperty(kVorPowerDownCurve)->setValue(-0.4f);
    effect.getParameterProperty(kVorRange)->setValue(0.8f);
    ControlTest::Harness h(355, 120);
    h.frame->setBackgroundColor(MakeCColor(24, 26, 40));
    // Placed 8 px down in a 355 x 120 window, so the frame's background colour shows around it.
    auto* display = new CCurvesDisplay(CRect(0, 8, 355, 109), &effect, h.frame);
    h.add(display);
    // Two seconds of the fixed signal cover more than the scope's visible 1763 ms.
    DisplayTest::feedFixedSignal(effect.getScopeDataProvider(), 2.0f);
    display->setEnvelopePosition(0.5f);
    // Dirtying the whole frame before the idle makes it draw every view into the compared pixels.
    h.frame->setDirty(true);
    h.idle();
    DisplayTest::compareWithGolden("curves_display", h.pixels(), 355, 120, h.stride());

    // What the picture stands for, from the parameters alone. The pitch curve runs from 0% at (30, 26) to
    // the Range of 80% at the right, (351, 95 - 0.2 x 69), bent by the Power Down Curve -0.4 (x 10) as
    // 5u / (1 + 4u): steep at first, flat towards the end.
    const TestSupport::Picture picture{h.pixels(), h.stride()};
    // For u = 0.5 this gives x = 30 + 160.5 = 190.5 and y = 26 + 55.2 x 2.5 / 3 = 72, the marker
    // point.
    auto curveAt = [](double u) { return CPoint(30 + 321 * u, 26 + 55.2 * 5 * u / (1 + 4 * u)); };
    // Pixels are BGRA, so p[2] is red: isCurve wants red and green high with blue low, while isRed
    // wants strong red alone.
    auto isCurve = [](const uint8_t* p) { return p[2] > 120 && p[1] > 110 && p[0] < 100; };
    auto isRed = [](const uint8_t* p) { return p[2] > 200 && p[1] < 90 && p[0] < 90; };
    for (const double u : {0.1, 0.3, 0.7, 0.9}) {
        const CPoint q = curveAt(u);
        // The point is truncated, so a small window around it is counted rather than one pixel.
        const int x = int(q.x), y = int(q.y);
        EXPECT_GE(TestSupport::countPixels(picture, x, y - 1, x + 1, y + 2, isCurve), 1) << "on the curve at " << u;
        // 8 px above must not be curve colour, so a shifted or thickened line fails.
        EXPECT_FALSE(isCurve(picture.at(x, y - 8))) << "above the curve at " << u;
    }
    // The handle at the curve's end; the envelope marker, red and nowhere else, half way along.
    EXPECT_TRUE(isCurve(picture.at(350, 81)));
    const CPoint marker = curveAt(0.5);
    const int mx = int(marker.x), my = int(marker.y);
    EXPECT_TRUE(isRed(picture.at(mx, my)));
    // At least 20 red pixels around the marker, and the whole-picture count must equal this one,
    // so red appears nowhere else.
    const int red = TestSupport::countPixels(picture, mx - 6, my - 6, mx + 7, my + 7, isRed);
    EXPECT_GE(red, 20);
    EXPECT_EQ(TestSupport::countPixels(picture, 0, 0, 355, 120, isRed), red);
    // The scope behind it shows the last 1763 ms (zoom 0.65) in the band area (30, 24) ... (352, 97).
    const uint8_t background[3] = {24, 26, 40};
    // false means only the upper half of the band, the positive shares, is checked.
    DisplayTest::expectFixedSignalScope(picture, 30, 24, 352, 97, 2.0f, 1763.0f, background, false);
}
