// The audio thread's entry points and a host automating the panel's parameters while the user-interface
// thread runs the idle ticks: the audio side only stores values and flags (run under TSan).
#include "PanelHarness.h"

#include "tests/support/PrivateHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace EditorTest;

namespace {

TestSupport::PrivateHome gHome;

TEST(PanelConcurrency, AudioPokesAndAutomationMeetIdleTicks)
{
    PanelHarness h;
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        for (int i = 0; i < 4000 && !stop.load(); ++i) {
            h.panel->setEnvelopePosition((i % 100) / 100.0f);
            h.panel->updateSequencer();
            h.panel->notifySeqTrigger(i % 2 == 0);
            h.panel->updateScope();
            h.p(13)->setValue(static_cast<float>(i % 2));
            h.p(3)->setValue_Normalized((i % 50) / 50.0f);
        }
    });
    for (int i = 0; i < 60; ++i) {
        h.panel->onIdle();
        h.window->idle();
    }
    stop.store(true);
    audio.join();
    h.panel->onIdle();
    h.window->idle();
    SUCCEED();
}

} // namespace
