#pragma once
// Scenes drawn by the golden tests, the test-sheet tool and the benchmarks.

#include "gui/drawing/CMACBitmap.h"
#include "gui/drawing/DravixAGG.h"

#include <map>
#include <string>
#include <vector>

namespace Ambri {
class CBitmap;
}

namespace Scenes {

// A surface with its own render object.
struct Canvas {
    Ambri::CMACBitmap surface;
    DravixAGG renderer;
    Canvas(unsigned width, unsigned height);
    const uint8_t* pixels() { return static_cast<const uint8_t*>(surface.getPixelPtr()); }
};

// A resource container built in memory from named entries, current while it lives.
class MemoryResources {
public:
    MemoryResources() = default;
    ~MemoryResources();
    MemoryResources(const MemoryResources&) = delete;
    MemoryResources& operator=(const MemoryResources&) = delete;
    // Adds (or replaces) an entry and makes the rebuilt container current.
    void add(const std::string& name, std::vector<uint8_t> bytes);

private:
    std::map<std::string, std::vector<uint8_t>> entries_;
    std::vector<unsigned char> container_;
    std::vector<unsigned char> previous_;
};

// PNG of a film strip: frames of a dial, one under the other.
std::vector<uint8_t> filmStripPng(unsigned frameWidth, unsigned frameHeight, unsigned frames);
// PNG of a small picture with transparent and translucent parts.
std::vector<uint8_t> picturePng(unsigned width, unsigned height);

void shapesAndGradients(Canvas& c);
void blendModes(Canvas& c);
void glyphKinds(Canvas& c);
// Needs "strip.png" in the current resources.
void filmStripFrames(Canvas& c);
// Needs "picture.png" in the current resources.
void scaledAndFadedBitmaps(Canvas& c);
// A full editor-sized scene (700 x 500) through a draw context: panels, dials, text, bitmaps.
void editorScene(Canvas& c, Ambri::CBitmap* strip, Ambri::CBitmap* picture, int frame);

struct SceneEntry {
    const char* name;
    unsigned width;
    unsigned height;
    void (*draw)(Canvas&);
};
const std::vector<SceneEntry>& goldenScenes();
// Registers strip.png and picture.png.
void addSceneResources(MemoryResources& resources);

} // namespace Scenes
