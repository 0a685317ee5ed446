#include "EditorShot.h"

#include "PngFiles.h"
#include "framework/HostProcessDriver.h"
#include "framework/ZentilPluginList.h"
#include "gui/drawing/CMACBitmap.h"
#include "gui/views/CFrame.h"

#include <cmath>
#include <vector>

namespace EditorShot {

EditorWindow::EditorWindow()
    : plugin(static_cast<CDiruvudev_ZentilPlugin*>(createZentilInstance(nullptr, 0)))
{
    editor = plugin->getEditorWrapper();
    editor->open(nullptr);
    frame = editor->getFrame();
    headless = frame ? dynamic_cast<Ambri::CFrameHeadless*>(frame->getOSFrame()) : nullptr;
    idle();
}

EditorWindow::~EditorWindow()
{
    if (editor)
        editor->close();
}

void EditorWindow::click(double x, double y, long buttons)
{
    if (!headless)
        return;
    headless->deliverMouseDown(Ambri::CPoint(x, y), buttons);
    headless->deliverMouseUp(Ambri::CPoint(x, y), 0);
    idle();
}

void EditorWindow::idle(int ticks)
{
    for (int i = 0; i < ticks; ++i)
        editor->idle();
}

void EditorWindow::play(double seconds, double tempo, int block)
{
    const double rate = 44100.0;
    Zentil::HostProcessDriver driver(*plugin);
    driver.setup(rate, block);
    driver.activate();
    std::vector<float> inL(block), inR(block), outL(block), outR(block);
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    const long blocks = static_cast<long>(seconds * rate / block);
    for (long b = 0; b < blocks; ++b) {
        for (int i = 0; i < block; ++i) {
            const double t = (samplePosition_ + i) / rate;
            inL[i] = inR[i] = static_cast<float>(0.4 * std::sin(2 * M_PI * 220 * t));
        }
        Zentil::AudioBusInformation bus(ins, 1, outs, 1, block);  // one stereo bus each
        bus.time.playing = true;
        bus.time.tempo = tempo;
        bus.time.samplePosition = samplePosition_;
        bus.time.ppqPosition = samplePosition_ / rate * tempo / 60.0;
        driver.process(bus);
        samplePosition_ += block;
        if (b % 4 == 0)
            idle();
    }
    idle(3);
}

bool EditorWindow::save(const std::string& path)
{
    if (!frame)
        return false;
    // Fades and eased dials settle over idle ticks.
    for (int i = 0; i < 40; ++i) {
        frame->setDirty(true);
        idle();
    }
    Ambri::CMACBitmap* offscreen = frame->getOffscreenBitmap();
    if (!offscreen)
        return false;
    return TestPng::saveBGRA(path, static_cast<const uint8_t*>(offscreen->getPixelPtr()),
                             static_cast<unsigned>(offscreen->getWidth()), static_cast<unsigned>(offscreen->getHeight()),
                             offscreen->getStride());
}

} // namespace EditorShot
