/*
 * Builds the system page: a credits view, a content-location view and the limiter view at fixed
 * positions. The limiter view draws a title, the release dial it owns and a gain-reduction bar.
 * setLimiterGR feeds setShownGain, which smooths the value into shownGain_. The dial is not a
 * child of the container: the limiter view passes it the frame, draws it and forwards mouse events
 * to it.
 */
#include "editor/CSysPage.h"

#include "editor/CContentLocationView.h"
#include "editor/ArcDialDrawing.h"
#include "editor/EditorPalette.h"
#include "editor/InnerControlMouse.h"
#include "editor/PixelCentres.h"
#include "framework/ZentilOS.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CFontDesc.h"
#include "gui/views/CAmbriselEditor.h"
#include "gui/views/CFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Ambri {

namespace {

const char* const gVersionString = "1.0.5";

const char* const kCreditsLines[4] = {
    "QUENTA Vorlane - tape stop, power up and step sequencer",
    "Designed and built by ORLIMAX",
    "Signal processing, interface and artwork: the ORLIMAX team",
    "Thank you for making music with it",
};

} // namespace

CCreditsView::CCreditsView(const CRect& size) : CView(size)
{
    // Splits the height into five equal rows with a 1-pixel gap. A height of 74 gives k = 14, so
    // the rows are 13 pixels high and the last 4 pixels are unused.
    const int k = static_cast<int>(size.height() / 5);
    for (int i = 0; i < 5; ++i)
        lines_[i] = CRect(size.left, size.top + i * k, size.right, size.top + i * k + k - 1);
}

CCreditsView::~CCreditsView() = default;

void CCreditsView::draw(CDrawContext* context)
{
    context->setFont(kNormalFont, 11, 1);
    context->setFontColor(kDisplayColor4);
    // Built once, on the first draw. Without a plugin the type is empty, and the line is still
    // cached and never rebuilt.
    if (versionLine_.empty()) {
        CAmbriselEditor* editor = getEditor();
        Zentil::ZentilOS* plugin = editor ? editor->getPlugin() : nullptr;
        char line[256];
        std::snprintf(line, sizeof line, "Version: QUENTA Vorlane - %s 64bit %s", gVersionString,
                      plugin ? plugin->getHostedPluginType() : "");
        versionLine_ = Wubrin::String::fromText(line);
    }
    context->drawString(versionLine_.c_str(), lines_[0], true, kTextAlignCenter);
    for (int i = 0; i < 4; ++i)
        context->drawString(kCreditsLines[i], lines_[i + 1], true, kTextAlignCenter);
    setDirty(false);
}

CLimiterView::CCircDial::CCircDial(const CRect& size, Zentil::ParameterProperty* parameter)
    : Ambri_AnimKnob(size, nullptr, 0, 0, 0, nullptr, CPoint(0, 0), nullptr)
{
    attachParameter(parameter);
}

CLimiterView::CCircDial::~CCircDial()
{
    // The window opens and closes while the host's automation may notify: listening spans exactly the
    // life of this most derived part.
    setAttachedProperty(nullptr);
}

void CLimiterView::CCircDial::draw(CDrawContext* context)
{
    // The arc extends 3 pixels beyond the dial's rectangle on every side.
    const CRect arc(size_.left - 3, size_.top - 3, size_.right + 3, size_.bottom + 3);
    drawArcDial(context, arc, getValue());
    setDirty(false);
}

CLimiterView::CLimiterView(const CRect& size, Zentil::ParameterProperty* release)
    : CView(size), release_(release)
{
    const double L = size.left, T = size.top, R = size.right;
    titleRect_ = CRect(L, T, R, T + 12);
    barRect_ = CRect(L + 120, T + 14, L + 270, T + 34);
    labelRect_ = CRect(L + 3, T + 19, L + 78, T + 34);
    // Owned by this view alone, and released in the destructor.
    dial_ = new CCircDial(CRect(L + 90, T + 15, L + 106, T + 31), release_);
    dial_->setDrawingHost(this);
}

CLimiterView::~CLimiterView()
{
    if (dial_) {
        // The frame is detached before the dial is released.
        dial_->setFrame(nullptr);
        dial_->forget();
    }
}

void CLimiterView::setFrame(CFrame* frame)
{
    CView::setFrame(frame);
    if (dial_)
        dial_->setFrame(frame);
}

void CLimiterView::applyDirtyFromAnyThread()
{
    // A change the dial took from another thread becomes a readout refresh here on the
    // user-interface thread.
    if (dial_ && dial_->takeDirtyFromAnyThread())
        dial_->refreshShownReadout();
    // A hidden page is drawn whole when it shows.
    if (isVisible())
        setDirty(true);
}

CMouseEventResult CLimiterView::onMouseDown(CPoint& where, const long& buttons)
{
    // Mouse events go to the dial through the shared forwarding helper.
    return forwardMouseToInner(*this, dial_, &CView::onMouseDown, where, buttons);
}

CMouseEventResult CLimiterView::onMouseUp(CPoint& where, const long& buttons)
{
    return forwardMouseToInner(*this, dial_, &CView::onMouseUp, where, buttons);
}

CMouseEventResult CLimiterView::onMouseMoved(CPoint& where, const long& buttons)
{
    return forwardMouseToInner(*this, dial_, &CView::onMouseMoved, where, buttons);
}

CMouseEventResult CLimiterView::onMouseExited(CPoint&, const long&)
{
    if (getFrame())
        getFrame()->setDataReadOutText("");
    return kMouseHandled;
}

void CLimiterView::setShownGain(float g)
{
    float s = shownGain_.load(std::memory_order_relaxed);
    if (!(g == g))
        return;  // a NaN would stick in the bar
    // A lower gain is shown at once. A higher one is approached by 30% of the remaining distance
    // per call: 0.5 toward 1 becomes 0.65.
    if (s > g)
        s = g;
    else
        s = static_cast<float>(s + 1e-19 + static_cast<float>(g - s) * 0.3);
    shownGain_.store(s, std::memory_order_relaxed);
    setDirty(true);
}

void CLimiterView::draw(CDrawContext* context)
{
    context->setFont(kNormalFont, 12, 1);
    context->setFontColor(kDisplayColor5);
    context->drawString("Output Limiter", titleRect_, true, kTextAlignCenter);
    context->drawString("Release Time", labelRect_, true, kTextAlignLeft);
    if (dial_)
        dial_->draw(context);

    const float gain = getShownGain();
    // A gain of zero or below gives -1000 dB, which the bar then clamps to -24.
    const double dB = gain > 0 ? 20.0 * std::log10(gain) : -1000.0;
    context->setFont(kNormalFont, 8, 0);
    static const struct {
        double value;
        const char* label;
    } kScale[] = {{0, "0"}, {-6, "-6"}, {-12, "-12"}, {-18, "-18"}, {-24, "-24"}};
    for (const auto& mark : kScale) {
        // Marks run from -24 dB at the bar's left edge to 0 dB 2 pixels short of its right edge.
        // With the 150-pixel bar, -6 dB sits 111 pixels in.
        const int x = static_cast<int>((barRect_.right - 2 - barRect_.left) * (1 - mark.value / -24) + barRect_.left);
        context->drawString(mark.label, CRect(x - 5, barRect_.bottom + 2, x + 5, barRect_.bottom + 11), true,
                            kTextAlignCenter);
    }
    context->setLineWidth(0.5);
    context->setFrameColor(kDisplayColor5);
    const CRect outline = pixelCentred(barRect_);
    context->drawRect(outline, kDrawStroked);
    // The width grows with reduction and is drawn leftward from the right edge. A gain of 0.5
    // (about -6 dB) fills about 37 of the 148 pixels.
    const float w = static_cast<float>(std::max(-24.0, dB) / -24.0 * (barRect_.right - 2 - barRect_.left));
    const double r = std::floor(barRect_.right) - 0.5;
    // A fill under half a pixel is not drawn.
    if (w > 0.5f) {
        context->setFillColor(kDisplayColor4);
        context->drawRect(CRect(r - w, outline.top + 3, r, outline.bottom - 3), kDrawFilled);
    }
    context->setFrameColor(kDisplayColor3);
    // Separator line along the bottom, on a half-pixel.
    context->moveTo(CPoint(size_.left, size_.bottom - 0.5));
    context->lineTo(CPoint(size_.right, size_.bottom - 0.5));
    setDirty(false);
}

CSysPage::CSysPage(const CRect& size, CFrame* frame, Zentil::ParameterProperty* limiterRelease,
                   const char* effectName)
    : CViewContainer(size, frame, nullptr)
{
    // Positions are fixed in the page's coordinates.
    addView(new CCreditsView(CRect(174, 217, 174 + 353, 217 + 74)));
    addView(new CContentLocationView(CRect(175, 44, 175 + 350, 44 + 50), effectName));
    limiterView_ = new CLimiterView(CRect(175, 95, 175 + 350, 95 + 50), limiterRelease);
    addView(limiterView_);
}

CSysPage::~CSysPage() = default;

CMouseEventResult CSysPage::onMouseDown(CPoint& where, const long& buttons)
{
    // Reported as handled whatever the children return.
    CViewContainer::onMouseDown(where, buttons);
    return kMouseHandled;
}

CMouseEventResult CSysPage::onMouseMoved(CPoint& where, const long& buttons)
{
    CViewContainer::onMouseMoved(where, buttons);
    return kMouseHandled;
}

void CSysPage::drawBackgroundRect(CDrawContext* context, CRect& update)
{
    // The update area is clipped to the page's own extent from the origin, and an empty result
    // draws nothing.
    CRect local(0, 0, size_.width(), size_.height());
    local.bound(update);
    if (local.width() > 0 && local.height() > 0)
        CViewContainer::drawBackgroundRect(context, local);
}

void CSysPage::setLimiterGR(float gain)
{
    // The limiter view is always created in the constructor; the check only guards the call.
    if (limiterView_)
        limiterView_->setShownGain(gain);
}

} // namespace Ambri
