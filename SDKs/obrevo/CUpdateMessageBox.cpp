/*
 * Draws a modal update dialog over a translucent white backdrop, with three pages: the offer,
 * download finished and download failed. The constructor lays out a 500 by 200 box centred in the
 * view, plus three buttons. draw fades in after each setVisible and flashes the backdrop when a
 * click lands outside the box. Mouse and key input both end in answer, which on the offer page
 * passes the choice to the notifier and on the other pages only hides the dialog.
 */
#include "SDKs/obrevo/CUpdateMessageBox.h"

#include "SDKs/obrevo/CObrevoSession.h"
#include "SDKs/obrevo/CUpdateNotification.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CFontDesc.h"

#include <cmath>

namespace Obrevo {

namespace {

// Point tests of the dialog include all four edges.
bool inside(const Ambri::CRect& r, const Ambri::CPoint& p)
{
    // Edges count as inside, so a point on a button's border hits it.
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

Ambri::CColor withAlpha(Ambri::CColor c, uint8_t alpha)
{
    c.alpha = alpha;
    return c;
}

} // namespace

CUpdateMessageBox::CUpdateMessageBox(const Ambri::CRect& size, CUpdateNotification* notifier, int mode)
    : CView(size), notifier_(notifier), mode_(mode)
{
    fadeIn_.duration = 300;
    fadeIn_.start();
    flash_.duration = 100;
    // The base call hides the view without the override's fade restart; the fade was already
    // started above.
    CView::setVisible(false);
    const double w = size.width();
    const double h = size.height();
    // Example: an 800 by 600 view gives left 150.5, top 200.5, right 649.5 and bottom 399.5, each
    // edge half a pixel inside the integer bounds.
    boxRect_ = Ambri::CRect(std::floor(w / 2 - 250) + 0.5, std::floor(h / 2 - 100) + 0.5, std::floor(w / 2 + 250) - 0.5,
                            std::floor(h / 2 + 100) - 0.5);
    // Every button is 100 by 30, with its bottom 20 above the box's; OK sits centred for the
    // single-button pages.
    confirmButton_ = Ambri::CRect(boxRect_.left + 100, boxRect_.bottom - 50, boxRect_.left + 200, boxRect_.bottom - 20);
    const double centre = (boxRect_.left + boxRect_.right) / 2;
    okButton_ = Ambri::CRect(centre - 50, boxRect_.bottom - 50, centre + 50, boxRect_.bottom - 20);
    cancelButton_ = Ambri::CRect(boxRect_.right - 200, boxRect_.bottom - 50, boxRect_.right - 100, boxRect_.bottom - 20);
}

void CUpdateMessageBox::setVisible(bool visible)
{
    fadeIn_.start();
    CView::setVisible(visible);
}

void CUpdateMessageBox::drawButton(Ambri::CDrawContext* context, const Ambri::CRect& button, Ambri::CColor color,
                                   const char* label)
{
    context->setLineWidth(2);
    context->setFrameColor(color);
    Ambri::CRect labelRect = button;
    double labelSize = 20;
    // A hovered button grows by 3 on each side, turns square, fills at alpha 80 instead of 40 and
    // uses a label size of 22 instead of 20.
    if (inside(button, mousePoint_)) {
        context->setFillColor(withAlpha(color, 80));
        labelRect = Ambri::CRect(button.left - 3, button.top - 3, button.right + 3, button.bottom + 3);
        context->drawRect(labelRect, Ambri::kDrawFilledAndStroked);
        labelSize = 22;
    } else {
        context->setFillColor(withAlpha(color, 40));
        context->drawRoundRect(button, 6, Ambri::kDrawFilledAndStroked);
    }
    context->setFont(Ambri::kNormalFont, labelSize, 1);
    context->setFontColor(Ambri::kWhiteCColor);
    context->drawString(label, labelRect, true, Ambri::kTextAlignCenter);
}

void CUpdateMessageBox::draw(Ambri::CDrawContext* context)
{
    if (page_ < kPageOffer || page_ > kPageFailed)
        return;
    context->setMasterAlpha_32f(fadeIn_.tick());
    const float f = flash_.tick();
    // The backdrop alpha is 180 minus 90 times f: 180 at f 0 and 90 at f 1.
    context->setFillColor(Ambri::MakeCColor(255, 255, 255, static_cast<uint8_t>(180 - 90 * f)));
    context->drawRect(size_, Ambri::kDrawFilled);

    context->setFillColor(Ambri::MakeCColor(0, 0, 0, 230));
    context->drawRoundRect(boxRect_, 3, Ambri::kDrawFilled);
    const Ambri::CRect titleBar(boxRect_.left, boxRect_.top, boxRect_.right, boxRect_.top + 20);
    context->setFillColor(withAlpha(kDisplayTextColor, 80));
    context->drawRoundRect(titleBar, 3, 3, 0, 0, Ambri::kDrawFilled);

    static const char* const kTitles[] = {"New version available", "Download finished", "Download failed"};
    context->setFont(Ambri::kNormalFont, 18, 0);
    context->setFontColor(kDisplayTextColor);
    context->drawString(kTitles[page_], titleBar, true, Ambri::kTextAlignCenter);

    const Ambri::CRect message(boxRect_.left, boxRect_.top + 30, boxRect_.right, boxRect_.top + 80);
    context->setFont(Ambri::kNormalFont, 16, 0);
    context->setFontColor(Ambri::kWhiteCColor);
    const std::string text = getMessage();
    // Only the offer page uses single-line text; the finished message carries a line break.
    if (page_ == kPageOffer) {
        context->drawString(text.c_str(), message, true, Ambri::kTextAlignCenter);
        drawButton(context, confirmButton_, Ambri::kGreenCColor, "OK");
        drawButton(context, cancelButton_, Ambri::kRedCColor, "Cancel");
    } else {
        context->drawStringMultiline(text.c_str(), message, true, Ambri::kTextAlignCenter);
        drawButton(context, okButton_, Ambri::kGreenCColor, "OK");
    }
    context->setMasterAlpha_32f(1.0f);
    // Redrawing continues only while either animation still runs.
    if (!(fadeIn_.done() && flash_.done()))
        setDirty(true);
}

std::string CUpdateMessageBox::getMessage() const
{
    switch (page_) {
    case kPageOffer:
        if (mode_ == CObrevoSession::kModeOpenPage)
            return "Do you want to open the update page in your browser?";
        return "Do you want to download the installer file to your " + folderName_ + "?";
    case kPageFinished:
        return "Close your host-DAW and run the\ninstaller file that is located in your " + folderName_;
    case kPageFailed:
        return "Download failed. The plugin will try it again later!";
    default:
        return std::string();
    }
}

Ambri::CMouseEventResult CUpdateMessageBox::onMouseMoved(Ambri::CPoint& where, const long&)
{
    mousePoint_ = where;
    setDirty(true);
    return Ambri::kMouseHandled;
}

Ambri::CMouseEventResult CUpdateMessageBox::onMouseDown(Ambri::CPoint& where, const long&)
{
    // A click outside the box only flashes the backdrop.
    if (!inside(boxRect_, where)) {
        flash_.start();
        setDirty(true);
        return Ambri::kMouseHandled;
    }
    // With no notifier, clicks inside the box do nothing, even OK on the other pages.
    if (notifier_ == nullptr)
        return Ambri::kMouseHandled;
    if (page_ == kPageOffer) {
        if (inside(confirmButton_, where))
            answer(true);
        else if (inside(cancelButton_, where))
            answer(false);
    } else if (inside(okButton_, where)) {
        answer(true);
    }
    return Ambri::kMouseHandled;
}

long CUpdateMessageBox::onKeyDown(Ambri::AmbriKeyCode& key)
{
    // Keys count only while the dialog is visible on a known page; Return or Enter answers OK,
    // Escape cancels, and 1 marks the key handled.
    if (!getVisibleFlag() || page_ < kPageOffer || page_ > kPageFailed)
        return Ambri::kKeyNotHandled;
    if (key.virt == Ambri::kVKeyReturn || key.virt == Ambri::kVKeyEnter)
        answer(true);
    else if (key.virt == Ambri::kVKeyEscape)
        answer(false);
    else
        return Ambri::kKeyNotHandled;
    return 1;
}

void CUpdateMessageBox::answer(bool ok)
{
    // On the finished and failed pages either answer just hides the dialog, so Escape closes them
    // too.
    if (page_ != kPageOffer)
        setVisible(false); // the one button
    else if (notifier_ == nullptr)
        return;
    else if (ok)
        notifier_->confirmOffer();
    else
        notifier_->declineOffer();
}

} // namespace Obrevo
