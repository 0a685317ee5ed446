// The whole plug-in object under stress: random block sizes (also larger than prepared), rate changes,
// parameter changes and state loads from a second thread while the audio thread processes, no allocation
// on the audio thread, finite output, and restored state that renders exactly like the state it came from.

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/StateGuards.h"

#include "effect/CFXVorlane.h"
#include "framework/ZentilPluginList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <thread>

using namespace ShellTest;

namespace {

PrivateHome gHome;

std::unique_ptr<CDiruvudev_ZentilPlugin> makeShell()
{
    return std::unique_ptr<CDiruvudev_ZentilPlugin>(
        static_cast<CDiruvudev_ZentilPlugin*>(createZentilInstance(nullptr, 0)));
}

// A test signal: two detuned tones with a little noise, deterministic.
struct Source {
    explicit Source(uint32_t seed) : rng(seed) {}
    void fill(float* l, float* r, int n)
    {
        std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
        for (int i = 0; i < n; ++i, ++t) {
            l[i] = 0.6f * std::sin(0.031f * float(t % 100000)) + noise(rng);
            r[i] = 0.6f * std::sin(0.027f * float(t % 100000)) + noise(rng);
        }
    }
    std::mt19937 rng;
    uint64_t t = 0;
};

struct AudioStats {
    size_t blocks = 0;
    size_t samples = 0;
    size_t nonFinite = 0;
    size_t allocations = 0;
    float largest = 0.0f;
};

// Runs one block through the driver with the allocation counter armed, and checks the output.
void processBlock(Driver& host, Source& source, std::vector<float> (&buffers)[4], int n, AudioStats& stats)
{
    for (auto& b : buffers)
        if (b.size() < size_t(n))
            b.resize(size_t(n)); // outside the armed region
    source.fill(buffers[0].data(), buffers[1].data(), n);
    TestSupport::armAllocationCounter();
    host.block(buffers[0].data(), buffers[1].data(), buffers[2].data(), buffers[3].data(), n);
    stats.allocations += TestSupport::disarmAllocationCounter();
    for (int c = 2; c < 4; ++c)
        for (int i = 0; i < n; ++i) {
            const float v = buffers[c][size_t(i)];
            if (!std::isfinite(v))
                ++stats.nonFinite;
            else
                stats.largest = std::max(stats.largest, std::fabs(v));
        }
    ++stats.blocks;
    stats.samples += size_t(n);
}

// Random changes of every kind of parameter, directly and through the sync queue, plus state loads.
void controlLoop(CDiruvudev_ZentilPlugin& shell, std::atomic<bool>& stop, uint32_t seed,
                 const std::vector<char>& savedState, size_t& loads)
{
    std::mt19937 rng(seed);
    const int count = shell.getParameterCount();
    std::vector<char> garbage(200, 'x');
    int i = 0;
    while (!stop.load(std::memory_order_acquire)) {
        Zentil::ParameterProperty* p = shell.getParameterProperty(int(rng() % uint32_t(count)));
        const float x = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
        if (i % 3 == 0)
            shell.addSyncParameterSetEvent(p, x, int(rng() % 600));
        else
            p->setValue_Normalized(x);
        if (i % 50 == 25) {
            char* chunk = nullptr;
            const long length = shell.getDataChunk(&chunk);
            EXPECT_GT(length, 0);
            EXPECT_TRUE(shell.applyDataChunk(savedState.data(), long(savedState.size())));
            EXPECT_FALSE(shell.applyDataChunk(garbage.data(), long(garbage.size())));
            ++loads;
        }
        if (i % 40 == 0)
            shell.setAutomationSyncResolution(
                static_cast<Zentil::AutomationSyncResolution>(int(rng() % 4) - 1));
        ++i;
        std::this_thread::yield();
    }
}

} // namespace

TEST(EffectTorture, RandomBlocksRatesParametersAndStateLoadsWhileProcessing)
{
    TestSupport::SyncResolutionGuard restore;
    auto shell = makeShell();
    set(*shell, "SeqOnOff", 1.0f);
    const std::vector<char> savedState = [&] {
        char* chunk = nullptr;
        const long length = shell->getDataChunk(&chunk);
        return std::vector<char>(chunk, chunk + length);
    }();

    const float rates[] = {22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f, 384000.0f, 44100.0f};
    const long prepared[] = {64, 512, 300, 1024, 128, 2048, 777, 1};
    std::mt19937 rng(1234);
    Source source(99);
    std::vector<float> buffers[4];
    AudioStats stats;
    size_t loads = 0;

    for (size_t round = 0; round < sizeof rates / sizeof rates[0]; ++round) {
        // Processing is suspended while the rate and block size change.
        Driver host(*shell, rates[round], prepared[round]);
        host.time.tempo = 60.0f + float(rng() % 120);
        std::atomic<bool> stop{false};
        size_t roundLoads = 0;
        std::thread control(controlLoop, std::ref(*shell), std::ref(stop), uint32_t(round + 7), std::cref(savedState),
                            std::ref(roundLoads));
        const long budget = 40000;
        long done = 0;
        int blockIndex = 0;
        while (done < budget) {
            int n = 1 + int(rng() % uint32_t(prepared[round]));
            if (blockIndex++ % 17 == 5)
                n = int(prepared[round]) * 3 + 1; // more than announced: handled in pieces
            if (blockIndex % 23 == 0)
                host.time.playing = !host.time.playing;
            processBlock(host, source, buffers, n, stats);
            done += n;
        }
        stop.store(true, std::memory_order_release);
        control.join();
        loads += roundLoads;
    }
    EXPECT_EQ(stats.allocations, 0u);
    EXPECT_EQ(stats.nonFinite, 0u);
    EXPECT_LT(stats.largest, 100.0f);
    EXPECT_GT(stats.blocks, 100u);
    std::printf("torture: %zu blocks, %zu samples, %zu state loads, peak %.3f\n", stats.blocks, stats.samples, loads,
                double(stats.largest));
}

namespace {

// Renders the same input through a plug-in object and returns a checksum of the output bits.
uint64_t renderChecksum(CDiruvudev_ZentilPlugin& shell, float rate, long block, int blocks)
{
    Driver host(shell, rate, block);
    Source source(5);
    std::vector<float> buffers[4];
    AudioStats stats;
    uint64_t sum = 1469598103934665603ull;
    std::mt19937 rng(77);
    for (int b = 0; b < blocks; ++b) {
        const int n = 1 + int(rng() % uint32_t(block));
        processBlock(host, source, buffers, n, stats);
        for (int c = 2; c < 4; ++c)
            for (int i = 0; i < n; ++i) {
                uint32_t bits;
                std::memcpy(&bits, &buffers[c][size_t(i)], 4);
                sum = (sum ^ bits) * 1099511628211ull;
            }
    }
    EXPECT_EQ(stats.nonFinite, 0u);
    return sum;
}

void randomise(CDiruvudev_ZentilPlugin& shell, std::mt19937& rng)
{
    for (int i = 0; i < shell.getParameterCount(); ++i) {
        Zentil::ParameterProperty* p = shell.getParameterProperty(i);
        if (std::strcmp(p->getID(), "kBypass") == 0)
            continue;
        p->setValue_Normalized(std::uniform_real_distribution<float>(0.0f, 1.0f)(rng));
    }
    auto* fx = static_cast<CFXVorlane*>(shell.getEffect());
    int32_t pattern[CFXVorlane::kMaxSteps];
    for (auto& step : pattern)
        step = int32_t(rng() % 2);
    fx->setPattern(pattern);
    const int taps[] = {4, 8, 16};
    fx->setNumSincTaps(taps[rng() % 3]);
}

} // namespace

// A randomised state, saved and restored into a new object, renders bit for bit like the original.
TEST(EffectTorture, RestoredStateRendersLikeTheOriginal)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 rng(seed);
        auto original = makeShell();
        randomise(*original, rng);
        char* chunk = nullptr;
        const long length = original->getDataChunk(&chunk);
        const std::vector<char> state(chunk, chunk + length);

        auto restored = makeShell();
        ASSERT_TRUE(restored->applyDataChunk(state.data(), long(state.size())));
        const float rate = seed % 2 ? 44100.0f : 96000.0f;
        EXPECT_EQ(renderChecksum(*original, rate, 512, 60), renderChecksum(*restored, rate, 512, 60)) << seed;
    }
}
