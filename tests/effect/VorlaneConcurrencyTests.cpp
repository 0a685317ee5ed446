// Main-thread parameter changes, pattern edits and scope reads while the audio thread processes.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "editor/CFXVorlaneEditor.h"
#include "tests/effect/EffectTestSupport.h"

using namespace VorlaneTest;

// Runs the effect's process loop on a second thread while the main thread makes 3000 rounds of
// changes and reads against it. The audio thread feeds a fixed sine block at 140 bpm with a moving
// transport and checks that every left-channel output sample stays finite. The main thread changes
// parameters, writes pattern cells, reads the current step and checks it stays within 0 to 63,
// renders a parameter text, reads the scope under its try-lock and clears the panel's dirty flags.
// Every 500 rounds it resets the engine under the effect's lock. The threads are joined only after
// at least 200 audio blocks have run.
static PrivateHome gHome;

TEST(VorlaneConcurrency, MainThreadChangesWhileAudioRuns)
{
    CFXVorlane fx;
    fx.setSampleRate(44100.0f);
    fx.setBlockSize(256);
    auto* panel = static_cast<Ambri::CFXVorlaneEditor*>(fx.getEditor());
    // With the panel open, processing also feeds the scope and the dirty flags, so those shared
    // paths run during the test too.
    panel->setOpen(true);
    setParam(fx, kVorSeqOnOff, 1.0f);
    setParam(fx, kVorSeqResolution, 0.0f);

    std::atomic<bool> done{false};
    std::atomic<long> blocks{0};
    std::thread audio([&] {
        Zentil::CHostTimeInfo time;
        time.tempo = 140.0f;
        time.playing = true;
        std::vector<float> l(256), r(256), ol(256), orr(256);
        for (size_t i = 0; i < l.size(); ++i)
            l[i] = r[i] = std::sin(float(i) * 0.05f);
        bool finite = true;
        while (!done.load()) {
            float* in[2] = {l.data(), r.data()};
            float* out[2] = {ol.data(), orr.data()};
            fx.process(in, out, time, 256);
            for (float v : ol)
                finite = finite && std::isfinite(v);
            time.samplePosition += 256;
            // Every 500th block flips the transport, so play/stop transitions land in the middle
            // of the main thread's changes.
            if (blocks.fetch_add(1) % 500 == 499)
                time.playing = !time.playing;
        }
        EXPECT_TRUE(finite);
    });

    Ambri::IScopeDataProvider::scope_data_point_t points[200];
    char text[Zentil::kParameterTextSize];
    for (int i = 0; i < 3000; ++i) {
        setParam(fx, kVorStop, float(i % 2));
        setParam(fx, kVorPowerDownLength, 5.0f + float(i % 50));
        setParam(fx, kVorPowerUpLength, float(i % 30));
        setParam(fx, kVorTapeSlip, float(i % 3) * 0.3f);
        setParam(fx, kVorFilterAmount, float(i % 4) * 0.25f);
        setParam(fx, kVorStepSize, float(i % 5) * 0.25f);
        if (i % 100 == 0) {
            setParam(fx, kVorSeqResolution, float((i / 100) % 5));
            setParam(fx, kVorSeqOnOff, float((i / 100) % 2));
            // 4 shifted left by 0, 1 or 2 gives 4, 8 or 16 sinc taps, so the count keeps changing
            // under the running audio thread.
            fx.setNumSincTaps(4 << ((i / 100) % 3));
        }
        // Pattern cells are atomics written directly from this thread: every third round marks a
        // cell, the others clear one, and the 64 cells are covered in turn.
        fx.getSequencer().pattern[i % 64].store(i % 3 == 0 ? 1 : 0);
        const int step = fx.getSequencer().currentStep.load();
        EXPECT_GE(step, 0);
        EXPECT_LT(step, 64);
        fx.getParameterProperty(kVorPowerDownLength)->getStringFromValue(100.0f, text, Zentil::kRenderWithUnit);
        // Scope data is read only when the try-lock is taken, and the lock is released right after
        // the read.
        if (fx.getScopeDataProvider().tryLock()) {
            fx.getScopeDataProvider().getScopeData(0, points, 200);
            fx.getScopeDataProvider().unlock();
        }
        panel->takeScopeDirty();
        panel->takeEnvelopeDirty();
        if (i % 500 == 0) {
            // A state load holds the effect while the audio thread passes blocks dry.
            fx.getLock().enter();
            fx.resetEngine();
            fx.getLock().leave();
        }
        if (i % 50 == 0)
            std::this_thread::yield();
    }
    // Waiting for 200 blocks makes sure the audio thread really ran alongside the changes before
    // it is told to stop.
    while (blocks.load() < 200)
        std::this_thread::yield();
    done = true;
    audio.join();
}
