// Real-time factor of the whole plug-in object (gains, effect, limiter) driven as a host adapter drives it:
// stereo, 48 kHz, 512-frame blocks. "realtime_factor" is seconds of audio processed per second of CPU time.

#include "tests/support/PrivateHome.h"
#include "effect/CDiruvudev_ZentilPlugin.h"
#include "framework/AudioBusInformation.h"
#include "framework/HostProcessDriver.h"
#include "framework/ZentilPluginList.h"
#include "framework/params/ParameterProperty.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kBlock = 512;
constexpr float kRate = 48000.0f;

// The effect reads its default preset from the preset folder; keep the user's folder out of the figures.
TestSupport::PrivateHome gHome;

struct Rig {
    Rig()
    {
        plugin.reset(createZentilInstance(nullptr, 0));
        driver = std::make_unique<Zentil::HostProcessDriver>(*plugin);
        driver->setup(kRate, kBlock);
        driver->activate();
        for (int c = 0; c < 2; ++c) {
            in[c].resize(kBlock);
            out[c].resize(kBlock);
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

    void fillInput()
    {
        for (int i = 0; i < kBlock; ++i, ++t) {
            in[0][size_t(i)] = 0.5f * std::sin(0.02f * float(t % 100000));
            in[1][size_t(i)] = 0.5f * std::sin(0.023f * float(t % 100000));
        }
    }

    void block()
    {
        float* ins[2] = {in[0].data(), in[1].data()};
        float* outs[2] = {out[0].data(), out[1].data()};
        Zentil::AudioBusInformation bus(ins, 1, outs, 1, kBlock);
        bus.time = time;
        driver->process(bus);
        time.advance(kBlock, kRate);
    }

    std::unique_ptr<Zentil::ZentilOS> plugin;
    std::unique_ptr<Zentil::HostProcessDriver> driver;
    std::vector<float> in[2], out[2];
    Zentil::CHostTimeInfo time;
    long t = 0;
};

void report(benchmark::State& state)
{
    state.counters["realtime_factor"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
}

void BM_ShellIdle(benchmark::State& state)
{
    Rig rig;
    for (auto _ : state) {
        rig.fillInput();
        rig.block();
        benchmark::DoNotOptimize(rig.out[0].data());
    }
    report(state);
}
BENCHMARK(BM_ShellIdle);

// The tape is always powering down or up: Stop flips every 400 ms, each ramp lasting 400 ms.
void powerDowns(benchmark::State& state, bool heavy)
{
    Rig rig;
    rig.param("P.DWNLength")->setValue(400.0f);
    rig.param("P.UPLength")->setValue(400.0f);
    if (heavy) {
        rig.param("TapeSlip")->setValue(0.5f);
        rig.param("FilterAmnt")->setValue(0.7f);
        rig.param("StepSize")->setValue(0.3f);
        rig.param("VolMod")->setValue(0.5f);
    }
    Zentil::ParameterProperty* stop = rig.param("Stop");
    const long flipEvery = long(0.4f * kRate) / kBlock;
    long blocks = 0;
    bool stopped = false;
    for (auto _ : state) {
        if (blocks++ % flipEvery == 0) {
            stopped = !stopped;
            rig.plugin->addSyncParameterSetEvent(stop, stopped ? 1.0f : 0.0f, 0);
        }
        rig.fillInput();
        rig.block();
        benchmark::DoNotOptimize(rig.out[0].data());
    }
    report(state);
}

void BM_ShellPowerDowns(benchmark::State& state)
{
    powerDowns(state, false);
}
BENCHMARK(BM_ShellPowerDowns);

void BM_ShellPowerDownsSlipFilterSteps(benchmark::State& state)
{
    powerDowns(state, true);
}
BENCHMARK(BM_ShellPowerDownsSlipFilterSteps);

} // namespace

BENCHMARK_MAIN();
