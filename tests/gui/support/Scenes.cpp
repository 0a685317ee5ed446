/*
 * Draws the scenes shared by the golden tests and tools, and builds the in-memory resources they
 * read. Canvas ties a bitmap surface to a renderer. The PNG builders draw dials and a picture on a
 * Canvas and turn it into PNG bytes through canvasToPng and TestPng::encode. addSceneResources
 * registers those bytes in a MemoryResources, from which the bitmap scenes later load them by
 * name. Scenes draw either straight through the renderer or through a CDrawContext attached to it,
 * and goldenScenes lists the scenes that need only a Canvas, with their sizes.
 */
#include "Scenes.h"

#include "PngFiles.h"

#include "gui/drawing/CBitmap.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/drawing/CFontDesc.h"
#include "framework/resources/ResourceAccess.h"
#include "tools/resbuilder/ResourceContainerWriter.h"

#include <cmath>
#include <cstdio>

namespace Scenes {

Canvas::Canvas(unsigned width, unsigned height)
{
    // The surface must be sized before attach, because the renderer is handed the pixel pointer,
    // size and stride the surface has at that moment.
    surface.setSize(width, height);
    renderer.attach(static_cast<unsigned char*>(surface.getPixelPtr()), surface.getWidth(), surface.getHeight(),
                    surface.getStride());
}

MemoryResources::~MemoryResources()
{
    // Calls FreeResources when the container buffers are about to be destroyed.
    FreeResources();
}

// Takes the bytes by value and moves them into the map, so a repeated name replaces the old bytes;
// the whole container is rebuilt from every entry on each call, in name order.
void MemoryResources::add(const std::string& name, std::vector<uint8_t> bytes)
{
    entries_[name] = std::move(bytes);
    std::vector<ResBuilder::Entry> entries;
    for (const auto& e : entries_)
        entries.push_back({e.first, std::vector<unsigned char>(e.second.begin(), e.second.end())});
    // The old container stays alive until the new one is current: buffers handed out from it stay valid.
    previous_.swap(container_);
    std::string error;
    // On success the new container becomes the current resource data; on failure the error is
    // printed and the data set by the previous call stays current, since that buffer lives on in
    // previous_.
    if (ResBuilder::buildContainer(entries, container_, error))
        SetResourcePtr(reinterpret_cast<const char*>(container_.data()), static_cast<long>(container_.size()));
    else
        std::fprintf(stderr, "container: %s\n", error.c_str());
}

namespace {

std::vector<uint8_t> canvasToPng(Canvas& c)
{
    // Straight-alpha RGBA rows from the BGRA canvas.
    TestPng::ImageDesc desc;
    desc.width = c.surface.getWidth();
    desc.height = c.surface.getHeight();
    desc.colorType = 6;
    const uint8_t* p = c.pixels();
    // Reorders each BGRA pixel into RGBA for colour type 6 at the default 8 bits.
    for (unsigned i = 0; i < desc.width * desc.height; ++i, p += 4) {
        desc.pixels.push_back(p[2]);
        desc.pixels.push_back(p[1]);
        desc.pixels.push_back(p[0]);
        desc.pixels.push_back(p[3]);
    }
    return TestPng::encode(desc);
}

const char* regularFontData(long& size)
{
    // Selects style 0 before asking for the font bytes; getFont fills data and size, and the null
    // start value lets callers see when nothing was returned.
    Ambri::kNormalFont->setStyle(0);
    const char* data = nullptr;
    Ambri::kNormalFont->getFont(data, size);
    return data;
}

} // namespace

std::vector<uint8_t> filmStripPng(unsigned w, unsigned h, unsigned frames)
{
    // The strip is one canvas with the frames stacked vertically, frame i occupying rows h x i up
    // to h x (i + 1).
    Canvas c(w, h * frames);
    DravixAGG& r = c.renderer;
    for (unsigned i = 0; i < frames; ++i) {
        // With 32 x 32 frames the dial radius is 16 - 3 = 13 and the needle is rad - 4 = 9 long.
        const double cy = h * i + h / 2.0, cx = w / 2.0, rad = std::min(w, h) / 2.0 - 3;
        r.fillColor(60, 64, 72, 255);
        r.lineColor(20, 20, 24, 255);
        r.lineWidth(2);
        r.ellipse(cx, cy, rad, rad);
        // Sweeps the needle from 0.75 pi on the first frame to 2.25 pi on the last; with 9 frames
        // each step is 1.5 pi / 8. A single frame divides by 1 instead of 0 and stays at 0.75 pi.
        const double a = (0.75 + 1.5 * i / (frames > 1 ? frames - 1 : 1)) * agg::pi;
        r.lineColor(255, 170, 40, 255);
        r.lineWidth(3);
        r.line(cx, cy, cx + std::cos(a) * (rad - 4), cy + std::sin(a) * (rad - 4));
    }
    return canvasToPng(c);
}

std::vector<uint8_t> picturePng(unsigned w, unsigned h)
{
    Canvas c(w, h);
    DravixAGG& r = c.renderer;
    // The gradient becomes the fill and is painted by the rounded rectangle inset by one pixel,
    // with noLine keeping its outline off.
    r.fillLinearGradient(0, 0, w, h, agg::rgba8(30, 90, 200, 255), agg::rgba8(240, 200, 40, 255), 1.0);
    r.noLine();
    r.roundedRect(1, 1, w - 1, h - 1, 6);
    // Draws a half-transparent white ellipse over the gradient, then a thin dark diagonal from
    // bottom left to top right.
    r.fillColor(255, 255, 255, 128);
    r.ellipse(w * 0.35, h * 0.4, w * 0.2, h * 0.2);
    r.lineColor(0, 0, 0, 255);
    r.lineWidth(1.5);
    r.line(2, h - 4, w - 2, 4);
    return canvasToPng(c);
}

void addSceneResources(MemoryResources& resources)
{
    // Registers a 32 x 288 strip of nine dial frames and a 40 x 30 picture; filmStripFrames and
    // scaledAndFadedBitmaps rely on these names and sizes.
    resources.add("strip.png", filmStripPng(32, 32, 9));
    resources.add("picture.png", picturePng(40, 30));
}

void shapesAndGradients(Canvas& c)
{
    DravixAGG& r = c.renderer;
    r.clearAll(24, 26, 30, 255);
    r.fillColor(200, 60, 60, 255);
    r.lineColor(255, 255, 255, 255);
    // Uses half-pixel coordinates, the same positions alignPoint snaps to, while the other shapes
    // use whole-pixel ones.
    r.rectangle(10.5, 10.5, 50.5, 40.5);
    r.fillColor(60, 160, 90, 200);
    r.lineWidth(2);
    r.roundedRect(60, 10, 110, 40, 8);
    // Four different corner radii, including a square corner of 0.
    r.roundedRect(120, 10, 170, 40, 0, 4, 12, 20);
    r.fillColor(70, 120, 220, 255);
    r.noLine();
    r.ellipse(30, 70, 20, 14);
    r.fillColor(230, 200, 60, 255);
    r.lineColor(0, 0, 0, 255);
    r.lineWidth(1);
    r.arc(85, 70, 20, 20, 0, agg::pi * 1.25);
    r.lineColor(255, 120, 0, 255);
    r.lineWidth(3);
    r.line(115, 55, 170, 85);
    // Three gradient forms: horizontal with two colours, horizontal with three colours, and
    // vertical with two colours and a last argument of 0.0 instead of 1.0; each is painted by the
    // rectangle that follows it.
    r.fillLinearGradient(10, 0, 90, 0, agg::rgba8(255, 0, 0, 255), agg::rgba8(0, 0, 255, 255), 1.0);
    r.noLine();
    r.rectangle(10, 95, 90, 115);
    r.fillLinearGradient(100, 0, 170, 0, agg::rgba8(0, 0, 0, 255), agg::rgba8(0, 255, 0, 255), agg::rgba8(255, 255, 255, 255));
    r.rectangle(100, 95, 170, 115);
    r.fillLinearGradient(0, 120, 0, 150, agg::rgba8(255, 255, 255, 255), agg::rgba8(255, 0, 255, 255), 0.0);
    r.rectangle(10, 120, 170, 150);
}

void blendModes(Canvas& c)
{
    DravixAGG& r = c.renderer;
    r.clearAll(0, 0, 0, 0);
    // One cell per mode from 0 to 28, eight per row and 30 pixels apart, filling four rows: mode
    // 28 sits at (122, 92), which is why the canvas is 240 x 120.
    for (int op = 0; op <= 28; ++op) {
        const double x = (op % 8) * 30 + 2, y = (op / 8) * 30 + 2;
        // The square is always drawn with BlendAlpha so every cell has the same backdrop; only the
        // ellipse over its bottom-right corner uses the mode under test.
        r.blendMode(DravixAGG::BlendAlpha);
        r.noLine();
        r.fillColor(40, 90, 200, 220);
        r.rectangle(x, y, x + 18, y + 18);
        r.blendMode(static_cast<DravixAGG::BlendMode>(op));
        r.fillColor(230, 60, 40, 180);
        r.ellipse(x + 18, y + 18, 9, 9);
    }
    // Leaves the renderer in BlendAlpha rather than in the last mode tried.
    r.blendMode(DravixAGG::BlendAlpha);
}

void glyphKinds(Canvas& c)
{
    DravixAGG& r = c.renderer;
    r.clearAll(245, 245, 240, 255);
    long size = 0;
    const char* data = regularFontData(size);
    // Without the font bytes only the cleared background is drawn.
    if (!data)
        return;
    const DravixAGG::FontCacheType kinds[4] = {DravixAGG::RasterFontCache, DravixAGG::GrayFontCache,
                                               DravixAGG::LcdFontCache, DravixAGG::VectorFontCache};
    const char* labels[4] = {"Mono 1-bit Hxg", "Grey AA Hxg", "LCD sub-pixel Hxg", "Outline Hxg"};
    // Draws the labels at the same height for each cache type, one row every 20 pixels from y 4.
    for (int i = 0; i < 4; ++i) {
        r.font("arial.ttf", data, size, 14, kinds[i]);
        r.fillColor(20, 20, 30, 255);
        // Gives the line colour zero alpha alongside the opaque fill.
        r.lineColor(20, 20, 30, 0);
        r.textAlignment(DravixAGG::AlignLeft, DravixAGG::AlignTop);
        r.text(6, 4 + i * 20, labels[i]);
    }
    r.font("arial.ttf", data, size, 12, DravixAGG::LcdFontCache);
    r.fillColor(200, 30, 30, 255);
    r.textAlignment(DravixAGG::AlignCenter, DravixAGG::AlignCenter);
    // Centre alignment on both axes with multi-byte UTF-8 text, then right alignment against x
    // 194, 6 pixels from the canvas edge.
    r.text(100, 96, "Centre \xE2\x82\xAC 12.5 dB");
    r.fillColor(30, 30, 200, 255);
    r.textAlignment(DravixAGG::AlignRight, DravixAGG::AlignTop);
    r.text(194, 106, "Right 1/16");
}

void filmStripFrames(Canvas& c)
{
    DravixAGG& r = c.renderer;
    r.clearAll(40, 40, 44, 255);
    // Loaded by name from the current resources, so addSceneResources must have run first; forget
    // at the end releases this reference.
    auto* strip = new Ambri::CBitmap("strip.png", false);
    // A context with no frame or view that renders straight into the canvas renderer; the clip is
    // reset before the first draw.
    Ambri::CDrawContext ctx(nullptr, nullptr, nullptr);
    ctx.setAGGRenderer(&r);
    ctx.resetClipRect();
    for (int k = 0; k < 9; ++k) {
        // Nine 32 x 32 cells, five per row at a 36-pixel pitch: cells 5 to 8 go on the second row
        // at y 40, which gives the 184 x 76 canvas.
        const double x = 4 + (k % 5) * 36, y = 4 + (k / 5) * 36;
        // The offset 32 x k selects frame k of the vertical strip.
        strip->draw(&ctx, Ambri::CRect(x, y, x + 32, y + 32), Ambri::CPoint(0, 32.0 * k));
    }
    strip->forget();
}

void scaledAndFadedBitmaps(Canvas& c)
{
    DravixAGG& r = c.renderer;
    r.clearAll(220, 220, 220, 255);
    auto* pic = new Ambri::CBitmap("picture.png", false);
    Ambri::CDrawContext ctx(nullptr, nullptr, nullptr);
    ctx.setAGGRenderer(&r);
    ctx.resetClipRect();
    // Draws at natural size first, then with alpha 128 and 40, then scaled by 2, by 0.5 (to 20 x
    // 15), and a 20 x 20 sub-rectangle scaled by 3.
    pic->draw(&ctx, Ambri::CRect(4, 4, 44, 34));
    pic->drawAlphaBlend(&ctx, Ambri::CRect(50, 4, 90, 34), Ambri::CPoint(0, 0), 128);
    pic->drawAlphaBlend(&ctx, Ambri::CRect(96, 4, 136, 34), Ambri::CPoint(0, 0), 40);
    pic->drawScaled(&ctx, Ambri::CRect(0, 0, 40, 30), Ambri::CRect(4, 40, 84, 100));
    pic->drawScaled(&ctx, Ambri::CRect(0, 0, 40, 30), Ambri::CRect(90, 40, 110, 55));
    pic->drawScaled(&ctx, Ambri::CRect(10, 5, 30, 25), Ambri::CRect(116, 40, 176, 100));
    pic->forget();
}

void editorScene(Canvas& c, Ambri::CBitmap* strip, Ambri::CBitmap* pic, int frame)
{
    DravixAGG& r = c.renderer;
    Ambri::CDrawContext ctx(nullptr, nullptr, nullptr);
    ctx.setAGGRenderer(&r);
    ctx.resetClipRect();
    r.clearAll(28, 30, 34, 255);
    ctx.setMasterAlpha_32f(1.0f);
    // Header and panels.
    r.fillLinearGradient(0, 0, 0, 40, agg::rgba8(70, 74, 82, 255), agg::rgba8(40, 42, 48, 255), 1.0);
    r.noLine();
    r.rectangle(0, 0, 700, 40);
    ctx.setFont(Ambri::kNormalFont, 12, 1);
    ctx.setFontColor(Ambri::kWhiteCColor);
    ctx.drawString("QUENTA Vorlane", Ambri::CRect(10, 0, 300, 40), true, Ambri::kTextAlignLeft);
    ctx.setFont(Ambri::kNormalFont, 11, 0);
    for (int panel = 0; panel < 3; ++panel) {
        // Each panel is drawn in its own coordinates by moving the context offset 230 pixels per
        // panel.
        ctx.offset = Ambri::CPoint(10 + panel * 230, 50);
        ctx.setFillColor(Ambri::MakeCColor(50, 54, 62));
        ctx.setFrameColor(Ambri::MakeCColor(90, 96, 110));
        ctx.drawRoundRect(Ambri::CRect(0, 0, 220, 300), 6, Ambri::kDrawFilledAndStroked);
        for (int d = 0; d < 6; ++d) {
            const double x = 10 + (d % 3) * 70, y = 20 + (d / 3) * 110;
            // (frame + d + panel) % 9 gives neighbouring dials different frames and advances each
            // dial by one frame per call.
            strip->draw(&ctx, Ambri::CRect(x, y, x + 32, y + 32), Ambri::CPoint(0, 32.0 * ((frame + d + panel) % 9)));
            char label[32];
            // Labels change with the frame too, and snprintf truncates them to the 32-byte buffer.
            std::snprintf(label, sizeof label, "%d.%d ms", 10 + d * 7 + panel, (frame + d) % 10);
            ctx.setFontColor(Ambri::MakeCColor(220, 220, 210));
            ctx.drawString(label, Ambri::CRect(x - 15, y + 36, x + 47, y + 52), true, Ambri::kTextAlignCenter);
        }
        ctx.drawStringMultiline("Power down\nPower up\nTape slip", Ambri::CRect(10, 240, 210, 295), true,
                                Ambri::kTextAlignLeft);
    }
    // Resets the offset so the grid and the bitmap below are placed in canvas coordinates.
    ctx.offset = Ambri::CPoint(0, 0);
    // Sequencer grid.
    for (int s = 0; s < 32; ++s) {
        // A step is on when 7s + frame is divisible by 5, so frame 0 lights steps 0, 5, 10, ...
        // and frame 1 lights 2, 7, 12, ...
        const bool on = ((s * 7 + frame) % 5) == 0;
        ctx.setFillColor(on ? Ambri::MakeCColor(240, 150, 40) : Ambri::MakeCColor(60, 64, 72));
        ctx.drawRect(Ambri::CRect(10 + s * 21, 360, 28 + s * 21, 380), Ambri::kDrawFilled);
    }
    // Scope curve.
    r.resetPath();
    // Builds 341 points, one every 2 pixels from x 10 to 690: a sine of amplitude 30 around y 440
    // that decays with exp(-i / 600) and shifts with the frame. The first point starts the path
    // with moveTo.
    for (int i = 0; i <= 680; i += 2) {
        const double y = 440 + 30 * std::sin((i + frame * 4) * 0.03) * std::exp(-i / 600.0);
        if (i == 0)
            r.moveTo(10 + i, y);
        else
            r.lineTo(10 + i, y);
    }
    r.lineColor(120, 220, 140, 255);
    r.lineWidth(1.5);
    r.drawPath(DravixAGG::StrokeOnly);
    pic->drawAlphaBlend(&ctx, Ambri::CRect(640, 5, 680, 35), Ambri::CPoint(0, 0), 200);
    // Detaches the renderer before the context goes out of scope.
    ctx.setAGGRenderer(nullptr);
}

const std::vector<SceneEntry>& goldenScenes()
{
    // Built once, on the first call; each size fits its scene's drawing, and editorScene is absent
    // because it needs bitmaps and a frame.
    static const std::vector<SceneEntry> scenes = {
        {"shapes_gradients", 180, 160, shapesAndGradients},
        {"blend_modes", 240, 120, blendModes},
        {"glyph_kinds", 200, 120, glyphKinds},
        {"film_strip", 184, 76, filmStripFrames},
        {"bitmaps_scaled_faded", 180, 104, scaledAndFadedBitmaps},
    };
    return scenes;
}

} // namespace Scenes
