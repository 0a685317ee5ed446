/*
 * Renders vector shapes, text and images into a 32-bit pixel buffer with the AGG library. attach
 * binds the buffer and resets all drawing state, so it must come before any drawing. Shapes are
 * built into path_, sent through the curve, stroke and transform converters into the rasterizer by
 * drawPath, and painted by paint with the plain alpha renderer or the compositing one, chosen by
 * blendMode_. Fill and line colours, gradients, cleared pixels and image covers have their alpha
 * scaled by masterAlpha_. Text uses a font engine and glyph cache that font must set up first, and
 * images are either resampled through span generators or blended pixel by pixel.
 */
#include "gui/drawing/DravixAGG.h"

#include <agg_bezier_arc.h>
#include <agg_image_accessors.h>
#include <agg_renderer_scanline.h>
#include <agg_rounded_rect.h>
#include <agg_span_converter.h>
#include <agg_span_image_filter_rgba.h>

#include <algorithm>
#include <cmath>

namespace {
// 1/sqrt(2): the length of a (v, v) vector times this gives |v| under a uniform scale.
constexpr double kHalfSqrt2 = 0.7071068;

// b - a wraps around when b < a, and the final mask undoes the wrap: a 200, b 100, k 128 gives
// 2^24 + 150, masked to 150. k 256 yields exactly b.
inline agg::int8u lerpChannel(unsigned a, unsigned b, unsigned k)
{
    // 8-bit gradient step in 32-bit unsigned arithmetic, kept to 8 bits.
    return static_cast<agg::int8u>((a + (((b - a) * k) >> 8)) & 0xFF);
}

// Applies the same 8-bit step to all four channels, alpha included, so gradients fade alpha as
// well as colour.
inline agg::rgba8 gradientStep(const agg::rgba8& a, const agg::rgba8& b, unsigned k)
{
    agg::rgba8 c;
    c.r = lerpChannel(a.r, b.r, k);
    c.g = lerpChannel(a.g, b.g, k);
    c.b = lerpChannel(a.b, b.b, k);
    c.a = lerpChannel(a.a, b.a, k);
    return c;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
namespace DravixAGGRenderer {

// Tints and fades the image colours of a transformed image.
class SpanConvImageBlend {
public:
    SpanConvImageBlend(DravixAGG::BlendMode mode, agg::rgba8 colour) : mode_(mode), colour_(colour) {}
    void prepare() {}
    // Works in two passes over the span. First the composition operator for mode_ is applied with
    // the tint premultiplied by each pixel's own alpha, at full cover; BlendDst skips this pass.
    // Then, unless the tint is opaque, every channel is scaled by the tint alpha over 256, so tint
    // alpha 128 turns 200 into 100.
    void generate(agg::rgba8* span, int, int, unsigned len) const
    {
        if (mode_ != DravixAGG::BlendDst) {
            const auto op = DravixCompOps::Table<agg::order_rgba>::get(static_cast<unsigned>(mode_));
            for (unsigned i = 0; i < len; ++i) {
                agg::rgba8& c = span[i];
                const unsigned a = c.a;
                op(&c.r, static_cast<agg::int8u>((colour_.r * a + 255) >> 8),
                   static_cast<agg::int8u>((colour_.g * a + 255) >> 8),
                   static_cast<agg::int8u>((colour_.b * a + 255) >> 8), static_cast<agg::int8u>(a), 255);
            }
        }
        // An opaque tint skips this pass; scaling by 255 >> 8 would otherwise pull 255 down to
        // 254.
        if (colour_.a < 255) {
            const unsigned ca = colour_.a;
            for (unsigned i = 0; i < len; ++i) {
                agg::rgba8& c = span[i];
                c.r = static_cast<agg::int8u>((c.r * ca) >> 8);
                c.g = static_cast<agg::int8u>((c.g * ca) >> 8);
                c.b = static_cast<agg::int8u>((c.b * ca) >> 8);
                c.a = static_cast<agg::int8u>((c.a * ca) >> 8);
            }
        }
    }

private:
    DravixAGG::BlendMode mode_;
    agg::rgba8 colour_;
};

// Only fills can use the gradient, and only while one is active; strokes and plain fills use the
// solid renderer set to fillColor_ or lineColor_. Both read the rasterizer as drawPath loaded it.
template <class BaseRenderer, class SolidRenderer>
void render(DravixAGG& r, BaseRenderer& base, SolidRenderer& solid, bool fillColor)
{
    if (fillColor && r.fillGradientFlag_) {
        DravixAGG::Interpolator interpolator(r.fillGradientMatrix_);
        DravixAGG::LinearGradientSpan span(interpolator, r.linearGradientFunction_, r.fillGradient_,
                                           r.fillGradientD1_, r.fillGradientD2_);
        agg::renderer_scanline_aa<BaseRenderer, DravixAGG::SpanAllocator, DravixAGG::LinearGradientSpan> ren(
            base, r.allocator_, span);
        agg::render_scanlines(r.rasterizer_, r.scanline_, ren);
    } else {
        solid.color(fillColor ? r.fillColor_ : r.lineColor_);
        agg::render_scanlines(r.rasterizer_, r.scanline_, solid);
    }
}

// Picks the span generator from imageFilter_ and runs each one through SpanConvImageBlend.
// NoFilter and the table filters read pixels outside the image as opaque black; the bilinear clip
// generator reads them as fully transparent.
template <class BaseRenderer, class Interpolator>
void renderImage(DravixAGG& r, const DravixAGGImage& image, BaseRenderer& base, Interpolator& interpolator)
{
    SpanConvImageBlend blend(r.imageBlendMode_, r.imageBlendColor_);
    DravixImageAdaptor source(image);
    using Accessor = agg::image_accessor_clip<DravixImageAdaptor>;
    switch (r.imageFilter_) {
    case DravixAGG::NoFilter: {
        Accessor accessor(source, agg::rgba8(0, 0, 0, 255));
        using Gen = agg::span_image_filter_rgba_nn<Accessor, Interpolator>;
        Gen gen(accessor, interpolator);
        agg::span_converter<Gen, SpanConvImageBlend> conv(gen, blend);
        agg::renderer_scanline_aa<BaseRenderer, DravixAGG::SpanAllocator, decltype(conv)> ren(base, r.allocator_, conv);
        agg::render_scanlines(r.rasterizer_, r.scanline_, ren);
        break;
    }
    case DravixAGG::Bilinear: {
        using Gen = agg::span_image_filter_rgba_bilinear_clip<DravixImageAdaptor, Interpolator>;
        Gen gen(source, agg::rgba8(0, 0, 0, 0), interpolator);
        agg::span_converter<Gen, SpanConvImageBlend> conv(gen, blend);
        agg::renderer_scanline_aa<BaseRenderer, DravixAGG::SpanAllocator, decltype(conv)> ren(base, r.allocator_, conv);
        agg::render_scanlines(r.rasterizer_, r.scanline_, ren);
        break;
    }
    default: {
        Accessor accessor(source, agg::rgba8(0, 0, 0, 255));
        // A filter table of diameter 2 takes AGG's faster 2x2 generator; wider kernels take the
        // general one.
        if (r.imageFilterLut_.diameter() == 2) {
            using Gen = agg::span_image_filter_rgba_2x2<Accessor, Interpolator>;
            Gen gen(accessor, interpolator, r.imageFilterLut_);
            agg::span_converter<Gen, SpanConvImageBlend> conv(gen, blend);
            agg::renderer_scanline_aa<BaseRenderer, DravixAGG::SpanAllocator, decltype(conv)> ren(base, r.allocator_, conv);
            agg::render_scanlines(r.rasterizer_, r.scanline_, ren);
        } else {
            using Gen = agg::span_image_filter_rgba<Accessor, Interpolator>;
            Gen gen(accessor, interpolator, r.imageFilterLut_);
            agg::span_converter<Gen, SpanConvImageBlend> conv(gen, blend);
            agg::renderer_scanline_aa<BaseRenderer, DravixAGG::SpanAllocator, decltype(conv)> ren(base, r.allocator_, conv);
            agg::render_scanlines(r.rasterizer_, r.scanline_, ren);
        }
        break;
    }
    }
}

} // namespace DravixAGGRenderer

// ---------------------------------------------------------------------------------------------------------
DravixAGG::DravixAGG()
    : pixFormat_(rbuf_),
      pixFormatComp_(rbuf_, agg::comp_op_src_over),
      pixFormatPre_(rbuf_),
      pixFormatCompPre_(rbuf_, agg::comp_op_src_over),
      renBase_(pixFormat_),
      renBaseComp_(pixFormatComp_),
      renBasePre_(pixFormatPre_),
      renBaseCompPre_(pixFormatCompPre_),
      renSolid_(renBase_),
      renSolidComp_(renBaseComp_),
      renLcdSolid_(renLcd_),
      imageFilterLut_(agg::image_filter_bilinear(), true),
      curve_(path_),
      stroke_(curve_),
      pathTransform_(curve_, transform_),
      strokeTransform_(stroke_, transform_),
      fontEngine_(32),
      fontCache_(fontEngine_, 32)
{
    // The LCD renderer is attached to the same buffer as the other renderers, but its clip boxes
    // are given in x units three times finer.
    renLcd_.attach(rbuf_);
    stroke_.line_cap(agg::round_cap);
    stroke_.line_join(agg::round_join);
    stroke_.width(lineWidth_);
    // Uses non-zero winding, closes open outlines automatically and maps coverage linearly, so
    // open arcs and glyph outlines still fill as closed shapes.
    rasterizer_.filling_rule(agg::fill_non_zero);
    rasterizer_.auto_close(true);
    rasterizer_.gamma(agg::gamma_none());
}

DravixAGG::~DravixAGG() = default;

// Binding a new buffer resets the transform, line width, colours, gradient, text alignment, clip,
// caps, filter, master alpha and blend mode, so each must be set again after every attach. The
// colours here are stored directly, not scaled by the master alpha.
void DravixAGG::attach(unsigned char* pixels, unsigned width, unsigned height, int stride)
{
    rbuf_.attach(pixels, width, height, stride);
    renBase_.reset_clipping(true);
    renBaseComp_.reset_clipping(true);
    renBasePre_.reset_clipping(true);
    renBaseCompPre_.reset_clipping(true);
    // LCD coordinates are three times wider than pixels; the clipBox call that follows replaces
    // this box.
    renLcd_.clip_box(0, 0, static_cast<int>(width) * 3, static_cast<int>(height) - 1);
    transform_.reset();
    lineWidth(1.0);
    lineColor_ = agg::rgba8(0, 0, 0, 255);
    fillColor_ = agg::rgba8(255, 255, 255, 255);
    fillGradientFlag_ = false;
    textAlignment(AlignLeft, AlignTop);
    clipBox(0, 0, width, height);
    stroke_.line_cap(agg::round_cap);
    stroke_.line_join(agg::round_join);
    fontEngine_.flip_y(true);
    imageFilter(Bilinear);
    imageResample_ = 0;
    masterAlpha_ = 1.0;
    rasterizer_.gamma(agg::gamma_none());
    blendMode(BlendAlpha);
}

void DravixAGG::attach(Image& image)
{
    attach(image.pixels, image.width, image.height, image.stride);
}

// Keeps the double box for clipBox_ and the rasterizer but truncates it to integers for the four
// base renderers. AGG's base renderer clamps the box to the buffer and reports whether any of it
// stays visible.
void DravixAGG::clipBox(double x1, double y1, double x2, double y2)
{
    clipBox_[0] = x1;
    clipBox_[1] = y1;
    clipBox_[2] = x2;
    clipBox_[3] = y2;
    const int ix1 = static_cast<int>(x1), iy1 = static_cast<int>(y1);
    const int ix2 = static_cast<int>(x2), iy2 = static_cast<int>(y2);
    const bool visible = renBase_.clip_box(ix1, iy1, ix2, iy2);
    renBaseComp_.clip_box(ix1, iy1, ix2, iy2);
    renBasePre_.clip_box(ix1, iy1, ix2, iy2);
    renBaseCompPre_.clip_box(ix1, iy1, ix2, iy2);
    // The LCD box comes from the clamped base box with x tripled; an invisible clip gets the
    // inverted box (1, 1, 0, 0), so LCD text draws nothing.
    if (visible)
        renLcd_.clip_box(3 * renBase_.xmin(), renBase_.ymin(), 3 * renBase_.xmax(), renBase_.ymax());
    else
        renLcd_.clip_box(1, 1, 0, 0);
    // Resetting drops any outline already loaded, so a clip change between add_path and painting
    // loses that outline.
    rasterizer_.reset();
    rasterizer_.clip_box(x1, y1, x2, y2);
}

// Overwrites every pixel of the buffer in B, G, R, A byte order, ignoring the clip box and blend
// mode. Only alpha is scaled by the master alpha, so 255 at master 0.5 gives 127; the colour
// channels are written as given.
void DravixAGG::clearAll(unsigned r, unsigned g, unsigned b, unsigned a)
{
    const unsigned w = rbuf_.width(), h = rbuf_.height();
    if (w == 0 || h == 0)
        return;
    const agg::int8u alpha = static_cast<agg::int8u>(static_cast<unsigned>((a & 0xFF) * masterAlpha_));
    const agg::int8u px[4] = {static_cast<agg::int8u>(b), static_cast<agg::int8u>(g), static_cast<agg::int8u>(r), alpha};
    for (unsigned y = 0; y < h; ++y) {
        agg::int8u* row = rbuf_.row_ptr(static_cast<int>(y));
        for (unsigned x = 0; x < w; ++x, row += 4) {
            row[0] = px[0];
            row[1] = px[1];
            row[2] = px[2];
            row[3] = px[3];
        }
    }
}

// Snaps a user-space point to the centre of its device pixel and maps it back, so one-pixel lines
// land on whole pixels; device x 10.7 becomes 10.5.
void DravixAGG::alignPoint(double& x, double& y) const
{
    transform_.transform(&x, &y);
    x = std::floor(x) + 0.5;
    y = std::floor(y) + 0.5;
    transform_.inverse_transform(&x, &y);
}

// Only the compositing pixel formats take the mode; paint and the image calls switch to them
// whenever the mode is not BlendAlpha.
void DravixAGG::blendMode(BlendMode mode)
{
    blendMode_ = mode;
    pixFormatComp_.comp_op(mode);
    pixFormatCompPre_.comp_op(mode);
}

// Alpha 200 at master 0.5 becomes 100; the colour channels are left alone.
agg::rgba8 DravixAGG::scaledByMaster(agg::rgba8 c) const
{
    c.a = static_cast<agg::int8u>(static_cast<unsigned>(c.a * masterAlpha_));
    return c;
}

// A solid fill ends any active gradient, so the next fill paints flat.
void DravixAGG::fillColor(agg::rgba8 c)
{
    fillColor_ = scaledByMaster(c);
    fillGradientFlag_ = false;
}

void DravixAGG::fillColor(unsigned r, unsigned g, unsigned b, unsigned a)
{
    fillColor(agg::rgba8(r & 0xFF, g & 0xFF, b & 0xFF, a & 0xFF));
}

// Alpha 0 makes drawPath skip every fill pass.
void DravixAGG::noFill()
{
    fillColor_ = agg::rgba8(0, 0, 0, 0);
    fillGradientFlag_ = false;
}

void DravixAGG::lineColor(agg::rgba8 c)
{
    lineColor_ = scaledByMaster(c);
}

void DravixAGG::lineColor(unsigned r, unsigned g, unsigned b, unsigned a)
{
    lineColor(agg::rgba8(r & 0xFF, g & 0xFF, b & 0xFF, a & 0xFF));
}

void DravixAGG::noLine()
{
    lineColor_ = agg::rgba8(0, 0, 0, 0);
}

// The gradient runs along the line from (x1, y1) to (x2, y2) in user space.
void DravixAGG::setGradientAxis(double x1, double y1, double x2, double y2)
{
    // Builds a matrix that takes the axis onto the x axis, from 0 to its length, folds in the
    // current transform and inverts the result. The interpolator then maps each device pixel to
    // its distance along the axis; axis (0,0)-(3,4) gives D2 5. The transform is captured here, so
    // a later transform change does not move the gradient.
    const double angle = std::atan2(y2 - y1, x2 - x1);
    fillGradientMatrix_.reset();
    fillGradientMatrix_ *= agg::trans_affine_rotation(angle);
    fillGradientMatrix_ *= agg::trans_affine_translation(x1, y1);
    fillGradientMatrix_ *= transform_;
    fillGradientMatrix_.invert();
    fillGradientD1_ = 0.0;
    fillGradientD2_ = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    fillGradientFlag_ = true;
    // An opaque placeholder fill colour keeps drawPath's alpha test from skipping the gradient
    // fill.
    fillColor_ = agg::rgba8(0, 0, 0, 255);
}

// Fills the 256-entry table with c1, then a ramp, then c2; the ramp covers entries 128 - j up to
// 128 + j, with j = profile x 127. Profile 0.5 gives j 63 and a ramp over entries 65 to 190, whose
// entry 128 gets k 128, about halfway. Profile 0 leaves a hard edge after entry 128, and a
// negative profile a hard edge further along, after entry 128 - j.
void DravixAGG::fillLinearGradient(double x1, double y1, double x2, double y2, agg::rgba8 c1, agg::rgba8 c2,
                                   double profile)
{
    c1 = scaledByMaster(c1);
    c2 = scaledByMaster(c2);
    // Profiles beyond +-1 would run the ramp off the table.
    if (profile > 1.0)
        profile = 1.0;
    if (profile < -1.0)
        profile = -1.0;
    const int j = static_cast<int>(profile * 127.0);
    int start = 128 - j;
    int end = 128 + j;
    if (end <= start)
        end = start + 1;
    for (int i = 0; i < start; ++i)
        fillGradient_[i] = c1;
    for (int i = start; i < end && i < 256; ++i) {
        // k runs from 0 towards 256 across the ramp; at i = start it is 0, which gives exactly c1.
        const unsigned k = static_cast<unsigned>(static_cast<int>(0.5 + (i - start) * 256.0 / (end - start)));
        fillGradient_[i] = gradientStep(c1, c2, k);
    }
    for (int i = end; i < 256; ++i)
        fillGradient_[i] = c2;

    setGradientAxis(x1, y1, x2, y2);
}

void DravixAGG::fillLinearGradient(double x1, double y1, double x2, double y2, agg::rgba8 c1, agg::rgba8 c2,
                                   agg::rgba8 c3)
{
    // Splits the table into two ramps, c1 to c2 over entries 0 to 127 and c2 to c3 over 128 to
    // 255. The last entry of each half gets k 256 and so hits its end colour exactly; entry 64
    // gets k 129.
    c1 = scaledByMaster(c1);
    c2 = scaledByMaster(c2);
    c3 = scaledByMaster(c3);
    for (int i = 0; i < 128; ++i)
        fillGradient_[i] = gradientStep(c1, c2, static_cast<unsigned>(static_cast<int>(i / 127.0 * 256.0 + 0.5)));
    for (int i = 128; i < 256; ++i)
        fillGradient_[i] = gradientStep(c2, c3, static_cast<unsigned>(static_cast<int>((i - 128) / 127.0 * 256.0 + 0.5)));

    setGradientAxis(x1, y1, x2, y2);
}

// A width of 0 or less makes drawPath skip strokes.
void DravixAGG::lineWidth(double w)
{
    lineWidth_ = w;
    stroke_.width(w);
}

// Replaces the current path with one segment and strokes it, whatever the fill colour.
void DravixAGG::line(double x1, double y1, double x2, double y2)
{
    path_.remove_all();
    path_.move_to(x1, y1);
    path_.line_to(x2, y2);
    drawPath(StrokeOnly);
}

// Replaces the current path, which stays in path_ after drawing, then fills and strokes it with
// the current colours.
void DravixAGG::rectangle(double x1, double y1, double x2, double y2)
{
    path_.remove_all();
    path_.move_to(x1, y1);
    path_.line_to(x2, y1);
    path_.line_to(x2, y2);
    path_.line_to(x1, y2);
    path_.close_polygon();
    drawPath(FillAndStroke);
}

void DravixAGG::roundedRect(double x1, double y1, double x2, double y2, double r)
{
    roundedRect(x1, y1, x2, y2, r, r, r, r);
}

// Each corner gets one radius for both axes, and normalize_radius shrinks radii that would not fit
// the sides. The approximation scale follows the transform: the identity gives sqrt(2) x 0.7071 =
// 1, doubled to 2, and magnifying transforms raise it further.
void DravixAGG::roundedRect(double x1, double y1, double x2, double y2, double r1, double r2, double r3, double r4)
{
    path_.remove_all();
    agg::rounded_rect rc(x1, y1, x2, y2, 0);
    rc.radius(r1, r1, r2, r2, r3, r3, r4, r4);
    rc.normalize_radius();
    const double scale = std::sqrt((transform_.sx + transform_.shx) * (transform_.sx + transform_.shx) +
                                   (transform_.shy + transform_.sy) * (transform_.shy + transform_.sy)) *
                         kHalfSqrt2;
    rc.approximation_scale(scale * 2.0);
    path_.concat_path(rc, 0);
    drawPath(FillAndStroke);
}

void DravixAGG::ellipse(double cx, double cy, double rx, double ry)
{
    path_.remove_all();
    agg::bezier_arc arc(cx, cy, rx, ry, 0, 2 * agg::pi);
    path_.concat_path(arc, 0);
    path_.close_polygon();
    drawPath(FillAndStroke);
}

// The arc is left open: the stroke follows only the curve, while the rasterizer's auto-close fills
// the region between the arc and its chord.
void DravixAGG::arc(double cx, double cy, double rx, double ry, double start, double sweep)
{
    path_.remove_all();
    agg::bezier_arc arc(cx, cy, rx, ry, start, sweep);
    path_.concat_path(arc, 0);
    drawPath(FillAndStroke);
}

// Closes only when the path has a last vertex, so on an empty path it does nothing.
void DravixAGG::closePolygon()
{
    double x, y;
    if (agg::is_vertex(path_.last_vertex(&x, &y)))
        path_.end_poly(agg::path_flags_close);
}

void DravixAGG::paint(bool fill)
{
    if (blendMode_ == BlendAlpha)
        DravixAGGRenderer::render(*this, renBase_, renSolid_, fill);
    else
        DravixAGGRenderer::render(*this, renBaseComp_, renSolidComp_, fill);
}

// Each pass is skipped when its colour has zero alpha, and a stroke pass also when the width is 0
// or less. The rasterizer starts empty, and FillAndStroke resets it between the passes so the
// stroke's coverage is not added to the fill's.
void DravixAGG::drawPath(DrawPathFlag flag)
{
    rasterizer_.reset();
    switch (flag) {
    case FillOnly:
        if (fillColor_.a) {
            rasterizer_.add_path(pathTransform_);
            paint(true);
        }
        break;
    case StrokeOnly:
        if (lineColor_.a && lineWidth_ > 0.0) {
            rasterizer_.add_path(strokeTransform_);
            paint(false);
        }
        break;
    case FillAndStroke:
        if (fillColor_.a) {
            rasterizer_.add_path(pathTransform_);
            paint(true);
        }
        if (lineColor_.a && lineWidth_ > 0.0) {
            rasterizer_.reset();
            rasterizer_.add_path(strokeTransform_);
            paint(false);
        }
        break;
    // Fills the path's area with lineColor_ through the solid renderer, even while a gradient is
    // active.
    case FillWithLineColor:
        if (lineColor_.a) {
            rasterizer_.add_path(pathTransform_);
            paint(false);
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Text

double DravixAGG::worldToScreen(double v) const
{
    // Measures how the transform stretches a length v along the diagonal; subtracting the
    // transformed origin cancels any translation. With a uniform scale of 2, v 12 maps to (24,
    // 24), whose distance 24 x sqrt(2) times 0.7071 gives 24. The sign of v is kept.
    double x = v, y = v, x0 = 0, y0 = 0;
    transform_.transform(&x, &y);
    transform_.transform(&x0, &y0);
    const double s = v < 0 ? -1.0 : 1.0;
    return s * std::sqrt((x - x0) * (x - x0) + (y - y0) * (y - y0)) * kHalfSqrt2;
}

double DravixAGG::screenToWorld(double v) const
{
    // Measures the same way as worldToScreen through the inverse transform, so 24 at scale 2 comes
    // back as 12.
    double x = v, y = v, x0 = 0, y0 = 0;
    transform_.inverse_transform(&x, &y);
    transform_.inverse_transform(&x0, &y0);
    const double s = v < 0 ? -1.0 : 1.0;
    return s * std::sqrt((x - x0) * (x - x0) + (y - y0) * (y - y0)) * kHalfSqrt2;
}

// Must come before textWidth or text, which read the engine and cache it configures. Gray, LCD and
// vector cache types map by value onto the engine's glyph kinds, and any other type loads mono
// glyphs. Bitmap heights are turned into screen units with worldToScreen; vector heights stay in
// world units because those outlines pass through the transform later.
void DravixAGG::font(const char* name, const char* data, long size, double height, FontCacheType type, double angle)
{
    textAngle_ = angle;
    fontHeight_ = height;
    fontCacheType_ = type;
    agg::glyph_ft2_lcd_type kind = agg::glyph_ft2_lcd_mono;
    if (type == GrayFontCache || type == LcdFontCache || type == VectorFontCache)
        kind = static_cast<agg::glyph_ft2_lcd_type>(type);
    fontEngine_.load_font(name, 0, kind, data, size);
    fontEngine_.hinting(textHints_ == NativeHinting ? agg::glyph_ft2_hinting_native
                        : textHints_ == AutoHinting ? agg::glyph_ft2_hinting_auto
                                                    : agg::glyph_ft2_hinting_none);
    fontEngine_.height(type == VectorFontCache ? height : worldToScreen(height));
    // LCD glyphs get a width of three times the height, times the engine's hint oversampling,
    // matching the tripled x coordinates used when they are drawn; other types keep width 0.
    if (type == LcdFontCache)
        fontEngine_.width(worldToScreen(height) * 3.0 * fontEngine_.hintOversampling);
    else
        fontEngine_.width(0.0);
}

void DravixAGG::textAlignment(TextAlignment horizontal, TextAlignment vertical)
{
    textAlignX_ = horizontal;
    textAlignY_ = vertical;
}

// Decodes one UTF-8 character, advances p past it, and returns false at the terminating zero. The
// number of leading one bits in the lead byte gives the length n, and 0x3F >> (n - 1) masks its
// payload; C3 A9 gives n 2 and 0x03 x 64 + 0x29 = 0xE9.
bool DravixAGG::nextCodePoint(const char*& p, unsigned& codePoint)
{
    for (;;) {
        const unsigned char b = static_cast<unsigned char>(*p);
        if (b == 0)
            return false;
        if (b < 0x80) {
            codePoint = b;
            ++p;
            return true;
        }
        if (b < 0xC0) {
            // Stray continuation bytes yield nothing.
            while ((static_cast<unsigned char>(*p) & 0xC0) == 0x80)
                ++p;
            continue;
        }
        int n = 0;
        while (n < 8 && (b & (0x80u >> n)))
            ++n;
        unsigned cp = static_cast<unsigned>(b & (0x3Fu >> (n - 1)));
        for (int k = 1; k < n; ++k) {
            const unsigned char c = static_cast<unsigned char>(p[k]);
            if (c == 0) {
                // Cut short by the end of the string: the partial character is dropped.
                p += k;
                return false;
            }
            cp = cp * 64u + (c & 0x3Fu);
        }
        p += n;
        codePoint = cp;
        return true;
    }
}

// Sums the advances of the glyphs the cache can supply and skips the rest; LCD advances come in
// tripled, oversampled units and are divided back. The sum is in screen units except for vector
// fonts, so for the other types it is turned into world units.
double DravixAGG::textWidth(const char* str)
{
    if (!str)
        return 0.0;
    double w = 0.0;
    const double lcdDiv = 3.0 * fontEngine_.hintOversampling;
    unsigned cp;
    const char* p = str;
    while (nextCodePoint(p, cp)) {
        if (const agg::glyph_cache* gl = fontCache_.glyph(cp))
            w += fontCacheType_ == LcdFontCache ? gl->advance_x / lcdDiv : gl->advance_x;
    }
    return fontCacheType_ == VectorFontCache ? w : screenToWorld(w);
}

// Does for a ready scanline source what render does for the rasterizer: a gradient fill when asked
// for and active, otherwise a solid colour, through the renderer that matches the blend mode.
template <class Source, class Scanline>
void DravixAGG::paintSource(Source& source, Scanline& sl, bool fill)
{
    // Grey glyph coverage painted with the fill rules of a path.
    auto go = [&](auto& base, auto& solid) {
        if (fill && fillGradientFlag_) {
            Interpolator interpolator(fillGradientMatrix_);
            LinearGradientSpan span(interpolator, linearGradientFunction_, fillGradient_, fillGradientD1_, fillGradientD2_);
            agg::renderer_scanline_aa<std::remove_reference_t<decltype(base)>, SpanAllocator, LinearGradientSpan> ren(
                base, allocator_, span);
            agg::render_scanlines(source, sl, ren);
        } else {
            solid.color(fill ? fillColor_ : lineColor_);
            agg::render_scanlines(source, sl, solid);
        }
    };
    if (blendMode_ == BlendAlpha)
        go(renBase_, renSolid_);
    else
        go(renBaseComp_, renSolidComp_);
}

// Places the string by its alignment, then paints glyph by glyph, moving the pen by each glyph's
// advance. Horizontal alignment uses textWidth. Vertical alignment uses the height of the 'H'
// glyph, or the engine's ascender when there is no such glyph, so AlignTop shifts by a capital's
// height, with the sign inverted when the engine flips y.
void DravixAGG::text(double x, double y, const char* str, bool truncate, double shiftX, double shiftY)
{
    if (!str)
        return;
    double ox = 0.0;
    if (textAlignX_ == AlignCenter)
        ox = -textWidth(str) / 2.0;
    else if (textAlignX_ == AlignRight)
        ox = -textWidth(str);

    double asc;
    if (const agg::glyph_cache* h = fontCache_.glyph('H'))
        asc = h->bounds.y2 - h->bounds.y1;
    else
        asc = fontEngine_.ascender();
    if (fontCacheType_ != VectorFontCache)
        asc = screenToWorld(asc);

    double oy = 0.0;
    if (textAlignY_ == AlignCenter)
        oy = -asc / 2.0;
    else if (textAlignY_ == AlignTop)
        oy = -asc;
    if (fontEngine_.flip())
        oy = -oy;

    double startX = x + ox;
    double startY = y + oy;
    // Truncating toward zero puts bitmap glyphs on whole pixels before the sub-pixel shift is
    // added.
    if (truncate) {
        startX = static_cast<int>(startX);
        startY = static_cast<int>(startY);
    }
    startX += shiftX;
    startY += shiftY;

    agg::trans_affine mtx;
    // Rotation applies only to vector outlines, and only to angles above 0.01; bitmap glyphs are
    // drawn unrotated.
    if (textAngle_ > 0.01) {
        mtx *= agg::trans_affine_translation(-x, -y);
        mtx *= agg::trans_affine_rotation(textAngle_);
        mtx *= agg::trans_affine_translation(x, y);
    }

    // Bitmap glyphs are placed in device coordinates, with x tripled for LCD to match the LCD
    // renderer; vector outlines stay in user space and meet the transform in drawPath.
    if (fontCacheType_ != VectorFontCache) {
        transform_.transform(&startX, &startY);
        if (fontCacheType_ == LcdFontCache)
            startX *= 3.0;
    }

    const double lcdAdvanceDiv = fontEngine_.hintOversampling;
    unsigned cp;
    const char* p = str;
    while (nextCodePoint(p, cp)) {
        const agg::glyph_cache* gl = fontCache_.glyph(cp);
        if (!gl)
            continue;
        // Empty glyphs (spaces) only move the pen.
        const bool empty = gl->data_type != agg::glyph_data_outline && gl->bounds.x1 > gl->bounds.x2;
        switch (empty ? agg::glyph_data_invalid : gl->data_type) {
        case agg::glyph_data_mono: {
            // Mono glyphs paint fillColor_ through the plain base renderer, whatever the blend
            // mode or gradient.
            fontCache_.init_embedded_adaptors(gl, std::round(startX), std::round(startY));
            agg::renderer_scanline_bin_solid<RendererBase> ren(renBase_);
            ren.color(fillColor_);
            agg::render_scanlines(fontCache_.mono_adaptor(), fontCache_.mono_scanline(), ren);
            break;
        }
        case agg::glyph_data_gray8:
            fontCache_.init_embedded_adaptors(gl, std::round(startX), std::round(startY));
            if (fontCacheType_ == LcdFontCache) {
                renLcdSolid_.color(fillColor_);
                agg::render_scanlines(fontCache_.gray8_adaptor(), fontCache_.gray8_scanline(), renLcdSolid_);
            } else {
                paintSource(fontCache_.gray8_adaptor(), fontCache_.gray8_scanline(), true);
            }
            break;
        // Outline glyphs replace the current path and are filled and stroked like any shape, so
        // the line colour and width apply to the text too.
        case agg::glyph_data_outline: {
            path_.remove_all();
            fontCache_.init_embedded_adaptors(gl, startX, startY, 1.0);
            agg::conv_transform<FontCacheManager::path_adaptor_type> outline(fontCache_.path_adaptor(), mtx);
            path_.concat_path(outline, 0);
            drawPath(FillAndStroke);
            break;
        }
        default:
            break;
        }
        // LCD advances are divided only by the oversampling, not by 3 as well, because startX is
        // already in tripled units.
        startX += fontCacheType_ == LcdFontCache ? gl->advance_x / lcdAdvanceDiv : gl->advance_x;
        startY += gl->advance_y;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Images

void DravixAGG::imageFilter(ImageFilter kind)
{
    // Recomputes the normalised filter table for the chosen kernel; renderImage reads imageFilter_
    // to pick a generator and uses this table for the kernel filters.
    imageFilter_ = kind;
    switch (kind) {
    case Bilinear: imageFilterLut_.calculate(agg::image_filter_bilinear(), true); break;
    case Hanning: imageFilterLut_.calculate(agg::image_filter_hanning(), true); break;
    case Hermite: imageFilterLut_.calculate(agg::image_filter_hermite(), true); break;
    case Quadric: imageFilterLut_.calculate(agg::image_filter_quadric(), true); break;
    case Bicubic: imageFilterLut_.calculate(agg::image_filter_bicubic(), true); break;
    case Catrom: imageFilterLut_.calculate(agg::image_filter_catrom(), true); break;
    case Spline16: imageFilterLut_.calculate(agg::image_filter_spline16(), true); break;
    case Spline36: imageFilterLut_.calculate(agg::image_filter_spline36(), true); break;
    case Blackman144: imageFilterLut_.calculate(agg::image_filter_blackman144(), true); break;
    default: break; // none, or unknown kinds: keep the table
    }
}

// Maps the source rectangle (srcX1, srcY1)-(srcX2, srcY2) onto the destination rectangle (x1,
// y1)-(x2, y2). The rectangle-to-parallelogram matrix, with the current transform folded in and
// then inverted, lets the interpolator find the source point for each device pixel. Only pixels
// inside the destination path are painted, through the premultiplied renderers.
void DravixAGG::transformImage(const Image& image, int srcX1, int srcY1, int srcX2, int srcY2, double x1,
                               double y1, double x2, double y2)
{
    path_.remove_all();
    path_.move_to(x1, y1);
    path_.line_to(x2, y1);
    path_.line_to(x2, y2);
    path_.line_to(x1, y2);
    closePolygon();
    // An empty image returns after the path has been built, leaving that path in path_ undrawn.
    if (image.width == 0 || image.height == 0 || !image.firstRow)
        return;
    const double parallelogram[6] = {x1, y1, x2, y1, x2, y2};
    agg::trans_affine mtx(srcX1, srcY1, srcX2, srcY2, parallelogram);
    mtx *= transform_;
    mtx.invert();
    rasterizer_.reset();
    rasterizer_.add_path(pathTransform_);
    Interpolator interpolator(mtx);
    if (blendMode_ == BlendAlpha)
        DravixAGGRenderer::renderImage(*this, image, renBasePre_, interpolator);
    else
        DravixAGGRenderer::renderImage(*this, image, renBaseCompPre_, interpolator);
}

// Copies or blends pixels with no transform or filtering. The source rectangle is cut to the
// image, then cut again so that its destination, offset by dx and dy, stays inside the inclusive
// clip box; with dx -10 and a clip starting at x 0, sx1 becomes at least 10. When nothing is left,
// nothing is drawn.
void DravixAGG::blendImageRect(Image& image, const agg::rect_i* rect, int dx, int dy, unsigned cover)
{
    if (image.width == 0 || image.height == 0 || !image.firstRow || rbuf_.width() == 0 || rbuf_.height() == 0)
        return;
    // Cover above 255 is clamped, so callers may pass larger products such as alpha times master
    // alpha.
    if (cover > 255)
        cover = 255;
    // Source rectangle (inclusive) cut to the image, then its destination cut to the inclusive clip box.
    int sx1 = 0, sy1 = 0, sx2 = static_cast<int>(image.width) - 1, sy2 = static_cast<int>(image.height) - 1;
    if (rect) {
        sx1 = std::max(sx1, rect->x1);
        sy1 = std::max(sy1, rect->y1);
        sx2 = std::min(sx2, rect->x2);
        sy2 = std::min(sy2, rect->y2);
    }
    const int cx1 = renBasePre_.xmin(), cy1 = renBasePre_.ymin(), cx2 = renBasePre_.xmax(), cy2 = renBasePre_.ymax();
    if (sx1 + dx < cx1)
        sx1 = cx1 - dx;
    if (sy1 + dy < cy1)
        sy1 = cy1 - dy;
    if (sx2 + dx > cx2)
        sx2 = cx2 - dx;
    if (sy2 + dy > cy2)
        sy2 = cy2 - dy;
    if (sx1 > sx2 || sy1 > sy2)
        return;
    const agg::cover_type c = static_cast<agg::cover_type>(cover);
    // In modes other than BlendAlpha every pixel, even a fully transparent one, goes to the
    // composition blender with the mode as its operator.
    const bool plain = blendMode_ == BlendAlpha;
    const unsigned op = static_cast<unsigned>(blendMode_);
    for (int y = sy1; y <= sy2; ++y) {
        // Source pixels are read as B, G, R, A bytes, image.stride bytes per row, from the image's
        // first row.
        const agg::int8u* src = image.firstRow + static_cast<ptrdiff_t>(image.stride) * y + static_cast<ptrdiff_t>(sx1) * 4;
        agg::int8u* dst = rbuf_.row_ptr(y + dy) + static_cast<ptrdiff_t>(sx1 + dx) * 4;
        for (int x = sx1; x <= sx2; ++x, src += 4, dst += 4) {
            const agg::int8u b = src[0], g = src[1], r = src[2], a = src[3];
            if (!plain) {
                BlenderCompPre::blend_pix(op, dst, r, g, b, a, c);
            } else if (a) {
                // Premultiplied blend with AGG's shortcuts: skip at alpha 0, copy when opaque at full coverage.
                if (a == 255 && c == agg::cover_full) {
                    dst[0] = b;
                    dst[1] = g;
                    dst[2] = r;
                    dst[3] = a;
                } else {
                    BlenderPre::blend_pix(dst, r, g, b, a, c);
                }
            }
        }
    }
}

// The top-left of the source rectangle lands at the transformed (x, y), truncated to whole pixels;
// alpha 255 at master 0.5 gives cover 127.
void DravixAGG::blendImage(Image& image, int srcX1, int srcY1, int srcX2, int srcY2, double x, double y,
                           unsigned alpha)
{
    transform_.transform(&x, &y);
    const int px = static_cast<int>(x);
    const int py = static_cast<int>(y);
    const unsigned cover = static_cast<unsigned>(alpha * masterAlpha_);
    agg::rect_i rect(srcX1, srcY1, srcX2, srcY2);
    blendImageRect(image, &rect, px - srcX1, py - srcY1, cover);
}

// Draws the whole image with its top-left at the transformed (x, y), truncated to whole pixels.
void DravixAGG::blendImage(Image& image, double x, double y, unsigned alpha)
{
    transform_.transform(&x, &y);
    const int px = static_cast<int>(x);
    const int py = static_cast<int>(y);
    const unsigned cover = static_cast<unsigned>(alpha * masterAlpha_);
    blendImageRect(image, nullptr, px, py, cover);
}
