/*
 * Draws the field and maps clicks to offsets, both from one layout step. layout decides where the
 * text begins, using the editor's text and caret. It also updates scroll_, the only state kept
 * between calls. That state lets a long text keep its scroll while the caret stays in view. paint
 * and offsetAt each create their own context and call layout first, so both measure with the same
 * font and origin.
 */
#include "gui/popup/TextFieldPainter.h"

#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CFontDesc.h"
#include "gui/popup/PopupSurface.h"
#include "gui/popup/TextFieldEditor.h"

#include <cmath>
#include <string>

namespace Ambri {

namespace {

double widthOf(CDrawContext* context, const std::string& text, size_t bytes)
{
    // Measures the first bytes of the text. Zero bytes give 0 without a call.
    return bytes == 0 ? 0 : context->getStringWidth(text.substr(0, bytes).c_str());
}

} // namespace

// Where the text starts in the field: aligned when it fits, else scrolled so the caret stays visible.
double TextFieldPainter::layout(CDrawContext* context, const TextFieldEditor& editor, const Look& look, double width)
{
    // The font size is one above the look's size. The same setting is used for drawing and
    // measuring, because layout runs first in both paint and offsetAt.
    context->setFont(kNormalFont, look.fontSize + 1, 0);
    const std::string& text = editor.text();
    const double full = widthOf(context, text, text.size());
    const double room = width - 2 * kInset;
    // Text that fits resets the scroll. Example: a width of 100 gives room 94, and a 60-wide text
    // centred starts at 3+17 = 20.
    if (full <= room) {
        scroll_ = 0;
        if (look.align == kTextAlignCenter)
            return kInset + (room - full) / 2;
        if (look.align == kTextAlignRight)
            return kInset + room - full;
        return kInset;
    }
    const double caret = widthOf(context, text, editor.caret());
    // Example: full width 200, room 94, caret at 150 and scroll 0 give a scroll of 56. The text
    // then starts at -53 and the caret sits at 97, the right inner edge.
    if (caret - scroll_ > room)
        scroll_ = caret - room;
    if (caret < scroll_)
        scroll_ = caret;
    // The clamps stop scrolling past the text's end and before its start.
    if (scroll_ > full - room)
        scroll_ = full - room;
    if (scroll_ < 0)
        scroll_ = 0;
    return kInset - scroll_;
}

void TextFieldPainter::paint(CFrame* frame, const TextFieldEditor& editor, const Look& look, bool caretVisible,
                             PopupSurface& surface)
{
    CDrawContext* context = surface.createContext(frame);
    const double w = surface.width();
    const double h = surface.height();
    const double x0 = layout(context, editor, look, w);
    const std::string& text = editor.text();

    context->setFillColor(look.back);
    context->drawRect(CRect(0, 0, w, h), kDrawFilled);
    if (editor.hasSelection()) {
        const double a = x0 + widthOf(context, text, editor.selectionStart());
        const double b = x0 + widthOf(context, text, editor.selectionEnd());
        CColor mark = look.font;
        // A translucent band in the text colour, so the text painted next shows through it.
        mark.alpha = 96;
        context->setFillColor(mark);
        context->drawRect(CRect(a, 2, b, h - 2), kDrawFilled);
    }
    context->setFontColor(look.font);
    // The clip rectangle is the text's own width plus 4, so letters that overhang at the end are
    // not cut.
    context->drawString(text.c_str(), CRect(x0, 0, x0 + widthOf(context, text, text.size()) + 4, h), true, kTextAlignLeft);
    // The caret is a 1-pixel bar, shown only without a selection.
    if (caretVisible && !editor.hasSelection()) {
        const double x = x0 + widthOf(context, text, editor.caret());
        context->setFillColor(look.font);
        context->drawRect(CRect(x, 3, x + 1, h - 3), kDrawFilled);
    }
    context->forget();
}

size_t TextFieldPainter::offsetAt(CFrame* frame, const TextFieldEditor& editor, const Look& look, double x,
                                  PopupSurface& surface)
{
    CDrawContext* context = surface.createContext(frame);
    const double x0 = layout(context, editor, look, surface.width());
    const std::string& text = editor.text();
    size_t best = 0;
    double bestDistance = 1e300;
    for (size_t at = 0; at <= text.size(); ++at) {
        // Offsets inside a multi-byte character are skipped. The end of the text is a candidate.
        if (at < text.size() && at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            continue;
        const double d = std::abs(x0 + widthOf(context, text, at) - x);
        // Strictly smaller wins, so on a tie the earlier offset is kept.
        if (d < bestDistance) {
            bestDistance = d;
            best = at;
        }
    }
    context->forget();
    return best;
}

} // namespace Ambri
