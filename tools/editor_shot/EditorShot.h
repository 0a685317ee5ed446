#pragma once
// The whole plug-in editor opened on the headless frame: a plug-in instance, its editor window, injected
// clicks, audio with a playing transport, and the presented pixels saved as a PNG. The screenshot tool and
// the editor window tests share it.
//
// Threads: one thread plays host and user in turn.

#include "editor/CFXEditorWrapper.h"
#include "effect/CDiruvudev_ZentilPlugin.h"
#include "framework/HostProcessDriver.h"
#include "gui/headless/CFrameHeadless.h"

#include <memory>
#include <string>
#include <vector>

namespace EditorShot {

class EditorWindow {
public:
    EditorWindow();
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    void click(double x, double y, long buttons = Ambri::kButtonLeft);
    void idle(int ticks = 1);
    // Idles until fades and meter falls have ended (their clock moves one tick at each reading meanwhile)
    // and an idle tick draws nothing; at most 400 ticks.
    void settle();
    // Plays `seconds` of a steady tone with the transport running at `tempo`, in blocks of `block`, with an
    // idle tick every fourth block.
    void play(double seconds, double tempo = 120.0, int block = 512);
    // Plays `blocks` blocks of the tone without idle ticks (the audio side of one frame).
    void playBlocks(long blocks, double tempo = 120.0, int block = 512);
    // Sends `blocks` blocks of silence with the transport stopped, as a host does between takes.
    void playSilentBlocks(long blocks, int block = 512);
    // The headless frame shows no pop-up menu: save() then draws the last one the window asked for over
    // the window, placed as the X11 side places it (the top level under its anchor) and, when `openEntry`
    // is an entry with a sub-menu, that entry highlighted and its sub-menu beside it.
    // kCurrentSubmenu opens the sub-menu that holds the checked entry.
    static constexpr long kCurrentSubmenu = -2;
    void showLastMenu(long openEntry = -1);
    // Settles the window by its own clock, draws everything again and saves the offscreen as a PNG.
    bool save(const std::string& path);
    // The pixels save() writes: BGRA, stride width x 4.
    bool capture(std::vector<uint8_t>& pixels, unsigned& width, unsigned& height);
    // The offscreen as the idle ticks left it, nothing drawn again: what the window shows.
    bool shown(std::vector<uint8_t>& pixels, unsigned& width, unsigned& height) const;

    std::unique_ptr<CDiruvudev_ZentilPlugin> plugin;
    CFXEditorWrapper* editor = nullptr;
    Ambri::CFrame* frame = nullptr;
    Ambri::CFrameHeadless* headless = nullptr;

private:
    // Idles until an idle tick draws nothing (at most 400 ticks) on whatever clock is installed.
    void idleUntilStill();
    void overlayMenu(std::vector<uint8_t>& pixels, unsigned width, unsigned height) const;
    void runBlocks(long blocks, int block, double tempo, bool tone);

    double samplePosition_ = 0;
    // Set up and activated at the first block, kept so the effect plays on across calls.
    std::unique_ptr<Zentil::HostProcessDriver> driver_;
    int driverBlock_ = 0;
    bool showMenu_ = false;
    long menuEntry_ = -1;
};

} // namespace EditorShot
