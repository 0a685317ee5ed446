/*
 * Decodes a PNG through libpng straight into the bitmap's own surface as premultiplied,
 * blue-first, four-byte pixels, then attaches that surface to the bitmap's renderer. Each load
 * starts from dispose(), so a failed load leaves an empty, unloaded bitmap. libpng errors unwind
 * by longjmp into decode(), which turns them into false. Drawing needs loaded set and a context
 * carrying a renderer. Each blit narrows the context clip to inclusive edges and puts it back
 * afterwards.
 */
#include "gui/drawing/CBitmap.h"

#include "gui/drawing/CMACBitmap.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdlib>

namespace Ambri {

namespace {

// libpng's error handler may not return; this one jumps back to the setjmp in decode().
[[noreturn]] void pngErrorExit(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Warnings are dropped, so only errors stop a decode.
void pngWarning(png_structp, png_const_charp) {}

// Owns libpng's read and info structures.
struct PngReadHandles {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngReadHandles()
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngErrorExit, pngWarning);
        if (png)
            info = png_create_info_struct(png);
    }
    // Frees both structures in one call, passing null for any that was never created.
    ~PngReadHandles() { png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr); }
    PngReadHandles(const PngReadHandles&) = delete;
    PngReadHandles& operator=(const PngReadHandles&) = delete;
};

} // namespace

CBitmap::CBitmap(const char* name, bool fromFile) : drawContext(nullptr, nullptr, nullptr)
{
    renderer_ = new DravixAGG();
    surface_ = new CMACBitmap();
    dispose();
    if (fromFile) {
        PNGFileStream stream;
        if (stream.open(name))
            loadFromStream(&stream);
    } else {
        PNGNewResourceStream stream;
        if (stream.open(name))
            loadFromStream(&stream);
    }
    // The context was built without a frame, so it made a surface and renderer of its own.
    // setAGGRenderer frees those, which is why the bitmap's surface is assigned only after it.
    drawContext.setAGGRenderer(renderer_);
    drawContext.surface = surface_;
}

CBitmap::~CBitmap()
{
    dispose();
    // The context is detached before renderer_ is deleted, so it holds no pointer to freed objects
    // when its own destructor runs.
    drawContext.setAGGRenderer(nullptr);
    drawContext.surface = nullptr;
    delete renderer_;
    surface_->destroy();
    delete surface_;
}

void CBitmap::dispose()
{
    image = DravixAGG::Image();
    width = 0;
    height = 0;
    loaded = false;
}

bool CBitmap::loadFromStream(IAmbriPNGStream* stream)
{
    dispose();
    if (!stream)
        return false;
    PngReadHandles handles;
    if (!handles.png || !handles.info)
        return false;
    // Rows are pulled from the stream through its static read callback, with the stream as
    // libpng's io pointer.
    png_set_read_fn(handles.png, stream, IAmbriPNGStream::readCallback);
    if (!decode(handles.png, handles.info)) {
        // A failed or partial decode is not an image: nothing is shown, and the bitmap's own render
        // object lets go of pixels the decode may have replaced.
        dispose();
        attachImg(nullptr);
        return false;
    }
    loaded = true;
    return true;
}

bool CBitmap::decode(png_struct_def* png, png_info_def* info)
{
    // Only trivially destructible objects live between here and the decode's possible longjmp.
    if (setjmp(png_jmpbuf(png)))
        return false;
    return loadPNGFromStruct(png, info);
}

bool CBitmap::loadPNGFromStruct(png_struct_def* png, png_info_def* info)
{
    png_uint_32 w = 0, h = 0;
    int bitDepth = 0, colorType = 0;
    png_read_info(png, info);
    png_get_IHDR(png, info, &w, &h, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    // png_error longjmps out, so the lines below run only when the surface took the size.
    if (!surface_->setSize(w, h))
        png_error(png, "image too large");
    width = w;
    height = h;

    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    // Gray images below 8 bits are widened first, then copied into red, green and blue. Since
    // those three channels are equal, gray needs no blue-first swap below.
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        if (bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    // A transparency chunk becomes a real alpha channel; otherwise an opaque 0xFF byte is
    // appended. Either way, every pixel ends up four bytes.
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    else
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (bitDepth == 16) {
        png_set_swap(png);
        png_set_strip_16(png);
    }
    // Palette images come out as RGB too, so they take the same blue-first order.
    if (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA || colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_bgr(png);
    // Adam7 images report seven passes and others one. Each pass reads every row into the same
    // place, so later passes complete the earlier ones.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After the transforms every row must be exactly four bytes a pixel, for example 400 bytes at
    // width 100. Any other layout is rejected before rows are written into the surface.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4)
        png_error(png, "unexpected row size");

    auto* pixels = static_cast<unsigned char*>(surface_->getPixelPtr());
    const size_t stride = static_cast<size_t>(surface_->getStride());
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < h; ++y) {
            png_bytep row = pixels + stride * y;
            png_read_rows(png, &row, nullptr, 1);
        }
    }
    png_read_end(png, nullptr);

    // Premultiplies by alpha with a shift by 8: a channel of 200 at alpha 128 becomes 100. Fully
    // transparent pixels become black.
    for (png_uint_32 y = 0; y < h; ++y) {
        unsigned char* p = pixels + stride * y;
        for (png_uint_32 x = 0; x < w; ++x, p += 4) {
            const unsigned a = p[3];
            if (a == 0) {
                p[0] = p[1] = p[2] = 0;
            } else {
                p[0] = static_cast<unsigned char>((p[0] * a) >> 8);
                p[1] = static_cast<unsigned char>((p[1] * a) >> 8);
                p[2] = static_cast<unsigned char>((p[2] * a) >> 8);
            }
        }
    }
    attachImg(surface_);
    return true;
}

void CBitmap::attachImg(IOSBitmap* surface)
{
    if (surface) {
        image.pixels = static_cast<unsigned char*>(surface->getPixelPtr());
        image.width = surface->getWidth();
        image.height = surface->getHeight();
        image.stride = surface->getStride();
        // For a negative stride firstRow is computed from the pixel pointer. With height 10 and
        // stride -400, it lies 3600 bytes past that pointer.
        image.firstRow = image.stride < 0 ? image.pixels - static_cast<ptrdiff_t>(image.height - 1) * image.stride
                                          : image.pixels;
    } else {
        image = DravixAGG::Image();
    }
    renderer_->attach(image);
}

bool CBitmap::loadFromPath(const void* path)
{
    // dispose() runs first, so an unopenable path leaves the bitmap empty and returns false.
    dispose();
    PNGFileStream stream;
    if (!stream.open(static_cast<const char*>(path)))
        return false;
    return loadFromStream(&stream);
}

void CBitmap::loadFromNewResource(const char* name)
{
    dispose();
    PNGNewResourceStream stream;
    // A missing resource leaves the bitmap empty, with nothing reported.
    if (stream.open(name))
        loadFromStream(&stream);
}

bool CBitmap::loadFromResource(const CResourceDescription& description)
{
    PNGResourceStream stream;
    return stream.open(description);
}

bool CBitmap::clipForBlit(CDrawContext* context, CRect& inclusive) const
{
    const CRect clip = context->getClipRect();
    // Converts the context clip back to local coordinates with right and bottom made inclusive. A
    // clip from 10 to 30 becomes 10 to 29.
    inclusive = CRect(clip.left - context->offset.x, clip.top - context->offset.y,
                      clip.right - context->offset.x - 1, clip.bottom - context->offset.y - 1);
    // Inclusive edges: a clip one pixel wide or tall still holds that pixel.
    return inclusive.left <= inclusive.right && inclusive.top <= inclusive.bottom;
}

void CBitmap::draw(CDrawContext* context, const CRect& destination, const CPoint& offset)
{
    if (!context || !context->getAGGRenderer() || !loaded)
        return;
    CRect clip;
    if (!clipForBlit(context, clip))
        return;
    context->setClipRect(clip);
    const int sx = static_cast<int>(offset.x), sy = static_cast<int>(offset.y);
    // Source corners are inclusive, so a 20-wide destination at offset 0 reads source columns 0 to
    // 19. A film strip picks its frame through offset.y.
    context->getAGGRenderer()->blendImage(
        image, sx, sy, static_cast<int>(std::fabs(destination.width()) - 1 + offset.x),
        static_cast<int>(std::fabs(destination.height()) - 1 + offset.y), context->offset.x + destination.left,
        context->offset.y + destination.top, 255);
    // Restores exclusive edges; setClipRect adds the context offset again.
    context->setClipRect(CRect(clip.left, clip.top, clip.right + 1, clip.bottom + 1));
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& destination, const CPoint& offset)
{
    draw(context, destination, offset);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& destination, const CPoint& offset, unsigned char alpha)
{
    if (!context || !context->getAGGRenderer() || !loaded)
        return;
    CRect clip;
    if (!clipForBlit(context, clip))
        return;
    DravixAGG* r = context->getAGGRenderer();
    context->setClipRect(clip);
    double sx = offset.x, sy = offset.y;
    // Both the source and destination points are snapped by the renderer before blending with the
    // caller's alpha.
    r->alignPoint(sx, sy);
    double dx = context->offset.x + destination.left, dy = context->offset.y + destination.top;
    r->alignPoint(dx, dy);
    r->blendImage(image, static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(sx + destination.width()),
                  static_cast<int>(sy + destination.height() - 0.5), dx, dy, alpha);
    context->setClipRect(CRect(clip.left, clip.top, clip.right + 1, clip.bottom + 1));
}

void CBitmap::drawScaled(CDrawContext* context, const CRect& source, const CRect& destination)
{
    if (!context || !context->getAGGRenderer() || !loaded)
        return;
    DravixAGG* r = context->getAGGRenderer();
    CRect clip;
    clipForBlit(context, clip);
    context->setClipRect(clip);
    (void)r->imageResample();
    r->imageFilter(DravixAGG::Bilinear);
    r->imageBlendColor(agg::rgba8(255, 0, 0, 255));
    r->imageBlendMode(DravixAGG::BlendDst);
    const double ox = context->offset.x, oy = context->offset.y;
    // The source rectangle is mapped onto the destination shifted by the context offset, so the
    // image is stretched to the destination's size.
    r->transformImage(image, static_cast<int>(source.left), static_cast<int>(source.top),
                      static_cast<int>(source.right), static_cast<int>(source.bottom), destination.left + ox,
                      destination.top + oy, destination.right + ox, destination.bottom + oy);
    context->setClipRect(CRect(clip.left, clip.top, clip.right + 1, clip.bottom + 1));
}

} // namespace Ambri
