/*
 * Wraps a transparent RGBA pixel buffer with the renderer attached to it, so every drawing call
 * lands in pixels_. Each shorthand sets fill and line state itself before drawing, because the
 * renderer keeps that state from one call to the next. Canvases can be composited with blitTo and
 * converted with straightPixels for writing out.
 */
#include "tools/artgen/ArtCanvas.h"

#include <cmath>

namespace ArtGen {

// The buffer is width*height*4 zero bytes and the renderer's row stride is width*4. The renderer
// holds a pointer into pixels_, which is why copying is deleted.
ArtCanvas::ArtCanvas(unsigned width, unsigned height, const std::string& fontDir)
    : width_(width), height_(height), fontDir_(fontDir), pixels_(static_cast<size_t>(width) * height * 4, 0)
{
    renderer_.attach(pixels_.data(), width, height, static_cast<int>(width * 4));
    renderer_.clearAll(0, 0, 0, 0);
    renderer_.textHints(DravixAGG::AutoHinting);
}

void ArtCanvas::rect(double x1, double y1, double x2, double y2, Rgba fill)
{
    renderer_.noLine();
    renderer_.fillColor(fill.agg());
    renderer_.rectangle(x1, y1, x2, y2);
}

void ArtCanvas::vGradientRect(double x1, double y1, double x2, double y2, double r, Rgba top, Rgba bottom)
{
    renderer_.noLine();
    // The gradient runs vertically from y1 to y2 whatever the shape; r of 0 or below draws a
    // square-cornered rectangle.
    renderer_.fillLinearGradient(0, y1, 0, y2, top.agg(), bottom.agg(), 1.0);
    if (r > 0)
        renderer_.roundedRect(x1, y1, x2, y2, r);
    else
        renderer_.rectangle(x1, y1, x2, y2);
}

void ArtCanvas::roundRect(double x1, double y1, double x2, double y2, double r, Rgba fill)
{
    renderer_.noLine();
    renderer_.fillColor(fill.agg());
    renderer_.roundedRect(x1, y1, x2, y2, r);
}

void ArtCanvas::roundRectStroke(double x1, double y1, double x2, double y2, double r, double width, Rgba line)
{
    renderer_.noFill();
    renderer_.lineColor(line.agg());
    renderer_.lineWidth(width);
    renderer_.roundedRect(x1, y1, x2, y2, r);
}

void ArtCanvas::circle(double cx, double cy, double r, Rgba fill)
{
    renderer_.noLine();
    renderer_.fillColor(fill.agg());
    renderer_.ellipse(cx, cy, r, r);
}

void ArtCanvas::vGradientCircle(double cx, double cy, double r, Rgba top, Rgba bottom)
{
    renderer_.noLine();
    renderer_.fillLinearGradient(0, cy - r, 0, cy + r, top.agg(), bottom.agg(), 1.0);
    renderer_.ellipse(cx, cy, r, r);
}

void ArtCanvas::ring(double cx, double cy, double r, double width, Rgba line)
{
    renderer_.noFill();
    renderer_.lineColor(line.agg());
    renderer_.lineWidth(width);
    renderer_.ellipse(cx, cy, r, r);
}

void ArtCanvas::arc(double cx, double cy, double r, double startDeg, double sweepDeg, double width, Rgba line)
{
    // Sweeps under 0.01 degrees draw nothing, e.g. a dial at its starting value.
    if (std::fabs(sweepDeg) < 0.01)
        return;
    renderer_.noFill();
    renderer_.lineColor(line.agg());
    renderer_.lineWidth(width);
    const double k = 3.14159265358979 / 180.0;
    renderer_.arc(cx, cy, r, r, startDeg * k, sweepDeg * k);
}

void ArtCanvas::line(double x1, double y1, double x2, double y2, double width, Rgba colour)
{
    renderer_.noFill();
    renderer_.lineColor(colour.agg());
    renderer_.lineWidth(width);
    renderer_.line(x1, y1, x2, y2);
}

void ArtCanvas::polygon(const std::vector<double>& xy, Rgba fill)
{
    renderer_.noLine();
    renderer_.fillColor(fill.agg());
    renderer_.resetPath();
    // Pairs of x, y: the first pair starts the path and a trailing odd value is ignored.
    for (size_t i = 0; i + 1 < xy.size(); i += 2) {
        if (i == 0)
            renderer_.moveTo(xy[i], xy[i + 1]);
        else
            renderer_.lineTo(xy[i], xy[i + 1]);
    }
    renderer_.closePolygon();
    renderer_.drawPath(DravixAGG::FillOnly);
}

void ArtCanvas::text(double x, double y, const char* str, double size, bool bold, Rgba colour, int align)
{
    // The font file is chosen and loaded from fontDir_ on each call, bold or regular.
    const std::string file = fontDir_ + (bold ? "/LiberationSans-Bold.ttf" : "/LiberationSans-Regular.ttf");
    renderer_.font(file.c_str(), nullptr, 0, size, DravixAGG::GrayFontCache);
    renderer_.fillColor(colour.agg());
    renderer_.noLine();
    const DravixAGG::TextAlignment h =
        align == 1 ? DravixAGG::AlignRight : align == 2 ? DravixAGG::AlignCenter : DravixAGG::AlignLeft;
    renderer_.textAlignment(h, DravixAGG::AlignCenter);
    renderer_.text(x, y, str);
}

double ArtCanvas::textWidth(const char* str, double size, bool bold)
{
    const std::string file = fontDir_ + (bold ? "/LiberationSans-Bold.ttf" : "/LiberationSans-Regular.ttf");
    renderer_.font(file.c_str(), nullptr, 0, size, DravixAGG::GrayFontCache);
    return renderer_.textWidth(str);
}

void ArtCanvas::glow(double cx, double cy, double r, Rgba colour)
{
    // Four discs from largest to smallest, with radii 1.6r, 1.35r, 1.1r and 0.85r and alpha a/5,
    // a/4, a/3 and a/2. For a = 90 the alphas are 18, 22, 30 and 45, stacking up towards the
    // centre.
    for (int i = 4; i >= 1; --i)
        circle(cx, cy, r * (0.6 + 0.25 * i), colour.withAlpha(colour.a / (i + 1)));
}

void ArtCanvas::blitTo(ArtCanvas& target, int x, int y)
{
    // Both canvases hold premultiplied pixels: plain source-over.
    for (unsigned row = 0; row < height_; ++row) {
        const int ty = y + static_cast<int>(row);
        if (ty < 0 || ty >= static_cast<int>(target.height_))
            continue;
        for (unsigned col = 0; col < width_; ++col) {
            const int tx = x + static_cast<int>(col);
            if (tx < 0 || tx >= static_cast<int>(target.width_))
                continue;
            const uint8_t* s = &pixels_[(static_cast<size_t>(row) * width_ + col) * 4];
            uint8_t* d = &target.pixels_[(static_cast<size_t>(ty) * target.width_ + tx) * 4];
            // Each channel becomes s + d*(255 - sa)/255, rounded and capped at 255. An opaque
            // source replaces the target, and a fully transparent black one leaves it as it was.
            const unsigned inv = 255 - s[3];
            for (int c = 0; c < 4; ++c)
                d[c] = static_cast<uint8_t>(std::min(255u, s[c] + (d[c] * inv + 127) / 255));
        }
    }
}

std::vector<uint8_t> ArtCanvas::straightPixels() const
{
    std::vector<uint8_t> out(pixels_.size());
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        const unsigned a = pixels_[i + 3];
        for (int c = 0; c < 3; ++c)
            out[i + c] = a ? static_cast<uint8_t>(std::min(255u, (pixels_[i + c] * 255u + a / 2) / a)) : 0;
        out[i + 3] = static_cast<uint8_t>(a);
    }
    return out;
}

} // namespace ArtGen
