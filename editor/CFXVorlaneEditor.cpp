/*
 * Builds the tape-stop panel once, in the constructor, after taking holds on six shared images
 * whose sizes the layout reads. selectDisplay keeps the two display buttons, the step sequencer
 * and the curves display in step with showSequencer_, and construction, valueChanged and
 * setVisible all go through it. The audio-thread entry points store a value and raise an atomic
 * flag. onIdle takes each flag and forwards the change to the views, so every view call stays on
 * the user-interface thread. The destructor removes the children before it releases the images.
 */
#include "editor/CFXVorlaneEditor.h"

#include "editor/CAdditionalSystemPageView.h"
#include "editor/CCurvesDisplay.h"
#include "editor/CBeatTimeTextEditWithLeftOpenContext.h"
#include "editor/CSharedBitmaps.h"
#include "editor/CStepSequencer.h"
#include "editor/CStopButton.h"
#include "editor/CVorlaneLED.h"
#include "effect/CFXVorlane.h"
#include "gui/controls/Ambri_AnimKnob.h"
#include "gui/controls/CActionButton.h"
#include "gui/drawing/CBitmap.h"

#include <cstring>

namespace Ambri {

CBitmap* gStopButton = nullptr;
CBitmap* gOnOffButton = nullptr;
CBitmap* gSwitchCurves = nullptr;
CBitmap* gSwitchSeq = nullptr;
CBitmap* gMiniDial = nullptr;
CBitmap* gLED = nullptr;

// The base keeps the same pointer as effect_; vorlane_ keeps it as the derived type for row
// lookups.
CFXVorlaneEditor::CFXVorlaneEditor(CFXVorlane* effect) : CFXGenericEditor(effect), vorlane_(effect)
{
    // Has to come before prepareControls, which reads the heights of gMiniDial and gStopButton.
    openResources();
    CSharedBitmaps::acquire(&gStopButton, "StopButton.png");
    CSharedBitmaps::acquire(&gOnOffButton, "OnOff_Button.png");
    CSharedBitmaps::acquire(&gSwitchCurves, "ButtonCurves.png");
    CSharedBitmaps::acquire(&gSwitchSeq, "ButtonSequencer.png");
    CSharedBitmaps::acquire(&gMiniDial, "MiniDial.png");
    CSharedBitmaps::acquire(&gLED, "LongLED.png");
    closeResources();
    setMouseEnabled(true);
    prepareControls();
}

// Children draw with these images, so they are removed before the holds are released.
CFXVorlaneEditor::~CFXVorlaneEditor()
{
    removeAll(true);
    releaseGlobalBitmap(&gStopButton);
    releaseGlobalBitmap(&gOnOffButton);
    releaseGlobalBitmap(&gSwitchCurves);
    releaseGlobalBitmap(&gSwitchSeq);
    releaseGlobalBitmap(&gMiniDial);
    releaseGlobalBitmap(&gLED);
}

void CFXVorlaneEditor::createDial2(CView** dialOut, CView** fieldOut, int dialLeft, int dialTop, int fieldLeft,
                                   int fieldTop, Zentil::ParameterProperty* parameter, bool snap, bool beatTime,
                                   bool triangleOnTheLeft)
{
    // With a null parameter no field is allocated and the out-pointers keep whatever they held.
    if (!parameter)
        return;
    const CRect fieldRect(fieldLeft, fieldTop, fieldLeft + 70, fieldTop + 14);
    CView* field = beatTime ? static_cast<CView*>(new CBeatTimeTextEditWithLeftOpenContext(
                                  fieldRect, nullptr, 0, "", parameter, triangleOnTheLeft))
                            : new Ambri_TextEdit(fieldRect, 0, "", nullptr, 0, parameter);
    addDialWithField(dialOut, fieldOut, dialLeft, dialTop, field, parameter, snap);
}

void CFXVorlaneEditor::prepareControls()
{
    // Returns the property at a row of the effect's table, or null without an effect. The dial
    // helpers skip a null property, but the knobs, switches, stop button and LED below are still
    // created with it.
    auto p = [this](int row) { return vorlane_ ? vorlane_->getParameterProperty(row) : nullptr; };

    createDial2(nullptr, nullptr, 188, 353, 239, 353, p(1), false, true, false);
    createDial2(nullptr, nullptr, 466, 353, 387, 353, p(7), false, true, false);
    createDial(228, 213, 219, 263, p(3), false, false);
    createDial(431, 213, 421, 263, p(5), false, false);
    createDial(154, 302, 205, 309, p(9), false, false);
    createDial(505, 302, 435, 309, p(4), false, false);

    // The strip height divided over 65 frames, e.g. 975 / 65 = 15; without the image, 15 pixels.
    const double miniFrame = gMiniDial ? gMiniDial->getHeight() / 65 : 15;
    addView(new Ambri_AnimKnob(CRect(408, 225, 423, 240), nullptr, 0, 65, miniFrame, gMiniDial, CPoint(0, 0), p(6)));
    addView(new Ambri_AnimKnob(CRect(326, 364, 341, 379), nullptr, 0, 65, miniFrame, gMiniDial, CPoint(0, 0), p(10)));

    // The slip switches take the mouse only inside their middle.
    const int switches[3][3] = {{353, 356, 15}, {262, 302, 16}, {406, 302, 17}};
    // Each row holds left, top and a parameter row. The first switch covers (353, 356) to (385,
    // 385), and only (361, 364) to (377, 377) takes the mouse.
    for (const auto& s : switches) {
        const CRect rect(s[0], s[1], s[0] + 32, s[1] + 29);
        CRect mouseable(rect.left + 8, rect.top + 8, rect.right - 8, rect.bottom - 8);
        addView(new Ambri_ActionButton(rect, p(s[2]), gOnOffButton, 29, true, 1.0f), mouseable);
    }

    // The pressed image lies below the released one, so one image is half the strip's height;
    // without the image, 110.
    const int stopImage = gStopButton ? static_cast<int>(gStopButton->getHeight() / 2) : 110;
    stopButton_ = new CStopButton(CRect(293, 238, 403, 348), p(0), gStopButton, stopImage, true, 7.0f);
    addView(stopButton_);

    // The two display buttons report to this panel under their tags, so their clicks reach
    // valueChanged. The other controls are bound to parameters directly.
    curvesButton_ = new CActionButton(CRect(346, 197, 392, 223), this, kTagCurvesButton, gSwitchCurves, 26, true, 1.0f);
    addView(curvesButton_);
    sequencerButton_ =
        new CActionButton(CRect(306, 197, 352, 223), this, kTagSequencerButton, gSwitchSeq, 26, true, 1.0f);
    addView(sequencerButton_);
    // Added after the sequencer button, and its rectangle overlaps the lower part of that button's
    // area.
    addView(new CVorlaneLED(CRect(306, 208, 352, 228), gLED, p(13)));

    // Both display views share one rectangle; selectDisplay keeps only one of them visible.
    const CRect display(170, 93, 525, 194);
    sequencer_ = createSequencerView(display);
    // Either factory may return null, and selectDisplay checks each pointer before use.
    if (sequencer_)
        addView(sequencer_);
    curvesDisplay_ = createCurvesDisplayView(display);
    if (curvesDisplay_)
        addView(curvesDisplay_);

    // showSequencer_ starts at 1, so a new panel opens on the step sequencer.
    selectDisplay(showSequencer_ ? kTagSequencerButton : kTagCurvesButton);
}

void CFXVorlaneEditor::selectDisplay(long tag)
{
    // Any tag other than BSEQ selects the curves display.
    const bool sequencer = tag == kTagSequencerButton;
    // Both buttons are set on every call, so whatever value a click left, the chosen button ends
    // on and the other off.
    if (curvesButton_)
        curvesButton_->setValue(sequencer ? 0.0f : 1.0f);
    if (sequencerButton_)
        sequencerButton_->setValue(sequencer ? 1.0f : 0.0f);
    if (sequencer_)
        sequencer_->setVisible(sequencer);
    if (curvesDisplay_)
        curvesDisplay_->setVisible(!sequencer);
    // Remembered so setVisible and construction can apply the same choice again.
    showSequencer_ = sequencer ? 1 : 0;
}

void CFXVorlaneEditor::valueChanged(CControl* control)
{
    if (!control)
        return;
    const long tag = control->getTag();
    if (tag == kTagSequencerButton || tag == kTagCurvesButton)
        selectDisplay(tag);
}

void CFXVorlaneEditor::setVisible(bool visible)
{
    CViewContainer::setVisible(visible);
    // The base call passes the visibility to every child, the unselected display too, so it has to
    // be hidden again.
    selectDisplay(showSequencer_ ? kTagSequencerButton : kTagCurvesButton);
}

CView* CFXVorlaneEditor::getSyspageView(int index)
{
    if (index != 0)
        return nullptr;
    // The new view gets the effect and this panel's frame; the caller owns it.
    return new CAdditionalSystemPageView(CRect(175, 146, 535, 246), vorlane_, frame_);
}

void CFXVorlaneEditor::setEnvelopePosition(float position)
{
    // The value is stored before the flag is released, so when onIdle takes the flag it reads this
    // position.
    envelopePosition_.store(position, std::memory_order_relaxed);
    envelopeDirty_.store(true, std::memory_order_release);
}

void CFXVorlaneEditor::updateSequencer()
{
    sequencerDirty_.store(true, std::memory_order_release);
}

void CFXVorlaneEditor::notifySeqTrigger(bool stopped)
{
    // 1 means stopped and 0 running; until the first call the value stays -1, and onIdle leaves
    // the button alone.
    stopButtonValue_.store(stopped ? 1 : 0, std::memory_order_relaxed);
    stopButtonDirty_.store(true, std::memory_order_release);
}

void CFXVorlaneEditor::updateScope()
{
    scopeDirty_.store(true, std::memory_order_release);
}

void CFXVorlaneEditor::onIdle()
{
    // Each flag is taken once per tick, so several stores between two ticks lead to a single
    // forward with the latest value.
    if (takeStopButtonDirty() && stopButton_ && getStopButtonValue() >= 0)
        stopButton_->setValue(getStopButtonValue() ? 1.0f : 0.0f);
    if (takeSequencerDirty())
        forwardSequencerStep();
    if (takeEnvelopeDirty())
        forwardEnvelopePosition(getEnvelopePosition());
    if (takeScopeDirty())
        forwardScope();
}

bool CFXVorlaneEditor::isTypeOf(const char* name) const
{
    return std::strcmp(name, "CFXVorlaneEditor") == 0 || CFXGenericEditor::isTypeOf(name);
}

CView* CFXVorlaneEditor::newCopy() const
{
    // Runs the full constructor on the same effect rather than copying this panel, so the copy
    // builds its own controls and takes its own image holds.
    return new CFXVorlaneEditor(vorlane_);
}

} // namespace Ambri
