/*
 * Tests HostProcessDriver, which stands between a host and a ZentilOS plugin. It takes a sample
 * rate and block size in setup and turns activate and deactivate into suspend, setBlockSize and
 * resume calls on the plugin. In process it splits each host block into pieces no longer than the
 * announced or desired size, and also cuts a piece at each queued parameter event's offset. It
 * moves the time position on for each piece and hands the host's record back unchanged. Recorder
 * logs every piece it is given, and Block supplies ramped stereo buffers so a piece at the wrong
 * place shows in the output.
 */
#include "framework/AudioBusInformation.h"
#include "framework/HostProcessDriver.h"
#include "framework/ZentilOS.h"
#include "framework/params/ParameterProperty.h"
#include "framework/params/ParameterPropertySetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <string>
#include <vector>

using namespace Zentil;

namespace {

// Records each sub-block: its length, where its buffers start, its time and the watched value.
struct Recorder : ZentilOS {
    Recorder() : ZentilOS(nullptr) {}
    // Output left is input + 1 and right is the negated input, so a piece that reads or writes
    // another piece's samples shows in the buffers.
    void processAudio(AudioBusInformation& bus) override
    {
        lengths.push_back(bus.samples);
        // Distance from base, the start of the output buffer, gives each piece's offset within the
        // host block.
        starts.push_back(bus.outputs[0].left - base);
        positions.push_back(bus.time.samplePosition);
        // The watched value as this piece starts, used to find the piece where an event landed.
        seen.push_back(watched ? watched->getCurrentValue() : 0.0f);
        for (int i = 0; i < bus.samples; ++i) {
            bus.outputs[0].left[i] = bus.inputs[0].left[i] + 1.0f;
            bus.outputs[0].right[i] = -bus.inputs[0].right[i];
        }
    }
    // One letter per call, so the string records their order.
    void suspend() override { calls += "s"; }
    void resume() override { calls += "r"; }
    void setBlockSize(long n) override
    {
        calls += "b";
        // Forwards to the base so that getBlockSize reports the value afterwards.
        ZentilOS::setBlockSize(n);
    }
    // Left at -1 unless a test sets it.
    long getDesiredProcessBlockSize() override { return desired; }

    std::vector<int> lengths;
    std::vector<long> starts;
    std::vector<double> positions;
    std::vector<float> seen;
    std::string calls;
    const float* base = nullptr;
    ParameterProperty* watched = nullptr;
    long desired = -1;
};

// Ramps on both channels, so a piece that reads another piece's samples shows.
struct Block {
    // Planar layout: left is in[0..n-1] and right is in[n..2n-1]; out starts at 9.0, so an
    // untouched sample shows. The ramp gives every sample its own value, e.g. i = 250 gives 0.5.
    explicit Block(int n) : in(2 * static_cast<size_t>(n)), out(2 * static_cast<size_t>(n), 9.0f), frames(n)
    {
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = 0.25f + 0.001f * static_cast<float>(i);
        ins[0] = in.data();
        ins[1] = in.data() + n;
        outs[0] = out.data();
        outs[1] = out.data() + n;
    }
    std::vector<float> in, out;
    float* ins[2];
    float* outs[2];
    int frames;
};

ParameterPropertySetup row()
{
    // Range 0..100 with curve 0, so a normalized 0.4 reads as 40.
    return ParameterPropertySetup{"P", "P", "P", 0.0f, 100.0f, 0.0f, 0.0f, true, 0.0f, kUnitNumber, 1};
}

} // namespace

TEST(HostProcessDriver, SilencesOutputBeforeSetupAndRefusesBadSetups)
{
    Recorder plugin;
    HostProcessDriver driver(plugin);
    Block b(64);
    AudioBusInformation bus(b.ins, 1, b.outs, 1, 64);
    // Before setup no piece is processed, and the 9.0 fill in the outputs is replaced by zeros.
    EXPECT_EQ(driver.process(bus), 0);
    EXPECT_TRUE(plugin.lengths.empty());
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(b.out[static_cast<size_t>(i)], 0.0f);
    // Zero sample rate, zero block size and a NaN rate are each refused, and the driver stays not
    // set up.
    EXPECT_FALSE(driver.setup(0.0, 64));
    EXPECT_FALSE(driver.setup(48000.0, 0));
    EXPECT_FALSE(driver.setup(std::numeric_limits<double>::quiet_NaN(), 64));
    EXPECT_FALSE(driver.isSetUp());
}

TEST(HostProcessDriver, ActivationResetsAfterSetupSoSetValuesStartAtOnce)
{
    Recorder plugin;
    HostProcessDriver driver(plugin);
    // Before setup, activate makes no call on the plugin.
    driver.activate(); // before setup: nothing to start
    EXPECT_EQ(plugin.calls, "");
    ASSERT_TRUE(driver.setup(48000.0, 256));
    driver.activate();
    driver.deactivate();
    driver.deactivate();
    // Fixes the exact order of suspend, setBlockSize and resume across setup, one activate and two
    // deactivates.
    EXPECT_EQ(plugin.calls, "sbsrs");
    EXPECT_EQ(plugin.getBlockSize(), 256);
    EXPECT_FLOAT_EQ(plugin.getSampleRate(), 48000.0f);
}

TEST(HostProcessDriver, LargerBlocksRunInAnnouncedPiecesWithTimeMovedOn)
{
    Recorder plugin;
    HostProcessDriver driver(plugin);
    ASSERT_TRUE(driver.setup(48000.0, 100));
    driver.activate();
    Block b(250);
    plugin.base = b.out.data();
    AudioBusInformation bus(b.ins, 1, b.outs, 1, 250);
    bus.time.samplePosition = 1000.0;
    bus.time.transportChanged = true;
    // With pieces of at most 100, 250 samples become 100, 100 and 50: three pieces, starting at 0,
    // 100 and 200, with times 1000, 1100 and 1200.
    EXPECT_EQ(driver.process(bus), 3);
    EXPECT_EQ(plugin.lengths, (std::vector<int>{100, 100, 50}));
    EXPECT_EQ(plugin.starts, (std::vector<long>{0, 100, 200}));
    EXPECT_EQ(plugin.positions, (std::vector<double>{1000.0, 1100.0, 1200.0}));
    for (size_t i = 0; i < 250; ++i) {
        ASSERT_EQ(b.out[i], b.in[i] + 1.0f) << i;
        ASSERT_EQ(b.out[250 + i], -b.in[250 + i]) << i;
    }
    // The record comes back as the host gave it.
    EXPECT_EQ(bus.samples, 250);
    EXPECT_EQ(bus.outputs[0].left, b.outs[0]);
    EXPECT_EQ(bus.inputs[0].left, b.ins[0]);
    // The transport-changed flag set by the host comes back cleared.
    EXPECT_FALSE(bus.time.transportChanged);
}

TEST(HostProcessDriver, EventsLandAtTheirOffsetsAcrossPieces)
{
    Recorder plugin;
    HostProcessDriver driver(plugin);
    ASSERT_TRUE(driver.setup(48000.0, 100));
    ParameterProperty p;
    const auto r = row();
    p.setup(&r);
    plugin.watched = &p;
    Block b(250);
    AudioBusInformation bus(b.ins, 1, b.outs, 1, 250);
    // Offset 170 with 100-sample pieces means the second piece must stop at 170, 70 samples long.
    plugin.addSyncParameterSetEvent(&p, 0.4f, 170);
    driver.process(bus);
    // 100, then 70 up to the event, then the rest in one announced-size piece at most.
    ASSERT_GE(plugin.lengths.size(), 3u);
    int at = 0;
    size_t firstWithValue = plugin.seen.size();
    for (size_t i = 0; i < plugin.seen.size(); ++i) {
        if (std::abs(plugin.seen[i] - 40.0f) < 1e-3f) {
            firstWithValue = i;
            break;
        }
        // Sums the lengths of the pieces before the first one that sees 40; that sum must be the
        // event's offset.
        at += plugin.lengths[i];
    }
    EXPECT_EQ(at, 170);
    EXPECT_LT(firstWithValue, plugin.seen.size());
    for (int n : plugin.lengths)
        EXPECT_LE(n, 100);
    // The event is taken off the queue once applied.
    EXPECT_EQ(plugin.getPendingEvents().getNumEvents(), 0);
}

TEST(HostProcessDriver, AFlushOfNoSamplesAppliesQueuedChangesWithoutProcessing)
{
    Recorder plugin;
    HostProcessDriver driver(plugin);
    ASSERT_TRUE(driver.setup(48000.0, 100));
    ParameterProperty p;
    const auto r = row();
    p.setup(&r);
    AudioBusInformation flush;
    flush.samples = 0;
    plugin.addSyncParameterSetEvent(&p, 0.25f, 7);
    // A zero-length block still applies the queued 0.25, which lands as 25, without calling
    // processAudio.
    EXPECT_EQ(driver.process(flush), 0);
    EXPECT_TRUE(plugin.lengths.empty());
    EXPECT_FLOAT_EQ(p.getCurrentValue(), 25.0f);
    EXPECT_EQ(plugin.getPendingEvents().getNumEvents(), 0);
}

TEST(HostProcessDriver, DesiredPieceSizeIsHonoured)
{
    Recorder plugin;
    plugin.desired = 32;
    HostProcessDriver driver(plugin);
    ASSERT_TRUE(driver.setup(44100.0, 128));
    Block b(100);
    AudioBusInformation bus(b.ins, 1, b.outs, 1, 100);
    driver.process(bus);
    // The desired 32 wins over the announced 128; after two 32-sample pieces, 36 remain and go as
    // one piece, longer than 32.
    EXPECT_EQ(plugin.lengths, (std::vector<int>{32, 32, 36}));

    plugin.lengths.clear();
    // Under kDesiredAlways, 48 samples become 32 and 16.
    driver.setPieceRule(HostProcessDriver::PieceRule::kDesiredAlways);
    AudioBusInformation small(b.ins, 1, b.outs, 1, 48);
    driver.process(small);
    EXPECT_EQ(plugin.lengths, (std::vector<int>{32, 16}));
}

// Channel pointers run through the driver's own record: each block's own buffers, counts and length, the
// same pieces and the time moved on, with nothing left over from the block before.
TEST(HostProcessDriver, ChannelPointersRunThroughTheDriversOwnRecord)
{
    Recorder plugin;
    HostProcessDriver driver(plugin);
    ASSERT_TRUE(driver.setup(48000.0, 100));
    driver.activate();
    Block large(250), small(64);
    std::fill(small.in.begin(), small.in.end(), -2.0f);
    CHostTimeInfo time;
    time.samplePosition = 500.0;
    plugin.base = large.out.data();
    // This overload takes the time by reference and moves it on: 500 + 250 = 750 after the call.
    EXPECT_EQ(driver.process(large.ins, 1, large.outs, 1, 250, time), 3);
    EXPECT_EQ(plugin.starts, (std::vector<long>{0, 100, 200}));
    EXPECT_EQ(plugin.positions, (std::vector<double>{500.0, 600.0, 700.0}));
    EXPECT_EQ(time.samplePosition, 750.0);

    plugin.base = small.out.data();
    EXPECT_EQ(driver.process(small.ins, 1, small.outs, 1, 64, time), 1);
    EXPECT_EQ(plugin.lengths.back(), 64);
    EXPECT_EQ(plugin.starts.back(), 0);
    EXPECT_EQ(plugin.positions.back(), 750.0);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(small.out[static_cast<size_t>(i)], -1.0f) << i;
    // The large block keeps what it was given: the small one went to its own buffers only.
    EXPECT_EQ(large.out[0], large.in[0] + 1.0f);
    EXPECT_EQ(large.out[250], -large.in[250]);
}
