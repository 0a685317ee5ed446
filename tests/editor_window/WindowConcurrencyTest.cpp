// CONCURRENCY: the whole window is open while the plug-in plays on an audio thread (the editor object
// stores meter values, the effect the step, envelope and scope points, the host's automation moves the
// sequencer settings and the system page's dials); the user-interface thread idles, switches displays,
// edits the pattern, visits the system page, and closes the window with the audio still running.
#include "EditorShot.h"

#include "editor/CFXVorlaneEditor.h"
#include "editor/CStepSequencer.h"
#include "effect/CFXVorlane.h"
#include "effect/VorlaneParams.h"
#include "framework/params/ParameterProperty.h"
#include "gui/controls/Ambri_ActionButton.h"
#include "gui/controls/CActionButton.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/StopAndJoin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TestSupport::PrivateHome gHome;

Ambri::CPoint centre(const Ambri::CRect& r)
{
    return Ambri::CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

} // namespace

TEST(WindowConcurrency, AudioPlaysWhileTheWindowIsUsedAndClosed)
{
    EditorShot::EditorWindow window;
    ASSERT_NE(window.frame, nullptr);
    auto* effect = static_cast<CFXVorlane*>(window.plugin->getEffect());
    auto* panel = static_cast<Ambri::CFXVorlaneEditor*>(window.editor->getPanel());
    effect->getParameterProperty(kVorSeqOnOff)->setValue(1.0f);
    window.playBlocks(1);  // the host's setup and activation, on this thread

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    Zentil::ParameterProperty* automated[] = {
        effect->getParameterProperty(kVorSeqLength), effect->getParameterProperty(kVorSeqOffset),
        effect->getParameterProperty(kVorSeqResolution), effect->getParameterProperty(kVorCrossFade),
        effect->getParameterProperty(kVorFadeIn), window.plugin->getParameterProperty("_kLimiterRelease")};
    for (Zentil::ParameterProperty* p : automated)
        ASSERT_NE(p, nullptr);
    std::thread audio([&] {
        for (long n = 0; !stop.load(); ++n) {
            window.playBlocks(1, 140.0, 256);
            // Automation read on this thread, as hosts deliver it.
            automated[n % 6]->setValue_Normalized(float(n % 7) / 6.0f);
            blocks.fetch_add(1);
        }
    });
    TestSupport::StopAndJoin stopAudio(stop, audio);
    while (blocks.load() < 10)
        std::this_thread::yield();

    const Ambri::CPoint curves = centre(panel->getCurvesButton()->getViewSize());
    const Ambri::CPoint sequencer = centre(panel->getSequencerButton()->getViewSize());
    const Ambri::CPoint gear = centre(window.editor->getGearButton()->getViewSize());
    const Ambri::CRect grid = panel->getSequencer()->getGrid()->getViewSize();
    for (int frame = 0; frame < 80; ++frame) {
        switch (frame) {
        case 10: window.click(grid.left + 170 + 10, grid.top + 93 + 10); break;  // a step on
        case 20: window.click(curves.x, curves.y); break;
        case 40: window.click(gear.x, gear.y); break;
        case 50: window.click(gear.x, gear.y); break;
        case 60: window.click(sequencer.x, sequencer.y); break;
        default: window.idle(); break;
        }
        std::this_thread::yield();
    }
    window.editor->close();
    const long atClose = blocks.load();
    while (blocks.load() < atClose + 20)
        std::this_thread::yield();
    ASSERT_TRUE(window.editor->open(nullptr));
    window.idle(5);
    stop = true;
    audio.join();
    EXPECT_GT(window.editor->getMeterRefreshCount(), 0);
}
