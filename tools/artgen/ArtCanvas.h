#pragma once
// A transparent RGBA canvas with the renderer attached and a few drawing shorthands for the artwork
// generator. Single-threaded tool code.

#include "gui/drawing/DravixAGG.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ArtGen {

struct Rgba {
    unsigned r, g, b, a;
    Rgba withAlpha(unsigned alpha) const { return {r, g, b, alpha}; }
    agg::rgba8 agg() const { return agg::rgba8(r, g, b, a); }
};

class ArtCanvas {
public:
    ArtCanvas(unsigned width, unsigned height, const std::string& fontDir);
    ArtCanvas(const ArtCanvas&) = delete;
    ArtCanvas& operator=(const ArtCanvas&) = delete;

    unsigned width() const { return width_; }
    unsigned height() const { return height_; }
    DravixAGG& renderer() { return renderer_; }

    void rect(double x1, double y1, double x2, double y2, Rgba fill);
    void vGradientRect(double x1, double y1, double x2, double y2, double r, Rgba top, Rgba bottom);
    void roundRect(double x1, double y1, double x2, double y2, double r, Rgba fill);
    void roundRectStroke(double x1, double y1, double x2, double y2, double r, double width, Rgba line);
    void circle(double cx, double cy, double r, Rgba fill);
    void vGradientCircle(double cx, double cy, double r, Rgba top, Rgba bottom);
    void ring(double cx, double cy, double r, double width, Rgba line);
    // Angles in degrees on screen: 0 to the right, growing clockwise.
    void arc(double cx, double cy, double r, double startDeg, double sweepDeg, double width, Rgba line);
    void line(double x1, double y1, double x2, double y2, double width, Rgba line);
    void polygon(const std::vector<double>& xy, Rgba fill);
    // Text centred vertically on y at cap height; align 0 left, 1 right, 2 centre.
    void text(double x, double y, const char* str, double size, bool bold, Rgba colour, int align);
    double textWidth(const char* str, double size, bool bold);
    // Glow: a few translucent discs growing outwards.
    void glow(double cx, double cy, double r, Rgba colour);

    // Copies the canvas into another at (x, y), the source blended over what is there.
    void blitTo(ArtCanvas& target, int x, int y);

    // Straight (not premultiplied) BGRA rows, as PNG files hold them.
    std::vector<uint8_t> straightPixels() const;

private:
    unsigned width_;
    unsigned height_;
    std::string fontDir_;
    std::vector<uint8_t> pixels_;
    DravixAGG renderer_;
};

} // namespace ArtGen
