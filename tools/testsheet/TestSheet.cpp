// Renders the drawing layer's scenes (shapes, gradients, blend modes, glyph kinds, film strips, scaled
// and faded bitmaps, a full editor scene) onto one sheet, presents it and saves the presented pixels.
#include "PngFiles.h"
#include "Scenes.h"

#include "gui/drawing/CBitmap.h"
#include "platform/present/PresentSink.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The image the sheet blends from a scene canvas. Vectors blend onto a canvas with straight source colours,
// which on a premultiplied background (transparent black, or opaque) leaves premultiplied pixels, the form
// images are blended in. A pixel whose colour exceeds its alpha can only hold a straight colour (a clear
// to a translucent colour): it is premultiplied here, so it cannot overflow the blend.
std::vector<unsigned char> sheetImage(Scenes::Canvas& canvas, unsigned width, unsigned height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    const unsigned char* rows = static_cast<const unsigned char*>(canvas.surface.getPixelPtr());
    const long stride = canvas.surface.getStride();
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const unsigned char* p = rows + y * stride + x * 4;
            unsigned char* q = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
            const unsigned a = p[3];
            const bool straight = p[0] > a || p[1] > a || p[2] > a;
            for (int c = 0; c < 3; ++c)
                q[c] = straight ? static_cast<unsigned char>((p[c] * a + 127) / 255) : p[c];
            q[3] = static_cast<unsigned char>(a);
        }
    return pixels;
}

} // namespace

int main(int argc, char** argv)
{
    const char* out = argc > 1 ? argv[1] : "testsheet.png";
    Scenes::MemoryResources resources;
    Scenes::addSceneResources(resources);

    Scenes::Canvas sheet(960, 808);
    sheet.renderer.clearAll(12, 12, 14, 255);
    double x = 8, y = 8;
    for (const auto& scene : Scenes::goldenScenes()) {
        Scenes::Canvas part(scene.width, scene.height);
        scene.draw(part);
        // Scenes may leave transparent pixels: show them over a checker, cut to the scene, so they are visible.
        for (unsigned cy = 0; cy < scene.height; cy += 8)
            for (unsigned cx = 0; cx < scene.width; cx += 8) {
                const unsigned shade = ((cx + cy) / 8) % 2 ? 90 : 60;
                sheet.renderer.noLine();
                sheet.renderer.fillColor(shade, shade, shade, 255);
                sheet.renderer.rectangle(x + cx, y + cy, x + std::min(cx + 8, scene.width),
                                         y + std::min(cy + 8, scene.height));
            }
        std::vector<unsigned char> pixels = sheetImage(part, scene.width, scene.height);
        DravixAGG::Image image;
        image.pixels = image.firstRow = pixels.data();
        image.width = scene.width;
        image.height = scene.height;
        image.stride = static_cast<int>(scene.width * 4);
        sheet.renderer.blendImage(image, x, y, 255);
        x += scene.width + 8;
        if (x > 700) {
            x = 8;
            y += 170;
        }
    }
    Ambri::CBitmap strip("strip.png", false);
    Ambri::CBitmap picture("picture.png", false);
    Scenes::Canvas editor(700, 500);
    Scenes::editorScene(editor, &strip, &picture, 3);
    DravixAGG::Image image;
    image.pixels = image.firstRow = static_cast<unsigned char*>(editor.surface.getPixelPtr());
    image.width = 700;
    image.height = 500;
    image.stride = editor.surface.getStride();
    sheet.renderer.blendImage(image, 8, 300, 255);

    Platform::PresentSink sink;
    sheet.surface.drawToContext(&sink, nullptr, nullptr);
    const Platform::PresentedImage* shown = sink.last();
    if (!shown || !TestPng::saveBGRA(out, shown->bgrx.data(), shown->width, shown->height, shown->width * 4)) {
        std::fprintf(stderr, "could not save %s\n", out);
        return 1;
    }
    std::printf("wrote %s (%ux%u)\n", out, shown->width, shown->height);
    return 0;
}
