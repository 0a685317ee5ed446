// Host calls from several threads at once, as real hosts make them: automation from a host thread,
// parameter reads and edits on the main thread, blocks and MIDI on the audio thread.
#include "adapters/vst2/ZentilVST.h"
#include "framework/ZentilOS.h"
#include "framework/params/ParameterProperty.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/StateGuards.h"
#include "tests/support/StopAndJoin.h"
#include "tests/vst2/Vst2TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

using namespace Vst2;
using namespace Vst2Test;

namespace {

TestSupport::PrivateHome gHome;

// The program chunk saved once the value is set; empty when none comes. Suspended, the value is set at once.
std::vector<char> stateWith(Vst2TestHost& host, int32_t index, float value)
{
    host.setParameter(index, value);
    void* data = nullptr;
    const auto size = static_cast<size_t>(host.dispatch(effGetChunk, 1, 0, &data));
    if (!data || size == 0)
        return {};
    return std::vector<char>(static_cast<char*>(data), static_cast<char*>(data) + size);
}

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

// A value a host thread sets while the audio thread is inside a block waits for the next block, on the
// automation grid, instead of changing the parameter in the middle of this one. The host reads it back as
// set all along.
TEST(Vst2Threads, AValueSetWhileABlockRunsWaitsForTheNextBlock)
{
    TestSupport::SyncResolutionGuard restore;
    Zentil::gAutomationSync.store(Zentil::kAutomationSync16);
    Zentil::ZentilPluginList list;
    Zentil::ZentilFX_Description entry = fakeDescription(7, "Threads");
    list.push_back(entry);
    Vst2TestHost host;
    host.useEntry([list](HostCallback callback) { return (new ZentilVST(callback, list, &createFake))->getAeffect(); });
    ASSERT_NE(host.create(), nullptr);
    host.start(44100.0f, 128);
    auto* fake = static_cast<FakePlugin*>(static_cast<ZentilVST*>(AudioEffectX::fromAeffect(host.effect()))->getPlugin());
    ASSERT_FLOAT_EQ(host.getParameter(1), 0.0f);

    // 1: the audio thread is inside the block; 2: the host thread has set and read the value.
    std::atomic<int> stage{0};
    fake->onBlock = [&] {
        stage.store(1);
        waitFor([&] { return stage.load() == 2; });
    };
    std::thread audio([&] {
        Block block(128);
        host.process(block.in, block.out, 128);
    });
    const bool inside = waitFor([&] { return stage.load() == 1; });
    host.setParameter(1, 0.8f);
    const float duringBlock = host.getParameter(1);
    stage.store(2);
    audio.join();
    fake->onBlock = nullptr;
    ASSERT_TRUE(inside);
    EXPECT_FLOAT_EQ(duringBlock, 0.8f);
    EXPECT_FLOAT_EQ(host.getParameter(1), 0.8f);
    Zentil::ParameterProperty* p = fake->getParameterProperty_automateable(1);
    EXPECT_FLOAT_EQ(p->getCurrentValue_normalized(), 0.0f) << "it waits for the next block";

    Block block(128);
    host.process(block.in, block.out, 128);
    EXPECT_FLOAT_EQ(p->getCurrentValue_normalized(), 0.8f);
    EXPECT_FLOAT_EQ(host.getParameter(1), 0.8f);
}

// A host's user-interface thread sets a value over and over while its audio thread runs blocks and sets
// another value between them, as automation does, with sync on. The audio thread never allocates, nothing
// is reported back, and each parameter ends on the last value set, whichever way each value went.
TEST(Vst2Threads, HostValuesFromAnyThreadEndOnTheLastOneSet)
{
    TestSupport::SyncResolutionGuard restore;
    Zentil::gAutomationSync.store(Zentil::kAutomationSync16);
    Vst2TestHost host;
    host.useEntry(&createZentilVST);
    ASSERT_NE(host.create(), nullptr);
    host.start(44100.0f, 64);
    const int32_t gain = parameterIndex(host, "Output Gain");
    const int32_t length = parameterIndex(host, "Power Down Length");
    ASSERT_GE(gain, 0);
    ASSERT_GE(length, 0);
    Block block(64);
    host.process(block.in, block.out, 64); // the first block may settle lazily built state
    host.clearRecords();

    std::atomic<bool> done{false};
    std::atomic<float> lastFromUi{-1.0f};
    std::thread ui([&] {
        for (int i = 0; !done.load(); ++i) {
            const float v = float(i % 1000) / 1000.0f;
            host.setParameter(gain, v);
            lastFromUi.store(v);
        }
    });
    TestSupport::StopAndJoin stopUi(done, ui);
    ASSERT_TRUE(waitFor([&] { return lastFromUi.load() >= 0.0f; }));

    float lastFromAudio = 0.0f;
    TestSupport::armAllocationCounter();
    for (int b = 0; b < 2000; ++b) {
        lastFromAudio = float(b % 97) / 97.0f;
        host.setParameter(length, lastFromAudio);
        host.time.samplePos = 64.0 * b;
        host.process(block.in, block.out, 64);
    }
    const size_t allocations = TestSupport::disarmAllocationCounter();
    done.store(true);
    ui.join();
    // A value the last block did not take yet.
    host.process(block.in, block.out, 64);

    EXPECT_EQ(allocations, 0u);
    EXPECT_NEAR(host.getParameter(gain), lastFromUi.load(), 1e-5f);
    EXPECT_NEAR(host.getParameter(length), lastFromAudio, 1e-5f);
    EXPECT_TRUE(host.automations().empty()) << host.callLog();
}

// The host's main thread loads and saves state over and over while its audio thread runs blocks and a host
// thread sets values, with sync on; the editor side edits another value. Only the edits and the loaded values
// are reported, all on the main thread: no value the host set comes back. The audio thread never waits for
// the loads, and once all stops, one more load holds.
TEST(Vst2Threads, StateLoadsWhileBlocksHostValuesAndEditsRun)
{
    TestSupport::SyncResolutionGuard restore;
    Zentil::gAutomationSync.store(Zentil::kAutomationSync16);
    Vst2TestHost host;
    host.useEntry(&createZentilVST);
    ASSERT_NE(host.create(), nullptr);
    host.start(44100.0f, 64);
    auto* adapter = static_cast<ZentilVST*>(AudioEffectX::fromAeffect(host.effect()));
    const int32_t gain = parameterIndex(host, "Output Gain");
    const int32_t length = parameterIndex(host, "Power Down Length");
    const int32_t input = parameterIndex(host, "Input Gain");
    ASSERT_GE(gain, 0);
    ASSERT_GE(length, 0);
    ASSERT_GE(input, 0);
    // Two states, saved while suspended, so the values set take effect at once.
    host.dispatch(effMainsChanged, 0, 0);
    const float savedLength = host.getParameter(length);
    std::vector<char> states[2] = {stateWith(host, gain, 0.25f), stateWith(host, gain, 0.75f)};
    ASSERT_FALSE(states[0].empty() || states[1].empty());
    host.dispatch(effMainsChanged, 0, 1);
    Block block(64);
    host.process(block.in, block.out, 64);

    std::atomic<bool> done{false};
    std::thread automation([&] {
        for (int i = 0; !done.load(); ++i)
            host.setParameter(length, float(i % 100) / 100.0f);
    });
    TestSupport::StopAndJoin stopAutomation(done, automation);
    std::thread audio([&] {
        for (int b = 0; b < 600 && !done.load(); ++b) {
            host.time.samplePos = 64.0 * b;
            host.process(block.in, block.out, 64);
        }
        done.store(true);
    });
    TestSupport::StopAndJoin stopAudio(done, audio);
    Zentil::ParameterProperty* edited = adapter->getPlugin()->getParameterProperty_automateable(input);
    for (int i = 0; !done.load(); ++i) {
        std::vector<char>& state = states[i % 2];
        host.dispatch(effSetChunk, 1, static_cast<intptr_t>(state.size()), state.data());
        edited->setValue_Normalized(float(i % 10) / 10.0f);
        void* data = nullptr;
        EXPECT_GT(host.dispatch(effGetChunk, 0, 0, &data), 0);
    }
    audio.join();
    automation.join();

    host.dispatch(effSetChunk, 1, static_cast<intptr_t>(states[1].size()), states[1].data());
    host.process(block.in, block.out, 64);
    EXPECT_NEAR(host.getParameter(gain), 0.75f, 1e-5f);
    for (const auto& a : host.automations()) {
        EXPECT_EQ(a.thread, std::this_thread::get_id());
        if (a.index == gain)
            EXPECT_TRUE(std::fabs(a.value - 0.25f) < 1e-5f || std::fabs(a.value - 0.75f) < 1e-5f) << a.value;
        else if (a.index == length)
            EXPECT_NEAR(a.value, savedLength, 1e-5f);
        else
            EXPECT_EQ(a.index, input);
    }
}

// With blocks suspended, several host threads set one value at once over and over while the main thread
// loads states: each load returns however many setters arrive meanwhile, and once they stop, one more load
// stands over every value set before it. Only the loads report, on the main thread, with a loaded value: no
// setter's value comes back.
TEST(Vst2Threads, StateLoadsWhileThreadsSetValuesAtOnce)
{
    Vst2TestHost host;
    host.useEntry(&createZentilVST);
    ASSERT_NE(host.create(), nullptr);
    host.start(44100.0f, 64);
    host.dispatch(effMainsChanged, 0, 0);
    const int32_t length = parameterIndex(host, "Power Down Length");
    ASSERT_GE(length, 0);
    std::vector<char> states[2] = {stateWith(host, length, 0.3f), stateWith(host, length, 0.7f)};
    ASSERT_FALSE(states[0].empty() || states[1].empty());

    constexpr int kSetters = 4;
    std::atomic<bool> done{false};
    std::atomic<int> started{0};
    std::thread setters[kSetters];
    for (int t = 0; t < kSetters; ++t)
        setters[t] = std::thread([&, t] {
            started.fetch_add(1);
            for (int i = 0; !done.load(); ++i)
                host.setParameter(length, float((i + 17 * t) % 100) / 100.0f);
        });
    ASSERT_TRUE(waitFor([&] { return started.load() == kSetters; }));
    for (int i = 0; i < 200; ++i) {
        std::vector<char>& state = states[i % 2];
        EXPECT_EQ(host.dispatch(effSetChunk, 1, static_cast<intptr_t>(state.size()), state.data()),
                  static_cast<intptr_t>(state.size()));
    }
    done.store(true);
    for (std::thread& t : setters)
        t.join();

    host.dispatch(effSetChunk, 1, static_cast<intptr_t>(states[1].size()), states[1].data());
    EXPECT_NEAR(host.getParameter(length), 0.7f, 1e-5f);
    host.setParameter(length, 0.45f);
    EXPECT_NEAR(host.getParameter(length), 0.45f, 1e-5f);
    for (const auto& a : host.automations()) {
        EXPECT_EQ(a.thread, std::this_thread::get_id());
        EXPECT_EQ(a.index, length);
        EXPECT_TRUE(std::fabs(a.value - 0.3f) < 1e-5f || std::fabs(a.value - 0.7f) < 1e-5f) << a.value;
    }
}

} // namespace
