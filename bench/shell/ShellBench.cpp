// Real-time factor of the whole plug-in object (gains, effect, limiter) driven as a host adapter drives it:
// stereo, 48 kHz, blocks of 64 and 512 frames. "realtime_factor" is seconds of audio processed per second of
// CPU time. The input is made before timing starts; a block only points the buses at the next part of it.
// Beside them, in the same run, the limiter alone (settled and limiting) and its floor: a plain copy through
// a delay as long as its look-ahead.
// BM_SynchronisedStops runs many instances on one core that stop in the same block, as a tempo-synced
// sequencer makes them, and reports the mean and the 99.9th-percentile block time as a share of the block
// period.

#include "tests/support/PrivateHome.h"
#include "dsp/CSimpleStereoDelay.h"
#include "dsp/FXLimiter.h"
#include "effect/CDiruvudev_ZentilPlugin.h"
#include "framework/HostProcessDriver.h"
#include "framework/ZentilPluginList.h"
#include "framework/params/ParameterProperty.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr float kRate = 48000.0f;
// One second of input, looped.
constexpr long kInputFrames = 48000;

// The effect reads its default preset from the preset folder; keep the user's folder out of the figures.
TestSupport::PrivateHome gHome;

struct Rig {
    explicit Rig(int block) : block_(block)
    {
        plugin.reset(createZentilInstance(nullptr, 0));
        driver = std::make_unique<Zentil::HostProcessDriver>(*plugin);
        driver->setup(kRate, block_);
        driver->activate();
        for (int c = 0; c < 2; ++c) {
            in[c].resize(size_t(kInputFrames + block_));
            out[c].resize(size_t(block_));
        }
        for (long i = 0; i < kInputFrames + block_; ++i) {
            in[0][size_t(i)] = 0.5f * std::sin(0.02f * float(i % kInputFrames));
            in[1][size_t(i)] = 0.5f * std::sin(0.023f * float(i % kInputFrames));
        }
        time.tempo = 120.0f;
        time.playing = true;
    }

    Zentil::ParameterProperty* param(const char* suffix)
    {
        if (Zentil::ParameterProperty* p = plugin->getParameterProperty(suffix))
            return p;
        return plugin->getParameterProperty((std::string("#FX#kPad1FX0_") + suffix).c_str());
    }

    // Out of line, so that a profiler counts what one block costs.
    __attribute__((noinline)) void block()
    {
        float* ins[2] = {in[0].data() + at, in[1].data() + at};
        float* outs[2] = {out[0].data(), out[1].data()};
        driver->process(ins, 1, outs, 1, block_, time);
        at += block_;
        if (at >= kInputFrames)
            at -= kInputFrames;
    }

    int block_;
    std::unique_ptr<Zentil::ZentilOS> plugin;
    std::unique_ptr<Zentil::HostProcessDriver> driver;
    std::vector<float> in[2], out[2];
    Zentil::CHostTimeInfo time;
    long at = 0;
};

void report(benchmark::State& state, int block)
{
    state.counters["realtime_factor"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * block / kRate, benchmark::Counter::kIsRate);
}

void BM_ShellIdle(benchmark::State& state)
{
    const int block = int(state.range(0));
    Rig rig(block);
    for (auto _ : state) {
        rig.block();
        benchmark::DoNotOptimize(rig.out[0].data());
    }
    report(state, block);
}
BENCHMARK(BM_ShellIdle)->Arg(64)->Arg(512);

// The tape is always powering down or up: Stop flips every 400 ms, each ramp lasting 400 ms.
void powerDowns(benchmark::State& state, bool heavy)
{
    const int block = int(state.range(0));
    Rig rig(block);
    rig.param("P.DWNLength")->setValue(400.0f);
    rig.param("P.UPLength")->setValue(400.0f);
    if (heavy) {
        rig.param("TapeSlip")->setValue(0.5f);
        rig.param("FilterAmnt")->setValue(0.7f);
        rig.param("StepSize")->setValue(0.3f);
        rig.param("VolMod")->setValue(0.5f);
    }
    Zentil::ParameterProperty* stop = rig.param("Stop");
    const long flipEvery = long(0.4f * kRate) / block;
    long blocks = 0;
    bool stopped = false;
    for (auto _ : state) {
        if (blocks++ % flipEvery == 0) {
            stopped = !stopped;
            rig.plugin->addSyncParameterSetEvent(stop, stopped ? 1.0f : 0.0f, 0);
        }
        rig.block();
        benchmark::DoNotOptimize(rig.out[0].data());
    }
    report(state, block);
}

void BM_ShellPowerDowns(benchmark::State& state)
{
    powerDowns(state, false);
}
BENCHMARK(BM_ShellPowerDowns)->Arg(64)->Arg(512);

void BM_ShellPowerDownsSlipFilterSteps(benchmark::State& state)
{
    powerDowns(state, true);
}
BENCHMARK(BM_ShellPowerDownsSlipFilterSteps)->Arg(64)->Arg(512);

// Instances on one core that all stop in the same block and start again 600 ms later, 64-frame blocks;
// each iteration is one block of every instance. The counters are shares of the block period.
void BM_SynchronisedStops(benchmark::State& state)
{
    constexpr int kBlock = 64;
    const int count = int(state.range(0));
    std::vector<std::unique_ptr<Rig>> rigs;
    std::vector<Zentil::ParameterProperty*> stops;
    for (int i = 0; i < count; ++i) {
        rigs.push_back(std::make_unique<Rig>(kBlock));
        rigs.back()->param("P.DWNLength")->setValue(400.0f);
        rigs.back()->param("P.UPLength")->setValue(200.0f);
        stops.push_back(rigs.back()->param("Stop"));
    }
    const long cycle = long(1.2f * kRate) / kBlock;
    const long stopLength = long(0.6f * kRate) / kBlock;
    std::vector<double> seconds;
    seconds.reserve(1 << 20);
    // Mean time of each block of the cycle: a spike at the stop shows here even on a busy machine.
    std::vector<double> phaseSum(size_t(cycle), 0.0);
    std::vector<long> phaseCount(size_t(cycle), 0);
    long blocks = 0;
    for (auto _ : state) {
        const long phase = blocks++ % cycle;
        if (phase == 0 || phase == stopLength)
            for (int i = 0; i < count; ++i)
                stops[size_t(i)]->setValue(phase == 0 ? 1.0f : 0.0f); // between blocks, as the sequencer switches
        const auto start = std::chrono::steady_clock::now();
        for (auto& rig : rigs)
            rig->block();
        const auto end = std::chrono::steady_clock::now();
        const double took = std::chrono::duration<double>(end - start).count();
        if (seconds.size() < seconds.capacity())
            seconds.push_back(took);
        phaseSum[size_t(phase)] += took;
        ++phaseCount[size_t(phase)];
    }
    if (seconds.empty())
        return;
    const double period = kBlock / double(kRate);
    double sum = 0.0;
    for (double s : seconds)
        sum += s;
    std::sort(seconds.begin(), seconds.end());
    const size_t p999 = std::min(seconds.size() - 1, size_t(double(seconds.size()) * 0.999));
    state.counters["mean_load"] = sum / double(seconds.size()) / period;
    state.counters["p999_load"] = seconds[p999] / period;
    state.counters["p999_over_mean"] = seconds[p999] / (sum / double(seconds.size()));
    double worstPhase = 0.0;
    for (size_t i = 0; i < phaseSum.size(); ++i)
        if (phaseCount[i] > 0)
            worstPhase = std::max(worstPhase, phaseSum[i] / double(phaseCount[i]));
    {
        const double m = sum / double(seconds.size());
        for (size_t i = 0; i < phaseSum.size(); ++i)
            if (phaseCount[i] > 0 && (i < 14 || (i >= 468 && i < 476)))
                std::fprintf(stderr, "phase %zu: %.2f\n", i, phaseSum[i] / double(phaseCount[i]) / m);
    }
    state.counters["worst_block_of_cycle_over_mean"] = worstPhase / (sum / double(seconds.size()));
}
BENCHMARK(BM_SynchronisedStops)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// Music-like stereo input: a few partials under a slow swell, peaking at about `peak`.
std::vector<float> partials(long frames, float peak, float phase)
{
    std::vector<float> v(static_cast<size_t>(frames));
    for (long i = 0; i < frames; ++i) {
        const float t = float(i) / kRate;
        const float swell = 0.75f + 0.25f * std::sin(6.2831853f * 1.3f * t + phase);
        const float x = 0.5f * std::sin(6.2831853f * 110.0f * t + phase) + 0.3f * std::sin(6.2831853f * 331.0f * t) +
                        0.2f * std::sin(6.2831853f * 1213.0f * t + 2.0f * phase);
        v[size_t(i)] = peak * swell * x;
    }
    return v;
}

// The limiter as the shell sets it up, fed blocks of `partials`: at 0.5 it rests below the threshold (the
// settled path), at 3.0 it limits all the time.
void limiterAlone(benchmark::State& state, float peak)
{
    const int block = int(state.range(0));
    FXLimiter limiter;
    limiter.setSampleRate(44100.0f);
    limiter.setLookAhead(CDiruvudev_ZentilPlugin::kLookAheadMs);
    limiter.setBlocksize(block);
    limiter.setSampleRate(kRate);
    limiter.reset();
    limiter.setParameter(FXLimiter::kRelease, 45.0f);
    const std::vector<float> srcL = partials(kInputFrames + block, peak, 0.0f);
    const std::vector<float> srcR = partials(kInputFrames + block, peak, 1.0f);
    std::vector<float> l(static_cast<size_t>(block)), r(static_cast<size_t>(block));
    long at = 0;
    for (auto _ : state) {
        std::copy_n(srcL.begin() + at, block, l.begin());
        std::copy_n(srcR.begin() + at, block, r.begin());
        limiter.process(l.data(), r.data(), block);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
        at = (at + block) % kInputFrames;
    }
    report(state, block);
}

void BM_LimiterSettled(benchmark::State& state)
{
    limiterAlone(state, 0.5f);
}
BENCHMARK(BM_LimiterSettled)->Arg(64)->Arg(512);

void BM_LimiterLimiting(benchmark::State& state)
{
    limiterAlone(state, 3.0f);
}
BENCHMARK(BM_LimiterLimiting)->Arg(64)->Arg(512);

// The floor under the limiter: the same blocks copied through a delay as long as its look-ahead.
void BM_LookAheadDelayCopy(benchmark::State& state)
{
    const int block = int(state.range(0));
    FXLimiter limiter;
    limiter.setSampleRate(kRate);
    limiter.setLookAhead(CDiruvudev_ZentilPlugin::kLookAheadMs);
    DSP::DELAY::CSimpleStereoDelay delay;
    delay.setSampleRate(kRate);
    delay.setDelaySamples(limiter.getLatencySamples());
    const std::vector<float> srcL = partials(kInputFrames + block, 0.5f, 0.0f);
    const std::vector<float> srcR = partials(kInputFrames + block, 0.5f, 1.0f);
    std::vector<float> l(static_cast<size_t>(block)), r(static_cast<size_t>(block));
    long at = 0;
    for (auto _ : state) {
        std::copy_n(srcL.begin() + at, block, l.begin());
        std::copy_n(srcR.begin() + at, block, r.begin());
        float* io[2] = {l.data(), r.data()};
        delay.process(io, io, block);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
        at = (at + block) % kInputFrames;
    }
    report(state, block);
}
BENCHMARK(BM_LookAheadDelayCopy)->Arg(64)->Arg(512);

} // namespace

BENCHMARK_MAIN();
