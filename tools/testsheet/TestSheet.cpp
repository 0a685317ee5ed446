// Renders the drawing layer's scenes (shapes, gradients, blend modes, glyph kinds, film strips, scaled
// and faded bitmaps, a full editor scene) onto one sheet, presents it and saves the presented pixels.
#include "PngFiles.h"
#include "Scenes.h"

#include "gui/drawing/CBitmap.h"
#include "platform/present/PresentSink.h"

#include <cstdio>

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
        // Scenes may leave transparent pixels: show them over a checker so they are visible.
        for (unsigned cy = 0; cy < scene.height; cy += 8)
            for (unsigned cx = 0; cx < scene.width; cx += 8) {
                const unsigned shade = ((cx + cy) / 8) % 2 ? 90 : 60;
                sheet.renderer.noLine();
                sheet.renderer.fillColor(shade, shade, shade, 255);
                sheet.renderer.rectangle(x + cx, y + cy, x + cx + 8, y + cy + 8);
            }
        DravixAGG::Image image;
        image.pixels = image.firstRow = static_cast<unsigned char*>(part.surface.getPixelPtr());
        image.width = scene.width;
        image.height = scene.height;
        image.stride = part.surface.getStride();
        // Scenes are straight alpha; blending them as premultiplied is close enough for a look.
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
