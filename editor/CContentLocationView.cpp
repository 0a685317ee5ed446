/*
 * Shows the preset-folder root for effectName_ in a framed box under a title, with "Select..." and
 * "Open..." buttons below. The constructor lays all four rects out from the top of the view. draw
 * reads the root again on every call, so a root changed by selectFolder shows on the next redraw.
 * A press on a button sets its flash to 255 before the action runs; each draw fades the flash by
 * 10 and keeps asking for redraws until both flashes reach 0.
 */
#include "editor/CContentLocationView.h"

#include "SDKs/CORE/MessageBox.h"
#include "SDKs/CORE/System.h"
#include "editor/EditorPalette.h"
#include "editor/PixelCentres.h"
#include "framework/ContentLocation.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CFontDesc.h"
#include "gui/dialogs/CFileSelector.h"
#include "gui/views/ReferenceHold.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Ambri {

namespace {

// Edges count as inside, so a press on a button's border still triggers it.
bool insideInclusive(const CRect& r, const CPoint& p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

void drawButton(CDrawContext* context, const CRect& r, int32_t flash, const char* title)
{
    CColor fill = kDisplayColor1;
    // The flash is added to the fill alpha and capped at 255; a flash of 255 falls to 0 over 26
    // draws.
    fill.alpha = static_cast<uint8_t>(std::min(255, fill.alpha + flash));
    context->setFillColor(fill);
    context->setFrameColor(kDisplayColor3);
    context->drawRoundRect(r, 2, kDrawFilledAndStroked);
    context->drawString(title, r, true, kTextAlignCenter);
}

} // namespace

CContentLocationView::CContentLocationView(const CRect& size, const char* effectName)
    : CView(size), effectName_(effectName)
{
    // Example with L = 0, T = 0: title 0 to 12, path box 14 to 28, buttons 31 to 45, Select from x
    // 0 to 100 and Open from x 103 to 203.
    const double L = size.left, T = size.top, R = size.right;
    titleRect_ = CRect(L, T, R, T + 12);
    pathBox_ = pixelCentred(CRect(L, T + 14, R, T + 28));
    selectButton_ = CRect(pathBox_.left, pathBox_.bottom + 3, pathBox_.left + 100, pathBox_.bottom + 17);
    openButton_ = selectButton_;
    openButton_.offset(CPoint(selectButton_.width() + 3, 0));
}

CContentLocationView::~CContentLocationView() = default;

void CContentLocationView::draw(CDrawContext* context)
{
    context->setFont(kNormalFont, 12, 1);
    context->setFontColor(kDisplayColor5);
    context->drawString("Preset Path", titleRect_, true, kTextAlignCenter);

    context->setLineWidth(0.9);
    context->setFrameColor(kDisplayColor2);
    context->drawRect(pathBox_, kDrawStroked);

    const std::string root = getContentLocationRoot(effectName_);
    context->setFont(kNormalFont, 10, 1);
    CRect text(pathBox_.left + 3, pathBox_.top, pathBox_.right - 3, pathBox_.bottom);
    // A path too wide for the box shows "..." and then the path right-aligned behind a clip that
    // starts 12 pixels later, so its tail stays readable and its head is cut off.
    if (context->getStringWidth(root.c_str()) > text.width()) {
        context->drawString("...", text, true, kTextAlignLeft);
        text.left += 12;
        const CRect clip = context->getClipRect();
        CRect narrowed = clip;
        // The clip rect is in device coordinates, so the view's offset is added to the text's left
        // edge.
        narrowed.left = std::max(narrowed.left, text.left + context->offset.x);
        context->setClipRect(narrowed);
        context->drawString(root.c_str(), text, true, kTextAlignRight);
        // The previous clip is restored before the buttons are drawn.
        context->setClipRect(clip);
    } else {
        context->drawString(root.c_str(), text, true, kTextAlignLeft);
    }
    // Separator along the bottom, on half-pixel centres so the line stays one pixel sharp.
    context->moveTo(CPoint(size_.left + 0.5, size_.bottom - 0.5));
    context->lineTo(CPoint(size_.right - 0.5, size_.bottom - 0.5));

    context->setFont(kNormalFont, 12, 1);
    drawButton(context, selectButton_, selectFlash_, "Select...");
    drawButton(context, openButton_, openFlash_, "Open...");

    // Read before the decrement, so the draw that brings a flash to 0 still asks for one last
    // redraw at full fade.
    const bool flashing = selectFlash_ > 0 || openFlash_ > 0;
    selectFlash_ = std::max(0, selectFlash_ - 10);
    openFlash_ = std::max(0, openFlash_ - 10);
    setDirty(flashing);
}

// Every press is reported as handled, on a button or not; Open is tested first.
CMouseEventResult CContentLocationView::onMouseDown(CPoint& where, const long&)
{
    if (insideInclusive(openButton_, where))
        openFolder();
    else if (insideInclusive(selectButton_, where))
        selectFolder();
    return kMouseHandled;
}

void CContentLocationView::selectFolder()
{
    // The window may close while the panel or the notice is up; this view stays valid until we return.
    ReferenceHold<CContentLocationView> hold(this);
    // The flash is set before the panel opens, so the button is lit while the panel is up.
    selectFlash_ = 255;
    setDirty(true);
    const std::string current = getContentLocationRoot(effectName_);
    CFileSelector selector(getFrame());
    selector.setInitialPath(Wubrin::String::fromText(current.c_str()), false);
    // A cancelled panel or an empty selection leaves the root unchanged.
    if (!selector.run(2) || selector.getSelectedFiles().empty())
        return;
    std::string chosen = selector.getSelectedFiles()[0];
    // Backslashes become slashes before the check, so "C:\Presets" turns into "C:/Presets" and is
    // then refused for not starting with '/'.
    std::replace(chosen.begin(), chosen.end(), '\\', '/');
    if (chosen.empty() || chosen[0] != '/')
        return;  // only absolute folders become the root
    // A trailing slash is ensured: "/home/a/Presets" becomes "/home/a/Presets/".
    if (chosen.back() != '/')
        chosen += '/';
    // If the new root is refused, no notice is shown and nothing is redrawn.
    if (!setContentLocationRoot(effectName_, chosen.c_str()))
        return;
    showMessageBox_OK("Information", "%s", "Don't forget to reload the plugin");
    setDirty(true);
}

void CContentLocationView::openFolder()
{
    openFlash_ = 255;
    setDirty(true);
    std::string root = getContentLocationRoot(effectName_);
    // Only the result kRevealNoOpener produces a message; any other result returns without one.
    std::replace(root.begin(), root.end(), '\\', '/');
    // Only an existing absolute folder is shown, and never through a shell.
    if (Core::System::revealFolder(root.c_str()) == Core::System::kRevealNoOpener)
        showMessageBox_OK("Error!", "The folder could not be opened: xdg-open is not installed.\n%s", root.c_str());
}

} // namespace Ambri
