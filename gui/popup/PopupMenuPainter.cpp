/*
 * Builds the layout of one menu level once, then paints it and hit-tests it on request. The
 * constructor measures every non-separator title on a throwaway 1×1 surface, picks one column
 * width for the whole level, and stacks rows top to bottom, starting a new column after
 * itemsPerColumn rows. paint and itemAt both use those stored rows, so they stay in step with each
 * other. A level must be measured again if its entries change.
 */
#include "gui/popup/PopupMenuPainter.h"

#include "gui/drawing/CFontDesc.h"
#include "gui/popup/PopupPalette.h"
#include "gui/popup/PopupSurface.h"

#include <algorithm>

namespace Ambri {

namespace {

using namespace PopupPalette;

// Space left of the title for the check mark, and right of it for the sub-menu arrow; both are
// added to the widest title.
constexpr double kCheckColumn = 22;
constexpr double kArrowColumn = 20;
constexpr double kMinWidth = 80;
constexpr double kMaxWidth = 600;

} // namespace

PopupMenuPainter::PopupMenuPainter(CFrame* frame, const PlatformMenu& menu)
{
    // The surface only has to exist so a draw context can measure strings; its 1×1 size is never
    // drawn.
    double widest = 0;
    {
        PopupSurface measure;
        measure.resize(1, 1);
        CDrawContext* context = measure.createContext(frame);
        context->setFont(kNormalFont, kFontSize, 0);
        for (const PlatformMenuItem& item : menu.items) {
            if (!item.separator)
                widest = std::max(widest, context->getStringWidth(item.title.c_str()));
        }
        context->forget();
    }
    // Example: a widest title of 50 gives 50+22+20 = 92; a widest of 10 gives 52, raised to 80;
    // anything over 558 is capped at 600.
    const double columnWidth = std::min(kMaxWidth, std::max(kMinWidth, widest + kCheckColumn + kArrowColumn));
    // With no per-column count, the limit is one more than the item count, so inColumn never
    // reaches it and everything stays in one column.
    const long perColumn = menu.itemsPerColumn > 0 ? menu.itemsPerColumn : long(menu.items.size()) + 1;
    // Rows start at 1 so they sit inside the one-pixel border that paintPanel strokes.
    double x = 1;
    double y = 1;
    double bottom = 1;
    long inColumn = 0;
    for (const PlatformMenuItem& item : menu.items) {
        if (inColumn == perColumn) {
            x += columnWidth;
            y = 1;
            inColumn = 0;
        }
        const double h = item.separator ? kSeparatorHeight : kRowHeight;
        rows_.push_back(CRect(x, y, x + columnWidth, y + h));
        y += h;
        bottom = std::max(bottom, y);
        ++inColumn;
    }
    // Example: 5 items at 2 per column leave x at 1+2w, giving a width of 2+3w. An empty level
    // still gets a height of 1+10+1 = 12 pixels.
    size_ = CRect(0, 0, x + columnWidth + 1, std::max(bottom, 1 + kRowHeight / 2) + 1);
}

long PopupMenuPainter::itemAt(const CPoint& where) const
{
    // The first row containing the point wins; rows of one column and neighbouring columns only
    // touch at their edges.
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].pointInside(where))
            return long(i);
    }
    return -1;
}

void PopupMenuPainter::paint(CFrame* frame, const PlatformMenu& menu, long highlighted, PopupSurface& surface) const
{
    // If the pixels cannot be had, nothing is drawn and the surface keeps whatever it held.
    if (!surface.resize(unsigned(size_.width()), unsigned(size_.height())))
        return;
    CDrawContext* context = surface.createContext(frame);
    paintPanel(context, size_);
    context->setFont(kNormalFont, kFontSize, 0);
    // Bounded by both vectors, so a menu with more entries than were laid out draws only the
    // measured rows.
    for (size_t i = 0; i < rows_.size() && i < menu.items.size(); ++i) {
        const PlatformMenuItem& item = menu.items[i];
        const CRect& row = rows_[i];
        if (item.separator) {
            const double y = (row.top + row.bottom) / 2;
            context->setFrameColor(kDimmed);
            context->line(row.left + 4, y, row.right - 4, y);
            continue;
        }
        // Disabled entries are never shown highlighted, even when the navigator passes their
        // index.
        const bool lit = long(i) == highlighted && !item.disabled;
        if (lit) {
            context->setFillColor(kHighlight);
            context->drawRect(row, kDrawFilled);
        }
        const CColor ink = item.disabled ? kDimmed : lit ? kHighlightText : kText;
        context->setFrameColor(ink);
        context->setFillColor(ink);
        context->setLineWidth(1.5);
        // The check mark is two strokes forming a tick, drawn inside the check column.
        if (item.checked) {
            const double cy = (row.top + row.bottom) / 2;
            context->line(row.left + 6, cy, row.left + 9, cy + 4);
            context->line(row.left + 9, cy + 4, row.left + 15, cy - 4);
        }
        if (item.submenu >= 0) {
            const double cy = (row.top + row.bottom) / 2;
            // A right-pointing filled triangle, 5 pixels wide and 8 tall, drawn inside the arrow
            // column.
            const CPoint arrow[] = {CPoint(row.right - 13, cy - 4), CPoint(row.right - 8, cy), CPoint(row.right - 13, cy + 4)};
            context->drawPolygon(arrow, 3, kDrawFilled, true, false);
        }
        // Restores the 1-pixel width after the 1.5-pixel strokes, so the next row's separator is
        // drawn thin.
        context->setLineWidth(1);
        context->setFontColor(ink);
        context->drawString(item.title.c_str(), CRect(row.left + kCheckColumn, row.top, row.right - kArrowColumn, row.bottom),
                            true, kTextAlignLeft);
    }
    context->forget();
}

} // namespace Ambri
