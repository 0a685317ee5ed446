#include "framework/AudioBusInformation.h"
#include "framework/HostProcessDriver.h"
#include "framework/ZentilHelpers.h"
#include "framework/ZentilOS.h"
#include "framework/params/ParameterProperty.h"
#include "framework/params/ParameterPropertySetup.h"
#include "tests/support/StateGuards.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Zentil;
using namespace Zentil::Helpers;

namespace {

// The sample of grid point k in whole numbers: ceil(k * 60 * rate * beats / tempo), beats = 4 / denominator.
int64_t gridSample(int64_t k, int64_t rate, int64_t tempo, int64_t denominator)
{
    const int64_t num = k * 60 * rate * 4;
    const int64_t den = tempo * denominator;
    return (num + den - 1) / den;
}


// Records the watched values each sub-block starts with.
struct Recorder : ZentilOS {
    Recorder() : ZentilOS(nullptr) {}
    void processAudio(AudioBusInformation& bus) override
    {
        starts.push_back(at);
        at += bus.samples;
        a.push_back(first->getCurrentValue());
        b.push_back(second->getCurrentValue());
    }
    // Where each parameter first took its new value.
    int64_t landed(const std::vector<float>& values, float value) const
    {
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i] == value)
                return starts[i];
        return -1;
    }
    ParameterProperty* first = nullptr;
    ParameterProperty* second = nullptr;
    int64_t at = 0;
    std::vector<int64_t> starts;
    std::vector<float> a, b;
};

} // namespace

// On-grid positions give 0 and positions before a grid point the exact distance, at many rates, tempi, grids
// and far into the timeline, where a truncated product a hair below a whole number would be one short.
TEST(AutomationSync, GridDistanceIsExactAtEveryRateAndTempo)
{
    const int64_t rates[] = {22050, 44100, 48000, 88200, 96000, 192000};
    const int64_t tempi[] = {60, 97, 120, 123, 125, 128, 140, 174};
    const struct {
        eBeatResolution grid;
        int64_t denominator;
    } grids[] = {{kBeatRes1_2, 8}, {kBeatRes1_4, 16}, {kBeatRes1_8, 32}};
    int failures = 0;
    for (int64_t rate : rates)
        for (int64_t tempo : tempi)
            for (const auto& g : grids)
                for (int64_t k = 1; k < 4000 && failures < 10; k += 7) {
                    const int64_t on = gridSample(k, rate, tempo, g.denominator);
                    const int64_t before = gridSample(k - 1, rate, tempo, g.denominator);
                    for (int64_t d : {int64_t(0), int64_t(1), int64_t(288), on - before - 1}) {
                        const int64_t got = getSamplesToNexBeat(double(on - d), double(tempo), double(rate), g.grid);
                        if (got != d) {
                            ++failures;
                            ADD_FAILURE() << "rate " << rate << " tempo " << tempo << " 1/" << g.denominator
                                          << " grid point " << k << " at " << on << " minus " << d << ": got "
                                          << got;
                        }
                    }
                }
}

// Each change moves to the first grid point at or after its own time, not to the first one after the block
// start; one whose grid point lies past the block keeps its own time.
TEST(AutomationSync, EachChangeLandsOnTheGridPointAtOrAfterItsOwnTime)
{
    TestSupport::SyncResolutionGuard restore;
    const ParameterPropertySetup row{"P", "P", "P", 0.0f, 100.0f, 0.0f, 0.0f, true, 0.0f, kUnitNumber, 1};
    ParameterProperty first, second;
    first.setup(&row);
    second.setup(&row);
    Recorder plugin;
    plugin.first = &first;
    plugin.second = &second;
    HostProcessDriver driver(plugin);
    ASSERT_TRUE(driver.setup(48000.0, 8192));
    driver.activate();

    // 120 BPM at 48 kHz on the 1/16 grid: a grid point every 6000 samples. The block starts at 11000.
    gAutomationSync.store(kAutomationSync16);
    std::vector<float> in(2 * 4096, 0.0f), out(2 * 4096, 0.0f);
    float* ins[2] = {in.data(), in.data() + 4096};
    float* outs[2] = {out.data(), out.data() + 4096};
    AudioBusInformation bus(ins, 1, outs, 1, 4096);
    bus.time.samplePosition = 11000.0;
    bus.time.tempo = 120.0f;
    bus.time.playing = true;
    plugin.addSyncParameterSetEvent(&first, 0.25f, 1100);  // 12100: next grid point 18000 is past the block
    plugin.addSyncParameterSetEvent(&second, 0.5f, 200);   // 11200: grid point 12000
    driver.process(bus);
    EXPECT_EQ(plugin.landed(plugin.b, 50.0f), 1000);
    EXPECT_EQ(plugin.landed(plugin.a, 25.0f), 1100);
}
