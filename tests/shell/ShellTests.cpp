/*
 * Checks the plug-in shell as a host sees it: the plug-in list and factory, the parameter table,
 * the automation-sync preference, latency on every path, gains, bypass and limiter hand-over,
 * whole and effect state chunks, edge process records, the editor object and non-finite input.
 * Most tests build a fresh shell with makeShell, attach a Driver (which sets up and activates it),
 * change parameters with set, then run audio in host blocks. The global registry preference and
 * the shared sync resolution are restored by SyncPreferenceGuard. Chunk tests build host records
 * with CSettingStore and compare parameter snapshots before and after a load.
 */
#include "tests/shell/ShellTestSupport.h"

#include "SDKs/CORE/COSPreferences.h"
#include "editor/CFXEditorWrapper.h"
#include "effect/CFXVorlane.h"
#include "framework/CInsertFX.h"
#include "framework/CSettingStore.h"
#include "framework/ZentilPluginList.h"
#include "tests/support/StateGuards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace ShellTest;

namespace {

// A single file-scope PrivateHome, built before any test runs and kept for the whole run of the
// binary.
PrivateHome gHome;

// The id passed is 0; PluginFactory.AnyIdGivesTheShell shows the id does not change what is built.
// The caller owns the object through the unique_ptr, and the optional callback receives latency
// reports.
std::unique_ptr<CDiruvudev_ZentilPlugin> makeShell(Zentil::ZentilCallback* callback = nullptr)
{
    return std::unique_ptr<CDiruvudev_ZentilPlugin>(
        static_cast<CDiruvudev_ZentilPlugin*>(createZentilInstance(callback, 0)));
}

// The reported latency: the limiter's 2 ms look-ahead, whole samples plus one (89 at 44.1 kHz).
long latencyAt(float rate)
{
    // Worked example: 2 ms at 48 kHz is 96 samples, plus one gives 97; at 22050 Hz it is 44.1,
    // whole 44, plus one gives 45.
    struct Figure {
        float rate;
        long samples;
    };
    static const Figure figures[] = {{22050.0f, 45}, {44100.0f, 89}, {48000.0f, 97},
                                     {96000.0f, 193}, {192000.0f, 385}, {384000.0f, 769}};
    // Exact float comparison works because every rate the tests pass is one of these literals.
    for (const Figure& f : figures)
        if (f.rate == rate)
            return f.samples;
    // An unknown rate fails the calling test, and -1 also makes the caller's comparison fail.
    ADD_FAILURE() << "no latency figure for " << rate;
    return -1;
}

// Index of the first sample whose magnitude exceeds the threshold, or -1.
long firstAbove(const std::vector<float>& v, float threshold)
{
    // Strictly greater than, on the magnitude, so a sample exactly at the threshold does not
    // count.
    for (size_t i = 0; i < v.size(); ++i)
        if (std::fabs(v[i]) > threshold)
            return long(i);
    return -1;
}

} // namespace

// ---- plug-in list and factory ---------------------------------------------------------------------

TEST(PluginList, DescribesTheTapeStopEffect)
{
    const Zentil::ZentilPluginList list = getZentilPluginList();
    // Exactly one effect is listed, so index 0 is the only valid entry.
    ASSERT_EQ(list.getCount(), 1);
    const Zentil::ZentilFX_Description& d = list[0];
    // Four characters packed with the first in the top byte; 0x5A716C6F in the factory test is the
    // same value.
    EXPECT_EQ(d.pluginId, ('Z' << 24) | ('q' << 16) | ('l' << 8) | 'o');
    EXPECT_STREQ(d.name, "QUENTA Vorlane");
    EXPECT_STREQ(d.vendor, "Orlimax");
    EXPECT_EQ(d.stereoInputs, 1);
    EXPECT_EQ(d.stereoOutputs, 1);
    EXPECT_EQ(d.programs, 1);
    EXPECT_STREQ(d.versionText, "1.0.5");
    EXPECT_EQ(d.versionNumber, 65541);
    EXPECT_EQ(d.pluginType, 1000);
    EXPECT_FALSE(d.hasSideChain);
    EXPECT_EQ(d.midiChannels, 0);
}

// Capacity starts at 5 and grows by 5: the sixth push takes it from 5 to 10.
TEST(PluginList, GrowsByFiveAndCopiesIndependently)
{
    Zentil::ZentilPluginList list;
    EXPECT_EQ(list.getCapacity(), 5);
    Zentil::ZentilFX_Description d;
    for (int i = 0; i < 6; ++i) {
        d.pluginId = 100 + i;
        list.push_back(d);
    }
    EXPECT_EQ(list.getCapacity(), 10);
    ASSERT_EQ(list.getCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list[i].pluginId, 100 + i);

    // The copy must be deep: writing list[0] afterwards leaves the copy at 100, and destroying the
    // copy leaves list's entries readable.
    auto copy = std::make_unique<Zentil::ZentilPluginList>();
    *copy = list;
    list[0].pluginId = 7;
    EXPECT_EQ((*copy)[0].pluginId, 100);
    copy.reset();
    EXPECT_EQ(list[5].pluginId, 105);
}

TEST(PluginFactory, AnyIdGivesTheShell)
{
    // 0, the list's own id and -1 all yield the same shell, so the id is not used to choose an
    // effect.
    for (long id : {0L, 0x5A716C6FL, -1L}) {
        std::unique_ptr<Zentil::ZentilOS> p(createZentilInstance(nullptr, id));
        auto* shell = dynamic_cast<CDiruvudev_ZentilPlugin*>(p.get());
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(p->getParameterCount(), 27);
        EXPECT_STREQ(shell->getFXName(), "Vorlane");
    }
}

// ---- parameters ------------------------------------------------------------------------------------

TEST(ShellParameters, AppendedAfterTheEffectsWithTheirNumbers)
{
    // The five shell parameters take indices 22 to 26, after the effect's own 22 parameters.
    auto shell = makeShell();
    struct Row {
        int index;
        const char* id;
        int number;
        float def;
    } rows[] = {{22, "_kInputGain", 0x0049474E, 1.0f},
                {23, "_kOutputGain", 0x004F474E, 1.0f},
                {24, "_kLimiterEnable", 0x4C4D5452, 1.0f},
                {25, "_kLimiterRelease", 0x4C524C53, 45.0f},
                {26, "kBypass", 0x62797073, 0.0f}};
    // Each row is checked for lookup by index, by number, by text id, by default value, and
    // through the automation index and back.
    for (const Row& row : rows) {
        Zentil::ParameterProperty* p = shell->getParameterProperty(row.index);
        ASSERT_NE(p, nullptr) << row.id;
        EXPECT_STREQ(p->getID(), row.id);
        EXPECT_EQ(shell->getParameterPropertyByID(row.number), p);
        EXPECT_EQ(shell->getParameterProperty(row.id), p);
        EXPECT_EQ(p->getCurrentValue(), row.def);
        EXPECT_EQ(shell->getParameterProperty_automateable(shell->getAutomationIndex(p)), p);
    }
}

// At or below 1.0 the release reads Auto; above that it shows two decimals and ms, so 1.01 reads
// 1.01ms.
TEST(ShellParameters, LimiterReleaseText)
{
    auto shell = makeShell();
    Zentil::ParameterProperty* release = shell->getParameterProperty("_kLimiterRelease");
    struct Case {
        float value;
        const char* text;
    } cases[] = {{0.9f, "Auto"}, {1.0f, "Auto"}, {1.01f, "1.01ms"}, {45.0f, "45.00ms"}, {1000.0f, "1000.00ms"}};
    for (const Case& c : cases) {
        char text[64];
        release->getStringFromValue(c.value, text, 0);
        EXPECT_STREQ(text, c.text) << c.value;
    }
}

// ---- automation sync preference --------------------------------------------------------------------

namespace {

// Puts the stored text and the resolution every instance shares back as they were.
struct SyncPreferenceGuard {
    // Reads the stored text, using 16 if nothing is stored, so the destructor can write back
    // exactly what was there.
    SyncPreferenceGuard() { gRegistryHandler.getString("AutomtionSync", stored, "16"); }
    ~SyncPreferenceGuard() { gRegistryHandler.setString("AutomtionSync", stored); }
    // 260 bytes matches the buffers the tests use for the same key.
    char stored[260] = {};
    // Restores the resolution every instance shares, which the tests below change.
    TestSupport::SyncResolutionGuard resolution;
};

} // namespace

// Text matching OFF ignores case and gives -1; 32, 16 and 8 give 0, 1 and 2; any other text, such
// as 4 or sixteen, falls back to 1, the same as 16.
TEST(AutomationSyncPreference, StoredTextSelectsTheResolution)
{
    struct Case {
        const char* stored;
        int resolution;
    } cases[] = {{"OFF", -1}, {"off", -1}, {"oFf", -1}, {"32", 0}, {"16", 1}, {"8", 2}, {"4", 1}, {"sixteen", 1}};
    SyncPreferenceGuard restore;
    for (const Case& c : cases) {
        ASSERT_TRUE(gRegistryHandler.setString("AutomtionSync", c.stored));
        // A new shell is made for each case because the resolution is read from the stored text
        // when a shell is created.
        auto shell = makeShell();
        EXPECT_EQ(shell->getAutomationSyncResoltution(), c.resolution) << c.stored;
    }
}

// Writing clamps: 7, above the largest resolution, is stored as 8, and -5, below OFF, is stored as
// OFF.
TEST(AutomationSyncPreference, WritesTheTextOfAResolution)
{
    struct Case {
        int resolution;
        const char* text;
    } cases[] = {{-1, "OFF"}, {0, "32"}, {1, "16"}, {2, "8"}, {7, "8"}, {-5, "OFF"}};
    SyncPreferenceGuard restore;
    for (const Case& c : cases) {
        setAutomationSyncValue(static_cast<Zentil::AutomationSyncResolution>(c.resolution));
        char stored[260];
        ASSERT_TRUE(gRegistryHandler.getString("AutomtionSync", stored, ""));
        EXPECT_STREQ(stored, c.text) << c.resolution;
    }
}

// ---- latency and the dry paths ---------------------------------------------------------------------

struct PathCase {
    float rate;
    const char* mode; // "bypass", "limiter-off", "limiter-on"
};

class LatencyAlignment : public ::testing::TestWithParam<PathCase> {};

// Every path (bypass, limiter off, limiter on) delays a step by exactly the reported latency.
TEST_P(LatencyAlignment, StepArrivesAfterTheReportedLatency)
{
    // By the time the Driver has set up the shell, the callback has been told the same latency
    // that getOutputLatency returns.
    const PathCase c = GetParam();
    LatencyCallback callback;
    auto shell = makeShell(&callback);
    Driver host(*shell, c.rate, 256);
    const long latency = shell->getOutputLatency();
    EXPECT_EQ(latency, latencyAt(c.rate));
    EXPECT_EQ(callback.reported, latency);

    const std::string mode = c.mode;
    // limiter-on changes nothing, because the limiter is enabled by default.
    if (mode == "bypass")
        set(*shell, "kBypass", 1.0f);
    else if (mode == "limiter-off")
        set(*shell, "_kLimiterEnable", 0.0f);

    // Silence until sample 300, then a constant 0.25; the extra 2048 samples leave room for the
    // step to arrive. At 44.1 kHz the first non-zero output sample is expected at 389.
    Stereo in(size_t(latency) + 2048);
    for (size_t i = 300; i < in.size(); ++i)
        in.l[i] = in.r[i] = 0.25f;
    // The parameter is set before the first block, so a change that is applied at the next block
    // is already in force for the whole run.
    const Stereo out = host.run(in, 256);
    EXPECT_EQ(firstAbove(out.l, 1e-6f), 300 + latency);
    EXPECT_EQ(firstAbove(out.r, 1e-6f), 300 + latency);
    // Below the threshold nothing but the delay acts on a constant.
    EXPECT_NEAR(out.l.back(), 0.25f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Rates, LatencyAlignment,
                         ::testing::Values(PathCase{44100.0f, "bypass"}, PathCase{44100.0f, "limiter-off"},
                                           PathCase{44100.0f, "limiter-on"}, PathCase{48000.0f, "bypass"},
                                           PathCase{48000.0f, "limiter-off"}, PathCase{22050.0f, "limiter-off"},
                                           PathCase{192000.0f, "bypass"}, PathCase{384000.0f, "bypass"},
                                           PathCase{384000.0f, "limiter-off"}, PathCase{384000.0f, "limiter-on"}));

// A new shell starts at 44.1 kHz, so its latency is 89 before any rate is set.
TEST(Latency, FollowsTheLimitersLookAhead)
{
    auto shell = makeShell();
    EXPECT_EQ(shell->getOutputLatency(), 89);
    struct Case {
        float rate;
    } rates[] = {{48000.0f}, {96000.0f}, {44100.0f}, {384000.0f}, {22050.0f}};
    for (const Case& c : rates) {
        // The latency follows the rate with no setup or activation call in between.
        shell->setSampleRate(c.rate);
        EXPECT_EQ(shell->getOutputLatency(), latencyAt(c.rate)) << c.rate;
    }
    // Rates that are not usable leave everything as it was.
    shell->setSampleRate(0.0f);
    shell->setSampleRate(NAN);
    // 0 and NaN are both ignored, so the last usable rate, 22050 Hz, still sets the latency.
    EXPECT_EQ(shell->getOutputLatency(), latencyAt(22050.0f));
}

// 0.4 times 0.5 gives 0.2 inside, times 2 gives 0.4 out; the limiter is off so nothing else scales
// the level.
TEST(Gains, HalfInDoubleOutKeepsTheLevel)
{
    auto shell = makeShell();
    Driver host(*shell);
    set(*shell, "_kInputGain", 0.5f);
    set(*shell, "_kOutputGain", 2.0f);
    set(*shell, "_kLimiterEnable", 0.0f);
    const Stereo out = host.run(Stereo(44100, 0.4f), 512);
    // Sampling starts halfway, well past the latency, where the output should have settled on the
    // constant.
    for (size_t i = 22050; i < out.size(); i += 1000) {
        EXPECT_NEAR(out.l[i], 0.4f, 1e-4f);
        EXPECT_NEAR(out.r[i], 0.4f, 1e-4f);
    }
}

// Bypass ignores both gains: the 0.1 settings would otherwise drop the level to a hundredth.
TEST(Bypass, OutputIsTheDelayedInputWithoutGainsAndMetersHoldThePeak)
{
    auto shell = makeShell();
    Driver host(*shell);
    set(*shell, "_kInputGain", 0.1f);
    set(*shell, "_kOutputGain", 0.1f);
    set(*shell, "kBypass", 1.0f);
    Stereo in(4096);
    for (size_t i = 0; i < in.size(); ++i) {
        in.l[i] = std::sin(0.01f * float(i)) * 0.7f;
        in.r[i] = std::sin(0.013f * float(i)) * 0.5f;
    }
    const Stereo out = host.run(in, 512);
    const long L = shell->getOutputLatency();
    // Bit-exact comparison with the input shifted by L samples; the first L output samples are not
    // checked.
    for (size_t i = size_t(L); i < in.size(); ++i) {
        ASSERT_EQ(out.l[i], in.l[i - size_t(L)]) << i;
        ASSERT_EQ(out.r[i], in.r[i - size_t(L)]) << i;
    }
    float vu[2];
    // The peaks are 0.7 on the left and 0.5 on the right, the sine amplitudes.
    shell->getInputVUValues(vu);
    EXPECT_NEAR(vu[0], 0.7f, 1e-3f);
    EXPECT_NEAR(vu[1], 0.5f, 1e-3f);
    shell->getInputVUValues(vu);
    EXPECT_NEAR(vu[0], 0.7f, 1e-3f); // the input meter leaves the hold
    shell->getOutputVUValues(vu);
    EXPECT_NEAR(vu[1], 0.5f, 1e-3f);
    shell->getOutputVUValues(vu); // the output meter cleared it
    EXPECT_EQ(vu[0], 0.0f);
    EXPECT_EQ(vu[1], 0.0f);
}

// Bypass and the limiter switch only request; the audio thread applies them at its next block.
TEST(HandOver, BypassAndLimiterSwitchApplyAtTheNextBlock)
{
    // Setting bypass is seen at once by the shell but reaches the effect only when a block runs.
    auto shell = makeShell();
    Driver host(*shell);
    auto* effect = shell->getEffect();
    set(*shell, "kBypass", 1.0f);
    EXPECT_TRUE(shell->getBypass());
    EXPECT_FALSE(effect->getBypass());
    host.run(Stereo(64), 64);
    EXPECT_TRUE(effect->getBypass());
    // The same holds in the other direction: the effect stays bypassed until the next block.
    shell->setBypass(false);
    EXPECT_TRUE(effect->getBypass());
    host.run(Stereo(64), 64);
    EXPECT_FALSE(effect->getBypass());

    float gr = 0.0f;
    set(*shell, "_kLimiterEnable", 0.0f);
    // With the limiter switched off, the gain reduction reads 1.0 at once, with no block run in
    // between.
    shell->getLimiterGR(gr);
    EXPECT_EQ(gr, 1.0f);
}

// Switching the limiter while audio runs keeps the timing: an impulse after each switch arrives L later.
TEST(HandOver, LimiterSwitchKeepsTheLatency)
{
    // At 48 kHz L is 97, so each impulse at 500 must first pass 1e-3 at 597, whatever the switch
    // did before the run.
    auto shell = makeShell();
    Driver host(*shell, 48000.0f, 128);
    const long L = shell->getOutputLatency();
    for (float enable : {0.0f, 1.0f, 0.0f, 1.0f}) {
        set(*shell, "_kLimiterEnable", enable);
        Stereo in(2048);
        in.l[500] = in.r[500] = 0.5f;
        const Stereo out = host.run(in, 128);
        EXPECT_EQ(firstAbove(out.l, 1e-3f), 500 + L) << enable;
    }
}

// ---- state chunks ----------------------------------------------------------------------------------

namespace {

// A distinct non-default value inside each parameter's range.
float probeValue(Zentil::ParameterProperty* p, int index)
{
    // On/off parameters flip their default. Other parameters take 20% to 38% of the range,
    // depending on index % 10; step parameters are floored. Example: index 3 over 0 to 1 gives
    // 0.26. If that equals the default, 90% of the range is used instead.
    const float lo = p->getMin(), hi = p->getMax();
    if (p->getUnitType() == Zentil::kUnitOnOff)
        return p->getDefaultValue() > 0.5f ? 0.0f : 1.0f;
    float v = lo + (hi - lo) * (0.2f + 0.02f * float(index % 10));
    if (p->getUnitType() == Zentil::kUnitSteps)
        v = std::floor(v);
    if (v == p->getDefaultValue())
        v = lo + (hi - lo) * 0.9f;
    return v;
}

std::vector<char> saveState(Zentil::ZentilOS& p)
{
    // The buffer comes from the plug-in; it is copied at once, and a length of zero or less gives
    // an empty state.
    char* chunk = nullptr;
    const long length = p.getDataChunk(&chunk);
    return std::vector<char>(chunk, chunk + (length > 0 ? length : 0));
}

std::vector<float> values(Zentil::ZentilOS& p)
{
    std::vector<float> v;
    for (int i = 0; i < p.getParameterCount(); ++i)
        v.push_back(p.getParameterProperty(i)->getCurrentValue());
    return v;
}

} // namespace

// Every parameter except bypass gets a non-default value, so a field that is not restored shows up
// as a mismatch.
TEST(StateChunk, RoundTripOfAllParametersPatternTapsAndPresetName)
{
    auto a = makeShell();
    auto* fxA = static_cast<CFXVorlane*>(a->getEffect());
    ASSERT_EQ(a->getParameterCount(), 27);
    for (int i = 0; i < 27; ++i) {
        Zentil::ParameterProperty* p = a->getParameterProperty(i);
        if (std::strcmp(p->getID(), "kBypass") == 0)
            continue; // checked on its own below
        p->setValue(probeValue(p, i));
    }
    int32_t pattern[CFXVorlane::kMaxSteps];
    // (i * 7) % 3 is zero only when i is a multiple of 3, so steps 0, 3, 6 and so on are set.
    for (int i = 0; i < CFXVorlane::kMaxSteps; ++i)
        pattern[i] = (i * 7) % 3 == 0 ? 1 : 0;
    fxA->setPattern(pattern);
    fxA->setNumSincTaps(8);
    fxA->setPresetName("Round Trip");
    const std::vector<char> state = saveState(*a);
    ASSERT_FALSE(state.empty());

    auto b = makeShell();
    auto* fxB = static_cast<CFXVorlane*>(b->getEffect());
    ASSERT_TRUE(b->applyDataChunk(state.data(), long(state.size())));
    EXPECT_EQ(values(*b), values(*a));
    int32_t loaded[CFXVorlane::kMaxSteps];
    fxB->getPattern(loaded);
    EXPECT_EQ(0, std::memcmp(loaded, pattern, sizeof pattern));
    EXPECT_EQ(fxB->getNumSincTaps(), 8);
    EXPECT_STREQ(fxB->getPresetName(), "Round Trip");
    // Saved again, the state is the same bytes.
    EXPECT_EQ(saveState(*b), state);
}

TEST(StateChunk, BypassTravelsWithTheState)
{
    auto a = makeShell();
    set(*a, "kBypass", 1.0f);
    const std::vector<char> state = saveState(*a);
    auto b = makeShell();
    ASSERT_TRUE(b->applyDataChunk(state.data(), long(state.size())));
    EXPECT_TRUE(b->getBypass());
}

namespace {

// Each record is added in the given order under its name; the store's buffer is then copied with
// its reported length.
std::vector<char> settingsChunk(const std::vector<std::pair<std::string, std::vector<char>>>& records)
{
    CSettingStore store;
    for (const auto& r : records)
        store.addData(r.first.c_str(), r.second.data(), long(r.second.size()));
    char* chunk = nullptr;
    long length = 0;
    store.getSettings(&chunk, length);
    return std::vector<char>(chunk, chunk + length);
}

// The effect's own chunk, without the shell's outer records; the good chunk below nests it under
// FX_DATA.
std::vector<char> effectChunk(Zentil::ZentilOS& p)
{
    char* chunk = nullptr;
    long length = 0;
    static_cast<CDiruvudev_ZentilPlugin&>(p).getEffect()->getDataChunk(&chunk, length);
    return std::vector<char>(chunk, chunk + length);
}

} // namespace

// Every refused chunk must leave the parameters and the preset name as they were, even where some
// records could be read; the last load shows that a well-formed chunk still applies Range 0.25.
TEST(StateChunk, HostChunksThatAreRefusedChangeNothing)
{
    auto donor = makeShell();
    set(*donor, "Range", 0.25f);
    const std::vector<char> fx = effectChunk(*donor);
    const std::vector<char> good = settingsChunk({{"FX_DATA", fx}, {"PRESET_NAME", {'x', 0}}});

    // Half of a valid chunk, cut partway through its records.
    std::vector<char> truncated(good.begin(), good.begin() + long(good.size()) / 2);
    std::vector<char> garbage(300, 'Q');
    struct Case {
        const char* what;
        std::vector<char> bytes;
    } cases[] = {
        {"no FX_DATA", settingsChunk({{"PRESET_NAME", {'x', 0}}})},
        {"empty FX_DATA", settingsChunk({{"FX_DATA", {}}, {"PRESET_NAME", {'x', 0}}})},
        {"FX_DATA not a state", settingsChunk({{"FX_DATA", garbage}, {"PRESET_NAME", {'x', 0}}})},
        {"FX_DATA without any effect record",
         settingsChunk({{"FX_DATA", settingsChunk({{"OTHER", {1, 2, 3}}})}, {"PRESET_NAME", {'x', 0}}})},
        {"FX_DATA with an unreadable parameter record",
         settingsChunk({{"FX_DATA", settingsChunk({{"PP_DATA", garbage}})}, {"PRESET_NAME", {'x', 0}}})},
        {"truncated", truncated},
        {"garbage", garbage},
        {"empty", {}},
    };
    // A fresh shell for each case, with Range and the name set away from the donor's values so
    // that a partial load would show.
    for (Case& c : cases) {
        auto shell = makeShell();
        set(*shell, "Range", 0.75f);
        shell->getEffect()->setPresetName("Kept");
        const std::vector<float> before = values(*shell);
        EXPECT_FALSE(shell->applyDataChunk(c.bytes.data(), long(c.bytes.size()))) << c.what;
        EXPECT_EQ(values(*shell), before) << c.what;
        EXPECT_STREQ(shell->getEffect()->getPresetName(), "Kept") << c.what;
    }
    auto shell = makeShell();
    EXPECT_TRUE(shell->applyDataChunk(good.data(), long(good.size())));
    EXPECT_FLOAT_EQ(param(*shell, "Range")->getCurrentValue(), 0.25f);
}

// A name with no terminator keeps its first 127 bytes.
TEST(StateChunk, PresetNameIsReadWithinItsField)
{
    auto donor = makeShell();
    const std::vector<char> fx = effectChunk(*donor);
    std::vector<char> longName(300, 'n'); // no terminator at all
    auto shell = makeShell();
    const std::vector<char> chunk = settingsChunk({{"FX_DATA", fx}, {"PRESET_NAME", longName}});
    ASSERT_TRUE(shell->applyDataChunk(chunk.data(), long(chunk.size())));
    EXPECT_EQ(std::string(shell->getEffect()->getPresetName()), std::string(127, 'n'));

    // Cut at a character boundary, never inside a UTF-8 character.
    auto repeated = [](const std::string& unit, size_t count) {
        std::string out;
        for (size_t i = 0; i < count; ++i)
            out += unit;
        return out;
    };
    // A two-byte and a three-byte UTF-8 character, as named in the test.
    const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC";
    struct Case {
        std::string record;
        bool terminated;
        std::string kept;
    };
    // 100 two-byte characters keep 63 (126 bytes), since a 64th would need 128; with a terminator
    // the same limit holds; 41 three-byte characters followed by a lone lead byte keep the 41 and
    // drop the incomplete one.
    for (const Case& c : {Case{repeated(e, 100), false, repeated(e, 63)}, Case{repeated(e, 70), true, repeated(e, 63)},
                          Case{repeated(euro, 41) + "\xE2", false, repeated(euro, 41)}}) {
        std::vector<char> record(c.record.begin(), c.record.end());
        if (c.terminated)
            record.push_back(0);
        const std::vector<char> named = settingsChunk({{"FX_DATA", fx}, {"PRESET_NAME", record}});
        ASSERT_TRUE(shell->applyDataChunk(named.data(), long(named.size())));
        EXPECT_EQ(c.kept, shell->getEffect()->getPresetName());
    }
    // Written back, a long name is cut the same way.
    shell->getEffect()->setPresetName(repeated(euro, 50).c_str());
    char* saved = nullptr;
    const long savedLength = shell->getDataChunk(&saved);
    auto other = makeShell();
    ASSERT_TRUE(other->applyDataChunk(saved, savedLength));
    EXPECT_EQ(repeated(euro, 42), other->getEffect()->getPresetName());
}

namespace {

// Each value is written as four bytes, lowest first; extraBytes zero bytes are then appended to
// make a record too long.
std::vector<char> le32s(std::initializer_list<int32_t> values, size_t extraBytes = 0)
{
    std::vector<char> out;
    for (int32_t v : values)
        for (int b = 0; b < 4; ++b)
            out.push_back(char((uint32_t(v) >> (8 * b)) & 0xFF));
    out.resize(out.size() + extraBytes, 0);
    return out;
}

// Sets only the lowest byte of each four-byte group, so 256 bytes read as 64 little-endian values
// each equal to value.
std::vector<char> patternBytes(size_t size, char value)
{
    std::vector<char> out(size, 0);
    for (size_t i = 0; i + 3 < size; i += 4)
        out[i] = value;
    return out;
}

} // namespace

// The taps and the pattern are taken only from records of exactly their size.
TEST(EffectChunk, RecordsOfTheWrongSizeAreNotRead)
{
    // A rejected taps record leaves 16 taps, not the 4 set before the load. Taps are read only
    // from a four-byte record holding 4 or 8, and the pattern only from exactly 256 bytes.
    struct Case {
        const char* what;
        std::vector<char> taps;
        std::vector<char> pattern;
        int expectTaps;
        bool expectPattern;
    } cases[] = {
        {"exact", le32s({8}), patternBytes(256, 1), 8, true},
        {"taps 4", le32s({4}), patternBytes(256, 1), 4, true},
        {"taps out of range", le32s({5}), patternBytes(256, 1), 16, true},
        {"taps too long", le32s({8}, 4), patternBytes(256, 1), 16, true},
        {"taps too short", {8, 0}, patternBytes(256, 1), 16, true},
        {"pattern short", le32s({8}), patternBytes(252, 1), 8, false},
        {"pattern long", le32s({8}), patternBytes(260, 1), 8, false},
        {"pattern empty", le32s({4}), {}, 4, false},
    };
    for (Case& c : cases) {
        auto shell = makeShell();
        auto* fx = static_cast<CFXVorlane*>(shell->getEffect());
        fx->setNumSincTaps(4);
        const std::vector<char> chunk =
            settingsChunk({{"SINC_NUM_TAPS", c.taps}, {"STEPSEQUENCER_PATTERN", c.pattern}});
        // setDataChunk takes a non-const pointer, hence the cast on the test's own buffer.
        fx->setDataChunk(const_cast<char*>(chunk.data()), long(chunk.size()));
        EXPECT_EQ(fx->getNumSincTaps(), c.expectTaps) << c.what;
        int32_t pattern[CFXVorlane::kMaxSteps];
        fx->getPattern(pattern);
        EXPECT_EQ(pattern[0] == 1 && pattern[63] == 1, c.expectPattern) << c.what;
    }
}

// Inside beginSetPreset and endSetPreset, the taps (8) and the shell's input gain (1.7) are kept,
// and only the effect's parameters such as Range take the donor's values.
TEST(EffectChunk, PresetLoadKeepsTapsAndShellSettings)
{
    auto donor = makeShell();
    static_cast<CFXVorlane*>(donor->getEffect())->setNumSincTaps(4);
    set(*donor, "_kInputGain", 0.3f);
    set(*donor, "Range", 0.4f);
    const std::vector<char> chunk = effectChunk(*donor);

    auto shell = makeShell();
    auto* fx = static_cast<CFXVorlane*>(shell->getEffect());
    fx->setNumSincTaps(8);
    set(*shell, "_kInputGain", 1.7f);
    fx->beginSetPreset();
    fx->setDataChunk(const_cast<char*>(chunk.data()), long(chunk.size()));
    fx->endSetPreset();
    EXPECT_EQ(fx->getNumSincTaps(), 8);
    EXPECT_FLOAT_EQ(param(*shell, "_kInputGain")->getCurrentValue(), 1.7f);
    EXPECT_FLOAT_EQ(param(*shell, "Range")->getCurrentValue(), 0.4f);
}

// Audio runs first so the write index has moved; loading a chunk with Stop set must put it back to
// 0 and start from the stopped state.
TEST(EffectChunk, LoadedStopStartsAPowerDownFromTheResetState)
{
    auto donor = makeShell();
    set(*donor, "Stop", 1.0f);
    const std::vector<char> chunk = effectChunk(*donor);

    auto shell = makeShell();
    Driver host(*shell);
    host.run(Stereo(4096, 0.3f), 512);
    auto* fx = static_cast<CFXVorlane*>(shell->getEffect());
    fx->setDataChunk(const_cast<char*>(chunk.data()), long(chunk.size()));
    EXPECT_EQ(fx->getEngine().getWriteIndex(), 0u);
    EXPECT_TRUE(fx->getEngine().state.stopped);
}

// Records a host may hand over at the edges: nothing to do, or no input to read (silence comes out).
TEST(ProcessAudio, EdgeRecordsAreHandledWithoutTouchingMissingBuffers)
{
    auto shell = makeShell();
    Driver host(*shell);
    std::vector<float> l(64, 0.5f), r(64, 0.5f), ol(64, 9.0f), orr(64, 9.0f);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};

    // A zero-length record must leave the output untouched.
    Zentil::AudioBusInformation empty(ins, 1, outs, 1, 0);
    shell->processAudio(empty);
    EXPECT_EQ(ol[0], 9.0f);

    Zentil::AudioBusInformation noOutput(ins, 1, outs, 0, 64);
    shell->processAudio(noOutput);
    EXPECT_EQ(ol[0], 9.0f);

    // With no input bus, silence is written over the whole output, from the first sample to the
    // last.
    Zentil::AudioBusInformation noInput(ins, 0, outs, 1, 64);
    shell->processAudio(noInput);
    EXPECT_EQ(ol[0], 0.0f);
    EXPECT_EQ(orr[63], 0.0f);
}

// While open, the editor object refreshes its meters once more than 25 ms of audio went by, and mirrors bypass.
TEST(EditorWrapper, RefreshesMetersEvery25msOfAudioAndMirrorsBypass)
{
    // 48 kHz with 100-sample blocks, so 1200 samples are exactly 25 ms.
    auto shell = makeShell();
    Driver host(*shell, 48000.0f, 100);
    auto* editor = static_cast<CFXEditorWrapper*>(shell->getEditorWrapper());
    ASSERT_NE(editor, nullptr);
    // The limiter is switched off so the gain shown later is exactly 1.0.
    EXPECT_NE(editor->getPanel(), nullptr); // the effect panel exists before any audio
    set(*shell, "_kLimiterEnable", 0.0f);

    host.run(Stereo(1200, 0.5f), 100); // closed: nothing is refreshed
    EXPECT_FALSE(editor->takeMetersDirty());

    editor->setOpen(true);
    host.run(Stereo(1200, 0.5f), 100); // 25 ms at 48 kHz is 1200 samples: not yet beyond it
    EXPECT_FALSE(editor->takeMetersDirty());
    // 100 more samples make 1300, beyond 1200, so the meters are marked as needing a refresh.
    host.run(Stereo(100, 0.5f), 100);
    EXPECT_TRUE(editor->takeMetersDirty());
    EXPECT_NEAR(editor->getInputLevel(0), 0.5f, 1e-3f);
    EXPECT_NEAR(editor->getOutputLevel(1), 0.5f, 1e-2f);
    EXPECT_EQ(editor->getLimiterGain(), 1.0f);

    // -1 before any bypass change reaches the editor; after bypass is set the editor reports 1 and
    // marks it as needing a refresh.
    EXPECT_EQ(editor->getBypassButton(), -1);
    set(*shell, "kBypass", 1.0f);
    EXPECT_TRUE(editor->takeBypassDirty());
    EXPECT_EQ(editor->getBypassButton(), 1);
    editor->setOpen(false);
}

// A host may hand back the very buffer the plug-in gave it; the load must not free it under its own feet.
TEST(StateChunk, OwnBufferHandedBackLoads)
{
    // The buffer returned by getDataChunk is passed straight back, first to the shell and then to
    // the effect, and each load restores Range 0.35.
    auto shell = makeShell();
    set(*shell, "Range", 0.35f);
    char* chunk = nullptr;
    const long length = shell->getDataChunk(&chunk);
    set(*shell, "Range", 0.9f);
    EXPECT_TRUE(shell->applyDataChunk(chunk, length));
    EXPECT_FLOAT_EQ(param(*shell, "Range")->getCurrentValue(), 0.35f);

    CInsertFX* fx = shell->getEffect();
    char* fxChunk = nullptr;
    long fxLength = 0;
    fx->getDataChunk(&fxChunk, fxLength);
    set(*shell, "Range", 0.9f);
    fx->setDataChunk(fxChunk, fxLength);
    EXPECT_FLOAT_EQ(param(*shell, "Range")->getCurrentValue(), 0.35f);
}

// Non-finite input samples are silenced on entry, so they cannot poison the ring, the filter or the limiter.
TEST(ProcessAudio, NonFiniteInputLeavesTheOutputFinite)
{
    // Each mode gets NaN and both infinities at three points, and every output sample, left and
    // right, must be finite.
    for (const char* mode : {"effect", "bypass", "stopped"}) {
        auto shell = makeShell();
        Driver host(*shell);
        if (std::string(mode) == "bypass")
            set(*shell, "kBypass", 1.0f);
        if (std::string(mode) == "stopped")
            set(*shell, "Stop", 1.0f);
        Stereo in(8192, 0.3f);
        in.l[1000] = NAN;
        in.r[1001] = INFINITY;
        in.l[3000] = -INFINITY;
        const Stereo out = host.run(in, 512);
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_TRUE(std::isfinite(out.l[i])) << mode << " " << i;
            ASSERT_TRUE(std::isfinite(out.r[i])) << mode << " " << i;
        }
    }
}
