/*
 * Implements the panel base. Each constructor, the copy constructor included, builds a preset back
 * end of its own, points the preset-name parameter at that back end's header buffer, and takes a
 * hold on the shared dial strip while the factory resources are selected. createDial chooses a
 * plain or beat-time value field and hands it to addDialWithField, which sizes the dial from the
 * strip's frames. The destructor removes the children before it gives back the strip and deletes
 * the back end.
 */
#include "editor/CFXGenericEditor.h"

#include "editor/CSharedBitmaps.h"
#include "editor/EditorPalette.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceData.h"
#include "gui/controls/Ambri_AnimKnob.h"
#include "gui/controls/Ambri_BeatTimeEdit.h"
#include "gui/controls/Ambri_TextEdit.h"
#include "gui/drawing/CBitmap.h"
#include "gui/drawing/CFontDesc.h"

#include <cstring>

namespace Ambri {

// Shared by every panel of the process through CSharedBitmaps acquire and release; the dial code
// below still works while it is null.
CBitmap* gNormalDial = nullptr;

namespace {
// Frames stacked vertically in the dial strip; one frame's height is the strip's height divided by
// this.
constexpr int kDialFrames = 65;
}

CFXGenericEditor::CFXGenericEditor(CInsertFX* effect) : CViewContainer(CRect(0, 0, 0, 0)), effect_(effect)
{
    // Runs first so presetInterface_ exists before any other step; the copy constructor needs it
    // before copying the name.
    setUpPresetName();
    setTransparency(true);
    openResources();
    // Named images come from the selected factory container, so the hold is taken between
    // openResources and closeResources.
    CSharedBitmaps::acquire(&gNormalDial, "NormalDial.png");
    closeResources();
}

CFXGenericEditor::CFXGenericEditor(const CFXGenericEditor& other) : CViewContainer(other), effect_(other.effect_)
{
    setUpPresetName();
    // Copies the other panel's name into this panel's own header buffer, so the two names change
    // independently afterwards.
    presetInterface_->getHeader().setPresetName(other.presetInterface_->getHeader().getPresetName());
    openResources();
    CSharedBitmaps::acquire(&gNormalDial, "NormalDial.png");
    closeResources();
}

CFXGenericEditor::~CFXGenericEditor()
{
    // The dials draw with gNormalDial, so they are removed before this panel's hold on the strip
    // is given back.
    removeAll(true);
    releaseGlobalBitmap(&gNormalDial);
    // Owned here; setUpPresetName created it with new.
    delete presetInterface_;
}

void CFXGenericEditor::setUpPresetName()
{
    presetNameParameter_.setUnitType(Zentil::kUnitText);
    presetInterface_ = new CSingleFXPresetInterface(effect_, &presetNameParameter_);
    presetInterface_->setFactoryContainer(kResource, kResource_size);
    CSinglePresetFile& header = presetInterface_->getHeader();
    // The parameter's data is the header's name buffer itself, so a write through either one is
    // seen by the other with no copy step.
    presetNameParameter_.setDataPointer(header.getPresetNameBuffer(), CSinglePresetFile::kPresetNameBufferSize);
}

void CFXGenericEditor::openResources()
{
    SetResourcePtr(kResource, kResource_size);
}

void CFXGenericEditor::closeResources()
{
    FreeResources();
}

void CFXGenericEditor::releaseGlobalBitmap(CBitmap** global)
{
    CSharedBitmaps::release(global);
}

void CFXGenericEditor::addDialWithField(CView** dialOut, CView** fieldOut, int dialLeft, int dialTop, CView* field,
                                        Zentil::ParameterProperty* parameter, bool snap)
{
    // Without a loaded strip, width and frame height are 0, so the dial gets an empty rectangle
    // and nothing is dereferenced.
    const double width = gNormalDial ? gNormalDial->getWidth() : 0;
    // A strip of 65 frames of 20 pixels is 1300 tall, giving 1300 / 65 = 20.
    const double frameHeight = gNormalDial ? gNormalDial->getHeight() / kDialFrames : 0;
    Ambri_AnimKnob::CInfo info;
    info.rect = CRect(dialLeft, dialTop, dialLeft + width, dialTop + frameHeight);
    info.tag = 0;
    info.attachedProperty = parameter;
    info.imageCount = kDialFrames;
    info.heightOfOneImage = frameHeight;
    info.bitmap = gNormalDial;
    info.useSnap = snap;
    info.snapSize = 0.1f;
    info.snapPoint = 0.5f;
    info.fineFactor = 10;
    info.hitRadius = 0;
    info.roundHit = true;
    info.springBack = false;
    // A stepped parameter gets one step per integer from min to max inclusive: min 0 and max 3
    // give 4 steps.
    info.useSteps = parameter->getUnitType() == Zentil::kUnitSteps;
    info.numSteps =
        info.useSteps ? static_cast<int32_t>(parameter->getMax() - parameter->getMin() + 1) : 10;
    info.easedDisplay = true;
    CView* dial = info.createObject();
    addView(dial);
    // Added after the dial, so the field comes later in the view order than its dial.
    styleValueField(field);
    addView(field);
    if (dialOut)
        *dialOut = dial;
    if (fieldOut)
        *fieldOut = field;
}

void CFXGenericEditor::styleValueField(CView* view)
{
    // Unchecked cast: every field passed in must be an Ambri_TextEdit or a type derived from it.
    auto* field = static_cast<Ambri_TextEdit*>(view);
    field->setFont(kNormalFont, 12);
    field->setFontColor(kDisplayTextColor);
    field->setRenderDigits(true);
    field->setTransparency(true);
    field->setTextTransparency(true);
    field->setEditFontSize(12);
}

void CFXGenericEditor::createDial(int dialLeft, int dialTop, int fieldLeft, int fieldTop,
                                  Zentil::ParameterProperty* parameter, bool snap, bool beatTime)
{
    // With a null parameter no field is allocated and nothing is added.
    if (!parameter)
        return;
    const CRect fieldRect(fieldLeft, fieldTop, fieldLeft + 60, fieldTop + 14);
    CView* field = beatTime ? static_cast<CView*>(new Ambri_BeatTimeEdit(fieldRect, nullptr, 0, "", parameter))
                            : new Ambri_TextEdit(fieldRect, 0, "", nullptr, 0, parameter);
    addDialWithField(nullptr, nullptr, dialLeft, dialTop, field, parameter, snap);
}

void CFXGenericEditor::drawRect(CDrawContext* context, const CRect& update)
{
    CViewContainer::drawRect(context, update);
}

void CFXGenericEditor::setViewSize(CRect& size, bool invalid)
{
    CViewContainer::setViewSize(size, invalid);
    // Keeps the mouse area equal to the new size on every resize.
    setMouseableArea(size);
}

void CFXGenericEditor::setFrame(CFrame* frame)
{
    CView::setFrame(frame);
}

bool CFXGenericEditor::isTypeOf(const char* name) const
{
    return std::strcmp(name, "CFXGenericEditor") == 0 || CViewContainer::isTypeOf(name);
}

CView* CFXGenericEditor::newCopy() const
{
    return new CFXGenericEditor(*this);
}

} // namespace Ambri
