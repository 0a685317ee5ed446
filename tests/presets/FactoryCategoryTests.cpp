// Each factory preset, loaded through the preset back end and rendered through the plug-in object at
// 120 BPM, keeps what its category promises:
//   Gate            the sequencer is on and stands the tape still (silence) on the step grid;
//   Vorlane no Seq  the sequencer is off; audio passes until Stop is pressed, then the tape stands still;
//   Wobble          tape slip makes the speed wobble while the tape stops and starts;
//   Pitch           the speed moves in steps;
//   Crazy           no promise beyond clean audio, which every preset must give.
#include "tests/presets/FactoryPresetTestSupport.h"

#include "effect/CVorlaneEngine.h"
#include "tools/render_host/LoopGenerator.h"
#include "tools/render_host/StereoAudio.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

using namespace PresetTest;

namespace {

constexpr long kMs = long(kRate / 1000);

long samplesOf(float ms)
{
    return long(double(float(kRate * ms)) * 0.001);
}

void expectCleanAudio(const Renderer& r, const std::string& what)
{
    float peak = 0.0f;
    for (const std::vector<float>* channel : {&r.left, &r.right})
        for (float x : *channel) {
            ASSERT_TRUE(std::isfinite(x)) << what;
            peak = std::max(peak, std::fabs(x));
        }
    EXPECT_LT(peak, 2.0f) << what;
}

std::string describe(const std::vector<Run>& runs)
{
    std::ostringstream out;
    for (const Run& run : runs)
        out << " [" << run.start << ", " << run.end << ")";
    return out.str();
}

// ---- Gate: where the tape must stand still ---------------------------------------------------------

// The silence the sequencer must produce over n samples from host position 0, from the loaded parameters and
// pattern alone: a stop step starts a power down of P.down Length, which is silent from its last sample until
// a play step starts the tape again.
std::vector<bool> expectedStandstills(FactoryPlugin& f, long n)
{
    const int resolution = int(f.value("SeqResolution"));
    const int perBeat = f.value("SeqResolution") + 0.02f < 3.0f ? 4 : 3;
    const double multiplier[3] = {0.5, 1.0, 2.0};
    const double perStep = 60.0 * kRate / kTempo / perBeat * multiplier[resolution % 3];
    const int steps =
        std::clamp(int(double(float((1.0f + f.value("SeqLength")) * float(perBeat))) + 0.02), 3, 64);
    const int offset = int(float(steps) * -f.value("SeqOffset"));
    int32_t pattern[CFXVorlane::kMaxSteps];
    f.effect().getPattern(pattern);
    const double down = 1.0 / double(std::max(1l, samplesOf(f.value("P.DWNLength"))));
    const double up = 1.0 / double(std::max(1l, samplesOf(f.value("P.UPLength"))));

    std::vector<bool> silent(size_t(n), false);
    double envelope = 0.0;
    bool stopped = false;
    for (long i = 0; i < n; ++i) {
        int step = int(long(std::floor(double(i) / perStep)) % steps) - offset;
        step = ((step % steps) + steps) % steps;
        stopped = pattern[step] != 0;
        if (stopped) {
            envelope = std::min(1.0, envelope + down);
            silent[size_t(i)] = envelope >= 1.0;
        } else {
            envelope = std::max(0.0, envelope - up);
        }
    }
    return silent;
}

std::vector<Run> runsOf(const std::vector<bool>& mask, long shift, long minLength)
{
    std::vector<float> level(mask.size() + size_t(shift), 1.0f);
    for (size_t i = 0; i < mask.size(); ++i)
        level[i + size_t(shift)] = mask[i] ? 0.0f : 1.0f;
    level.resize(mask.size());
    return silentRuns(level, level, shift, minLength);
}

void checkGate(FactoryPlugin& f, const std::string& what)
{
    EXPECT_EQ(1.0f, f.value("SeqOnOff")) << what;
    const long n = long(kRate * 4.0);  // two bars
    Renderer r(f.plugin(), true);
    r.run(n);
    expectCleanAudio(r, what);
    ASSERT_GT(f.latency(), 0);
    const long latency = f.latency();

    const std::vector<Run> expected = runsOf(expectedStandstills(f, n), latency, kMs);
    const std::vector<Run> measured = silentRuns(r.left, r.right, latency, kMs);
    ASSERT_GE(expected.size(), 2u) << what << ": too few standstills expected";
    ASSERT_EQ(expected.size(), measured.size()) << what << "\nexpected" << describe(expected) << "\nmeasured"
                                                << describe(measured);
    for (size_t i = 0; i < expected.size(); ++i) {
        // The end fade and the filter's tail blur where silence begins; the tape starts again on the step.
        EXPECT_NEAR(double(expected[i].start), double(measured[i].start), double(3 * kMs)) << what << " run " << i;
        EXPECT_NEAR(double(expected[i].end), double(measured[i].end), double(kMs)) << what << " run " << i;
    }
    long silentSamples = 0;
    for (const Run& run : measured)
        silentSamples += run.end - run.start;
    EXPECT_LT(silentSamples, n * 9 / 10) << what << ": the gate never opens";
}

// ---- Vorlane no Seq: audio until Stop --------------------------------------------------------------

double rms(const std::vector<float>& v, long from, long to)
{
    double sum = 0.0;
    for (long i = from; i < to; ++i)
        sum += double(v[size_t(i)]) * v[size_t(i)];
    return std::sqrt(sum / double(std::max(1l, to - from)));
}

void checkNoSequencer(FactoryPlugin& f, const std::string& what)
{
    EXPECT_EQ(0.0f, f.value("SeqOnOff")) << what;
    Renderer r(f.plugin(), true);
    const long before = long(kRate * 2.0);  // a bar with the transport running
    r.run(before);
    const long latency = f.latency();
    EXPECT_TRUE(silentRuns(r.left, r.right, latency, kMs).empty()) << what << ": stops without Stop";
    std::vector<float> input(static_cast<size_t>(before));
    for (long i = 0; i < before; ++i)
        input[size_t(i)] = testSignal(i, 0);
    const double ratio = rms(r.left, latency, before) / rms(input, 0, before - latency);
    EXPECT_GT(ratio, 0.7) << what;
    EXPECT_LT(ratio, 1.3) << what;

    f.param("Stop")->setValue(1.0f);
    const long down = samplesOf(f.value("P.DWNLength"));
    r.run(down + long(kRate * 0.5));
    expectCleanAudio(r, what);
    const std::vector<Run> runs = silentRuns(r.left, r.right, latency, kMs);
    ASSERT_EQ(1u, runs.size()) << what << describe(runs);
    // Silence comes when the tape stands still, or a little later where a closed, resonant filter rings out.
    EXPECT_GE(runs[0].start, before + latency + down - 3 * kMs) << what;
    EXPECT_LE(runs[0].start, before + latency + down + 20 * kMs) << what;
    EXPECT_EQ(long(r.left.size()), runs[0].end) << what << ": the tape must stay still";
}

// ---- Wobble and Pitch: the read speed while the tape stops and starts -------------------------------

struct SpeedTrace {
    std::vector<double> down;  // mean speed of each block inside the power down
    std::vector<double> up;    // ... and inside the power up
};

SpeedTrace stopAndRelease(FactoryPlugin& f, const std::string& what)
{
    constexpr long kBlock = 32;
    Renderer r(f.plugin(), false);
    r.run(long(kRate * 0.1), kBlock);
    const CVorlaneEngine& engine = f.effect().getEngine();
    auto phase = [&](float stop, long length) {
        f.param("Stop")->setValue(stop);
        std::vector<double> speeds;
        double last = engine.getReadPosition();
        // The first block jumps to the newest input, the last may hold the end of the phase.
        for (long done = 0; done + 2 * kBlock <= length; done += kBlock) {
            r.run(kBlock, kBlock);
            const double position = engine.getReadPosition();
            double moved = position - last;
            if (moved < 0.0)
                moved += double(engine.getRingSize());
            if (done > 0)
                speeds.push_back(moved / double(kBlock));
            last = position;
        }
        r.run(length % kBlock + 2 * kBlock + long(kRate * 0.1), kBlock);
        return speeds;
    };
    SpeedTrace trace;
    trace.down = phase(1.0f, samplesOf(f.value("P.DWNLength")));
    trace.up = phase(0.0f, samplesOf(f.value("P.UPLength")));
    expectCleanAudio(r, what);
    return trace;
}

// How far the speed travels against the direction of the phase, summed: up while the tape stops, down while
// it starts. A plain stop and start only ever move one way.
double reversedTravel(const SpeedTrace& t)
{
    double travel = 0.0;
    for (size_t i = 1; i < t.down.size(); ++i)
        travel += std::max(0.0, t.down[i] - t.down[i - 1]);
    for (size_t i = 1; i < t.up.size(); ++i)
        travel += std::max(0.0, t.up[i - 1] - t.up[i]);
    return travel;
}

// Share of neighbouring blocks that run at the same speed.
double heldShare(const SpeedTrace& t)
{
    size_t held = 0, pairs = 0;
    for (const std::vector<double>* speeds : {&t.down, &t.up})
        for (size_t i = 1; i < speeds->size(); ++i, ++pairs)
            held += std::fabs((*speeds)[i] - (*speeds)[i - 1]) < 1e-8 ? 1 : 0;
    return pairs ? double(held) / double(pairs) : 0.0;
}

void checkWobble(FactoryPlugin& f, const std::string& what)
{
    EXPECT_GT(f.value("TapeSlip"), 0.0f) << what;
    const SpeedTrace slipping = stopAndRelease(f, what);
    ASSERT_GT(slipping.down.size(), 4u) << what;
    EXPECT_GT(reversedTravel(slipping), 0.05) << what << ": the speed does not wobble";

    f.param("TapeSlip")->setValue(0.0f);
    const SpeedTrace plain = stopAndRelease(f, what);
    EXPECT_LT(reversedTravel(plain), 1e-6) << what << ": the speed wobbles without slip";
}

void checkPitch(FactoryPlugin& f, const std::string& what)
{
    EXPECT_GT(f.value("StepSize"), 0.01f) << what;
    const SpeedTrace stepped = stopAndRelease(f, what);
    ASSERT_GT(stepped.down.size(), 4u) << what;
    EXPECT_GT(heldShare(stepped), 0.5) << what << ": the speed does not move in steps";

    f.param("StepSize")->setValue(0.0f);
    const SpeedTrace smooth = stopAndRelease(f, what);
    EXPECT_LT(heldShare(smooth), 0.1) << what << ": the speed steps without Step Size";
}

void checkRendersCleanly(FactoryPlugin& f, const std::string& what)
{
    Renderer r(f.plugin(), true);
    r.run(long(kRate * 4.0));
    f.param("Stop")->setValue(1.0f);
    r.run(long(kRate * 1.0));
    f.param("Stop")->setValue(0.0f);
    r.run(long(kRate * 1.0));
    expectCleanAudio(r, what);
}

std::vector<std::string> categoryEntries()
{
    std::vector<std::string> entries;
    for (const std::string& entry : factoryEntryNames())
        if (!splitEntry(entry).category.empty())
            entries.push_back(entry);
    return entries;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info)
{
    const EntryName parts = splitEntry(info.param);
    std::string name;
    for (char c : parts.category + "_" + parts.name)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
            name += c;
    return name;
}

} // namespace

class FactoryPresetPromise : public ::testing::TestWithParam<std::string> {};

TEST_P(FactoryPresetPromise, RendersWhatItsCategoryPromises)
{
    const EntryName entry = splitEntry(GetParam());
    const std::string what = entry.category + "/" + entry.name;
    FactoryPlugin f;
    const int index = f.indexOf(entry.category, entry.name);
    ASSERT_GE(index, 0) << what;
    ASSERT_TRUE(f.backEnd().loadPreset(index)) << what;

    if (entry.category == "Gate")
        checkGate(f, what);
    else if (entry.category == "Vorlane no Seq")
        checkNoSequencer(f, what);
    else if (entry.category == "Wobble")
        checkWobble(f, what);
    else if (entry.category == "Pitch")
        checkPitch(f, what);
    else
        checkRendersCleanly(f, what);
}

INSTANTIATE_TEST_SUITE_P(Factory, FactoryPresetPromise, ::testing::ValuesIn(categoryEntries()), testName);

// No factory preset leaves the built-in loop silent for more than a bar while the transport runs and
// nobody presses Stop: a preset that only stands still has nothing to offer.
class FactoryPresetSound : public ::testing::TestWithParam<std::string> {};

TEST_P(FactoryPresetSound, NeverSilentForMoreThanABarOfTheLoop)
{
    const EntryName entry = splitEntry(GetParam());
    const std::string what = entry.category.empty() ? entry.name : entry.category + "/" + entry.name;
    FactoryPlugin f;
    if (entry.category.empty()) {
        // The default preset is the start-up state, loaded with the other defaults.
        f.backEnd().loadDefaultPreset();
    } else {
        const int index = f.indexOf(entry.category, entry.name);
        ASSERT_GE(index, 0) << what;
        ASSERT_TRUE(f.backEnd().loadPreset(index)) << what;
    }
    const long bar = long(kRate * 60.0 / kTempo * 4.0);
    LoopGenerator generator(kRate, kTempo, 4);
    StereoAudio loop;
    loop.sampleRate = kRate;
    loop.resize(size_t(generator.getFrames()));
    ASSERT_EQ(generator.read(loop.left.data(), loop.right.data(), loop.frames()), loop.frames());
    ASSERT_EQ(size_t(4 * bar), loop.frames());
    Renderer r(f.plugin(), true);
    r.setInput(&loop.left, &loop.right);
    r.run(8 * bar);
    expectCleanAudio(r, what);
    const std::vector<PresetTest::Run> runs = silentRuns(r.left, r.right, f.latency(), bar);
    EXPECT_TRUE(runs.empty()) << what << ": silent for more than a bar at" << describe(runs);
}

INSTANTIATE_TEST_SUITE_P(Factory, FactoryPresetSound, ::testing::ValuesIn(factoryEntryNames()), testName);
