/*
 * Builds the curves display as a container: a scope renderer, a zoom dial, three selector buttons
 * and three curve views that share one rect. The zoom and the three selectors are
 * ParameterProperty members of this object that it listens to. When a selector turns on,
 * parameterChanged records it as selected_, sets the other two to 0 and shows only the matching
 * curve view. A zoom change sets the scope's visible time. updateScope may run on another thread:
 * it only raises scopePending_ and marks the container, and the next applyDirtyFromAnyThread turns
 * that into a scope redraw.
 */
#include "editor/CCurvesDisplay.h"

#include "editor/Ambri_MiniDial.h"
#include "editor/CCurvesDisplayButton.h"
#include "editor/CCurvesDisplayCurve.h"
#include "editor/CCurvesDisplayDial.h"
#include "editor/CCurvesDisplayScopeRenderer.h"
#include "editor/EditorPalette.h"
#include "effect/CFXVorlane.h"
#include "effect/VorlaneParams.h"

namespace Ambri {

namespace {

// Sets the fields of a display-owned parameter in one place; the value is set last, after the
// curve.
void setUpParameter(Zentil::ParameterProperty& p, const char* id, long number, const char* longName, float curve,
                    float value)
{
    p.setID(id);
    p.setParameterNumber(number);
    p.setParamLongName(longName);
    p.setCurve(curve);
    p.setValue(value);
}

} // namespace

CCurvesDisplay::CCurvesDisplay(const CRect& size, CFXVorlane* effect, CFrame* frame)
    : CViewContainer(size, frame, nullptr), effect_(effect)
{
    setTransparency(true);
    createControls();
}

CCurvesDisplay::~CCurvesDisplay()
{
    // The children listen to the four parameters below, which go before the container's own
    // destruction would release them.
    removeAll(true);
}

float CCurvesDisplay::visibleTimeForZoom(float zoom)
{
    // Linear from 5000 ms at 0 to 20 ms at 1; for example 0.5 gives 2510 ms. The zoom is not
    // clamped here, so callers pass 0...1.
    return (1.0f - zoom) * 4980.0f + 20.0f;
}

CCurvesDisplayButton* CCurvesDisplay::addSelectorButton(const CRect& rect, const char* label, long tag,
                                                        Zentil::ParameterProperty* selector)
{
    CCurvesDisplayButton::BUTTON_INFO info;
    info.rect = rect;
    info.label = Wubrin::String::fromText(label);
    info.tag = tag;
    info.property = selector;
    // addView hands the button to the container, which releases it in removeAll.
    auto* button = new CCurvesDisplayButton(info);
    addView(button);
    return button;
}

void CCurvesDisplay::createControls()
{
    const double W = size_.width(), H = size_.height();
    // Yields null for every row when there is no effect, so the curve views then get no
    // parameters.
    auto parameter = [&](int row) { return effect_ ? effect_->getParameterProperty(row) : nullptr; };

    // The scope starts 30 pixels in, next to the column where the curve views draw their
    // percentage labels.
    scope_ = new CCurvesDisplayScopeRenderer(CRect(30, 16, 30 + (W - 33), 16 + (H - 14)), effect_);
    addView(scope_);

    // The zoom starts at 0.65, which visibleTimeForZoom turns into 1763 ms.
    setUpParameter(zoom_, "ZOOM", kCurvesZoom, "Zoom Scope", -20.0f, 0.65f);
    zoom_.AddListener(this, true);

    Ambri_MiniDial::CInfo dial;
    dial.rect = CRect(310, -2, 410, 18);
    dial.parameter = &zoom_;
    dial.displayFlags = Ambri_MiniDial::kShowLabel | Ambri_MiniDial::kLabelLeft;
    dial.fontSize = 10;
    dial.knobRect = CRect(0, 0, 12, 12);
    dial.knobOffsetX = 30;
    dial.knobOffsetY = 4;
    dial.labelColor = kDisplayColor3;
    dial.labelText = "Zoom";
    auto* inner = new Ambri_MiniDial(&dial);
    inner->setVisible(true);
    // The mini dial is wrapped in a CCurvesDisplayDial with the same rect, and only the wrapper is
    // added as a child.
    zoomDial_ = new CCurvesDisplayDial(dial.rect, inner);
    addView(zoomDial_);

    // Only the pitch selector starts at 1, so pitch is the curve chosen at startup.
    setUpParameter(pitchSelector_, "PWDN", kCurvesPitch, "Pitch Curve", 0.0f, 1.0f);
    pitchSelector_.AddListener(this, true);
    const CRect pitchRect(28, 1, 78, 14);
    pitchButton_ = addSelectorButton(pitchRect, "Pitch", kCurvesPitch, &pitchSelector_);

    setUpParameter(filterSelector_, "FRCV", kCurvesFilter, "Filter Curve", 0.0f, 0.0f);
    filterSelector_.AddListener(this, true);
    CRect filterRect = pitchRect;
    // The buttons sit 51 pixels apart: Pitch 28 to 78, Filter 79 to 129, Volume 130 to 180.
    filterRect.offset(CPoint(pitchRect.width() + 1, 0));
    filterButton_ = addSelectorButton(filterRect, "Filter", kCurvesFilter, &filterSelector_);

    setUpParameter(volumeSelector_, "VOCV", kCurvesVolume, "Volume Curve", 0.0f, 0.0f);
    volumeSelector_.AddListener(this, true);
    CRect volumeRect = filterRect;
    volumeRect.offset(CPoint(51, 0));
    volumeButton_ = addSelectorButton(volumeRect, "Volume", kCurvesVolume, &volumeSelector_);

    // All three curve views cover the same rect; visibility alone decides which one is seen.
    const CRect curveRect(0, 13, W, 13 + (H - 22));
    pitchCurve_ = new CCurvesDisplayCurve(curveRect, effect_, parameter(kVorPowerDownCurve), parameter(kVorRange));
    addView(pitchCurve_);
    filterCurve_ = new CCurvesDisplayCurve(curveRect, effect_, parameter(kVorFilterCurve), parameter(kVorFilterAmount));
    addView(filterCurve_);
    volumeCurve_ =
        new CCurvesDisplayCurve(curveRect, effect_, parameter(kVorVolumeCurve), parameter(kVorVolumeModifier));
    addView(volumeCurve_);

    // Applies the startup choice: pitch becomes selected_ and the filter and volume views are
    // hidden.
    parameterChanged(&pitchSelector_);
}

void CCurvesDisplay::parameterChanged(Zentil::ParameterProperty* parameter)
{
    if (!parameter)
        return;
    if (parameter == &zoom_) {
        // Without a provider (no effect) the scope's time is left alone.
        if (scope_ && scope_->getProvider())
            scope_->setVisibleTime(visibleTimeForZoom(zoom_.getCurrentValue()));
        return;
    }
    Zentil::ParameterProperty* selectors[3] = {&pitchSelector_, &filterSelector_, &volumeSelector_};
    // Changes from any other parameter are ignored.
    if (parameter != selectors[0] && parameter != selectors[1] && parameter != selectors[2])
        return;
    // A selector turning off changes nothing; only the selector that turns on decides the choice.
    if (!parameter->getCurrentValue_asBOOL())
        return;
    selected_ = parameter;
    // Named as the originator so that clearing the others does not call back here.
    for (Zentil::ParameterProperty* other : selectors) {
        if (other != parameter)
            other->setValue(this, 0.0f);
    }
    // Selectors can report changes before the curve views exist, since they are set up earlier in
    // createControls, so visibility is only applied once all three views are there.
    if (pitchCurve_ && filterCurve_ && volumeCurve_) {
        CCurvesDisplayCurve* views[3] = {pitchCurve_, filterCurve_, volumeCurve_};
        for (int i = 0; i < 3; ++i)
            views[i]->setVisible(selectors[i] == parameter);
    }
}

void CCurvesDisplay::setVisible(bool visible)
{
    CViewContainer::setVisible(visible);
    // The base call shows every child, so the stored choice is applied again to hide the two
    // unchosen curves.
    if (selected_)
        parameterChanged(selected_);
}

void CCurvesDisplay::setEnvelopePosition(float position)
{
    for (CCurvesDisplayCurve* view : {pitchCurve_, filterCurve_, volumeCurve_}) {
        if (view)
            view->setEnvelopePosition(position);
    }
}

void CCurvesDisplay::updateScope()
{
    // The visibility of the scope and its ancestors is view-tree state: it is read at idle, not here.
    if (!scope_)
        return;
    // Release pairs with the acquire-release exchange in applyDirtyFromAnyThread, so a scope mark
    // set here is seen there.
    scopePending_.store(true, std::memory_order_release);
    markDirtyFromAnyThread();
}

void CCurvesDisplay::applyDirtyFromAnyThread()
{
    // The flag is cleared as it is read, so several updateScope calls between idles give one
    // redraw. When it was set, only the scope is marked and the container's own handling is
    // skipped for that round.
    if (scopePending_.exchange(false, std::memory_order_acq_rel)) {
        if (scope_ && scope_->isVisible())
            scope_->setDirty(true);
        return;
    }
    CViewContainer::applyDirtyFromAnyThread();
}

} // namespace Ambri
