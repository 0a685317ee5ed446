/*
 * Blends LCD coverage into a 32-bit row buffer one sub-pixel at a time. Sub-pixel column x maps to
 * pixel x/3, and to the byte that LcdOrder names for channel x%3. Spans are clipped to the box,
 * which starts empty (x1 1 is greater than x2 0), so nothing is drawn until clip_box is called.
 * blend_hline sends solid runs through the same path in chunks of at most 256 covers.
 */
#pragma once
// Span renderer for LCD text: one coverage byte per sub-pixel (three per pixel) painted into the colour
// bytes of a 32-bit surface; the alpha byte is never written.

#include <agg_basics.h>
#include <agg_color_rgba.h>

namespace agg {

template <class RenBuf, class LcdOrder>
class ren_rgba_lcd {
public:
    using color_type = rgba8;

    void attach(RenBuf& rbuf) { rbuf_ = &rbuf; }
    // x in sub-pixel columns; x2 is exclusive, rows inclusive.
    void clip_box(int x1, int y1, int x2, int y2)
    {
        x1_ = x1;
        y1_ = y1;
        x2_ = x2;
        y2_ = y2;
    }
    int xmin() const { return x1_; }
    int ymin() const { return y1_; }
    int xmax() const { return x2_; }
    int ymax() const { return y2_; }

    void blend_solid_hspan(int x, int y, int len, const color_type& c, const int8u* covers)
    {
        if (!rbuf_ || len <= 0 || c.a == 0 || y < y1_ || y > y2_)
            return;
        if (x < x1_) {
            const int d = x1_ - x;
            len -= d;
            if (len <= 0)
                return;
            covers += d;
            x = x1_;
        }
        if (x + len > x2_) {
            len = x2_ - x;
            if (len <= 0)
                return;
        }
        int8u* row = rbuf_->row_ptr(y);
        const int a = c.a;
        const int comp[3] = {c.r, c.g, c.b};
        const int byteOf[3] = {LcdOrder::R, LcdOrder::G, LcdOrder::B};
        for (int i = 0; i < len; ++i, ++x) {
            const int k = x % 3;
            // For example, column 7 selects pixel 2 (bytes 8 to 11) and channel 1, the green byte.
            int8u* p = row + 4 * (x / 3) + byteOf[k];
            // Cover 255 with alpha 255 gives (255 * 256) >> 8 = 255, pulling the byte almost fully
            // to the colour. Cover 0 gives alpha 0 and leaves the byte unchanged.
            const int alpha = (a * (covers[i] + 1)) >> 8;
            const int old = *p;
            *p = static_cast<int8u>((old * 256 + alpha * (comp[k] - old)) >> 8);
        }
    }

    void blend_hline(int x1, int y, int x2, const color_type& c, int8u cover)
    {
        int8u covers[256];
        int len = x2 - x1 + 1;
        while (len > 0) {
            const int n = len > 256 ? 256 : len;
            for (int i = 0; i < n; ++i)
                covers[i] = cover;
            blend_solid_hspan(x1, y, n, c, covers);
            x1 += n;
            len -= n;
        }
    }

private:
    RenBuf* rbuf_ = nullptr;
    int x1_ = 1;
    int y1_ = 1;
    int x2_ = 0;
    int y2_ = 0;
};

} // namespace agg
