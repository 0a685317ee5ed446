/*
 * Plain value types for toolkit geometry: a point, and a rectangle stored as four edges whose
 * width and height are derived on demand, with in-place moves and intersection that return the
 * rectangle for chaining.
 */
#pragma once
// Point and rectangle of the toolkit: doubles, no rounding anywhere.

namespace Ambri {

struct CPoint {
    double x = 0;
    double y = 0;
    CPoint() = default;
    CPoint(double px, double py) : x(px), y(py) {}
};

struct CRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    CRect() = default;
    CRect(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}

    double width() const { return right - left; }
    double height() const { return bottom - top; }

    CPoint getTopLeft() const { return CPoint(left, top); }
    CPoint getTopRight() const { return CPoint(right, top); }
    CPoint getBottomLeft() const { return CPoint(left, bottom); }

    void setTopLeft(const CPoint& p)
    {
        left = p.x;
        top = p.y;
    }
    void setSize(const CPoint& s)
    {
        // Keeps the top-left corner and moves the right and bottom edges; a negative size leaves
        // the rectangle empty.
        right = left + s.x;
        bottom = top + s.y;
    }
    CRect& offset(const CPoint& d)
    {
        left += d.x;
        right += d.x;
        top += d.y;
        bottom += d.y;
        return *this;
    }
    // Keeps width and height: (10,10,30,20) moved to (0,0) becomes (0,0,20,10).
    CRect& moveTo(const CPoint& p)
    {
        const double w = right - left;
        const double h = bottom - top;
        left = p.x;
        top = p.y;
        right = p.x + w;
        bottom = p.y + h;
        return *this;
    }
    // Half-open: the left and top edges are inside, the right and bottom are not, so (0,0,10,10)
    // holds (0,0) but not (10,5).
    bool pointInside(const CPoint& p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }
    bool isEmpty() const { return left >= right || bottom <= top; }
    CPoint center() const { return CPoint((right - left) * 0.5 + left, (bottom - top) * 0.5 + top); }

    // Intersection in place; disjoint rectangles collapse to width or height 0, never negative.
    CRect& bound(const CRect& other)
    {
        // Example: (0,0,10,10) bound to (20,0,30,10) gets left 20 and right 10, which is then
        // raised to 20.
        left = other.left > left ? other.left : left;
        top = other.top > top ? other.top : top;
        right = other.right < right ? other.right : right;
        if (right < left)
            right = left;
        bottom = other.bottom < bottom ? other.bottom : bottom;
        if (bottom < top)
            bottom = top;
        return *this;
    }

    bool operator==(const CRect& o) const
    {
        // Exact double comparison, with no tolerance.
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

} // namespace Ambri
