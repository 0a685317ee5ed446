/*
 * Declares a drawing object that layers several AGG pixel formats over one row accessor, rbuf_.
 * There is a plain straight-alpha format, a straight-alpha format that calls DravixCompOps,
 * premultiplied twins of both, and an LCD sub-pixel renderer, each wrapped in a renderer base.
 * Paths are built with moveTo/lineTo into path_ and pass through curve flattening, optional
 * stroking and conv_transform stages before rasterizer_ turns them into scanlines. Fill, line,
 * gradient, blend and text settings are plain members read later by the drawing calls and by the
 * two friend templates in DravixAGGRenderer. Glyphs reach text drawing from fontEngine_ through
 * the cache manager fontCache_.
 */
#pragma once
// The toolkit's render object: anti-aliased vectors, text and images into a 32-bit BGRA buffer that it
// does not own. Vectors and text blend with straight alpha (or a compositing op); images are premultiplied.

#include "gui/drawing/DravixCompOps.h"
#include "gui/drawing/DravixGlyphCache.h"
#include "gui/drawing/font_engine_ft2_lcd.h"
#include "gui/drawing/ren_rgba_lcd.h"

#include <agg_array.h>
#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_image_filters.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_bin.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_gradient.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

// Forward-declared so the DravixAGGRenderer templates below can take a DravixAGG& before the class
// is defined.
class DravixAGG;

// Image descriptor: pixel pointer, first (top) row, size and signed stride in bytes.
struct DravixAGGImage {
    unsigned char* pixels = nullptr;
    // DravixImageAdaptor computes row y as firstRow + stride * y, so firstRow, not pixels, is the
    // base of row 0; with a negative stride, later rows lie at lower addresses.
    unsigned char* firstRow = nullptr;
    unsigned width = 0;
    unsigned height = 0;
    // Bytes from one row to the next; it can exceed width * 4 for padded rows, and it is signed so
    // rows can run backward in memory.
    int stride = 0;
};


// Which byte of a BGRA pixel each LCD sub-pixel writes: red, green, blue left to right.
struct DravixLcdOrder {
    // These equal agg::order_bgra's R, G and B indices, so LCD text written through RendererLcd
    // lands in the same byte layout as the other pixel formats.
    enum { R = 2, G = 1, B = 0 };
};

namespace DravixAGGRenderer {
// Declared ahead of the class so DravixAGG can name them as friends; the friend declarations
// inside it must keep these exact signatures, or they befriend a different function.
template <class BaseRenderer, class SolidRenderer>
void render(DravixAGG& r, BaseRenderer& base, SolidRenderer& solid, bool fillColor);
template <class BaseRenderer, class Interpolator>
void renderImage(DravixAGG& r, const DravixAGGImage& image, BaseRenderer& base, Interpolator& interpolator);
class SpanConvImageBlend;
} // namespace DravixAGGRenderer

// Pixel source for AGG's image span generators over an image descriptor.
class DravixImageAdaptor {
public:
    using color_type = agg::rgba8;
    using order_type = agg::order_bgra;
    using value_type = agg::int8u;
    enum { pix_width = 4 };

    explicit DravixImageAdaptor(const DravixAGGImage& image) : image_(image) {}
    unsigned width() const { return image_.width; }
    unsigned height() const { return image_.height; }
    // The stride is widened to ptrdiff_t before multiplying, so a large row index times the stride
    // is computed in pointer-sized arithmetic instead of int.
    const agg::int8u* row_ptr(int y) const { return image_.firstRow + static_cast<ptrdiff_t>(image_.stride) * y; }
    const agg::int8u* pix_ptr(int x, int y) const { return row_ptr(y) + static_cast<ptrdiff_t>(x) * 4; }
    // Writes a colour as raw bytes in BGRA order, with no blending or premultiplying.
    static void make_pix(agg::int8u* p, const color_type& c)
    {
        p[order_type::R] = c.r;
        p[order_type::G] = c.g;
        p[order_type::B] = c.b;
        p[order_type::A] = c.a;
    }

private:
    // A reference, not a copy: the descriptor passed to the constructor must outlive the adaptor,
    // and a temporary would leave it dangling.
    const DravixAGGImage& image_;
};

class DravixAGG {
public:
    using Image = DravixAGGImage;
    using LcdOrder = DravixLcdOrder;

    // Values 0 to 27 are the indices of DravixCompOps::Table, in the same order; BlendAlpha equals
    // kCount, one past that table, where Table::get would fall back to dst.
    enum BlendMode : int {
        BlendClear = 0, BlendSrc, BlendDst, BlendSrcOver, BlendDstOver, BlendSrcIn, BlendDstIn, BlendSrcOut,
        BlendDstOut, BlendSrcAtop, BlendDstAtop, BlendXor, BlendAdd, BlendSub, BlendMultiply, BlendScreen,
        BlendOverlay, BlendDarken, BlendLighten, BlendColorDodge, BlendColorBurn, BlendHardLight,
        BlendSoftLight, BlendDifference, BlendExclusion, BlendContrast, BlendInvert, BlendInvertRgb,
        BlendAlpha = 28
    };
    enum DrawPathFlag : int { FillOnly = 0, StrokeOnly = 1, FillAndStroke = 2, FillWithLineColor = 3 };
    enum ImageFilter : int {
        NoFilter = 0, Bilinear, Hanning, Hermite, Quadric, Bicubic, Catrom, Spline16, Spline36, Blackman144
    };
    // The two axes reuse numbers: AlignTop equals AlignRight, and AlignBottom, AlignBaseline and
    // AlignLeft are all 0, so a value means something only together with the axis it is stored for
    // (textAlignX_ or textAlignY_).
    enum TextAlignment : int { AlignLeft = 0, AlignRight = 1, AlignCenter = 2, AlignTop = 1, AlignBottom = 0, AlignBaseline = 0 };
    enum TextHintsType : int { NoHinting = 0, NativeHinting = 1, AutoHinting = 2 };
    enum FontCacheType : int { RasterFontCache = 0, GrayFontCache = 1, LcdFontCache = 2, VectorFontCache = 3 };

    using RenBuf = agg::row_accessor<agg::int8u>;
    using Blender = agg::blender_rgba<agg::rgba8, agg::order_bgra>;
    using PixFormat = agg::pixfmt_alpha_blend_rgba<Blender, RenBuf>;
    using BlenderComp = DravixCompOps::Adaptor<agg::order_bgra>;
    using PixFormatComp = agg::pixfmt_custom_blend_rgba<BlenderComp, RenBuf>;
    using BlenderPre = agg::blender_rgba_pre<agg::rgba8, agg::order_bgra>;
    using PixFormatPre = agg::pixfmt_alpha_blend_rgba<BlenderPre, RenBuf>;
    using BlenderCompPre = DravixCompOps::AdaptorPre<agg::order_bgra>;
    using PixFormatCompPre = agg::pixfmt_custom_blend_rgba<BlenderCompPre, RenBuf>;

    using RendererBase = agg::renderer_base<PixFormat>;
    using RendererBaseComp = agg::renderer_base<PixFormatComp>;
    using RendererBasePre = agg::renderer_base<PixFormatPre>;
    using RendererBaseCompPre = agg::renderer_base<PixFormatCompPre>;
    using RendererLcd = agg::ren_rgba_lcd<RenBuf, LcdOrder>;
    using RendererSolid = agg::renderer_scanline_aa_solid<RendererBase>;
    using RendererSolidComp = agg::renderer_scanline_aa_solid<RendererBaseComp>;
    using RendererLcdSolid = agg::renderer_scanline_aa_solid<RendererLcd>;

    using SpanAllocator = agg::span_allocator<agg::rgba8>;
    using GradientArray = agg::pod_auto_array<agg::rgba8, 256>;
    using Interpolator = agg::span_interpolator_linear<agg::trans_affine, 8u>;
    using LinearGradientSpan = agg::span_gradient<agg::rgba8, Interpolator, agg::gradient_x, GradientArray>;

    using PathStorage = agg::path_base<agg::vertex_block_storage<double, 8u, 256u>>;
    using ConvCurve = agg::conv_curve<PathStorage>;
    using ConvStroke = agg::conv_stroke<ConvCurve>;
    using PathTransform = agg::conv_transform<ConvCurve>;
    using StrokeTransform = agg::conv_transform<ConvStroke>;

    using FontEngine = agg::font_engine_ft2_lcd;
    using FontCacheManager = Ambri::DravixGlyphCacheManager<FontEngine>;

    DravixAGG();
    ~DravixAGG();
    // Copies are deleted because AGG renderers and converters refer to other objects (a renderer
    // base to its pixel format, a converter to its source), so a copy would draw through the
    // original's members.
    DravixAGG(const DravixAGG&) = delete;
    DravixAGG& operator=(const DravixAGG&) = delete;

    void attach(unsigned char* pixels, unsigned width, unsigned height, int stride);
    void attach(Image& image);

    void clipBox(double x1, double y1, double x2, double y2);
    void clearAll(unsigned r, unsigned g, unsigned b, unsigned a);
    void alignPoint(double& x, double& y) const;

    void blendMode(BlendMode mode);
    BlendMode blendMode() const { return blendMode_; }
    // Stored as given; nothing here clamps it to 0..1.
    void masterAlpha(double alpha) { masterAlpha_ = alpha; }
    double masterAlpha() const { return masterAlpha_; }

    void fillColor(agg::rgba8 c);
    void fillColor(unsigned r, unsigned g, unsigned b, unsigned a);
    void noFill();
    agg::rgba8 fillColor() const { return fillColor_; }
    void lineColor(agg::rgba8 c);
    void lineColor(unsigned r, unsigned g, unsigned b, unsigned a);
    void noLine();
    agg::rgba8 lineColor() const { return lineColor_; }
    bool fillIsGradient() const { return fillGradientFlag_; }

    void fillLinearGradient(double x1, double y1, double x2, double y2, agg::rgba8 c1, agg::rgba8 c2, double profile);
    void fillLinearGradient(double x1, double y1, double x2, double y2, agg::rgba8 c1, agg::rgba8 c2, agg::rgba8 c3);
    const GradientArray& fillGradientTable() const { return fillGradient_; }

    void lineWidth(double w);
    double lineWidth() const { return lineWidth_; }

    void line(double x1, double y1, double x2, double y2);
    void rectangle(double x1, double y1, double x2, double y2);
    void roundedRect(double x1, double y1, double x2, double y2, double r);
    void roundedRect(double x1, double y1, double x2, double y2, double r1, double r2, double r3, double r4);
    void ellipse(double cx, double cy, double rx, double ry);
    void arc(double cx, double cy, double rx, double ry, double start, double sweep);

    void resetPath() { path_.remove_all(); }
    // Vertices go into path_ exactly as given, untransformed; a conv_transform stage applies the
    // affine only as vertices are read out.
    void moveTo(double x, double y) { path_.move_to(x, y); }
    void lineTo(double x, double y) { path_.line_to(x, y); }
    void closePolygon();
    void drawPath(DrawPathFlag flag = FillAndStroke);
    const PathStorage& path() const { return path_; }

    // Text.
    void font(const char* name, const char* data, long size, double height, FontCacheType type, double angle = 0.0);
    double fontHeight() const { return fontHeight_; }
    void textAlignment(TextAlignment horizontal, TextAlignment vertical);
    TextAlignment textAlignX() const { return textAlignX_; }
    TextAlignment textAlignY() const { return textAlignY_; }
    void textHints(TextHintsType hints) { textHints_ = hints; }
    TextHintsType textHints() const { return textHints_; }
    double textWidth(const char* text);
    void text(double x, double y, const char* text, bool truncate = false, double shiftX = 0, double shiftY = 0);
    FontEngine& fontEngine() { return fontEngine_; }
    FontCacheManager& fontCache() { return fontCache_; }

    // Images.
    void imageFilter(ImageFilter kind);
    ImageFilter imageFilter() const { return imageFilter_; }
    int imageResample() const { return imageResample_; }
    void imageBlendMode(BlendMode mode) { imageBlendMode_ = mode; }
    void imageBlendColor(agg::rgba8 colour) { imageBlendColor_ = colour; }
    void transformImage(const Image& image, int srcX1, int srcY1, int srcX2, int srcY2, double x1, double y1,
                        double x2, double y2);
    void blendImage(Image& image, int srcX1, int srcY1, int srcX2, int srcY2, double x, double y, unsigned alpha = 255);
    void blendImage(Image& image, double x, double y, unsigned alpha = 255);

    // Stored clip box (as given) and the buffer size.
    double clipX1() const { return clipBox_[0]; }
    double clipY1() const { return clipBox_[1]; }
    double clipX2() const { return clipBox_[2]; }
    double clipY2() const { return clipBox_[3]; }
    // Both sizes are read from the row accessor rbuf_ rather than from a stored copy.
    unsigned width() const { return rbuf_.width(); }
    unsigned height() const { return rbuf_.height(); }

    // Decodes one code point; false at the end of the string. Never reads past the terminating NUL.
    static bool nextCodePoint(const char*& p, unsigned& codePoint);

private:
    void setGradientAxis(double x1, double y1, double x2, double y2);
    // Friendship lets these templates reach the private renderers, rasterizer and settings; the
    // parameter lists must match the declarations in DravixAGGRenderer exactly.
    template <class B, class S>
    friend void DravixAGGRenderer::render(DravixAGG&, B&, S&, bool);
    template <class B, class I>
    friend void DravixAGGRenderer::renderImage(DravixAGG&, const DravixAGGImage&, B&, I&);

    template <class Source, class Scanline>
    void paintSource(Source& source, Scanline& sl, bool fill);
    void paint(bool fill);
    agg::rgba8 scaledByMaster(agg::rgba8 c) const;
    double worldToScreen(double v) const;
    double screenToWorld(double v) const;
    void blendImageRect(Image& image, const agg::rect_i* rect, int dx, int dy, unsigned cover);

    // Members are constructed in declaration order, so the row accessor and the pixel formats stay
    // ahead of the renderer bases and solid renderers that may be built on them.
    RenBuf rbuf_;
    PixFormat pixFormat_;
    PixFormatComp pixFormatComp_;
    PixFormatPre pixFormatPre_;
    PixFormatCompPre pixFormatCompPre_;
    RendererBase renBase_;
    RendererBaseComp renBaseComp_;
    RendererBasePre renBasePre_;
    RendererBaseCompPre renBaseCompPre_;
    RendererLcd renLcd_;
    RendererSolid renSolid_;
    RendererSolidComp renSolidComp_;
    RendererLcdSolid renLcdSolid_;

    SpanAllocator allocator_;
    double clipBox_[4] = {0, 0, 0, 0};
    BlendMode blendMode_ = BlendAlpha;
    BlendMode imageBlendMode_ = BlendDst;
    agg::rgba8 imageBlendColor_{0, 0, 0, 0};

    // scanline_u8 carries per-pixel coverage for anti-aliased output; scanline_bin carries only
    // covered spans, with no coverage values.
    agg::scanline_u8 scanline_;
    agg::scanline_bin scanlineBin_;
    agg::rasterizer_scanline_aa<> rasterizer_;

    double masterAlpha_ = 1.0;
    agg::rgba8 fillColor_{255, 255, 255, 255};
    agg::rgba8 lineColor_{0, 0, 0, 255};
    bool fillGradientFlag_ = false;
    GradientArray fillGradient_;
    agg::trans_affine fillGradientMatrix_;
    // agg::span_gradient maps distances from D1 to D2 onto the 256 table entries and clamps
    // outside that range; with 0 and 100, a point 50 units along the axis picks entry 50 * 256 /
    // 100 = 128.
    double fillGradientD1_ = 0.0;
    double fillGradientD2_ = 100.0;
    // gradient_x takes the x coordinate in gradient space as the distance, so the gradient axis
    // has to be expressed through fillGradientMatrix_ as the x axis.
    agg::gradient_x linearGradientFunction_;
    double lineWidth_ = 1.0;

    double textAngle_ = 0.0;
    TextAlignment textAlignX_ = AlignLeft;
    TextAlignment textAlignY_ = AlignTop;
    TextHintsType textHints_ = NativeHinting;
    double fontHeight_ = 0.0;
    FontCacheType fontCacheType_ = LcdFontCache;

    ImageFilter imageFilter_ = NoFilter;
    agg::image_filter_lut imageFilterLut_;
    int imageResample_ = 0;

    agg::trans_affine transform_;

    // The typedefs fix the chain: a fill reads path_ through curve_ and pathTransform_, and a
    // stroke reads it through curve_, stroke_ and strokeTransform_; each stage is declared after
    // its source so that it is constructed later.
    PathStorage path_;
    ConvCurve curve_;
    ConvStroke stroke_;
    PathTransform pathTransform_;
    StrokeTransform strokeTransform_;

    // fontCache_ holds an Engine reference (its constructor takes Engine&), so fontEngine_ is
    // declared first and, because members are destroyed in reverse order, outlives the manager.
    FontEngine fontEngine_;
    FontCacheManager fontCache_;
};
