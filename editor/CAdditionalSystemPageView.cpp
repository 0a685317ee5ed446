/*
 * The constructor lays out every rect from the view's size, makes two arc dials on the fade
 * parameters and two option menus that report to this view, and selects the menu entries from the
 * plugin and the effect. Mouse events are routed to those children by area, and valueChanged
 * forwards menu picks to the plugin or the effect. showReadout writes a dial's value text to the
 * frame's read-out line and remembers it, so applyDirtyFromAnyThread can refresh that line only
 * while it still shows this view's text.
 */
#include "editor/CAdditionalSystemPageView.h"

#include "editor/ArcDialDrawing.h"
#include "editor/EditorPalette.h"
#include "editor/PixelCentres.h"
#include "effect/CDiruvudev_ZentilPlugin.h"
#include "effect/CFXVorlane.h"
#include "framework/ZentilOS.h"
#include "framework/params/ParameterProperty.h"
#include "gui/controls/CMenuItem.h"
#include "gui/controls/COptionMenu.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CFontDesc.h"
#include "gui/views/CAmbriselEditor.h"
#include "gui/views/CFrame.h"

#include <cmath>
#include <cstring>

namespace Ambri {

namespace {

// Edges count as inside, so a click on a border reaches the dial or menu.
bool inside(const CRect& r, const CPoint& p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Null when there is no frame or the frame has no editor.
Zentil::ZentilOS* pluginOf(CFrame* frame)
{
    CAmbriselEditor* editor = frame ? frame->getEditor() : nullptr;
    return editor ? editor->getPlugin() : nullptr;
}

} // namespace

CAdditionalSystemPageView::CCircDial::CCircDial(const CRect& area, Zentil::ParameterProperty* parameter)
    : Ambri_AnimKnob(area, nullptr, 0, 0, 0, nullptr, CPoint(0, 0), nullptr)
{
    attachParameter(parameter);
}

CAdditionalSystemPageView::CCircDial::~CCircDial()
{
    // The window opens and closes while the host's automation may notify: listening spans exactly the
    // life of this most derived part.
    setAttachedProperty(nullptr);
}

void CAdditionalSystemPageView::CCircDial::draw(CDrawContext* context)
{
    // The arc is inset by 4 pixels on each side of the dial area.
    const CRect arc(size_.left + 4, size_.top + 4, size_.right - 4, size_.bottom - 4);
    drawArcDial(context, arc, getValue());
    setDirty(false);
}

CAdditionalSystemPageView::CAdditionalSystemPageView(const CRect& size, CFXVorlane* effect, CFrame* frame)
    : CView(size), effect_(effect)
{
    // Dials are 24 × 24 and sit 4 pixels right of their labels and 4 pixels above them: a label
    // ending at L + 153 gives a dial from L + 157 to L + 181. The menus hang from the right edge,
    // with the quality menu 81 pixels left of the automation menu, and their labels follow the
    // same offset.
    const double L = size.left, T = size.top, R = size.right;
    crossFadeLabel_ = CRect(L, T + 10, L + 153, T + 25);
    fadeInLabel_ = CRect(L, T + 35, L + 153, T + 50);
    crossFadeDialArea_ = CRect(crossFadeLabel_.right + 4, crossFadeLabel_.top - 4, crossFadeLabel_.right + 28,
                               crossFadeLabel_.top + 20);
    fadeInDialArea_ =
        CRect(fadeInLabel_.right + 4, fadeInLabel_.top - 4, fadeInLabel_.right + 28, fadeInLabel_.top + 20);
    automationMenuArea_ = CRect(R - 81, T + 3, R - 19, T + 21);
    qualityMenuArea_ = CRect(R - 162, T + 3, R - 100, T + 21);
    automationLabel_ = CRect(R - 100, automationMenuArea_.bottom + 2, R, automationMenuArea_.bottom + 17);
    quantizeLabel_ = CRect(R - 100, automationLabel_.bottom, R, automationLabel_.bottom + 15);
    qualityLabel_ = CRect(automationLabel_.left - 81, automationLabel_.top, automationLabel_.right - 81,
                          automationLabel_.bottom);

    if (effect_) {
        // Without an effect the parameters stay null, and the dials are built without one.
        crossFadeParameter_ = effect_->getParameterProperty(20);
        fadeInParameter_ = effect_->getParameterProperty(21);
    }
    crossFadeDial_ = new CCircDial(crossFadeDialArea_, crossFadeParameter_);
    fadeInDial_ = new CCircDial(fadeInDialArea_, fadeInParameter_);
    crossFadeDial_->setDrawingHost(this);
    fadeInDial_->setDrawingHost(this);

    automationMenu_ = makeMenu(automationMenuArea_, kTagAutomationSync);
    automationMenu_->addEntry("No Sync")->setTag(-1);
    automationMenu_->addSeparator();
    automationMenu_->addEntry("1/32")->setTag(0);
    automationMenu_->addEntry("1/16")->setTag(1);
    automationMenu_->addEntry("1/8")->setTag(2);
    if (Zentil::ZentilOS* plugin = pluginOf(frame)) {
        const int resolution = plugin->getAutomationSyncResoltution();
        // Resolutions 0 to 2 select position resolution + 1; any other value selects position 0,
        // "No Sync".
        const long position = resolution >= 0 && resolution <= 2 ? resolution + 1 : 0;
        automationMenu_->setCurrent(position, false);
    } else {
        automationMenu_->setCurrent(0, false);
    }

    qualityMenu_ = makeMenu(qualityMenuArea_, kTagSincTaps);
    qualityMenu_->addEntry("Normal")->setTag(4);
    qualityMenu_->addEntry("High")->setTag(8);
    qualityMenu_->addEntry("Ultra")->setTag(16);
    if (effect_) {
        const int taps = effect_->getNumSincTaps();
        // 4 taps select Normal, 8 select High and any other count selects Ultra.
        qualityMenu_->setCurrent(taps == 4 ? 0 : taps == 8 ? 1 : 2, false);
    }
}

COptionMenu* CAdditionalSystemPageView::makeMenu(const CRect& area, long tag)
{
    // This view is each menu's listener, so selections arrive in valueChanged, told apart by tag.
    auto* menu = new COptionMenu(area, this, tag, nullptr, nullptr, 0);
    menu->setTransparency(true);
    menu->setFont(kNormalFont, 12);
    menu->setFontColor(kDisplayColor5);
    return menu;
}

CAdditionalSystemPageView::~CAdditionalSystemPageView()
{
    // The children were made with new and are not in the view tree, so this view releases them.
    crossFadeDial_->forget();
    fadeInDial_->forget();
    automationMenu_->forget();
    qualityMenu_->forget();
}

void CAdditionalSystemPageView::valueChanged(CControl* control)
{
    if (!control)
        return;
    if (control->getTag() == kTagAutomationSync) {
        CMenuItem* item = automationMenu_->getCurrent();
        Zentil::ZentilOS* plugin = pluginOf(frame_);
        if (!item || !plugin)
            return;
        // The item's tag is the resolution itself, with -1 for No Sync.
        const auto resolution = static_cast<Zentil::AutomationSyncResolution>(item->getTag());
        plugin->setAutomationSyncResolution(resolution);
        setAutomationSyncValue(resolution);
    } else if (control->getTag() == kTagSincTaps) {
        CMenuItem* item = qualityMenu_->getCurrent();
        // The quality item's tag is the tap count.
        if (item && effect_)
            effect_->setNumSincTaps(static_cast<int>(item->getTag()));
    }
}

void CAdditionalSystemPageView::showReadout(Zentil::ParameterProperty* parameter)
{
    if (!frame_)
        return;
    // A null parameter leaves an empty text, which clears the line.
    shownText_[0] = 0;
    if (parameter)
        parameter->getStringFromValue(parameter->getCurrentValue(), shownText_, sizeof shownText_, 3);
    shownParameter_ = parameter;
    frame_->setDataReadOutText(shownText_);
}

void CAdditionalSystemPageView::applyDirtyFromAnyThread()
{
    for (CCircDial* dial : {crossFadeDial_, fadeInDial_})
        dial->takeDirtyFromAnyThread();
    // A hidden page is drawn whole when it shows.
    if (isVisible())
        setDirty(true);
    // The line still shows the text this view put there: it shows the parameter's new value.
    const char* line = frame_ ? frame_->getDataReadOutText() : nullptr;
    // Text that another view has put on the line since differs from shownText_ and is left alone.
    if (shownParameter_ && line && std::strcmp(line, shownText_) == 0)
        showReadout(shownParameter_);
}

CMouseEventResult CAdditionalSystemPageView::onMouseDown(CPoint& where, const long& buttons)
{
    // The first area that contains the point wins. The menus are given the frame before each click
    // because they are not in the view tree.
    if (inside(crossFadeDialArea_, where)) {
        crossFadeDial_->onMouseDown(where, buttons);
        trackedParameter_ = crossFadeParameter_;
    } else if (inside(fadeInDialArea_, where)) {
        fadeInDial_->onMouseDown(where, buttons);
        trackedParameter_ = fadeInParameter_;
    } else if (inside(automationMenuArea_, where)) {
        automationMenu_->setFrame(frame_);
        automationMenu_->onMouseDown(where, buttons);
    } else if (inside(qualityMenuArea_, where)) {
        qualityMenu_->setFrame(frame_);
        qualityMenu_->onMouseDown(where, buttons);
    }
    // trackedParameter_ is set only by a dial press and cleared on release, so a menu click or an
    // empty click shows an empty read-out.
    showReadout(trackedParameter_);
    setDirty(true);
    return kMouseHandled;
}

CMouseEventResult CAdditionalSystemPageView::onMouseMoved(CPoint& where, const long& buttons)
{
    Zentil::ParameterProperty* shown = nullptr;
    // While a dial is dragged it gets every move wherever the pointer is; otherwise the read-out
    // follows hovering over a dial and clears elsewhere.
    if (trackedParameter_) {
        (trackedParameter_ == crossFadeParameter_ ? crossFadeDial_ : fadeInDial_)->onMouseMoved(where, buttons);
        shown = trackedParameter_;
    } else if (inside(crossFadeDialArea_, where)) {
        shown = crossFadeParameter_;
    } else if (inside(fadeInDialArea_, where)) {
        shown = fadeInParameter_;
    }
    showReadout(shown);
    setDirty(true);
    return kMouseHandled;
}

CMouseEventResult CAdditionalSystemPageView::onMouseUp(CPoint& where, const long& buttons)
{
    // Every child gets the release, since which one took the press is not recorded.
    crossFadeDial_->onMouseUp(where, buttons);
    fadeInDial_->onMouseUp(where, buttons);
    automationMenu_->onMouseUp(where, buttons);
    qualityMenu_->onMouseUp(where, buttons);
    trackedParameter_ = nullptr;
    showReadout(nullptr);
    setDirty(true);
    return kMouseHandled;
}

void CAdditionalSystemPageView::draw(CDrawContext* context)
{
    context->setFrameColor(kDisplayColor3);
    context->setFontColor(kDisplayColor3);
    context->setFont(kNormalFont, 10, 0);
    context->setLineWidth(0.5);
    context->drawRoundRect(pixelCentred(automationMenuArea_), 2, kDrawStroked);
    context->drawRoundRect(pixelCentred(qualityMenuArea_), 2, kDrawStroked);

    context->setFont(kNormalFont, 11, 1);
    context->setFontColor(kDisplayColor5);
    context->drawString("X-Fade Power Up -> Original", crossFadeLabel_, true, kTextAlignRight);
    context->drawString("Fade In without Power Up", fadeInLabel_, true, kTextAlignRight);
    context->drawString("Automation", automationLabel_, true, kTextAlignCenter);
    context->drawString("Quantize", quantizeLabel_, true, kTextAlignCenter);
    context->drawString("Quality", qualityLabel_, true, kTextAlignCenter);

    context->setFrameColor(kDisplayColor3);
    context->setFillColor(kDisplayColor3);
    // The children draw into this view's context after the labels, since they are not in the view
    // tree.
    fadeInDial_->draw(context);
    crossFadeDial_->draw(context);
    automationMenu_->draw(context);
    qualityMenu_->draw(context);
    setDirty(false);
}

} // namespace Ambri
