/*
 * Drives the plug-in base class with a recording host and a recording plug-in. It covers fallbacks
 * with no callback, forwarding of host queries and edit gestures, the chunk calls, automation
 * lookup and the sample-accurate parameter queue. Changes queued with `addSyncParameterSetEvent`
 * are taken in by `prepareSyncParameterSet`. Each `syncSetParameters` call then cuts the offered
 * sub-block so `processAudio` runs up to the next change, and `clearSyncSetEvents` ends the block.
 * `runBlock` repeats that order, and `Plugin` logs each sub-block's length and a watched
 * parameter's value so the splits can be compared with tables. The sync resolution is shared
 * across instances, so tests that change it hold a guard that restores it.
 */
#include "framework/AudioBusInformation.h"
#include "framework/ZentilCallback.h"
#include "framework/ZentilOS.h"
#include "framework/params/ParameterProperty.h"
#include "framework/params/ParameterPropertySetup.h"
#include "tests/support/StateGuards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Zentil;

namespace {

// Answers host queries with fixed values and logs each edit gesture with the automation index it
// received, plus the value for perform.
struct Host : ZentilCallback {
    int CB_getHostedPluginType() const override { return type; }
    bool CB_beginEdit(int i) override
    {
        log.push_back("begin " + std::to_string(i));
        return true;
    }
    bool CB_endEdit(int i) override
    {
        log.push_back("end " + std::to_string(i));
        return true;
    }
    // `std::to_string` prints six decimals, so 0.25 is logged as "0.250000".
    void CB_performEdit(int i, float v) override { log.push_back("perform " + std::to_string(i) + " " + std::to_string(v)); }
    float CB_getHostTempo() override { return 133.0f; }
    bool CB_setOutputLatency(int) override { return true; }
    // Hosted-type code varied by the type-name test; 2 unless changed.
    int type = 2;
    std::vector<std::string> log;
};

// Records what each processAudio call saw.
struct Plugin : ZentilOS {
    explicit Plugin(ZentilCallback* cb) : ZentilOS(cb) {}
    // `buses.samples` holds the sub-block length after `syncSetParameters` has cut it.
    void processAudio(AudioBusInformation& buses) override
    {
        blocks.push_back(buses.samples);
        // Reads the watched parameter inside the sub-block, so a change shows in the first
        // sub-block where it is in effect.
        seen.push_back(watched ? watched->getCurrentValue() : 0.0f);
    }
    void suspend() override { calls += "s"; }
    void resume() override { calls += "r"; }
    int getParameterCount() override { return static_cast<int>(params.size()); }
    ParameterProperty* getParameterProperty(int i) override
    {
        // Indexes outside the list give null.
        return i >= 0 && i < getParameterCount() ? params[static_cast<size_t>(i)] : nullptr;
    }
    std::vector<int> blocks;
    std::vector<float> seen;
    std::string calls;
    ParameterProperty* watched = nullptr;
    std::vector<ParameterProperty*> params;
};


// The adapter's block loop.
void runBlock(Plugin& plugin, CHostTimeInfo time, int n)
{
    // Takes in the changes queued so far for this n-sample block; changes queued later wait for
    // the next block.
    plugin.prepareSyncParameterSet(time, n);
    AudioBusInformation buses;
    int remaining = n;
    while (remaining > 0) {
        // Offers the whole remainder; `syncSetParameters` may shorten it to end at the next
        // change.
        buses.samples = remaining;
        plugin.syncSetParameters(buses.samples);
        plugin.processAudio(buses);
        // Subtracts what was actually processed, so the loop ends once the sub-blocks add up to n.
        remaining -= buses.samples;
    }
    // Ends the block; the sub-block tests then expect no pending events.
    plugin.clearSyncSetEvents();
}

ParameterPropertySetup linearRow()
{
    // Linear row over 0..100 starting at 0, so a normalized 0.1 becomes 10 and 0.5 becomes 50.
    return ParameterPropertySetup{"P", "P", "P", 0.0f, 100.0f, 0.0f, 0.0f, true, 0.0f, kUnitNumber, 1};
}

} // namespace

TEST(ZentilOS, DefaultsWithoutCallback)
{
    Plugin p(nullptr);
    // Without a callback the base uses its own fallbacks: tempo 10, a fixed type name, 44100 Hz
    // and no desired block size.
    EXPECT_FLOAT_EQ(p.getCurrentHostTempo(), 10.0f);
    EXPECT_STREQ(p.getHostedPluginType(), "NO_CALLBACK");
    // There is no host to tell, so the call fails, yet the latency is kept and read back.
    EXPECT_FALSE(p.setOutputLatency(64));
    EXPECT_EQ(p.getOutputLatency(), 64);
    EXPECT_FLOAT_EQ(p.getSampleRate(), 44100.0f);
    EXPECT_EQ(p.getDesiredProcessBlockSize(), -1);
    char name[8] = "xx";
    // The name buffer is emptied even though the call reports no name.
    EXPECT_FALSE(p.getProgramName(name));
    EXPECT_STREQ(name, "");
    // A non-null start value for `chunk` shows the call reports length 0.
    char* chunk = reinterpret_cast<char*>(0x1);
    EXPECT_EQ(p.getDataChunk(&chunk), 0);
    p.reset();
    p.setBypass(true);
    p.setBypass(false);
    // The four letters come from `reset` and the two bypass calls together, all going through
    // `suspend` and `resume`.
    EXPECT_EQ(p.calls, "srsr");
    // A null parameter has no automation index: -1.
    EXPECT_EQ(p.getAutomationIndex(nullptr), -1);
    EXPECT_EQ(p.getNumInputBuses(), 1);
}

// The bank calls are the state calls: what a plug-in writes and reads as its state goes through them.
TEST(ZentilOS, BankChunkIsTheStateChunk)
{
    // Overrides only the state calls; the bank calls are expected to reach them.
    struct Stateful : Plugin {
        Stateful() : Plugin(nullptr) {}
        long getDataChunk(char** out) override
        {
            *out = state;
            return 5;
        }
        void setDataChunk(char* data, long length) override { received.assign(data, data + length); }
        char state[5] = {'s', 't', 'a', 't', 'e'};
        std::string received;
    } p;
    char* chunk = nullptr;
    EXPECT_EQ(p.getBankDataChunk(&chunk), 5);
    // The bank call hands out the plug-in's own state buffer, the same address.
    EXPECT_EQ(chunk, p.state);
    char bank[4] = {'b', 'a', 'n', 'k'};
    p.setBankDataChunk(bank, 4);
    EXPECT_EQ(p.received, "bank");
    // The result-giving load answers for the chunk it was handed.
    EXPECT_TRUE(p.applyDataChunk("again", 5));
    EXPECT_EQ(p.received, "again");
    // A null, empty chunk is reported as not applied.
    EXPECT_FALSE(p.applyDataChunk(nullptr, 0));
}

TEST(ZentilOS, HostedTypeNames)
{
    // The tested codes map to fixed names; codes outside them, 7 and -1, give an empty string.
    const std::pair<int, const char*> cases[] = {{0, "-"}, {1, "VST2"}, {2, "VST3"}, {4, "AU"}, {5, "AAX"},
                                                 {6, "Zentil"}, {7, ""}, {-1, ""}};
    for (const auto& c : cases) {
        Host h;
        h.type = c.first;
        Plugin p(&h);
        EXPECT_STREQ(p.getHostedPluginType(), c.second) << c.first;
    }
    Host h;
    Plugin p(&h);
    // With a host, tempo and latency come from the callback: 133 and true.
    EXPECT_FLOAT_EQ(p.getCurrentHostTempo(), 133.0f);
    EXPECT_TRUE(p.setOutputLatency(89));
}

TEST(ZentilOS, EditGesturesReachTheHostOnlyForAutomatableParameters)
{
    Host h;
    Plugin p(&h);
    ParameterProperty automatable, hidden;
    auto row = linearRow();
    automatable.setup(&row);
    // Index 3 is what the host log shows; `setValue(25)` on 0..100 is sent as normalized 0.25.
    automatable.setAutomationIndex(3);
    automatable.setValue(25.0f);
    // A parameter that disallows automation sends no begin, perform or end to the host.
    hidden.setAutomationAllowed(false);
    p.beginEdit(&hidden);
    p.performEdit(&hidden);
    p.endEdit(&hidden);
    EXPECT_TRUE(h.log.empty());
    p.beginEdit(&automatable);
    p.performEdit(&automatable);
    p.endEdit(&automatable);
    EXPECT_EQ(h.log, (std::vector<std::string>{"begin 3", "perform 3 0.250000", "end 3"}));
}

TEST(ZentilOS, AutomationIndexMatchesByParameterNumber)
{
    Plugin p(nullptr);
    ParameterProperty a, b, copy;
    a.setParameterNumber(10);
    b.setParameterNumber(20);
    copy.setParameterNumber(20);
    p.params = {&a, &b};
    // Lookup compares parameter numbers, not addresses: `copy` is a separate object with `b`'s
    // number 20, so it finds index 1.
    EXPECT_EQ(p.getAutomationIndex(&copy), 1);
    ParameterProperty other;
    other.setParameterNumber(99);
    EXPECT_EQ(p.getAutomationIndex(&other), -1);
}

TEST(ZentilOS, SyncResolutionIsSharedByEveryInstance)
{
    // Restores the shared resolution when the test ends, since the setting outlives these
    // instances.
    TestSupport::SyncResolutionGuard restore;
    Plugin a(nullptr), b(nullptr);
    a.setAutomationSyncResolution(kAutomationSync16);
    EXPECT_EQ(b.getAutomationSyncResoltution(), kAutomationSync16);
    // A value outside the known resolutions falls back to Off.
    a.setAutomationSyncResolution(static_cast<AutomationSyncResolution>(7));
    EXPECT_EQ(b.getAutomationSyncResoltution(), kAutomationSyncOff);
}

// `position` is the host sample position at block start, and `offsets` count samples from that
// start. `expectedBlocks` are the sub-block lengths `processAudio` sees, and `expectedSeen` is the
// last parameter's value in each.
struct SubBlockCase {
    const char* what;
    AutomationSyncResolution resolution;
    bool playing;
    double position;
    int block;
    std::vector<int> offsets; // one change per offset, values 10, 20, ...
    std::vector<int> expectedBlocks;
    std::vector<float> expectedSeen;
};

class SubBlocks : public ::testing::TestWithParam<SubBlockCase> {};

TEST_P(SubBlocks, SplitTheBlockAtTheEvents)
{
    const SubBlockCase& c = GetParam();
    TestSupport::SyncResolutionGuard restore;
    Plugin plugin(nullptr);
    // At 48 kHz and tempo 120 a beat is 24000 samples, so a 1/16 note is 6000, a 1/32 is 3000 and
    // a 1/8 is 12000.
    plugin.setSampleRate(48000.0f);
    plugin.setAutomationSyncResolution(c.resolution);
    // One parameter per event so they do not merge.
    std::vector<std::unique_ptr<ParameterProperty>> params;
    const auto row = linearRow();
    for (size_t i = 0; i < c.offsets.size(); ++i) {
        params.push_back(std::make_unique<ParameterProperty>());
        params.back()->setup(&row);
        const bool on = plugin.addSyncParameterSetEvent(params.back().get(), (10.0f * (i + 1)) / 100.0f, c.offsets[i]);
        // Adding reports true only while a sync resolution is active.
        EXPECT_EQ(on, c.resolution != kAutomationSyncOff);
    }
    // The last parameter carries the last change, so its value shows in which sub-block that
    // change takes effect.
    plugin.watched = params.empty() ? nullptr : params.back().get();
    CHostTimeInfo time;
    time.tempo = 120.0f;
    time.samplePosition = c.position;
    time.playing = c.playing;
    runBlock(plugin, time, c.block);
    EXPECT_EQ(plugin.blocks, c.expectedBlocks) << c.what;
    ASSERT_EQ(plugin.seen.size(), c.expectedSeen.size()) << c.what;
    for (size_t i = 0; i < c.expectedSeen.size(); ++i)
        EXPECT_NEAR(plugin.seen[i], c.expectedSeen[i], 1e-4) << c.what << " sub-block " << i;
    // The single block used up everything that was queued.
    EXPECT_EQ(plugin.getPendingEvents().getNumEvents(), 0);
}

// With sync off, a change at k splits the block into k, 1 and the rest (100 + 1 + 411 = 512).
// Offset 0 gives a leading 1-sample block, and offsets past the end move to the last sample, 511.
// With 1/16 at position 11000 the next grid point is 12000, 1000 samples in, so changes wait for
// it: 1000 + 1 + 23 = 1024. A block ending before the grid keeps own times. In the 8192 block, 200
// goes to 12000 and 1100 to 18000 (offset 7000). While stopped, changes apply at the start.
INSTANTIATE_TEST_SUITE_P(Table, SubBlocks, ::testing::Values(
    SubBlockCase{"off, no events", kAutomationSyncOff, true, 0, 512, {}, {512}, {0}},
    SubBlockCase{"off, one at 100", kAutomationSyncOff, true, 0, 512, {100}, {100, 1, 411}, {0, 10, 10}},
    SubBlockCase{"off, at 0 and 300", kAutomationSyncOff, true, 0, 512, {0, 300}, {1, 299, 1, 211}, {0, 0, 20, 20}},
    SubBlockCase{"off, past the end", kAutomationSyncOff, true, 0, 512, {600}, {511, 1}, {0, 10}},
    SubBlockCase{"off, last sample", kAutomationSyncOff, true, 0, 512, {511}, {511, 1}, {0, 10}},
    SubBlockCase{"1/16, grid inside", kAutomationSync16, true, 11000, 1024, {5, 700}, {1000, 1, 23}, {0, 20, 20}},
    SubBlockCase{"1/16, grid after block: own times", kAutomationSync16, true, 11000, 512, {5, 300}, {5, 1, 294, 1, 211},
                 {0, 0, 0, 20, 20}},
    SubBlockCase{"1/16, each to its own grid point", kAutomationSync16, true, 11000, 8192, {200, 1100},
                 {1000, 1, 5999, 1, 1191}, {0, 0, 0, 20, 20}},
    SubBlockCase{"1/16, stopped", kAutomationSync16, false, 11000, 1024, {300}, {1, 1023}, {10, 10}},
    SubBlockCase{"1/16, on the grid", kAutomationSync16, true, 12000, 1024, {0}, {1, 1023}, {10, 10}},
    SubBlockCase{"1/16, after the grid point", kAutomationSync16, true, 12000, 1024, {300}, {300, 1, 723}, {0, 10, 10}},
    SubBlockCase{"1/32, grid inside", kAutomationSync32, true, 2000, 1024, {0}, {1000, 1, 23}, {0, 10, 10}},
    SubBlockCase{"1/8, grid inside", kAutomationSync8, true, 11000, 2048, {0}, {1000, 1, 1047}, {0, 10, 10}}));

TEST(ZentilOS, LaterChangeOfTheSameParameterWins)
{
    Plugin plugin(nullptr);
    ParameterProperty p;
    const auto row = linearRow();
    p.setup(&row);
    plugin.watched = &p;
    plugin.addSyncParameterSetEvent(&p, 0.3f, 50);
    plugin.addSyncParameterSetEvent(&p, 0.6f, 200);
    // Both changes target `p`, so only the later one at 200 with 0.6 (60 on 0..100) survives. The
    // null parameter and the NaN value are not queued, which leaves the split {200, 1, 311}.
    plugin.addSyncParameterSetEvent(nullptr, 0.6f, 10);
    plugin.addSyncParameterSetEvent(&p, std::numeric_limits<float>::quiet_NaN(), 10);
    runBlock(plugin, CHostTimeInfo(), 512);
    EXPECT_EQ(plugin.blocks, (std::vector<int>{200, 1, 311}));
    EXPECT_FLOAT_EQ(p.getCurrentValue(), 60.0f);
}

TEST(ZentilOS, QueuedValuesFollowTheCurveAndAutomationHookMayTakeOver)
{
    struct Hooked : Plugin {
        using Plugin::Plugin;
        // Returning true for index 0 tells the base the hook took that change, so `a` keeps 0.
        // False for index 1 lets the base apply `b`'s change.
        bool setParameterByAutomation(int index, float normalized) override
        {
            got.emplace_back(index, normalized);
            return index == 0;
        }
        std::vector<std::pair<int, float>> got;
    } plugin(nullptr);
    ParameterProperty a, b;
    // With -0.5 in this field of the row, normalized 0.5 maps to 60 rather than 50 on 0..100.
    const ParameterPropertySetup curved{"C", "C", "C", 0.0f, 100.0f, 0.0f, 0.0f, true, -0.5f, kUnitNumber, 1};
    a.setup(&curved);
    b.setup(&curved);
    a.setAutomationIndex(0);
    b.setAutomationIndex(1);
    plugin.addSyncParameterSetEvent(&a, 0.5f, 0);
    plugin.addSyncParameterSetEvent(&b, 0.5f, 0);
    runBlock(plugin, CHostTimeInfo(), 64);
    // The hook sees both changes, whether or not it takes them.
    ASSERT_EQ(plugin.got.size(), 2u);
    EXPECT_FLOAT_EQ(a.getCurrentValue(), 0.0f);  // the hook took it
    EXPECT_NEAR(b.getCurrentValue(), 60.0f, 1e-4); // curve law applied
}

TEST(ZentilOS, ChangesQueuedAfterPrepareWaitForTheNextBlock)
{
    Plugin plugin(nullptr);
    ParameterProperty p;
    const auto row = linearRow();
    p.setup(&row);
    CHostTimeInfo time;
    // Prepare runs before the change is queued, so this block does not include it.
    plugin.prepareSyncParameterSet(time, 256);
    plugin.addSyncParameterSetEvent(&p, 0.5f, 0);
    int n = 256;
    plugin.syncSetParameters(n);
    // No change belongs to this block, so the sub-block is not shortened.
    EXPECT_EQ(n, 256);
    plugin.clearSyncSetEvents();
    EXPECT_FLOAT_EQ(p.getCurrentValue(), 0.0f);
    // `clearSyncSetEvents` above ended the block without dropping the later change, and this block
    // applies it.
    runBlock(plugin, time, 256);
    EXPECT_FLOAT_EQ(p.getCurrentValue(), 50.0f);
}

TEST(ZentilOS, MoreChangesThanABlockHoldsStillLand)
{
    Plugin plugin(nullptr);
    const auto row = linearRow();
    std::vector<std::unique_ptr<ParameterProperty>> params;
    // More changes than one block's fixed capacity, all at offset 3 on different parameters; every
    // one must still be applied.
    const int n = ZentilOS::kMaxBlockEvents + 10;
    for (int i = 0; i < n; ++i) {
        params.push_back(std::make_unique<ParameterProperty>());
        params.back()->setup(&row);
        plugin.addSyncParameterSetEvent(params.back().get(), 0.5f, 3);
    }
    runBlock(plugin, CHostTimeInfo(), 128);
    for (const auto& p : params)
        EXPECT_FLOAT_EQ(p->getCurrentValue(), 50.0f);
}
