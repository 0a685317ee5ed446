// Host automation from another thread while the editor idles: bound controls only store values and
// dirty marks on the setting thread and render on the user-interface thread (run under TSan).
#include "ControlHarness.h"

#include "gui/controls/Ambri_ActionButton.h"
#include "gui/controls/Ambri_AnimKnob.h"
#include "gui/controls/Ambri_ParamDisplay.h"
#include "gui/controls/Ambri_TextEdit.h"
#include "gui/controls/COptionMenu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Ambri;
using namespace ControlTest;

// The parameters are declared outside the inner scope, so the harness and its bound controls are
// destroyed while the parameters still exist.
TEST(ControlConcurrency, AutomationOnAnotherThreadWhileTheEditorIdles)
{
    Zentil::ParameterProperty level, mode, toggle;
    setUp(level, "L", Zentil::kUnitMilliseconds, 0, 1000, 0);
    setUp(mode, "M", Zentil::kUnitNumber, 0, 3, 0);
    setUp(toggle, "B", Zentil::kUnitOnOff, 0, 1, 0);
    {
        Harness h(200, 120);
        h.add(new Ambri_AnimKnob(CRect(0, 0, 40, 40), nullptr, 0, 0, 0, nullptr, CPoint(), &level));
        auto* shown = new Ambri_ParamDisplay(CRect(50, 0, 120, 20));
        shown->setAttachedProperty(&level);
        h.add(shown);
        h.add(new Ambri_TextEdit(CRect(50, 30, 120, 50), 0, nullptr, nullptr, 0, &level));
        const char* titles[] = {"a", "b", "c", "d"};
        h.add(new COptionMenu(CRect(130, 0, 190, 20), &mode, titles, 4));
        h.add(new Ambri_ActionButton(CRect(130, 30, 160, 60), &toggle, nullptr, 0, false, 1));

        std::atomic<bool> started{false};
        // Writes 3000 values to each parameter as fast as possible, racing the idle loop.
        std::thread automation([&] {
            started.store(true);
            for (int i = 0; i < 3000; ++i) {
                level.setValue(static_cast<float>(i % 1000));
                mode.setValue(static_cast<float>(i % 4));
                toggle.setValue(static_cast<float>(i % 2));
            }
        });
        // Waits for the thread to start so that idling overlaps the writes.
        while (!started.load())
            std::this_thread::yield();
        for (int i = 0; i < 200; ++i) {
            h.idle();
            h.move(20, 20, 0);
        }
        automation.join();
        // One idle after join renders the final values; the last level written is 2999 % 1000 =
        // 999, shown with one decimal and the unit as "999.0ms".
        h.idle();
        EXPECT_STREQ(shown->getText(), "999.0ms");
    }
}
