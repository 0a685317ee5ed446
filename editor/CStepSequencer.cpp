#include "editor/CStepSequencer.h"

#include "editor/CStepSequencerButton.h"
#include "editor/CStepSequencerDropdown.h"
#include "editor/CStepSequencerSlider.h"
#include "effect/VorlaneParams.h"
#include "framework/params/ParameterProperty.h"
#include "gui/views/CFrame.h"

namespace Ambri {

namespace {
const char* kResolutionTitles[5] = {"32th", "16th", "8th", "16th T", "8th T"};
}

CStepSequencer::CStepSequencer(const CRect& size, CFXVorlane* effect, CFrame* frame)
    : CViewContainer(size, frame, nullptr), effect_(effect), sequencer_(effect ? &effect->getSequencer() : nullptr)
{
    setTransparency(true);
    createControls();
    if (effect_) {
        const int rows[4] = {kVorSeqLength, kVorSeqOffset, kVorSeqOnOff, kVorSeqResolution};
        for (int i = 0; i < 4; ++i)
            if ((settings_[i] = effect_->getParameterProperty(rows[i])))
                settings_[i]->AddListener(this, false);
    }
}

CStepSequencer::~CStepSequencer()
{
    for (Zentil::ParameterProperty* p : settings_)
        if (p)
            p->ForgetListener(this);
}

void CStepSequencer::parameterChanged(Zentil::ParameterProperty*)
{
    markDirtyFromAnyThread();
}

void CStepSequencer::applyDirtyFromAnyThread()
{
    // The grid draws from the settings and each slider's text counts steps of the other settings. Hidden
    // (the curves shown), the sequencer is drawn whole when it shows.
    if (!isVisible())
        return;
    for (CView* view : {static_cast<CView*>(grid_), static_cast<CView*>(lengthSlider_),
                        static_cast<CView*>(offsetSlider_)})
        if (view)
            view->setDirty(true);
}

void CStepSequencer::createControls()
{
    const double W = size_.width(), H = size_.height();
    const int v = int(H / 3);
    auto parameter = [&](int row) { return effect_ ? effect_->getParameterProperty(row) : nullptr; };

    grid_ = new CStepSequencerMatrix(CRect(53, 3, W, H - 12), sequencer_);
    grid_->setEffect(effect_);
    addView(grid_);

    CStepSequencerSlider::SLIDER_INFO length;
    length.rect = CRect(4, 4, 49, 31);
    length.barRect = CRect(0, 0, 45, 16);
    length.label = "Length";
    length.property = parameter(kVorSeqLength);
    length.wholeSteps = true;
    length.tag = 2;
    lengthSlider_ = new CStepSequencerSlider(length);
    lengthSlider_->setListener(this);
    addView(lengthSlider_);

    CStepSequencerSlider::SLIDER_INFO offset = length;
    offset.rect = CRect(4, v + 4, 49, v + 31);
    offset.label = "Offset";
    offset.property = parameter(kVorSeqOffset);
    offset.bipolar = true;
    offset.wholeSteps = false;
    offset.centreDetent = true;
    offset.tag = 3;
    offsetSlider_ = new CStepSequencerSlider(offset);
    offsetSlider_->setListener(this);
    addView(offsetSlider_);

    Zentil::ParameterProperty* resolution = parameter(kVorSeqResolution);
    resolutionMenu_ = new CStepSequencerDropdown(CRect(4, 2 * v + 4, 49, 2 * v + 31), resolution, kResolutionTitles, 5);
    resolutionMenu_->setNbItemsPerColumn(3);
    resolutionMenu_->setStyle(0x400);
    if (resolution)
        resolutionMenu_->checkEntryAlone(resolution->getCurrentValue_asINT());
    resolutionMenu_->setTransparency(true);
    resolutionMenu_->setTag(4);
    resolutionMenu_->setListener(this);
    addView(resolutionMenu_);

    onProperty_ = parameter(kVorSeqOnOff);
    CStepSequencerButton::BUTTON_INFO on;
    on.rect = CRect(315, 86, 351, 99);
    on.label = Wubrin::String::fromText("On");
    on.kind = 0;
    on.sequencer = sequencer_;
    on.property = onProperty_;
    onButton_ = new CStepSequencerButton(on);
    onButton_->setListener(this);
    addView(onButton_);

    CStepSequencerButton::BUTTON_INFO reset;
    reset.rect = CRect(54, 86, 90, 99);
    reset.label = Wubrin::String::fromText("Reset");
    reset.kind = 1;
    reset.sequencer = sequencer_;
    reset.momentary = true;
    auto* resetButton = new CStepSequencerButton(reset);
    resetButton->setListener(this);
    addView(resetButton);
}

void CStepSequencer::setVisible(bool visible)
{
    CViewContainer::setVisible(visible);
    showOnState();
}

void CStepSequencer::showOnState()
{
    broadcast(kNotifyOnOffChanged);
    if (onButton_ && onProperty_)
        onButton_->setValue(onProperty_->getCurrentValue());
}

void CStepSequencer::broadcast(const char* message)
{
    if (CFrame* frame = getFrame())
        frame->notify(this, message);
    else if (grid_)
        grid_->notify(this, message);
}

void CStepSequencer::valueChanged(CControl* control)
{
    if (!control)
        return;
    switch (control->getTag()) {
    case 0:
        showOnState();
        break;
    case 2:
        broadcast(kNotifyLengthChanged);
        if (offsetSlider_ && offsetSlider_->getAttachedProperty())
            offsetSlider_->parameterChanged(offsetSlider_->getAttachedProperty());
        break;
    case 3:
        broadcast(kNotifyOffsetChanged);
        break;
    case 4:
        broadcast(kNotifyResolutionChanged);
        if (lengthSlider_ && lengthSlider_->getAttachedProperty())
            lengthSlider_->parameterChanged(lengthSlider_->getAttachedProperty());
        break;
    default:
        break;
    }
    // The settings are published parameters written without a host gesture (no automation point): the host
    // re-reads their values. With the pattern, which is no parameter, they change the state the host saves.
    if (effect_) {
        const bool clearsPattern = control->getTag() == 1; // Reset: its tag is its button kind
        if (!clearsPattern)
            effect_->notifyParametersReloaded();
        effect_->notifyStateEdited();
    }
}

} // namespace Ambri
