// Host threads queue parameter changes and edit listeners while the audio thread runs blocks.
#include "framework/AudioBusInformation.h"
#include "framework/AutomationSyncResolution.h"
#include "framework/ZentilOS.h"
#include "framework/params/ParameterChangeListener.h"
#include "framework/params/ParameterProperty.h"
#include "framework/params/ParameterPropertySetup.h"
#include "tests/support/StateGuards.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace Zentil;

namespace {

// Written from the audio thread while the main thread polls calls, so both fields are atomic;
// relaxed order is enough because the fields are only read as counts and as a start signal, never
// to publish other data.
struct Counting : ParameterChangeListener {
    void parameterChanged(ParameterProperty* p) override
    {
        last.store(p->getCurrentValue(), std::memory_order_relaxed);
        calls.fetch_add(1, std::memory_order_relaxed);
    }
    std::atomic<float> last{0.0f};
    std::atomic<int> calls{0};
};

// Range 0..100 with curve 0, so a normalized n lands as 100 * n; the last change each host queues,
// n = kChanges / kChanges = 1, therefore reads back as exactly 100.
const ParameterPropertySetup kRow{"P", "P", "P", 0.0f, 100.0f, 0.0f, 0.0f, true, 0.0f, kUnitNumber, 1};

} // namespace

TEST(Concurrency, HostThreadsQueueWhileTheAudioThreadAppliesEveryChange)
{
    constexpr int kParams = 8;
    constexpr int kChanges = 20000;
    ZentilOS plugin(nullptr);
    std::vector<std::unique_ptr<ParameterProperty>> params;
    for (int i = 0; i < kParams; ++i) {
        params.push_back(std::make_unique<ParameterProperty>());
        params.back()->setup(&kRow);
    }
    std::atomic<bool> hostsDone{false};
    // Host 0 takes the even parameters and host 1 the odd ones, so no parameter gets changes from
    // two threads, and each one gets n = 1..kChanges in order; offsets n % 700 run from 0 to 699,
    // past the 512-sample block.
    auto host = [&](int first) {
        for (int n = 1; n <= kChanges; ++n)
            for (int i = first; i < kParams; i += 2)
                plugin.addSyncParameterSetEvent(params[static_cast<size_t>(i)].get(), n / float(kChanges), n % 700);
    };
    std::thread hostA(host, 0), hostB(host, 1);
    std::thread audio([&] {
        CHostTimeInfo time;
        time.tempo = 120.0f;
        AudioBusInformation buses;
        bool finalPass = false;
        // done is read before the block starts; a block that saw it true is followed by one more
        // block before the loop exits, so at least two whole blocks run after every change has
        // been queued.
        for (;;) {
            const bool done = hostsDone.load();
            plugin.prepareSyncParameterSet(time, 512);
            int remaining = 512;
            while (remaining > 0) {
                buses.samples = remaining;
                // The count left in buses.samples after the call is taken off remaining, so the
                // inner loop walks sub-blocks until all 512 samples are used.
                plugin.syncSetParameters(buses.samples);
                remaining -= buses.samples;
                // A value read between sub-blocks must lie within 0..100, so a half-written change
                // would show as out of range.
                for (const auto& p : params) {
                    const float v = p->getCurrentValue();
                    ASSERT_TRUE(v >= 0.0f && v <= 100.0f);
                }
            }
            plugin.clearSyncSetEvents();
            if (finalPass)
                break;
            finalPass = done;
        }
    });
    hostA.join();
    hostB.join();
    // Set only after both hosts have joined, so a block that reads true starts after every
    // addSyncParameterSetEvent call has returned.
    hostsDone.store(true);
    audio.join();
    // The last change of every parameter has landed.
    for (const auto& p : params)
        EXPECT_FLOAT_EQ(p->getCurrentValue(), 100.0f);
}

TEST(Concurrency, ListenersComeAndGoWhileTheAudioThreadNotifies)
{
    ParameterProperty p;
    p.setup(&kRow);
    Counting permanent;
    // Stays listed for the whole test, so its call count shows that notifications kept running
    // while the transient listeners came and went.
    p.AddListener(&permanent, false);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        float v = 0.0f;
        while (!stop.load()) {
            // Steps through 0, 1, ... 100 and wraps; each setValue notifies whatever listeners are
            // present at that moment.
            p.setValue(v);
            v = v >= 100.0f ? 0.0f : v + 1.0f;
        }
    });
    // Let the audio thread get going first, so the rounds below really overlap its notifications.
    while (permanent.calls.load() == 0)
        std::this_thread::yield();
    // Each of the 300 rounds adds 12 listeners and then removes them, while the audio thread keeps
    // notifying.
    for (int round = 0; round < 300; ++round) {
        // Fresh listeners each round, freed right after removal: a late call would be a use after free.
        std::vector<std::unique_ptr<Counting>> transient;
        for (int i = 0; i < 12; ++i) {
            transient.push_back(std::make_unique<Counting>());
            p.AddListener(transient.back().get(), false);
        }
        for (auto& l : transient)
            p.ForgetListener(l.get());
    }
    stop.store(true);
    audio.join();
    EXPECT_GT(permanent.calls.load(), 0);
    // Only the permanent listener is left after all the adds and removes.
    EXPECT_EQ(p.getListenerCount(), 1);
    // permanent is declared after p and so is destroyed first; removing it here keeps p from
    // holding its pointer past that point.
    p.ForgetListener(&permanent);
}

TEST(Concurrency, SyncResolutionChangesWhileBlocksRun)
{
    // Declared first, so it is destroyed last, after the plugin and the audio thread are gone.
    TestSupport::SyncResolutionGuard restore;
    ZentilOS plugin(nullptr);
    ParameterProperty p;
    p.setup(&kRow);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        CHostTimeInfo time;
        time.tempo = 120.0f;
        time.playing = true;
        // Runs at least 200 blocks even after stop is set, so the resolution changes below overlap
        // many blocks.
        while (!stop.load() || blocks.load() < 200) {
            // 0.5 on the 0..100 row is 50, queued at offset 10 in each 256-sample block.
            plugin.addSyncParameterSetEvent(&p, 0.5f, 10);
            plugin.prepareSyncParameterSet(time, 256);
            int n = 256;
            while (n > 0) {
                // Reset to what is left on each pass, since syncSetParameters may shorten it.
                int sub = n;
                plugin.syncSetParameters(sub);
                n -= sub;
            }
            plugin.clearSyncSetEvents();
            time.samplePosition += 256;
            blocks.fetch_add(1);
        }
    });
    for (int i = 0; i < 2000; ++i)
        plugin.setAutomationSyncResolution(static_cast<AutomationSyncResolution>(i % 4 - 1));
    stop.store(true);
    audio.join();
    // Whichever resolution was in force, the queued 0.5 has landed as 50.
    EXPECT_FLOAT_EQ(p.getCurrentValue(), 50.0f);
}

// A host may set the program from one of its threads (a controller call) while saving state on another,
// which reads it: each read is a program that was set.
TEST(Concurrency, TheCurrentProgramIsSetAndReadFromTwoHostThreads)
{
    ZentilOS plugin(nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::atomic<int> strays{0};
    std::thread saver([&] {
        // At least 1000 reads, even if the setter loop finishes first.
        while (!stop.load() || reads.load() < 1000) {
            const int program = plugin.getCurrentProgram();
            // Only programs 0 to 3 are ever set, so any other value counts as a stray.
            if (program < 0 || program > 3)
                strays.fetch_add(1);
            reads.fetch_add(1);
        }
    });
    for (int i = 0; i < 20000; ++i)
        plugin.setProgram(i % 4);
    stop.store(true);
    saver.join();
    EXPECT_EQ(strays.load(), 0);
    // The last call sets 19999 % 4 = 3.
    EXPECT_EQ(plugin.getCurrentProgram(), 3);
}
