#pragma once
// Rectangles moved onto pixel centres (left and top floor + 0.5, right and bottom floor - 0.5), so the
// displays' one-pixel outlines land on whole pixels.
//
// Threads: any (pure function).

#include "gui/CRect.h"

#include <cmath>

namespace Ambri {

inline CRect pixelCentred(const CRect& r)
{
    return CRect(std::floor(r.left) + 0.5, std::floor(r.top) + 0.5, std::floor(r.right) - 0.5,
                 std::floor(r.bottom) - 0.5);
}

} // namespace Ambri
