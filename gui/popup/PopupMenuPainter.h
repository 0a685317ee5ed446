#pragma once
// Look and layout of one open level of a pop-up menu: rows of entries (in columns when the menu asks for
// a number of items per column), check marks, separators, dimmed disabled entries, an arrow on entries
// with a sub-menu, and the highlighted row.
//
// Threads: user-interface thread only.

#include "gui/CRect.h"
#include "gui/views/PlatformMenu.h"

#include <vector>

namespace Ambri {

class CFrame;
class PopupSurface;

class PopupMenuPainter {
public:
    static constexpr double kRowHeight = 20;
    static constexpr double kSeparatorHeight = 7;
    static constexpr double kFontSize = 12;

    // Measures the entries' titles with the frame's fonts and lays the rows out.
    PopupMenuPainter(CFrame* frame, const PlatformMenu& menu);

    const CRect& size() const { return size_; }
    // Row rectangles in the level's own pixels, one per entry.
    const std::vector<CRect>& rows() const { return rows_; }
    // The entry under a point of the level, -1 for none.
    long itemAt(const CPoint& where) const;

    // Draws the level with the given entry highlighted (-1 for none) into the surface, sized to size().
    void paint(CFrame* frame, const PlatformMenu& menu, long highlighted, PopupSurface& surface) const;

private:
    CRect size_;
    std::vector<CRect> rows_;
};

} // namespace Ambri
