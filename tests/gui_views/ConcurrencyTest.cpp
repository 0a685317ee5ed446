// The audio thread marks views dirty and sets parameters that controls listen to while the user-interface
// thread idles, draws and handles input: only atomics cross, the tree is touched on one thread.

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace ViewTest;

namespace {

TEST(ViewsConcurrency, AudioThreadMarksWhileTheEditorDraws)
{
    Log log;
    Zentil::ParameterProperty level;
    setupLevel(level);
    TestEditor editor(nullptr, 120, 60);
    TestSlider* slider = nullptr;
    RecordingView* meter = nullptr;
    editor.build = [&](CFrame* f) {
        slider = new TestSlider(CRect(0, 0, 20, 60), nullptr, 1, &level);
        meter = new RecordingView("M", CRect(40, 0, 60, 60), &log);
        f->addView(slider);
        f->addView(meter);
    };
    ASSERT_TRUE(editor.open(nullptr));
    CFrameHeadless* h = editor.headless();

    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread audio([&] {
        float v = 0;
        while (!stop.load(std::memory_order_acquire)) {
            level.setValue_Normalized(v);  // the slider hears it on this thread
            meter->markDirtyFromAnyThread();
            v = v >= 1.0f ? 0.0f : v + 0.01f;
            rounds.fetch_add(1, std::memory_order_relaxed);
        }
    });
    while (rounds.load() == 0)
        std::this_thread::yield();
    for (int i = 0; i < 300; ++i) {
        editor.idle();
        h->deliverMouseMoved(CPoint(10 + i % 50, 30), 0);
        if (i % 50 == 0) {
            h->deliverMouseDown(CPoint(10, 30), kButtonLeft);
            h->deliverMouseUp(CPoint(10, 30), kButtonLeft);
        }
    }
    stop.store(true, std::memory_order_release);
    audio.join();
    editor.idle();
    editor.idle();
    // The last mark from the audio thread was drawn; nothing is left pending.
    EXPECT_FALSE(meter->takeDirtyFromAnyThread());
    EXPECT_FALSE(slider->isDirty());
    EXPECT_FALSE(log.with("draw M").empty());
    editor.close();
}

} // namespace
