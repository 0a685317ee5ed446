// Host calls from several threads at once, as real hosts make them: automation from a host thread,
// parameter reads and edits on the main thread, blocks and MIDI on the audio thread.
#include "adapters/vst2/ZentilVST.h"
#include "framework/ZentilOS.h"
#include "framework/params/ParameterProperty.h"
#include "tests/vst2/Vst2TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace Vst2;
using namespace Vst2Test;

namespace {

TestSupport::PrivateHome gHome;

TEST(Vst2Threads, AutomationEditsAndBlocksRunTogether)
{
    Vst2TestHost host;
    host.useEntry(&createZentilVST);
    ASSERT_NE(host.create(), nullptr);
    host.start(44100.0f, 128);
    auto* adapter = static_cast<ZentilVST*>(AudioEffectX::fromAeffect(host.effect()));
    Zentil::ZentilOS* plugin = adapter->getPlugin();
    const int32_t params = host.effect()->numParams;
    std::atomic<bool> done{false};

    std::thread automation([&] {
        for (int i = 0; !done.load(); ++i)
            host.setParameter(i % params, float(i % 100) / 100.0f);
    });
    std::thread audio([&] {
        // The others stop when this thread ends, a failed assertion's early return included.
        struct Done {
            std::atomic<bool>& flag;
            ~Done() { flag.store(true); }
        } finish{done};
        Block block(128);
        for (int b = 0; b < 300; ++b) {
            if (b % 3 == 0)
                host.sendMidi({{b % 128, {0x90, 60, 100}}});
            host.process(block.in, block.out, 128);
            for (float v : block.outL)
                ASSERT_TRUE(std::isfinite(v));
        }
    });
    for (int i = 0; !done.load(); ++i) {
        Zentil::ParameterProperty* p = plugin->getParameterProperty_automateable(i % params);
        plugin->beginEdit(p);
        p->setValue_Normalized(float(i % 10) / 10.0f);
        plugin->performEdit(p);
        plugin->endEdit(p);
        (void)host.getParameter((i + 1) % params);
        (void)host.text(effGetParamDisplay, i % params);
    }
    audio.join();
    automation.join();
    EXPECT_FALSE(host.automations().empty());
}

} // namespace
