// The effect as the shell drives it: parameter table and texts, reactions, the step sequencer on the
// host's grid, transport, the busy lock and the audio thread's no-allocation promise.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "editor/CFXVorlaneEditor.h"
#include "effect/CParameterProperty.h"
#include "framework/CSettingStore.h"
#include "framework/presets/CSinglePresetFile.h"
#include "tests/effect/EffectTestSupport.h"
#include "tests/support/AllocationCounter.h"

using namespace VorlaneTest;

// Drives the effect the way the plugin shell does and checks what it exposes: the 22-entry
// parameter table with its display and typed texts, how parameter changes reach the engine and the
// sequencer, steps placed on the host's sample grid, how transport, the sequencer switch and state
// loads treat Stop, the busy lock, preset loading, the scope feed and a process call with no heap
// allocation. Changes made through setParam are handed over and reach the engine's record only at
// the next processed block or an explicit applyPendingChanges, so tests either run blocks through
// Host or call applyPendingChanges before reading engine or sequencer state. The file-scope
// PrivateHome gives the root directory the preset test writes into.
static PrivateHome gHome;


namespace {

// Renders a value the way the parameter would show it: through the render callback with the
// parameter's data pointer when one is set, otherwise through the plain renderer. It assumes one
// of the two exists, so it is only called for parameters whose table row has 'p' or 'r'.
std::string text(CFXVorlane& fx, int number, float value)
{
    char buffer[Zentil::kParameterTextSize] = {};
    Zentil::ParameterProperty* p = fx.getParameterProperty(number);
    if (p->getParameterRenderHook())
        p->getParameterRenderHook()(p, value, buffer, sizeof buffer, true, p->getDataPointer());
    else
        p->getPlainRenderHook()(buffer, sizeof buffer, value, true);
    return buffer;
}

} // namespace

TEST(VorlaneEffect, ParameterTableAndRegistration)
{
    CFXVorlane fx;
    // The count of 22 bounds every loop over the table below; numbers 0 to 21 are valid and 22 is
    // the first invalid one.
    EXPECT_EQ(fx.getParameterCount(), 22);
    EXPECT_STREQ(fx.getEffectName(), "Vorlane");
    EXPECT_STREQ(getPluginName(), "QUENTA Vorlane");
    EXPECT_EQ(getPluginID(), 0x5A716C6FL);
    EXPECT_FALSE(getPluginHasSidechain());

    // The whole table, as the effect's parameters carry it.
    struct Row {
        const char* suffix;
        const char* name;
        const char* shortName;
        float min, max, def;
        int unit;
        float curve;
        char hook;  // 'p': render callback with the effect, 'r': plain renderer, '-': none
    };
    // Columns follow the Row fields: suffix, long and short name, minimum, maximum, default, unit
    // type, curve and hook kind.
    const Row rows[22] = {
        {"Stop", "Stop", "Stop", 0, 1, 0, 8, 0, '-'},
        {"P.DWNLength", "Power Down Length", "P.down Length", 5, 5000, 150, 0, 20, 'p'},
        {"P.DWNCurve", "Power Down Curve", "P.down Curve", -1, 1, 0, 1, 0, '-'},
        {"Range", "Range", "Range", 0, 1, 1, 1, 0, '-'},
        {"VolMod", "Volume Modifier", "VolumeMod", 0, 1, 0, 1, 0, '-'},
        {"TapeSlip", "Tape Slip", "TapeSlip", 0, 1, 0, 1, 0, '-'},
        {"SlipRate", "Slip Rate", "Slip Rate", 2, 20, 10, 5, 0.17f, 'p'},
        {"P.UPLength", "Power Up Length", "P.up Length", 0, 5000, 1, 0, 20, 'p'},
        {"P.UPCurve", "Power Up Curve", "P.up Curve", -1, 1, 0, 1, 0, '-'},
        {"FilterAmnt", "Filter Amount", "FilterAmnt", 0, 1, 0, 1, 0, '-'},
        {"StepSize", "Step Size", "Step Size", 0, 1, 0, 1, 0, '-'},
        {"SeqLength", "Sequencer Length", "Seq. Length", 0, 15, 7, 13, 0, 'p'},
        {"SeqOffset", "Sequencer Offset", "Seq. Offset", -0.5f, 0.5f, 0, 1, 0, 'p'},
        {"SeqOnOff", "Sequencer On/Off", "Seq. On/Off", 0, 1, 0, 8, 0, '-'},
        {"SeqResolution", "Sequencer Resolution", "Seq. Resltn", 0, 4, 1, 13, 0, 'r'},
        {"SlipPrePost", "Steps Slip On/Off", "Steps Slip", 0, 1, 0, 8, 0, '-'},
        {"FilterSlip", "Filter Slip On/Off", "Filter Slip", 0, 1, 0, 8, 0, '-'},
        {"VolumeSlip", "Volume Slip On/Off", "Volume Slip", 0, 1, 0, 8, 0, '-'},
        {"FilterCurve", "Filter Curve", "Filter Curve", -1, 1, 0, 1, 0, '-'},
        {"VolumeCurve", "Volume Curve", "Volume Curve", -1, 1, 0, 1, 0, '-'},
        {"CFXFade", "X-Fade Pow. Up -> Original", "X-Fd Pow. Up -> Org", 0, 1, 1, 1, 0, '-'},
        {"CFFade", "Fade In without Power Up", "Fd In wthout Pow. Up", 0, 100, 3, 0, 10, '-'},
    };
    for (int number = 0; number < 22; ++number) {
        const Row& r = rows[number];
        SCOPED_TRACE(r.suffix);
        Zentil::ParameterProperty* p = fx.getParameterProperty(number);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParameterNumber(), number);
        // Live IDs carry pad 1 and effect slot 0 filled into the static template checked a few
        // lines down.
        EXPECT_EQ(std::string(p->getID()), std::string("#FX#kPad1FX0_") + r.suffix);
        EXPECT_STREQ(p->getParamLongName(), r.name);
        EXPECT_STREQ(p->getParamShortName(), r.shortName);
        EXPECT_EQ(p->getMin(), r.min);
        EXPECT_EQ(p->getMax(), r.max);
        EXPECT_EQ(p->getDefaultValue(), r.def);
        // A fresh effect's current value equals its default, so construction applies every initial
        // value.
        EXPECT_EQ(p->getCurrentValue(), r.def);
        EXPECT_EQ(int(p->getUnitType()), r.unit);
        EXPECT_FLOAT_EQ(p->getCurve(), r.curve);
        EXPECT_TRUE(p->isAutomateable());
        EXPECT_EQ(p->getParameterRenderHook() != nullptr, r.hook == 'p');
        EXPECT_EQ(p->getPlainRenderHook() != nullptr, r.hook == 'r');
        if (r.hook == 'p') {
            // Parameters with a render callback get the effect itself as data, because their texts
            // depend on effect state such as tempo and resolution.
            EXPECT_EQ(p->getDataPointer(), static_cast<void*>(&fx));
        }
        // The static table says the same.
        EXPECT_EQ(std::string(gVorlaneParams[number].idTemplate), std::string("#FX#kPad%iFX%i_") + r.suffix);
        EXPECT_EQ(gVorlaneParams[number].initialValue, r.def);
    }
    // Power Down Length and Power Up Length are CParameterProperty instances, the type that lets
    // them take typed note values as text.
    EXPECT_NE(dynamic_cast<CParameterProperty*>(fx.getParameterProperty(1)), nullptr);
    EXPECT_NE(dynamic_cast<CParameterProperty*>(fx.getParameterProperty(7)), nullptr);
    // One past the table gives null for both the property and its mod value pointer rather than an
    // out-of-range entry.
    EXPECT_EQ(fx.getParameterProperty(22), nullptr);
    EXPECT_EQ(*fx.getModValuePRT(5), 0.0f);
    EXPECT_EQ(fx.getModValuePRT(22), nullptr);
    // Defaults reach the engine at construction.
    EXPECT_EQ(fx.getSequencer().numSteps.load(), 32);
    EXPECT_EQ(fx.getEngine().state.powerDownMs, 150.0f);
}

TEST(VorlaneEffect, DisplayTexts)
{
    CFXVorlane fx;
    fx.setSampleRate(44100.0f);
    struct Case {
        int number;
        float value;
        const char* expected;
    };
    // At the default tempo a quarter note is 500 ms, so 125 ms names 1/16, 124 ms still snaps to
    // it, 83.3 ms is the 1/16 triplet and 750 ms the dotted quarter, while 150 ms is no note and
    // shows milliseconds. Slip Rate in Hz works the same way: 2 Hz is a quarter, 3 Hz a quarter
    // triplet. Sequencer Offset shows the offset times the 32 steps: 0.5 gives 16, -0.25 gives -8.
    // Resolution index 5 still has a name, while 6 renders empty.
    for (const Case c : {Case{1, 150.0f, "150.00ms"}, Case{1, 125.0f, "1/16"}, Case{1, 124.0f, "1/16"}, Case{7, 83.3f, "1/16T"},
                         Case{1, 750.0f, "1/4D"}, Case{6, 2.0f, "1/4"}, Case{6, 3.0f, "1/4T"}, Case{6, 2.5f, "2.50Hz"},
                         Case{11, 7.0f, "32"}, Case{12, 0.5f, "16"}, Case{12, -0.25f, "-8"}, Case{14, 4.0f, "8th T"},
                         Case{14, 5.0f, "4th T"}, Case{14, 6.0f, ""}, Case{14, 0.0f, "32th"}})
        EXPECT_EQ(text(fx, c.number, c.value), c.expected) << "parameter " << c.number << " value " << c.value;

    // Three steps a beat for the triplet resolutions.
    setParam(fx, kVorSeqResolution, 3.0f);
    // With a triplet resolution length 7 gives (7 + 1) × 3 = 24 steps instead of 32.
    EXPECT_EQ(text(fx, kVorSeqLength, 7.0f), "24");
    // Texts follow the tempo.
    fx.setTempo(60.0f);
    // At 60 bpm a quarter is 1000 ms, so 250 ms is now the sixteenth.
    EXPECT_EQ(text(fx, 1, 250.0f), "1/16");
}

TEST(VorlaneEffect, NoteValuesAsText)
{
    CFXVorlane fx;
    struct Case {
        float tempo;
        const char* typed;
        float expected;
    };
    for (const Case c : {Case{120.0f, "1 / 4", 500.0f}, Case{120.0f, "1/4D", 750.0f}, Case{120.0f, "1/8T", float(250.0 * 2 / 3)},
                         Case{60.0f, "4/1", 5000.0f}, Case{120.0f, "1/5", 42.0f}, Case{120.0f, "250", 250.0f},
                         Case{400.0f, "1/256", 5.0f}}) {  // 2.34 ms: the minimum
        // Tempo is set before typing, since note texts are turned into milliseconds at the current
        // tempo.
        fx.setTempo(c.tempo);
        Zentil::ParameterProperty* p = fx.getParameterProperty(kVorPowerDownLength);
        // Resetting to 42 before each typed text shows a refused text: "1/5" is no accepted note
        // value and leaves 42 in place.
        p->setValue(42.0f);
        p->setValue(c.typed);
        // Worked values: at 120 bpm a quarter is 500 ms, dotted 750, an eighth triplet 250 × 2/3 ≈
        // 166.67. At 60 bpm "4/1" would be 16000 ms and is clamped to the 5000 ms maximum; at 400
        // bpm "1/256" is about 2.34 ms and is clamped up to the 5 ms minimum.
        EXPECT_NEAR(p->getCurrentValue(), c.expected, 1e-3) << c.typed;
    }
}

TEST(VorlaneEffect, ReactionsShapeTheEngine)
{
    CFXVorlane fx;
    fx.setSampleRate(44100.0f);
    setParam(fx, kVorStepSize, 1.0f);
    setParam(fx, kVorPowerDownLength, 5.0f);
    setParam(fx, kVorPowerUpCurve, 0.5f);
    setParam(fx, kVorPowerDownCurve, -1.0f);
    // Reactions are only handed over by setParam; applyPendingChanges moves them into the engine
    // state read below.
    fx.applyPendingChanges();
    const auto& s = fx.getEngine().state;
    EXPECT_FLOAT_EQ(s.quantiser, 0.98f);
    // 5 ms (220 samples) is shorter than the 10 ms end fade: it spans the whole power down.
    EXPECT_EQ(s.endFadeStart, 0);
    // 5 ms at 44.1 kHz is 220.5 samples, truncated to 220, so the fade steps by 1/220 per sample
    // from the first sample.
    EXPECT_DOUBLE_EQ(s.endFadeStep, 1.0 / 220);
    EXPECT_EQ(s.downCurve, -7.0f);
    EXPECT_EQ(s.upCurve, -3.5f);
    setParam(fx, kVorStepSize, 0.01f);
    fx.applyPendingChanges();
    EXPECT_EQ(fx.getEngine().state.quantiser, 0.0f);
    // Resolution re-derives the step count from the length.
    setParam(fx, kVorSeqLength, 15.0f);
    setParam(fx, kVorSeqResolution, 4.0f);
    fx.applyPendingChanges();
    // Length 15 with a triplet resolution gives (15 + 1) × 3 = 48 steps and three steps a beat.
    EXPECT_EQ(fx.getSequencer().numSteps.load(), 48);
    EXPECT_EQ(fx.getSequencer().stepsPerBeat.load(), 3);
    fx.setNumSincTaps(5);
    // 5 is not taken as a tap count; the effect reports 16 afterwards.
    EXPECT_EQ(fx.getNumSincTaps(), 16);
    fx.setNumSincTaps(8);
    fx.applyPendingChanges();
    // A valid count reaches the engine only at the next apply, like every other handed-over
    // change.
    EXPECT_EQ(fx.getEngine().getNumSincTaps(), 8);
}

// The sequencer settings the parameters ask for are known at once (the editor draws them with no block
// running); the record the audio side reads takes exactly those at its next block.
TEST(VorlaneEffect, SequencerSettingsFollowTheParametersAtOnceAndTheRecordAtTheNextBlock)
{
    const struct {
        float length, offset, resolution;
        int32_t steps;
        float storedOffset;
        int32_t resolutionIndex;
    } rows[] = {
        {3, 0.25f, 1, 16, -0.25f, 1},  {3, -0.25f, 3, 12, 0.25f, 3}, {15, 0.5f, 0, 64, -0.5f, 0},
        {15, 0.0f, 4, 48, 0.0f, 4},    {0, -0.5f, 2, 4, 0.5f, 2},    {0, 0.125f, 3, 3, -0.125f, 3},
    };
    CFXVorlane fx;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.steps);
        const int32_t stepsBefore = fx.getSequencer().numSteps.load();
        setParam(fx, kVorSeqLength, r.length);
        setParam(fx, kVorSeqOffset, r.offset);
        setParam(fx, kVorSeqResolution, r.resolution);
        const CFXVorlane::SequencerSettings now = fx.getSequencerSettings();
        EXPECT_EQ(now.numSteps, r.steps);
        EXPECT_FLOAT_EQ(now.storedOffset, r.storedOffset);
        EXPECT_EQ(now.resolution, r.resolutionIndex);
        // getSequencerSettings computes its answer from the parameters directly, while the
        // sequencer record is written only by the next apply.
        EXPECT_EQ(fx.getSequencer().numSteps.load(), stepsBefore) << "the record waits for the block";
        fx.applyPendingChanges();
        EXPECT_EQ(fx.getSequencer().numSteps.load(), now.numSteps);
        EXPECT_EQ(fx.getSequencer().storedOffset.load(), now.storedOffset);
        EXPECT_EQ(fx.getSequencer().resolution.load(), now.resolution);
    }
    // The played step: the record's while the sequencer is on, 0 as soon as it is switched off.
    setParam(fx, kVorSeqOnOff, 1.0f);
    fx.applyPendingChanges();
    fx.getSequencer().currentStep.store(13);
    // With the sequencer on, the settings report the record's current step as it stands.
    EXPECT_EQ(fx.getSequencerSettings().currentStep, 13);
    setParam(fx, kVorSeqOnOff, 0.0f);
    // The settings report 0 as soon as the switch parameter is off, though the record still holds
    // step 13 until the next apply.
    EXPECT_EQ(fx.getSequencerSettings().currentStep, 0);
    EXPECT_EQ(fx.getSequencer().currentStep.load(), 13) << "the record waits for the block";
    fx.applyPendingChanges();
    EXPECT_EQ(fx.getSequencer().currentStep.load(), 0);
}

TEST(VorlaneEffect, MainThreadStopTakesEffectAtTheNextBlock)
{
    CFXVorlane fx;
    Host host(fx);
    host.time.playing = false;
    setParam(fx, kVorStop, 1.0f);
    // Stop only reaches the engine through the handover, so nothing in the engine changes until a
    // block runs.
    EXPECT_FALSE(fx.getEngine().state.stopped);  // handed over, not applied behind the audio thread
    host.run(std::vector<float>(512, 0.5f), 512);
    // A positive envelope after one block shows the power down has started rather than jumping to
    // silence.
    EXPECT_TRUE(fx.getEngine().state.stopped);
    EXPECT_GT(fx.getEngine().state.envelope, 0.0);
}

TEST(VorlaneEffect, RestoredStopStartsAPowerDownWhateverTheReactionOrder)
{
    CFXVorlane source;
    setParam(source, kVorStop, 1.0f);
    setParam(source, kVorSeqOnOff, 0.0f);
    char* chunk = nullptr;
    long length = 0;
    // The chunk holds Stop on with the sequencer off, the case where reaction order could
    // otherwise clear Stop.
    source.getDataChunk(&chunk, length);
    ASSERT_GT(length, 0);
    std::vector<char> saved(chunk, chunk + length);

    CFXVorlane fx;
    Host host(fx);
    host.time.playing = false;
    fx.setDataChunk(saved.data(), long(saved.size()));
    EXPECT_EQ(fx.getParameterProperty(kVorStop)->getCurrentValue(), 1.0f);
    const std::vector<float> out = host.run(std::vector<float>(8000, 0.5f), 256);
    EXPECT_TRUE(fx.getEngine().state.stopped);
    // The default 150 ms power down is 6615 samples at 44.1 kHz, so by sample 7000 the output has
    // reached silence.
    EXPECT_EQ(out[7000], 0.0f);

    // Turning the sequencer off again leaves a manual Stop alone.
    setParam(fx, kVorSeqOnOff, 1.0f);
    // Only a real switch from on to off touches Stop, and a Stop that is on stays on.
    setParam(fx, kVorSeqOnOff, 0.0f);
    EXPECT_EQ(fx.getParameterProperty(kVorStop)->getCurrentValue(), 1.0f);
}

// A state load gives back the saved Stop value whatever the saved sequencer switch, into a fresh effect
// and into one whose sequencer holds a stop; the held stop is released unless the saved Stop is on.
TEST(VorlaneEffect, StateLoadGivesBackTheSavedStop)
{
    struct Case {
        bool sequencerOn;
        float stop;
    };
    // 0.39 is a Stop value that counts as off (not above 0.5) but is not 0, so the test sees
    // whether the exact saved value comes back rather than a rounded one.
    const Case cases[] = {{false, 0.39f}, {false, 0.0f}, {false, 1.0f}, {true, 0.39f}, {true, 0.0f}, {true, 1.0f}};
    std::vector<float> ramp(8000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = 0.1f + 0.8f * float(i) / float(ramp.size());
    for (const Case& c : cases) {
        CFXVorlane source;
        setParam(source, kVorSeqOnOff, c.sequencerOn ? 1.0f : 0.0f);
        setParam(source, kVorStop, c.stop);
        setParam(source, kVorRange, 0.3f);
        char* chunk = nullptr;
        long length = 0;
        source.getDataChunk(&chunk, length);
        ASSERT_GT(length, 0);
        const std::vector<char> saved(chunk, chunk + length);

        for (const bool held : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "sequencer " << c.sequencerOn << ", Stop " << c.stop
                                              << (held ? ", into a held stop" : ", into a fresh effect"));
            CFXVorlane fx;
            Host host(fx);
            // An all-ones pattern with the sequencer on leaves the engine in a sequencer-held stop
            // before the state load.
            if (held) {
                int32_t pattern[64];
                std::fill(std::begin(pattern), std::end(pattern), 1);
                fx.setPattern(pattern);
                setParam(fx, kVorSeqOnOff, 1.0f);
                host.run(std::vector<float>(1024, 0.5f), 512);
                ASSERT_TRUE(fx.getEngine().state.stopped);
            }
            fx.setDataChunk(const_cast<char*>(saved.data()), long(saved.size()));
            EXPECT_EQ(fx.getParameterProperty(kVorStop)->getCurrentValue(), c.stop);
            EXPECT_EQ(fx.getParameterProperty(kVorSeqOnOff)->getCurrentValue(), c.sequencerOn ? 1.0f : 0.0f);
            EXPECT_FLOAT_EQ(fx.getParameterProperty(kVorRange)->getCurrentValue(), 0.3f);
            const std::vector<float> out = host.run(ramp, 256);
            // Saved Stop above 0.5 ends in silence by sample 7000; otherwise any held stop is
            // released and the output follows the ramp within 1e-3.
            if (c.stop > 0.5f) {
                EXPECT_TRUE(fx.getEngine().state.stopped);
                EXPECT_EQ(out[7000], 0.0f);
            } else {
                EXPECT_FALSE(fx.getEngine().state.stopped);
                EXPECT_NEAR(out[7000], ramp[7000], 1e-3f);
            }
            // A user switching the sequencer off afterwards still resets a Stop that is off.
            setParam(fx, kVorSeqOnOff, 1.0f);
            setParam(fx, kVorSeqOnOff, 0.0f);
            // After the switch goes on and then off, a Stop that counts as off becomes exactly 0,
            // and 0.39 turns into 0.
            EXPECT_EQ(fx.getParameterProperty(kVorStop)->getCurrentValue(), c.stop > 0.5f ? 1.0f : 0.0f);
        }
    }
}

// A state load with the panel open leaves the whole panel to be redrawn, not only the step grid.
TEST(VorlaneEffect, StateLoadMarksTheWholeOpenPanelDirty)
{
    CFXVorlane source;
    setParam(source, kVorRange, 0.5f);
    char* chunk = nullptr;
    long length = 0;
    source.getDataChunk(&chunk, length);
    std::vector<char> saved(chunk, chunk + length);

    CFXVorlane fx;
    Ambri::CFXVorlaneEditor* panel = static_cast<Ambri::CFXVorlaneEditor*>(fx.getEditor());
    fx.setDataChunk(saved.data(), long(saved.size()));
    // With the panel closed a load leaves nothing dirty.
    EXPECT_FALSE(panel->takeDirtyFromAnyThread());  // closed: nothing to redraw
    panel->setOpen(true);
    fx.setDataChunk(saved.data(), long(saved.size()));
    EXPECT_TRUE(panel->takeDirtyFromAnyThread());
    EXPECT_TRUE(panel->takeSequencerDirty());
    // Taking the dirty flag clears it, so a second take returns false.
    EXPECT_FALSE(panel->takeDirtyFromAnyThread());
}

// A preset file whose chunk the effect does not take is not loaded and changes nothing.
TEST(VorlaneEffect, PresetFileWithARefusedChunkChangesNothing)
{
    CFXVorlane source;
    setParam(source, kVorRange, 0.3f);
    char* chunk = nullptr;
    long length = 0;
    source.getDataChunk(&chunk, length);
    const std::string good(chunk, size_t(length));

    // Builds a 200-byte header: the effect name at offset 0, the preset name at 65 and the body
    // size as four little-endian bytes at 196 to 199, followed by the body.
    auto file = [](const std::string& body) {
        std::string h(200, '\0');
        std::memcpy(&h[0], "Vorlane", 7);
        std::memcpy(&h[65], "Named", 5);
        for (int i = 0; i < 4; ++i)
            h[196 + i] = char(uint32_t(body.size()) >> (8 * i));
        return h + body;
    };
    // A well-formed settings chunk under a different key, to show that a readable but foreign
    // chunk is also refused.
    CSettingStore foreign;
    foreign.addData("OTHER", "abc", 3);
    char* foreignChunk = nullptr;
    long foreignLength = 0;
    foreign.getSettings(&foreignChunk, foreignLength);

    CFXVorlane fx;
    setParam(fx, kVorRange, 0.8f);
    const std::string path = gHome.root + "/preset.fxPreset";
    // Three refused bodies: 300 'G' bytes, 300 zero bytes and the foreign chunk. Each must fail to
    // load and leave Range at 0.8.
    for (const std::string& body : {std::string(300, 'G'), std::string(300, '\0'), std::string(foreignChunk, size_t(foreignLength))}) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << file(body);
        Ambri::CSinglePresetFile preset;
        EXPECT_FALSE(preset.loadFromFile(&fx, path.c_str()));
        EXPECT_FLOAT_EQ(fx.getParameterProperty(kVorRange)->getCurrentValue(), 0.8f);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file(good);
    Ambri::CSinglePresetFile preset;
    // The chunk from a real effect loads, sets Range to 0.3 and takes the preset name from the
    // header.
    EXPECT_TRUE(preset.loadFromFile(&fx, path.c_str()));
    EXPECT_FLOAT_EQ(fx.getParameterProperty(kVorRange)->getCurrentValue(), 0.3f);
    EXPECT_STREQ(preset.getPresetName(), "Named");
}

struct StepCase {
    int resolution;
    double samplesPerStep;
};

// Runs one case per sequencer resolution, each with its expected samples per step at 120 bpm.
class StepLengthTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepLengthTest, StepsFollowTheHostGrid)
{
    const StepCase c = GetParam();
    CFXVorlane fx;
    Host host(fx);
    setParam(fx, kVorSeqResolution, float(c.resolution));
    setParam(fx, kVorSeqOnOff, 1.0f);
    fx.applyPendingChanges();
    EXPECT_DOUBLE_EQ(fx.getSamplesPerStep(120.0f), c.samplesPerStep);

    // One-sample blocks: the sample at which each step starts.
    std::vector<long> starts;
    int last = -1;
    float l = 0, r = 0, ol = 0, orr = 0;
    // The step changes on the first whole sample at or after each boundary: at 2756.25 samples a
    // step the starts are 0, 2757, 5513, 8269 and 11025. The last starts at -1, so sample 0 counts
    // as the first start, and five step lengths hold exactly five starts.
    for (long i = 0; i < long(c.samplesPerStep * 5); ++i) {
        float* in[2] = {&l, &r};
        float* out[2] = {&ol, &orr};
        host.time.samplePosition = double(i);
        fx.process(in, out, host.time, 1);
        const int step = fx.getSequencer().currentStep.load();
        if (step != last)
            starts.push_back(i);
        last = step;
    }
    ASSERT_EQ(starts.size(), 5u);
    for (size_t k = 0; k < starts.size(); ++k)
        EXPECT_EQ(starts[k], long(std::ceil(double(k) * c.samplesPerStep))) << "step " << k;

    // Far along the timeline the grid has not drifted.
    const long k = 100001;
    const long first = long(std::ceil(double(k) * c.samplesPerStep));
    for (long pos : {first - 1, first}) {
        float* in[2] = {&l, &r};
        float* out[2] = {&ol, &orr};
        host.time.samplePosition = double(pos);
        fx.process(in, out, host.time, 1);
        const long expectedStep = (pos < first ? k - 1 : k) % fx.getSequencer().numSteps.load();
        EXPECT_EQ(fx.getSequencer().currentStep.load(), expectedStep) << "position " << pos;
    }
}

// At 120 bpm and 44.1 kHz a beat is 22050 samples; the five resolutions divide it by 8, 4, 2, 6
// and 3.
INSTANTIATE_TEST_SUITE_P(At120Bpm, StepLengthTest,
                         ::testing::Values(StepCase{0, 2756.25}, StepCase{1, 5512.5}, StepCase{2, 11025.0},
                                           StepCase{3, 3675.0}, StepCase{4, 7350.0}));

// Each step acts on its own boundary whether it falls inside a block or where one ends: one block holding
// steps 0 to 4, blocks ending on a step's whole-sample boundary (11025), just after one (2757), ordinary blocks
// and single samples all sound the same.
TEST(VorlaneEffect, EveryStepActsOnItsBoundaryInsideABlockOrAtItsEnd)
{
    // Block sizes: 12000 covers steps 0 to 4 in one block, 11025 ends on step 4's boundary, 2757
    // ends just after step 1 starts at 2756.25, 512 is an ordinary block and 1 gives single
    // samples.
    for (long block : {12000L, 11025L, 2757L, 512L, 1L}) {
        CFXVorlane fx;
        Host host(fx, 44100.0f, 16384);
        setParam(fx, kVorSeqResolution, 0.0f);  // 2756.25 samples a step
        // A 5 ms power down is about 220 samples, so 300 samples into a stopping step the output
        // is silent; zero power-up and fade-in lengths make a playing step return in full at once.
        setParam(fx, kVorPowerDownLength, 5.0f);
        setParam(fx, kVorPowerUpLength, 0.0f);
        setParam(fx, kVorFadeIn, 0.0f);
        int32_t pattern[64] = {};
        pattern[1] = 1;
        pattern[3] = 1;
        fx.setPattern(pattern);
        setParam(fx, kVorSeqOnOff, 1.0f);
        const std::vector<float> out = host.run(std::vector<float>(12000, 1.0f), block);
        SCOPED_TRACE(block);
        EXPECT_EQ(out[2756], 1.0f);             // step 0 plays
        EXPECT_LT(out[2757 + 100], 0.9f);       // step 1 powers down from its first sample
        EXPECT_EQ(out[2757 + 300], 0.0f);
        EXPECT_EQ(out[5512], 0.0f);
        // Step 2 starts at 5512.5, so 5513 is its first whole sample.
        EXPECT_EQ(out[5513], 1.0f);             // step 2 returns at once
        EXPECT_EQ(out[8268], 1.0f);
        EXPECT_LT(out[8269], 1.0f);             // step 3 stops again at 8268.75
        EXPECT_EQ(out[8269 + 300], 0.0f);
        EXPECT_EQ(out[11025], 1.0f);            // step 4
    }
}

TEST(VorlaneEffect, OffsetShiftsThePattern)
{
    struct Case {
        float offset;
        int step;
    };
    // At position 0 with 32 steps, the playing step is the offset times 32, wrapped into range:
    // 0.25 gives 8, -0.25 gives 24 and 0.5 gives 16.
    for (const Case c : {Case{0.25f, 8}, Case{-0.25f, 24}, Case{0.0f, 0}, Case{0.5f, 16}}) {
        CFXVorlane fx;
        Host host(fx);
        setParam(fx, kVorSeqOffset, c.offset);
        setParam(fx, kVorSeqOnOff, 1.0f);
        host.run(std::vector<float>(64, 0.0f), 64);
        EXPECT_EQ(fx.getSequencer().currentStep.load(), c.step) << "offset " << c.offset;
    }
}

TEST(VorlaneEffect, UnusableTempoOrPositionNeverBreaksTheGrid)
{
    const float inf = std::numeric_limits<float>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        float tempo;
        double position;
    };
    // Zero, negative, NaN, huge, infinite and tiny tempos, and negative, NaN and huge positions.
    // Each must keep the step within the step count and every output sample finite.
    for (const Case c : {Case{0.0f, 0.0}, Case{-120.0f, 1000.0}, Case{std::nanf(""), 5.0}, Case{1e30f, 0.0}, Case{inf, 0.0},
                         Case{120.0f, -123456.0}, Case{120.0f, -1.0}, Case{120.0f, nan}, Case{120.0f, 1e300},
                         Case{120.0f, -1e300}, Case{1e-30f, 77.0}}) {
        CFXVorlane fx;
        Host host(fx);
        int32_t pattern[64];
        for (int i = 0; i < 64; ++i)
            pattern[i] = i % 2;
        fx.setPattern(pattern);
        setParam(fx, kVorSeqOnOff, 1.0f);
        host.time.tempo = c.tempo;
        host.time.samplePosition = c.position;
        const std::vector<float> out = host.run(std::vector<float>(3000, 0.25f), 512);
        const int step = fx.getSequencer().currentStep.load();
        EXPECT_GE(step, 0);
        EXPECT_LT(step, fx.getSequencer().numSteps.load());
        for (float v : out)
            ASSERT_TRUE(std::isfinite(v));
    }
    // Negative positions continue the grid backwards.
    CFXVorlane fx;
    Host host(fx);
    setParam(fx, kVorSeqOnOff, 1.0f);
    // -16537.5 is 3 × 5512.5; three sixteenth steps before 0 with 32 steps lands on step 29.
    host.time.samplePosition = -5512.5 * 3;  // three 16th steps before 0
    host.run(std::vector<float>(1, 0.0f), 1);
    EXPECT_EQ(fx.getSequencer().currentStep.load(), 32 - 3);
}

TEST(VorlaneEffect, TransportStopReleasesASequencerStop)
{
    CFXVorlane fx;
    Host host(fx);
    Ambri::CFXVorlaneEditor* panel = static_cast<Ambri::CFXVorlaneEditor*>(fx.getEditor());
    panel->setOpen(true);
    int32_t pattern[64] = {};
    pattern[0] = 1;
    fx.setPattern(pattern);
    setParam(fx, kVorSeqOnOff, 1.0f);
    // A stop on step 0 while the transport plays puts the engine in a sequencer stop, and the open
    // panel receives the Stop button state and all three dirty flags.
    host.run(std::vector<float>(1024, 0.5f), 512);
    EXPECT_TRUE(fx.getEngine().state.stopped);
    EXPECT_EQ(panel->getStopButtonValue(), 1);
    EXPECT_TRUE(panel->takeEnvelopeDirty());
    EXPECT_TRUE(panel->takeSequencerDirty());
    EXPECT_TRUE(panel->takeScopeDirty());

    host.time.playing = false;
    host.run(std::vector<float>(512, 0.5f), 512);
    EXPECT_FALSE(fx.getEngine().state.stopped);
    EXPECT_EQ(panel->getStopButtonValue(), 0);
    EXPECT_EQ(fx.getSequencer().currentStep.load(), 0);
    // Transport stop rewinds the record: step 0 and lastStep -1, so the next start begins fresh at
    // its first step.
    EXPECT_EQ(fx.getSequencer().lastStep, -1);
}

TEST(VorlaneEffect, SequencerOffReleasesItsStopAndStopOverridesThePattern)
{
    CFXVorlane fx;
    Host host(fx);
    int32_t pattern[64] = {};
    pattern[0] = 1;
    fx.setPattern(pattern);
    setParam(fx, kVorSeqOnOff, 1.0f);
    host.run(std::vector<float>(512, 0.5f), 512);
    ASSERT_TRUE(fx.getEngine().state.stopped);
    setParam(fx, kVorSeqOnOff, 0.0f);
    host.run(std::vector<float>(512, 0.5f), 512);
    EXPECT_FALSE(fx.getEngine().state.stopped);

    // Stop on: a running step does not release it, but the steps still advance.
    setParam(fx, kVorStop, 1.0f);
    setParam(fx, kVorSeqOnOff, 1.0f);
    // 5513 × 4 = 22052 lies just after step 4's start at 4 × 5512.5 = 22050, and step 4 is 0 in
    // the pattern.
    host.time.samplePosition = 5513.0 * 4;  // a step whose value is 0
    host.run(std::vector<float>(512, 0.5f), 512);
    EXPECT_TRUE(fx.getEngine().state.stopped);
    // The step still advances to 4 while the engine stays stopped, so the Stop parameter wins over
    // a step of 0 without freezing the sequencer.
    EXPECT_EQ(fx.getSequencer().currentStep.load(), 4);
}

// Hosts re-send unchanged values: only a real switch from on to off sets a Stop that is off back to 0
// (and releases the stop the sequencer holds). A value that leaves the switch where it was changes nothing.
TEST(VorlaneEffect, OnlyARealSwitchOffResetsStop)
{
    struct Case {
        bool sequencerOn;
        float stop;
        float sent;
        float stopAfter;
        bool stoppedAfter;
    };
    // Each row: the switch state, Stop, the switch value then sent, and the expected Stop and
    // engine state afterwards. Sending 0.3 with the switch off, or 1 with it on, leaves the switch
    // where it was and changes nothing; only the on-to-off rows with Stop at 0.39 reset Stop to 0
    // and release the stop.
    const Case cases[] = {
        {false, 0.39f, 0.0f, 0.39f, false}, {false, 0.39f, 0.3f, 0.39f, false}, {false, 1.0f, 0.0f, 1.0f, true},
        {true, 0.39f, 0.0f, 0.0f, false},   {true, 0.39f, 1.0f, 0.39f, true},   {true, 1.0f, 0.0f, 1.0f, true},
    };
    std::vector<float> ramp(8000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = 0.1f + 0.8f * float(i) / float(ramp.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sequencer " << c.sequencerOn << ", Stop " << c.stop << ", sent "
                                          << c.sent);
        CFXVorlane fx;
        Host host(fx);
        int32_t pattern[64];
        std::fill(std::begin(pattern), std::end(pattern), 1);
        fx.setPattern(pattern);
        setParam(fx, kVorSeqOnOff, c.sequencerOn ? 1.0f : 0.0f);
        setParam(fx, kVorStop, c.stop);
        host.run(ramp, 256);
        // Running the ramp first puts the engine in a stop when the all-ones pattern is playing or
        // Stop is on.
        ASSERT_EQ(fx.getEngine().state.stopped, c.sequencerOn || c.stop > 0.5f);

        setParam(fx, kVorSeqOnOff, c.sent);
        EXPECT_EQ(fx.getParameterProperty(kVorStop)->getCurrentValue(), c.stopAfter);
        const std::vector<float> out = host.run(ramp, 256);
        EXPECT_EQ(fx.getEngine().state.stopped, c.stoppedAfter);
        if (!c.stoppedAfter) {
            EXPECT_NEAR(out[7000], ramp[7000], 1e-3f);
        }
    }
}

TEST(VorlaneEffect, BusyLockPassesTheBlockDry)
{
    CFXVorlane fx;
    Host host(fx);
    setParam(fx, kVorStop, 1.0f);
    // 20000 samples outlast the 150 ms power down, so the engine is fully stopped before the lock
    // is taken.
    host.run(std::vector<float>(20000, 0.5f), 512);
    ASSERT_TRUE(fx.getEngine().state.stopped);

    std::atomic<bool> held{false}, release{false};
    std::thread loader([&] {
        fx.getLock().enter();
        held = true;
        while (!release)
            std::this_thread::yield();
        fx.getLock().leave();
    });
    // The block runs only once the other thread holds the lock, so process really meets a busy
    // lock.
    while (!held)
        std::this_thread::yield();
    std::vector<float> in(512);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float(i) * 0.001f;
    const std::vector<float> out = host.run(in, 512);
    release = true;
    loader.join();
    // Even a stopped engine gives its input back unchanged while the lock is held, so the block
    // passes dry.
    EXPECT_EQ(out, in);
}

TEST(VorlaneEffect, ProcessDoesNotAllocate)
{
    CFXVorlane fx;
    Host host(fx, 44100.0f, 256);
    Ambri::CFXVorlaneEditor* panel = static_cast<Ambri::CFXVorlaneEditor*>(fx.getEditor());
    panel->setOpen(true);
    int32_t pattern[64];
    for (int i = 0; i < 64; ++i)
        pattern[i] = (i / 2) % 2;
    fx.setPattern(pattern);
    setParam(fx, kVorSeqOnOff, 1.0f);
    setParam(fx, kVorTapeSlip, 0.5f);
    setParam(fx, kVorFilterAmount, 0.7f);
    std::vector<float> l(1024, 0.3f), r(1024, -0.3f), ol(1024), orr(1024);
    long allocations = 0;
    // Over 400 blocks Stop toggles every 50 blocks and the power-down length moves, while the
    // tempo changes at block 200; the counter is armed only around process, so only allocation
    // inside it is counted.
    for (int block = 0; block < 400; ++block) {
        if (block % 50 == 0) {
            setParam(fx, kVorStop, float((block / 50) % 2));
            setParam(fx, kVorPowerDownLength, 100.0f + block);
        }
        host.time.tempo = block < 200 ? 120.0f : 133.0f;  // a tempo change renders new texts
        float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), orr.data()};
        TestSupport::armAllocationCounter();
        fx.process(in, out, host.time, 1024);  // longer than the block size: the scope feed copes
        allocations += long(TestSupport::disarmAllocationCounter());
        host.time.samplePosition += 1024;
    }
    EXPECT_EQ(allocations, 0);
}

// With the panel open, every block's output (both channels) reaches the scope: each point holds the
// minimum and maximum of its 662 samples (3000 ms over 200 points at 44.1 kHz).
TEST(VorlaneEffect, ScopeShowsTheMinimumAndMaximumOfTheOutput)
{
    CFXVorlane fx;
    Host host(fx, 44100.0f, 512);
    Ambri::CFXVorlaneEditor* panel = static_cast<Ambri::CFXVorlaneEditor*>(fx.getEditor());
    panel->setOpen(true);
    // The panel's scope view sized the rings and its zoom set the visible time; 3000 ms over 200 points is
    // 661.5 samples per point.
    fx.getScopeDataProvider().setNumDataPoints(200);
    fx.getScopeDataProvider().setVisibleTime(3000.0f);
    setParam(fx, kVorPowerDownLength, 5000.0f);
    setParam(fx, kVorStop, 1.0f);  // a slow power down: the output is not the input
    const long points = 12, n = 662 * points;
    const size_t frames = static_cast<size_t>(n);
    std::vector<float> l(frames), r(frames), ol(frames), orr(frames);
    for (long i = 0; i < n; ++i) {
        l[size_t(i)] = 0.6f * std::sin(float(i) * 0.003f);
        r[size_t(i)] = 0.4f * std::cos(float(i) * 0.011f) + 0.1f;
    }
    for (long pos = 0; pos < n; pos += 512) {
        const long m = std::min(512L, n - pos);
        float* in[2] = {l.data() + pos, r.data() + pos};
        float* out[2] = {ol.data() + pos, orr.data() + pos};
        fx.process(in, out, host.time, m);
        host.time.samplePosition += double(m);
    }
    ASSERT_NE(ol, l);
    Ambri::CMultiLayerScopeDataProvider& scope = fx.getScopeDataProvider();
    // 3000 ms at 44.1 kHz is 132300 samples, or 661.5 per point over 200 points; the checked
    // points each take 662 samples of both channels.
    std::vector<Ambri::IScopeDataProvider::scope_data_point_t> ring(200);
    ASSERT_TRUE(scope.getScopeData(0, ring.data(), 200));
    for (long k = 0; k < points; ++k) {
        float lo = ol[size_t(662 * k)], hi = lo;
        for (long i = 662 * k; i < 662 * (k + 1); ++i) {
            lo = std::min({lo, ol[size_t(i)], orr[size_t(i)]});
            hi = std::max({hi, ol[size_t(i)], orr[size_t(i)]});
        }
        // The newest 12 points are the ring's last 12 entries, oldest first, so output point k is
        // entry 188 + k.
        const auto& point = ring[size_t(200 - points + k)];  // oldest first
        EXPECT_EQ(point.minimum, lo) << "point " << k;
        EXPECT_EQ(point.maximum, hi) << "point " << k;
    }
}

TEST(VorlaneEffect, BypassPassesInputAndSkipsTheRing)
{
    CFXVorlane fx;
    Host host(fx);
    fx.setBypass(true);
    std::vector<float> in(1000);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin(float(i) * 0.1f);
    EXPECT_EQ(host.run(in, 100), in);
    // A write index still at 0 after 1000 bypassed samples shows the ring was never written.
    EXPECT_EQ(fx.getEngine().getWriteIndex(), 0u);
}
