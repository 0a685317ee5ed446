/*
 * Builds the effect's editor window around the effect's panel. The constructor loads the shared
 * window images and sizes the window from the background (700 x 500 without one). For each new
 * frame, prepeareGUI adds the panel, meters, gain controls, switches, read-out, system page and
 * preset bar, back to front. The audio thread reports processed samples; about every 25 ms the
 * levels and the limiter gain go into atomics with dirty flags, and onIdle hands them to the views
 * on the user-interface thread. open_ is set last in prepeareGUI and cleared first in close. The
 * wrapper owns the read-out label and lends it to each frame.
 */
#include "editor/CFXEditorWrapper.h"

#include "SDKs/obrevo/CUpdateNotification.h"
#include "editor/CFXGenericEditor.h"
#include "editor/CLEDVUMeter.h"
#include "editor/CLimiterGainReductionVU.h"
#include "editor/CPresetBrowser.h"
#include "editor/CSharedBitmaps.h"
#include "editor/CSysPage.h"
#include "editor/EditorPalette.h"
#include "effect/CDiruvudev_ZentilPlugin.h"
#include "gui/controls/Ambri_ActionButton.h"
#include "gui/controls/Ambri_AnimKnob.h"
#include "gui/controls/Ambri_ParamDisplay.h"
#include "gui/controls/Ambri_TextEdit.h"
#include "gui/controls/CTextLabel.h"
#include "gui/drawing/CBitmap.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CFontDesc.h"
#include "gui/drawing/DravixAGG.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace Ambri;

// Filled by CSharedBitmaps::acquire in the constructor and released in the destructor, both only
// when a panel exists. The layout falls back on fixed sizes when an image is null or empty.
CBitmap* gBackground = nullptr;
CBitmap* gLeftVU = nullptr;
CBitmap* gRightVU = nullptr;
CBitmap* gGainDial = nullptr;
CBitmap* gBypass = nullptr;
CBitmap* gGearWheel = nullptr;
CBitmap* gLimiterBtn = nullptr;
CBitmap* gSysPage = nullptr;
CBitmap* gArrowDwn = nullptr;
CBitmap* gArrowLeft = nullptr;
CBitmap* gArrowRight = nullptr;
CBitmap* gLimiterVU = nullptr;

namespace {

// Frame count of the gain-dial filmstrip: each frame's height is the image height divided by it.
constexpr int kGainDialFrames = 128;

struct WindowImage {
    CBitmap** global;
    const char* name;
};

const WindowImage kLoadOrder[] = {
    {&gBackground, "Background.png"}, {&gLeftVU, "VU_Left.png"},         {&gRightVU, "VU_Right.png"},
    {&gGainDial, "GainDialsFilmstrip.png"}, {&gBypass, "BypassButton.png"}, {&gGearWheel, "Zahnrad.png"},
    {&gLimiterBtn, "LimiterButton.png"}, {&gSysPage, "Syspage.png"},      {&gArrowDwn, "ArrowDownBig.png"},
    {&gArrowLeft, "ArrowLeftBig.png"},  {&gArrowRight, "ArrowRightBig.png"}, {&gLimiterVU, "VU_Limiter_GR.png"},
};

// The same twelve globals as the load list, in a different order.
CBitmap** const kReleaseOrder[] = {&gLeftVU,   &gRightVU,   &gGainDial, &gBypass,     &gGearWheel,  &gLimiterBtn,
                                   &gSysPage,  &gBackground, &gArrowDwn, &gArrowLeft, &gArrowRight, &gLimiterVU};

// A null image or a non-positive size falls back, so the layout always has a size to work with.
double imageWidth(CBitmap* image, double fallback)
{
    return image && image->getWidth() > 0 ? image->getWidth() : fallback;
}

double imageHeight(CBitmap* image, double fallback)
{
    return image && image->getHeight() > 0 ? image->getHeight() : fallback;
}

} // namespace

CReadoutFrame::CReadoutFrame(const CRect& size, void* hostWindow, CAmbriselEditor* editor, CTextLabel* label)
    : CFrame(size, hostWindow, editor), label_(label)
{
}

CReadoutFrame::~CReadoutFrame() = default;

void CReadoutFrame::draw(CDrawContext* context)
{
    // Auto hinting is set only when the context has an AGG renderer; the frame is drawn either
    // way.
    if (context && context->getAGGRenderer())
        context->getAGGRenderer()->textHints(DravixAGG::AutoHinting);
    CFrame::draw(context);
}

void CReadoutFrame::setDataReadOutText(const char* text)
{
    if (label_)
        label_->setText(text);
}

const char* CReadoutFrame::getDataReadOutText() const
{
    return label_ ? label_->getText() : nullptr;
}

// shell_ is null unless the plugin is a CDiruvudev_ZentilPlugin, and every shell lookup below then
// gives null.
CFXEditorWrapper::CFXEditorWrapper(Zentil::ZentilOS* plugin)
    : CAmbriselEditor(plugin), shell_(dynamic_cast<CDiruvudev_ZentilPlugin*>(plugin))
{
    for (int i = 0; i < 2; ++i) {
        input_[i].store(0.0f);
        output_[i].store(0.0f);
    }
    // The panel must exist before the first block: the effect pokes it from the audio thread.
    if (shell_)
        panel_ = dynamic_cast<CFXGenericEditor*>(shell_->getInsertFXEditor());
    if (panel_) {
        // The images are fetched between the panel's openResources and closeResources.
        panel_->openResources();
        for (const WindowImage& image : kLoadOrder)
            CSharedBitmaps::acquire(image.global, image.name);
        panel_->closeResources();
        setSize(static_cast<int>(imageWidth(gBackground, 700)), static_cast<int>(imageHeight(gBackground, 500)));
        CRect whole(0, 0, imageWidth(gBackground, 700), imageHeight(gBackground, 500));
        panel_->setViewSize(whole, true);
        // Read back from the panel after setViewSize; the read-out label and the system page are
        // placed from its height.
        panelRect_ = panel_->getViewSize();
    } else {
        setSize(700, 500);
        panelRect_ = CRect(0, 0, 700, 500);
    }
    const double H = panelRect_.height();
    // Created once per wrapper: 299 x 21 pixels at x 179, with its top 32 pixels above the panel's
    // bottom.
    readoutLabel_ = new CTextLabel(CRect(179, H - 32, 179 + 299, H - 32 + 21), "", nullptr, 0);
    readoutLabel_->setFont(kNormalFont, 14);
    readoutLabel_->setTextTransparency(true);
    readoutLabel_->setTransparency(true);
    readoutLabel_->setTxtFace(kTxtFaceBold);
    readoutLabel_->setFontColor(kDisplayTextColor);
    session_.initialize("QUENTA Vorlane", "VORLANE", 0x10005);
}

CFXEditorWrapper::~CFXEditorWrapper()
{
    close();
    // Released only when a panel existed, matching the constructor, which acquires them only then.
    if (panel_)
        for (CBitmap** global : kReleaseOrder)
            CFXGenericEditor::releaseGlobalBitmap(global);
    if (readoutLabel_) {
        // Detached from any frame before the wrapper drops its own reference.
        readoutLabel_->setFrame(nullptr);
        readoutLabel_->forget();
        readoutLabel_ = nullptr;
    }
}

CFrame* CFXEditorWrapper::getNewCreateFrame(const CRect& size, void* hostWindow, CAmbriselEditor* editor)
{
    return new CReadoutFrame(size, hostWindow, editor, readoutLabel_);
}

void CFXEditorWrapper::prepeareGUI(CFrame* frame)
{
    if (!frame)
        return;
    // Views are added back to front; the right-hand ones move with a window wider than 700.
    const int dx = static_cast<int>(frame->getViewSize().width() - 700);
    frame->setBackground(gBackground);
    addPanel(frame);
    // dx shifts the right-hand views: a 760-pixel window gives 60 and puts the output meter at
    // 674, while a narrower window gives a negative offset.
    addMeters(frame, dx);
    addGainControls(frame, dx);
    addSwitches(frame);
    addReadout(frame);
    addSystemPage(frame, dx);
    addPresetControls(frame);

    // Drops a bypass flag left from an earlier window; open_ is stored afterwards, with release
    // order, once every view above exists.
    bypassDirty_.store(false, std::memory_order_release);
    if (panel_)
        panel_->setOpen(true);
    Obrevo::CUpdateNotification::createUpdateHandler(frame, CPoint(2, 2), &session_);
    open_.store(true, std::memory_order_release);
}

void CFXEditorWrapper::addPanel(CFrame* frame)
{
    if (!panel_)
        return;
    panel_->setVisible(true);
    panel_->remember();  // the frame's own reference; the effect keeps its one
    frame->addView(panel_);
}

void CFXEditorWrapper::addMeters(CFrame* frame, int dx)
{
    // Level meters: 28 LEDs of 5 pixels over 48 dB; the gain-reduction meter 25 one-pixel steps over 24 dB.
    inputMeter_ = new CLEDVUMeter(CRect(31, 78, 31 + 55, 78 + 147), 2, 5, 5, 2, gLeftVU, gRightVU);
    frame->addView(inputMeter_);
    outputMeter_ = new CLEDVUMeter(CRect(dx + 614, 78, dx + 614 + 55, 78 + 147), 2, 5, 5, 2, gLeftVU, gRightVU);
    frame->addView(outputMeter_);
    inputMeter_->setRange(48);
    outputMeter_->setRange(48);
    grMeter_ = new CLimiterGainReductionVU(CRect(424, 0, 424 + 10, 46), 1, 1, 11, 10, gLimiterVU, nullptr);
    grMeter_->setRange(24);
    grMeter_->setHeadroom(0);
    frame->addView(grMeter_);
}

Zentil::ParameterProperty* CFXEditorWrapper::shellParameter(const char* id) const
{
    return shell_ ? shell_->getParameterProperty(id) : nullptr;
}

void CFXEditorWrapper::addGainControls(CFrame* frame, int dx)
{
    // With the fallback, 128 x 87 divided by 128 gives 87-pixel frames, which matches the 87-pixel
    // fallback width.
    const double strip = imageHeight(gGainDial, kGainDialFrames * 87.0) / kGainDialFrames;
    const double stripWidth = imageWidth(gGainDial, 87);
    auto gainDial = [&](double left, const char* id) {
        auto* dial = new Ambri_AnimKnob(CRect(left, 233, left + stripWidth, 233 + strip), nullptr, 0, kGainDialFrames,
                                        strip, gGainDial, CPoint(0, 0), shellParameter(id));
        dial->setUseSnap(true);
        dial->setSnapPoint(0.5f);
        dial->setSnapSize(0.08f);
        frame->addView(dial);
        return dial;
    };
    auto gainDisplay = [&](double left, const char* id) {
        auto* display = new Ambri_ParamDisplay(CRect(left, 272, left + 52, 272 + 13), nullptr, 0);
        display->setTransparency(true);
        display->setFont(kNormalFont, 10);
        display->setFontColor(kDisplayTextColor);
        display->setTxtFace(kTxtFaceBold);
        display->setAttachedProperty(shellParameter(id));
        frame->addView(display);
        return display;
    };
    // Each value display sits 16 or 17 pixels to the right of its dial and follows the same
    // parameter.
    inputDial_ = gainDial(14, "_kInputGain");
    inputDisplay_ = gainDisplay(31, "_kInputGain");
    outputDial_ = gainDial(dx + 598, "_kOutputGain");
    outputDisplay_ = gainDisplay(dx + 614, "_kOutputGain");
}

void CFXEditorWrapper::addSwitches(CFrame* frame)
{
    // Reports to this wrapper under kTagBypass, which valueChanged ignores. The button follows the
    // kBypass parameter, starts from the shell's bypass state (off without a shell) and takes the
    // mouse only in a smaller inner area.
    bypassButton_view_ = new Ambri_ActionButton(CRect(291, 0, 291 + 107, 49), this, kTagBypass, gBypass, 49, true, 1.0f);
    bypassButton_view_->setAttachedProperty(shellParameter("kBypass"));
    bypassButton_view_->setMouseableArea(CRect(313, 11, 313 + 63, 11 + 25));
    bypassButton_view_->setValue(shell_ && shell_->getBypass() ? 1.0f : 0.0f);
    frame->addView(bypassButton_view_);

    // Built on the limiter-enable parameter instead of a listener and a tag.
    limiterButton_ = new Ambri_ActionButton(CRect(347, 0, 347 + 107, 49), shellParameter("_kLimiterEnable"),
                                            gLimiterBtn, 49, true, 1.0f);
    limiterButton_->setMouseableArea(CRect(378, 11, 378 + 44, 11 + 25));
    frame->addView(limiterButton_);
}

void CFXEditorWrapper::addReadout(CFrame* frame)
{
    if (!readoutLabel_)
        return;
    // Emptied for each new window; remember gives the frame a reference of its own.
    readoutLabel_->setText("");
    readoutLabel_->remember();  // the label outlives every window
    frame->addView(readoutLabel_);
}

void CFXEditorWrapper::addSystemPage(CFrame* frame, int dx)
{
    const double H = panelRect_.height();
    // Runs from 46 pixels down to 42 pixels above the bottom and is 700 wide whatever dx is. It
    // stays hidden until the gear button shows it. The panel's system-page views are added to it,
    // and null ones are skipped.
    sysPage_ = new CSysPage(CRect(0, 46, 700, H - 42), frame, shellParameter("_kLimiterRelease"),
                            shell_ ? shell_->getFXName() : "");
    sysPage_->setVisible(false);
    sysPage_->setBackground(gSysPage);
    for (int i = 0; panel_ && i < panel_->getNumSyspageViews(); ++i)
        if (CView* view = panel_->getSyspageView(i))
            sysPage_->addView(view);
    frame->addView(sysPage_);
    pageShown_.store(false, std::memory_order_release);

    // Half the gear image's height, truncated: 42 with the 84-pixel fallback.
    const double gearHeight = std::trunc(imageHeight(gGearWheel, 84) / 2);
    gearButton_ = new Ambri_ActionButton(CRect(dx + 659, H - 42, dx + 659 + 41, H), this, kTagSystemPage, gGearWheel,
                                         static_cast<int32_t>(gearHeight), true, 1.0f);
    frame->addView(gearButton_);
}

void CFXEditorWrapper::addPresetControls(CFrame* frame)
{
    // The preset-name property shows and writes the panel's preset name.
    presetNameProperty_.setUnitType(Zentil::kUnitText);
    // Points the property at the panel's preset-name text with 128 as the size; without a panel no
    // data pointer is set.
    if (panel_)
        presetNameProperty_.setDataPointer(const_cast<char*>(panel_->getPresetName()), 128);
    Ambri_TextEdit::CInfo field;
    field.rect = CRect(63, 13, 258, 34);
    field.attachedProperty = &presetNameProperty_;
    field.mouseEnabled = true;
    field.fontColor = kDisplayTextColor;
    field.backColor = MakeCColor(0, 0, 0, 255);
    field.font = kNormalFont;
    field.fontSize = 11;
    field.align = kTextAlignCenter;
    field.renderUnits = true;
    field.unitsInSecondLine = false;
    field.renderDigits = true;
    field.maxTextLength = 200;
    field.editFontSize = 11;
    field.dragEnabled = false;
    shownPresetName_[0] = 0;  // the first idle tells the new field
    nameField_ = static_cast<Ambri_TextEdit*>(field.createObject());
    nameField_->setTxtFace(kTxtFaceBold);
    frame->addView(nameField_);

    CPresetBrowser::CInfo bar;
    bar.rect = CRect(63, 13, 298, 34);
    bar.frame = frame;
    bar.backEnd = panel_ ? panel_->getPresetInterface() : nullptr;
    bar.nameProperty = &presetNameProperty_;
    bar.previousImage = gArrowLeft;
    bar.nextImage = gArrowRight;
    bar.menuImage = gArrowDwn;
    // Places the arrows 38 pixels left of the bar's right edge: 298 - 38 - 63 = 197 from the bar's
    // left.
    bar.arrowOffsetX = bar.rect.right - 38 - bar.rect.left;
    bar.arrowOffsetY = 4.0;
    bar.nameField = nameField_;
    presetBar_ = static_cast<CPresetBrowser*>(bar.createObject());
    frame->addView(presetBar_);
    if (panel_) {
        CSingleFXPresetInterface* backEnd = panel_->getPresetInterface();
        Ambri_TextEdit* nameField = nameField_;
        backEnd->setBrowser(presetBar_);
        // The back end proposes the field's text as the save-as name while this window is open.
        backEnd->setNameEdit([this, nameField]() -> const char* {
            // Compares the captured field with the current nameField_. Once close or a later
            // window has changed it, the captured field is not used and "NewPreset" is proposed.
            return nameField_ == nameField && nameField ? nameField->getText() : "NewPreset";
        });
    }
}

void CFXEditorWrapper::close()
{
    // The audio side stops first: from here on it stores nothing and the effect leaves the panel alone.
    open_.store(false, std::memory_order_release);
    if (panel_) {
        // The panel is made visible again, since the system page may have hidden it. The preset
        // back end loses its browser and name hook before the base releases those views.
        panel_->setVisible(true);
        panel_->setOpen(false);
        if (CSingleFXPresetInterface* backEnd = panel_->getPresetInterface()) {
            backEnd->setBrowser(nullptr);
            backEnd->setNameEdit(nullptr);
        }
    }
    if (sysPage_)
        sysPage_->setVisible(false);
    // The base leaves the idle list, then releases every view with the frame; a view still inside a
    // menu, panel or question holds itself until it returns.
    CAmbriselEditor::close();
    // The base has released the views; clearing the pointers makes onIdle and valueChanged, which
    // test them, touch none of them.
    sysPage_ = nullptr;
    bypassButton_view_ = limiterButton_ = gearButton_ = nullptr;
    inputDial_ = outputDial_ = nullptr;
    inputDisplay_ = outputDisplay_ = nullptr;
    presetBar_ = nullptr;
    nameField_ = nullptr;
    inputMeter_ = outputMeter_ = nullptr;
    grMeter_ = nullptr;
    // Only detached: the label stays alive for the next window.
    if (readoutLabel_)
        readoutLabel_->setFrame(nullptr);
}

void CFXEditorWrapper::notifyProcessedSamples(long sampleCount, float sampleRate)
{
    if (!isOpen())
        return;
    const int32_t sum = static_cast<int32_t>(sampleCounter_ + sampleCount);
    // 25 ms worth of samples. At 48000 Hz the threshold is 1200, so with blocks of 512 the third
    // block (1536) publishes and the counter restarts at 0, dropping the excess.
    const double threshold = static_cast<double>(25.0f * sampleRate) * 0.001;
    if (!(sum > threshold)) {
        sampleCounter_ = sum;
        return;
    }
    sampleCounter_ = 0;
    if (!shell_)
        return;
    float gain = 1.0f;
    shell_->getLimiterGR(gain);
    limiterGain_.store(gain, std::memory_order_relaxed);
    // While the system page shows, the level meters stand still and the shell keeps gathering peaks.
    if (!pageShown_.load(std::memory_order_acquire)) {
        float in[2], out[2];
        shell_->getInputVUValues(in);
        shell_->getOutputVUValues(out);
        for (int i = 0; i < 2; ++i) {
            input_[i].store(in[i], std::memory_order_relaxed);
            output_[i].store(out[i], std::memory_order_relaxed);
        }
        // A separate flag, so the idle updates the level meters only after levels were stored, not
        // on each publish while the system page shows.
        levelsDirty_.store(true, std::memory_order_release);
    }
    refreshes_.fetch_add(1, std::memory_order_relaxed);
    // Set last, with release order, so the idle that takes it finds the values stored above.
    metersDirty_.store(true, std::memory_order_release);
}

void CFXEditorWrapper::onIdle()
{
    if (!frame_)
        return;
    // Only a non-negative stored state is shown.
    if (takeBypassDirty() && bypassButton_view_ && getBypassButton() >= 0) {
        bypassButton_view_->setValue(getBypassButton() ? 1.0f : 0.0f);
        bypassButton_view_->setDirty(true);
    }
    if (takeMetersDirty()) {
        // The system page's limiter figure is updated only while the page shows.
        if (sysPage_ && sysPage_->isVisible())
            sysPage_->setLimiterGR(getLimiterGain());
        float gain = getLimiterGain();
        if (grMeter_)
            grMeter_->setVUValue(&gain, 1);
        // The exchange reads and clears the flag in one step; levels stored after it wait for the
        // next idle.
        if (levelsDirty_.exchange(false, std::memory_order_acq_rel)) {
            float in[2] = {getInputLevel(0), getInputLevel(1)};
            float out[2] = {getOutputLevel(0), getOutputLevel(1)};
            if (inputMeter_)
                inputMeter_->setVUValue(in, 2);
            if (outputMeter_)
                outputMeter_->setVUValue(out, 2);
        }
    }
    if (presetBar_)
        presetBar_->checkPendingRename();
    // A preset or state the host loaded, not the bar, shows in the name field too.
    if (nameField_ && panel_ && std::strncmp(shownPresetName_, panel_->getPresetName(), sizeof shownPresetName_) != 0) {
        // The name is compared up to the buffer's size, and snprintf truncates and terminates the
        // copy. Notifying the property's listeners lets the field show the new name.
        std::snprintf(shownPresetName_, sizeof shownPresetName_, "%s", panel_->getPresetName());
        presetNameProperty_.notifyListeners();
    }
    // The panel's own idle runs last, on every call that has a frame.
    if (panel_)
        panel_->onIdle();
}

void CFXEditorWrapper::setBypassState(bool on)
{
    // Ignored unless isOpen; otherwise the state is stored for onIdle to show on the bypass
    // button.
    if (!isOpen())
        return;
    bypassButton_.store(on ? 1 : 0, std::memory_order_relaxed);
    bypassDirty_.store(true, std::memory_order_release);
}

void CFXEditorWrapper::valueChanged(CControl* control)
{
    // Only the gear button's tag does anything; reports from the bypass button end here.
    if (!control || control->getTag() != kTagSystemPage)
        return;
    const bool page = control->getValue() > 0.5f;
    if (sysPage_)
        sysPage_->setVisible(page);
    if (panel_)
        panel_->setVisible(!page);
    // True only when a system page exists; the audio side reads it to hold the level meters.
    pageShown_.store(page && sysPage_, std::memory_order_release);
    if (frame_)
        frame_->setDirty(true);
}
