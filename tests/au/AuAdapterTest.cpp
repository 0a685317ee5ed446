/*
 * Drives the unit through AuTestHost::Unit and reaches the wrapped ZentilOS through the custom
 * plug-in-instance property, so each check can compare what the host sees with the plug-in's own
 * state. The tests cover the properties the unit answers and refuses, and how parameters are
 * published: plain values for step parameters, 0..1 for all others. They also cover when host
 * values take effect, gesture and latency notifications, host time, and rendering against the same
 * plug-in driven directly by HostProcessDriver. The rest covers render refusals, allocation-free
 * rendering, the ClassInfo state dictionary, and the editor dispatcher and view. The AuRender
 * fixture sets the maximum slice size before initialising, since a change made while initialised
 * is refused.
 */
#include "adapters/au/ZentilAU.h"
#include "adapters/au/ZentilAUEditorDispatcher.h"
#include "framework/HostProcessDriver.h"
#include "framework/ZentilOS.h"
#include "framework/params/ParameterProperty.h"
#include "gui/views/CAmbriselEditor.h"
#include "gui/views/CFrame.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/PluginState.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/SequencerState.h"
#include "tests/support/StateGuards.h"
#include "tools/au_testhost/AuTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using AuTestHost::Unit;
using TestSupport::stateOf;

namespace {

// One file-scope instance that lives for the whole test program, so every test below runs with it
// in place.
TestSupport::PrivateHome gHome;

// String IDs of the plug-in's parameters; idOf turns each into the ID the host uses.
constexpr const char* kStopID = "#FX#kPad1FX0_Stop";
constexpr const char* kLengthID = "#FX#kPad1FX0_P.DWNLength";
constexpr const char* kSeqLengthID = "#FX#kPad1FX0_SeqLength";

// p starts as null, so a get that writes nothing yields a null plug-in rather than garbage.
Zentil::ZentilOS* pluginOf(Unit& unit)
{
    void* p = nullptr;
    unit.get(kZentilAUPropertyPluginInstance, p);
    return static_cast<Zentil::ZentilOS*>(p);
}

// The host-side parameter ID is the plug-in's automation index of the named property;
// AnswersItsOwnProperties checks that these run 0..n-1 in list order.
uint32_t idOf(Unit& unit, const char* id)
{
    Zentil::ZentilOS* plugin = pluginOf(unit);
    return uint32_t(plugin->getAutomationIndex(plugin->getParameterProperty(id)));
}

// Fills v[i] = gain * sin(step * i); with step 0.03 and gain 0.5, sample 100 is 0.5 * sin(3.0),
// about 0.07.
std::vector<float> sine(size_t n, float step, float gain)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = gain * std::sin(step * float(i));
    return v;
}

// Asks only for the byte size of the parameter list and divides by the ID size; 40 bytes of 4-byte
// IDs give 10 parameters.
uint32_t parameterCount(Unit& unit)
{
    uint32_t size = 0;
    bool writable = false;
    unit.propertyInfo(kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, size, writable);
    return size / sizeof(AudioUnitParameterID);
}

} // namespace

TEST(AuUnit, AnswersItsOwnProperties)
{
    Unit unit;
    ASSERT_TRUE(unit.opened());
    Zentil::ZentilOS* plugin = pluginOf(unit);
    ASSERT_NE(plugin, nullptr);

    int32_t quality = 0, offline = -1;
    uint32_t instruments = 0;
    // Each get must both succeed and write the expected value over the differing initial values.
    EXPECT_EQ(unit.get(kAudioUnitProperty_RenderQuality, quality), noErr);
    EXPECT_EQ(quality, 127);
    EXPECT_EQ(unit.get(kAudioUnitProperty_OfflineRender, offline), noErr);
    EXPECT_EQ(offline, 0);
    EXPECT_EQ(unit.get(kMusicDeviceProperty_InstrumentCount, instruments), noErr);
    EXPECT_EQ(instruments, 1u);
    void* dispatcher = nullptr;
    EXPECT_EQ(unit.get(kZentilAUPropertyEditorDispatcher, dispatcher), noErr);
    // The dispatcher property hands out the address of the dispatcher function itself, which the
    // editor tests below call directly.
    EXPECT_EQ(dispatcher, reinterpret_cast<void*>(&ZENTIL_AU_IPluginEditorDispatcher));

    // The custom slot keeps the address it was given.
    void* slot = reinterpret_cast<void*>(1);
    // slot starts non-null, so reading null back proves the property wrote it.
    EXPECT_EQ(unit.get(kZentilAUPropertyEditorView, slot), noErr);
    EXPECT_EQ(slot, nullptr);
    int marker = 0;
    // The unit stores the pointer it is given, and the next read returns &marker.
    EXPECT_EQ(unit.setProperty(kZentilAUPropertyEditorView, kAudioUnitScope_Global, 0, &marker, 8), noErr);
    EXPECT_EQ(unit.get(kZentilAUPropertyEditorView, slot), noErr);
    EXPECT_EQ(slot, &marker);

    // Any non-zero bypass value turns bypass on; 2 is used to show that it is not compared with 1.
    const int32_t bypass = 2;
    EXPECT_EQ(unit.set(kAudioUnitProperty_BypassEffect, bypass), noErr);
    EXPECT_TRUE(plugin->getBypass());

    double tail = 0.0;
    EXPECT_EQ(unit.get(kAudioUnitProperty_TailTime, tail), noErr);
    EXPECT_EQ(tail, 3600.0);
    AUChannelInfo channels[3] = {};
    uint32_t size = sizeof channels;
    // The buffer holds exactly three entries, and the returned size must say that exactly three
    // were written.
    EXPECT_EQ(unit.getProperty(kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0, channels, size), noErr);
    ASSERT_EQ(size, 3 * sizeof(AUChannelInfo));
    EXPECT_EQ(channels[0].inChannels, 1);
    EXPECT_EQ(channels[1].outChannels, 2);
    EXPECT_EQ(channels[2].inChannels, 2);

    // ids holds 64 entries, so the loop relies on n staying at or below 64.
    uint32_t ids[64] = {};
    size = sizeof ids;
    const uint32_t n = parameterCount(unit);
    // The list publishes only automatable parameters, in the same count the plug-in reports.
    ASSERT_EQ(n, uint32_t(plugin->getParameterCount_automateable()));
    EXPECT_EQ(unit.getProperty(kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, ids, size), noErr);
    for (uint32_t i = 0; i < n; ++i)
        EXPECT_EQ(ids[i], i);

    // Not offered here: factory presets through properties, and the Cocoa view.
    CFTypeRef any = nullptr;
    EXPECT_EQ(unit.get(kAudioUnitProperty_FactoryPresets, any), kAudioUnitErr_InvalidProperty);
    EXPECT_EQ(unit.get(kAudioUnitProperty_CocoaUI, any), kAudioUnitErr_InvalidProperty);
    EXPECT_EQ(unit.set(kAudioUnitProperty_GetUIComponentList, any), kAudioUnitErr_PropertyNotWritable);
}

TEST(AuUnit, PublishesParametersWithUnitsRangesAndDefaults)
{
    Unit unit;
    Zentil::ZentilOS* plugin = pluginOf(unit);
    const uint32_t n = parameterCount(unit);
    for (uint32_t id = 0; id < n; ++id) {
        AudioUnitParameterInfo info{};
        uint32_t size = sizeof info;
        ASSERT_EQ(unit.getProperty(kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, id, &info, size), noErr);
        Zentil::ParameterProperty* p = plugin->getParameterProperty_automateable(int(id));
        // The host name is the short name cut to at most 51 characters.
        EXPECT_EQ(std::string(info.name), std::string(p->getParamShortName()).substr(0, 51));
        // Every parameter carries the same flag word.
        EXPECT_EQ(info.flags, 0xC8A00000u);
        char name[128];
        ASSERT_TRUE(CFStringGetCString(info.cfNameString, name, sizeof name, kCFStringEncodingISOLatin1));
        // Step parameters are published in their plain range with a plain default; all others in
        // 0..1, with the default normalised.
        if (p->getUnitType() == Zentil::kUnitSteps) {
            EXPECT_EQ(info.unit, kAudioUnitParameterUnit_Indexed) << name;
            EXPECT_EQ(info.minValue, p->getMin());
            EXPECT_EQ(info.maxValue, p->getMax());
            EXPECT_EQ(info.defaultValue, p->getDefaultValue());
        } else {
            EXPECT_EQ(info.minValue, 0.0f) << name;
            EXPECT_EQ(info.maxValue, 1.0f) << name;
            EXPECT_FLOAT_EQ(info.defaultValue, p->getDefaultValue_normalized()) << name;
        }
    }
    struct Case {
        const char* id;
        AudioUnitParameterUnit unit;
    } cases[] = {{kLengthID, kAudioUnitParameterUnit_Milliseconds},
                 {"#FX#kPad1FX0_Range", kAudioUnitParameterUnit_Percent},
                 {kStopID, kAudioUnitParameterUnit_Boolean},
                 {kSeqLengthID, kAudioUnitParameterUnit_Indexed},
                 {"#FX#kPad1FX0_SlipRate", kAudioUnitParameterUnit_Hertz}};
    for (const Case& c : cases) {
        AudioUnitParameterInfo info{};
        uint32_t size = sizeof info;
        // The status is not checked here; a wrong ID shows up as a unit mismatch.
        unit.getProperty(kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, idOf(unit, c.id), &info, size);
        EXPECT_EQ(info.unit, c.unit) << c.id;
    }
    // One past the end.
    AudioUnitParameterInfo info{};
    uint32_t size = sizeof info;
    float v = 0.0f;
    // n is the first ID that does not exist. Info, get and set report InvalidPropertyValue, but
    // StringFromValue reports InvalidParameter.
    EXPECT_EQ(unit.getProperty(kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, n, &info, size),
              kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(unit.getParameter(n, v), kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(unit.setParameter(n, 0.5f), kAudioUnitErr_InvalidPropertyValue);
    AudioUnitParameterStringFromValue text{n, nullptr, nullptr};
    EXPECT_EQ(unit.get(kAudioUnitProperty_ParameterStringFromValue, text), kAudioUnitErr_InvalidParameter);
}

TEST(AuUnit, HostValuesAreNormalisedExceptSteps)
{
    Unit unit;
    ASSERT_EQ(unit.initialize(), noErr);
    Zentil::ZentilOS* plugin = pluginOf(unit);
    Zentil::ParameterProperty* steps = plugin->getParameterProperty(kSeqLengthID);
    Zentil::ParameterProperty* length = plugin->getParameterProperty(kLengthID);
    std::vector<float> l, r;
    // Set at once, or at the next render when automation sync holds it for the grid.
    ASSERT_EQ(unit.setParameter(idOf(unit, kSeqLengthID), 12.0f), noErr);
    ASSERT_EQ(unit.setParameter(idOf(unit, kLengthID), 0.25f), noErr);
    // The render lets a value held for the grid take effect before it is read back.
    ASSERT_EQ(unit.render(256, l, r), noErr);
    EXPECT_FLOAT_EQ(steps->getCurrentValue(), 12.0f);
    float v = 0.0f;
    // Reading a step parameter back gives the plain 12, not a normalised value.
    unit.getParameter(idOf(unit, kSeqLengthID), v);
    EXPECT_EQ(v, 12.0f);
    EXPECT_FLOAT_EQ(length->getCurrentValue_normalized(), 0.25f);

    // Text of a step value as it stands, of any other as the plain value behind the normalised one.
    const float twelve = 12.0f;
    // The value goes in by pointer, and the unit creates outString, which the test releases at the
    // end.
    AudioUnitParameterStringFromValue text{idOf(unit, kSeqLengthID), &twelve, nullptr};
    ASSERT_EQ(unit.get(kAudioUnitProperty_ParameterStringFromValue, text), noErr);
    char expected[128] = {}, got[128] = {};
    // The expected text comes from the plug-in's own formatter for the same plain value.
    steps->getStringFromValue(12.0f, expected, sizeof expected, 0);
    ASSERT_TRUE(CFStringGetCString(text.outString, got, sizeof got, kCFStringEncodingISOLatin1));
    EXPECT_STREQ(got, expected);
    CFRelease(text.outString);
}

// Without automation sync a host value is set at once and only once: an edit made after it, before the next
// render, stands.
TEST(AuUnit, WithoutSyncAHostValueIsAppliedOnce)
{
    Unit unit;
    ASSERT_EQ(unit.initialize(), noErr);
    Zentil::ZentilOS* plugin = pluginOf(unit);
    // Declared before the change, so the guard's destructor runs after everything else in the
    // test.
    TestSupport::SyncResolutionGuard restore;
    plugin->setAutomationSyncResolution(Zentil::kAutomationSyncOff);
    Zentil::ParameterProperty* length = plugin->getParameterProperty(kLengthID);
    // With sync off, the value is on the plug-in as soon as setParameter returns.
    ASSERT_EQ(unit.setParameter(idOf(unit, kLengthID), 0.25f), noErr);
    EXPECT_FLOAT_EQ(length->getCurrentValue_normalized(), 0.25f);
    length->setValue_Normalized(0.75f);  // the editor, before the next render
    std::vector<float> l, r;
    ASSERT_EQ(unit.render(256, l, r), noErr);
    // The render does not apply the host's 0.25 again over the editor's 0.75.
    EXPECT_FLOAT_EQ(length->getCurrentValue_normalized(), 0.75f);
}

TEST(AuUnit, TheHostNeverReadsAStaleMirror)
{
    Unit unit;
    Zentil::ZentilOS* plugin = pluginOf(unit);
    // A preset load or automation changes the plug-in's parameter without passing through the host.
    plugin->getParameterProperty(kLengthID)->setValue_Normalized(0.6f);
    float v = 0.0f;
    // getParameter reads the plug-in's current value rather than the last value the host set.
    ASSERT_EQ(unit.getParameter(idOf(unit, kLengthID), v), noErr);
    EXPECT_FLOAT_EQ(v, 0.6f);
}

TEST(AuUnit, EditGesturesReachTheHostAndOnlyInsideAGesture)
{
    Unit unit;
    // The unit's storage is reached as a MusicDeviceBase and only then cast down to ZentilAU.
    auto* au = static_cast<ZentilAU*>(static_cast<MusicDeviceBase*>(unit.instance()->storage));
    const int index = int(idOf(unit, kLengthID));
    unit.listener.events.clear();
    // An edit outside begin/end produces no event at all.
    au->CB_performEdit(index, 0.5f);
    EXPECT_TRUE(unit.listener.events.empty());
    au->CB_beginEdit(index);
    // The plug-in's value is set before the edit is reported, as an editor would do it.
    pluginOf(unit)->getParameterProperty(kLengthID)->setValue_Normalized(0.4f);
    au->CB_performEdit(index, 0.4f);
    au->CB_endEdit(index);
    std::vector<uint32_t> types;
    for (const AudioUnitEvent& e : unit.listener.events)
        types.push_back(e.mEventType);
    // Exactly these three events, in this order: one value change between the two gesture events.
    EXPECT_EQ(types, (std::vector<uint32_t>{kAudioUnitEvent_BeginParameterChangeGesture,
                                             kAudioUnitEvent_ParameterValueChange,
                                             kAudioUnitEvent_EndParameterChangeGesture}));
    // The parameter listener is told once, and only about this parameter.
    EXPECT_EQ(unit.listener.notified, std::vector<AudioUnitParameterID>{AudioUnitParameterID(index)});
}

TEST(AuUnit, LatencyFollowsThePlugInInSeconds)
{
    Unit unit;
    auto* au = static_cast<ZentilAU*>(static_cast<MusicDeviceBase*>(unit.instance()->storage));
    AudioStreamBasicDescription f{};
    unit.get(kAudioUnitProperty_StreamFormat, f, kAudioUnitScope_Output, 0);
    // The output rate is set to 48000 first, because latency is reported in seconds at this rate.
    f.mSampleRate = 48000.0;
    ASSERT_EQ(unit.set(kAudioUnitProperty_StreamFormat, f, kAudioUnitScope_Output, 0), noErr);
    unit.listener.events.clear();
    // 576 samples at 48000 Hz give 576 / 48000 = 0.012 seconds.
    au->CB_setOutputLatency(576);
    double latency = 0.0;
    unit.get(kAudioUnitProperty_Latency, latency);
    EXPECT_DOUBLE_EQ(latency, 0.012);
    // A latency change announces Latency and then ParameterList, in that order and nothing else.
    EXPECT_EQ(unit.listener.propertyChanges(),
              (std::vector<AudioUnitPropertyID>{kAudioUnitProperty_Latency, kAudioUnitProperty_ParameterList}));
}

TEST(AuUnit, HostTimeComesFromTheCallbacksOrDefaults)
{
    Unit unit;
    Zentil::ZentilOS* plugin = pluginOf(unit);
    // With no host time callbacks installed, the plug-in reports a tempo of 10.
    EXPECT_EQ(plugin->getCurrentHostTempo(), 10.0f);
    AuTestHost::HostTime time;
    time.beat = true;
    time.tempo = 120.0;
    time.beatPosition = 4.0;
    // Installing the callbacks lets the next read pick up the host's 120.
    unit.useHostTime(&time);
    EXPECT_EQ(plugin->getCurrentHostTempo(), 120.0f);
    // The tempo is remembered when the host stops reporting it.
    unit.useHostTime(nullptr);
    EXPECT_EQ(plugin->getCurrentHostTempo(), 120.0f);
}

class AuRender : public ::testing::Test {
protected:
    static constexpr uint32_t kFrames = 512;
    void SetUp() override
    {
        // The maximum must be set before initialising, since RefusesWhatItCannotRenderCleanly
        // shows a change while initialised is refused.
        ASSERT_EQ(unit.set(kAudioUnitProperty_MaximumFramesPerSlice, kFrames), noErr);
        ASSERT_EQ(unit.initialize(), noErr);
    }
    Unit unit;
};

// The sequencer is on and the host's timeline runs at 600 BPM from sample 3000, so a render that loses the
// host's time or tempo, or is a block behind, sounds different; the host's stop lands on the automation grid.
TEST_F(AuRender, MatchesThePlugInDrivenDirectlyWithAutomation)
{
    // Twenty blocks of input, one slice per loop step below.
    const std::vector<float> left = sine(kFrames * 20, 0.03f, 0.5f), right = sine(kFrames * 20, 0.011f, 0.4f);
    unit.connectInput(&left, &right);
    // A second instance is driven directly as the reference; both instances load the same
    // sequencer state.
    std::unique_ptr<Zentil::ZentilOS> direct(createZentilInstance(nullptr, 0));
    const std::vector<char> sequenced = TestSupport::sequencerState();
    ASSERT_TRUE(direct->applyDataChunk(sequenced.data(), long(sequenced.size())));
    ASSERT_TRUE(pluginOf(unit)->applyDataChunk(sequenced.data(), long(sequenced.size())));
    Zentil::HostProcessDriver driver(*direct);
    ASSERT_TRUE(driver.setup(44100.0, kFrames));
    driver.activate();
    AuTestHost::HostTime host;
    host.beat = host.transport = true;
    host.tempo = 600.0;
    unit.useHostTime(&host);
    // The host's values land on the 1/16 grid of its timeline, as the driver's queued ones do.
    TestSupport::SyncResolutionGuard restore;
    direct->setAutomationSyncResolution(Zentil::kAutomationSync16);

    std::vector<float> outL, outR, refL(kFrames), refR(kFrames);
    // Latency must be positive, or the dry comparison below would measure no delay.
    const long latency = direct->getOutputLatency();
    ASSERT_GT(latency, 0);
    float changed = 0.0f;
    for (uint32_t b = 0; b < 20; ++b) {
        // position = 3000 + b * 512; for b = 2 that is 4024, and beatPosition = 4024 / 44100 * 600
        // / 60, about 0.912.
        const double position = 3000.0 + double(b) * kFrames;
        host.sampleInTimeLine = position;
        host.beatPosition = position / 44100.0 * host.tempo / 60.0;
        // Stop is on for blocks 5 through 13 and off otherwise.
        const float stop = b >= 5 && b < 14 ? 1.0f : 0.0f;
        ASSERT_EQ(unit.setParameter(idOf(unit, kStopID), stop), noErr);
        // The reference gets the same value as a synced event at offset 0, queued before this
        // block is processed.
        direct->addSyncParameterSetEvent(direct->getParameterProperty(kStopID), stop, 0);
        ASSERT_EQ(unit.render(kFrames, outL, outR), noErr);
        // The reference reads the same slice of the shared input that the unit pulls through its
        // connection.
        float* in[2] = {const_cast<float*>(left.data()) + b * kFrames, const_cast<float*>(right.data()) + b * kFrames};
        float* out[2] = {refL.data(), refR.data()};
        Zentil::AudioBusInformation bus(in, 1, out, 1, int(kFrames));
        // The reference's time info mirrors what the host callbacks report for this block.
        bus.time.tempo = float(host.tempo);
        bus.time.ppqPosition = host.beatPosition;
        bus.time.playing = true;
        bus.time.samplePosition = position;
        driver.process(bus);
        for (uint32_t i = 0; i < kFrames; ++i) {
            // ASSERT stops at the first differing frame, naming its block and frame.
            ASSERT_FLOAT_EQ(outL[i], refL[i]) << "block " << b << " frame " << i;
            ASSERT_FLOAT_EQ(outR[i], refR[i]) << "block " << b << " frame " << i;
            // Against the input the plug-in's latency ago, so a render that only passes audio through fails.
            const long at = long(b * kFrames + i) - latency;
            const float dry = at >= 0 ? left[size_t(at)] : 0.0f;
            changed = std::max(changed, std::fabs(outL[i] - dry));
        }
    }
    // The output has to differ from the delayed dry input by more than 0.1 somewhere.
    EXPECT_GT(changed, 0.1f); // the steps and the stop did something
}

TEST_F(AuRender, RefusesWhatItCannotRenderCleanly)
{
    std::vector<float> l, r;
    // 513 frames is one more than the maximum set in SetUp.
    EXPECT_EQ(unit.render(kFrames + 1, l, r), kAudioUnitErr_TooManyFramesToProcess);
    // A list for another channel count.
    std::vector<float> mono(kFrames, 3.0f);
    // The list is built in raw bytes so it can hold the number of buffers declared.
    unsigned char bytes[sizeof(AudioBufferList)] = {};
    auto& list = *reinterpret_cast<AudioBufferList*>(bytes);
    list.mNumberBuffers = 1;
    list.mBuffers[0] = AudioBuffer{1, kFrames * 4, mono.data()};
    // A single buffer where two channels are expected is refused, and the refused buffer is left
    // as it was (3.0).
    EXPECT_EQ(unit.renderInto(kFrames, list), kAudioUnitErr_FormatNotSupported);
    EXPECT_EQ(mono[0], 3.0f);
    // Buffers shorter than the slice.
    std::vector<float> a(8), b(8);
    // Two buffers of 32 bytes each hold 8 floats, far fewer than the 512 frames asked for.
    unsigned char two[sizeof(AudioBufferList) + sizeof(AudioBuffer)] = {};
    auto& small = *reinterpret_cast<AudioBufferList*>(two);
    small.mNumberBuffers = 2;
    small.mBuffers[0] = AudioBuffer{1, 32, a.data()};
    small.mBuffers[1] = AudioBuffer{1, 32, b.data()};
    EXPECT_EQ(unit.renderInto(kFrames, small), kAudioUnitErr_InvalidPropertyValue);
    // Without an input connection the block renders with no input.
    EXPECT_EQ(unit.render(kFrames, l, r), noErr);
    // Changing the maximum while initialised is refused; after uninitialising it is taken.
    EXPECT_NE(unit.set(kAudioUnitProperty_MaximumFramesPerSlice, uint32_t(4096)), noErr);
    unit.uninitialize();
    // Once uninitialised, rendering is refused outright.
    EXPECT_EQ(unit.render(kFrames, l, r), kAudioUnitErr_Uninitialized);
}

TEST_F(AuRender, RenderingAndMidiNeverAllocate)
{
    const std::vector<float> left = sine(kFrames * 4, 0.03f, 0.5f), right = left;
    unit.connectInput(&left, &right);
    std::vector<float> l(kFrames), r(kFrames);
    unsigned char bytes[sizeof(AudioBufferList) + sizeof(AudioBuffer)] = {};
    auto& list = *reinterpret_cast<AudioBufferList*>(bytes);
    list.mNumberBuffers = 2;
    list.mBuffers[0] = AudioBuffer{1, kFrames * 4, l.data()};
    list.mBuffers[1] = AudioBuffer{1, kFrames * 4, r.data()};
    // One render before arming, so work done on first use falls outside the counted window.
    unit.renderInto(kFrames, list);
    TestSupport::armAllocationCounter();
    for (int i = 0; i < 3; ++i) {
        for (uint32_t k = 0; k < 2000; ++k)
            unit.midi(0x90, 60, 100, k % kFrames);
        // Stop alternates between 0 and 1, so each block carries a parameter change as well.
        unit.setParameter(idOf(unit, kStopID), float(i % 2));
        unit.renderInto(kFrames, list);
    }
    EXPECT_EQ(TestSupport::disarmAllocationCounter(), 0u);
}

TEST(AuState, RoundTripsAndCarriesTheKeys)
{
    Unit source;
    pluginOf(source)->getParameterProperty(kLengthID)->setValue_Normalized(0.7f);
    CFPropertyListRef state = nullptr;
    ASSERT_EQ(source.get(kAudioUnitProperty_ClassInfo, state), noErr);
    ASSERT_NE(state, nullptr);
    // Reads a key of the state dictionary as a 32-bit integer.
    auto number = [&](const char* key) {
        CFRef k(CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8));
        int32_t v = -1;
        CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(state, k.get())), kCFNumberSInt32Type, &v);
        return v;
    };
    // The header keys must carry these fixed values.
    EXPECT_EQ(number("version"), 0);
    EXPECT_EQ(number("type"), 0x61756678);
    EXPECT_EQ(number("subtype"), 0x5A716C6F);
    EXPECT_EQ(number("manufacturer"), 0x77556272);
    EXPECT_EQ(number("program"), 0);

    Unit target;
    target.listener.events.clear();
    // Applying the state to a fresh unit must give the source's state, byte for byte.
    ASSERT_EQ(target.set(kAudioUnitProperty_ClassInfo, state), noErr);
    EXPECT_EQ(stateOf(pluginOf(target)), stateOf(pluginOf(source)));
    float v = 0.0f;
    target.getParameter(idOf(target, kLengthID), v);
    // The normalised length survives the round trip to within 1e-6.
    EXPECT_NEAR(v, 0.7f, 1e-6);
    const auto changes = target.listener.propertyChanges();
    // Loading the state announces PresentPreset exactly once.
    EXPECT_EQ(std::count(changes.begin(), changes.end(), kAudioUnitProperty_PresentPreset), 1);
    CFRelease(state);
}

TEST(AuState, RefusedDictionariesChangeNothing)
{
    Unit unit;
    CFPropertyListRef good = nullptr;
    ASSERT_EQ(unit.get(kAudioUnitProperty_ClassInfo, good), noErr);
    auto* au = static_cast<ZentilAU*>(static_cast<MusicDeviceBase*>(unit.instance()->storage));

    // A copy of the good state with one key set (or dropped when value is null).
    auto variant = [&](const char* key, CFTypeRef value) {
        // Only the seven listed keys are copied; all other keys of the good state are dropped.
        CFMutableDictionaryRef d = CFDictionaryCreateMutable(nullptr, 0, nullptr, nullptr);
        for (const char* k : {"version", "type", "subtype", "manufacturer", "name", "data", "program"}) {
            CFRef name(CFStringCreateWithCString(nullptr, k, kCFStringEncodingUTF8));
            // The named key takes the replacement value, and a null value leaves the key out.
            const void* v = std::strcmp(k, key) == 0 ? value : CFDictionaryGetValue(good, name.get());
            if (v)
                CFDictionarySetValue(d, name.get(), v);
        }
        return d;
    };
    auto num = [](int32_t v) { return CFNumberCreate(nullptr, kCFNumberSInt32Type, &v); };
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    CFRef version1(num(1)), foreign(num(0x41424344)), otherMaker(num(7)), junkData(CFDataCreate(nullptr, junk, 8)),
        text(CFStringCreateWithCString(nullptr, "x", kCFStringEncodingUTF8));
    struct Case {
        const char* what;
        const char* key;
        CFTypeRef value;
        OSStatus expected;
    } cases[] = {
        {"version 1", "version", version1.get(), kAudioUnitErr_InvalidPropertyValue},
        {"no version", "version", nullptr, kAudioUnitErr_InvalidPropertyValue},
        {"version as text", "version", text.get(), kAudioUnitErr_InvalidPropertyValue},
        {"foreign subtype", "subtype", foreign.get(), kAudioUnitErr_InvalidPropertyValue},
        {"other manufacturer", "manufacturer", otherMaker.get(), kAudioUnitErr_InvalidPropertyValue},
        {"no program", "program", nullptr, kAudioUnitErr_InvalidPropertyValue},
        {"data as text", "data", text.get(), -1},
        {"garbage data", "data", junkData.get(), kAudioUnitErr_InvalidPropertyValue},
        {"name as number", "name", version1.get(), kAudioUnitErr_InvalidPropertyValue},
    };
    // The state is taken after a known edit, so any write by a refused load would change it.
    pluginOf(unit)->getParameterProperty(kLengthID)->setValue_Normalized(0.2f);
    const std::vector<char> before = stateOf(pluginOf(unit));
    for (const Case& c : cases) {
        CFMutableDictionaryRef d = variant(c.key, c.value);
        EXPECT_EQ(unit.set(kAudioUnitProperty_ClassInfo, static_cast<CFPropertyListRef>(d)), c.expected) << c.what;
        // Each refused dictionary leaves both the plug-in state and the preset name untouched.
        EXPECT_EQ(stateOf(pluginOf(unit)), before) << c.what;
        EXPECT_EQ(au->getPresetName(), "untitled") << c.what;
        CFRelease(d);
    }
    // Version 4097 is taken; a state without data keeps the settings and takes name and program.
    CFRef v4097(num(4097));
    // A version of 4097 is accepted.
    CFMutableDictionaryRef newer = variant("version", v4097.get());
    EXPECT_EQ(unit.set(kAudioUnitProperty_ClassInfo, static_cast<CFPropertyListRef>(newer)), noErr);
    CFRelease(newer);
    CFRef name(CFStringCreateWithCString(nullptr, "Mine", kCFStringEncodingUTF8));
    pluginOf(unit)->getParameterProperty(kLengthID)->setValue_Normalized(0.9f);
    const std::vector<char> current = stateOf(pluginOf(unit));
    // With no data key, the settings stay as they were, and only the name and program are taken.
    CFMutableDictionaryRef noData = variant("data", nullptr);
    CFRef nameKey(CFStringCreateWithCString(nullptr, "name", kCFStringEncodingUTF8));
    CFDictionarySetValue(noData, nameKey.get(), name.get());
    EXPECT_EQ(unit.set(kAudioUnitProperty_ClassInfo, static_cast<CFPropertyListRef>(noData)), noErr);
    EXPECT_EQ(stateOf(pluginOf(unit)), current);
    EXPECT_EQ(au->getPresetName(), "Mine");
    CFRelease(noData);
    // A null dictionary is refused with InvalidParameter rather than InvalidPropertyValue.
    EXPECT_EQ(unit.set(kAudioUnitProperty_ClassInfo, CFPropertyListRef(nullptr)), kAudioUnitErr_InvalidParameter);
    CFRelease(good);
}

namespace {

// An editor with a fixed 700x500 rect that counts how often it is opened and closed.
class SizedEditor : public Ambri::CAmbriselEditor {
public:
    SizedEditor(Zentil::ZentilOS* plugin) : CAmbriselEditor(plugin) { rect_ = Ambri::CRect(0, 0, 700, 500); }
    bool open(void* parent) override
    {
        ++opens;
        return CAmbriselEditor::open(parent);
    }
    void close() override
    {
        // Only the close of an open editor is counted, so closing an already closed editor adds
        // nothing.
        if (isOpen())
            ++closes;
        CAmbriselEditor::close();
    }
    int opens = 0, closes = 0;
};

} // namespace

TEST(AuEditor, DispatcherAnswersOnlyItsOpcodes)
{
    Unit unit;
    void* plugin = pluginOf(unit);
    int w = 0, h = 0;
    // With no plug-in, the dispatcher answers 0 even for GetSize.
    EXPECT_EQ(ZENTIL_AU_IPluginEditorDispatcher(nullptr, kEditorGetSize, nullptr, &w, &h), 0);
    pluginOf(unit)->setEditor(new SizedEditor(pluginOf(unit)));
    // Opcodes 0 and 6 get 0 even with an editor installed.
    for (int opcode : {0, 6})
        EXPECT_EQ(ZENTIL_AU_IPluginEditorDispatcher(plugin, opcode, nullptr, &w, &h), 0) << opcode;
    // 5 writes the editor's host-view flag: from the value given, else it sets it.
    Ambri::CAmbriselEditor* editor = pluginOf(unit)->getEditor();
    int off = 0;
    // A pointer to 0 clears the flag; a null pointer sets it.
    EXPECT_EQ(ZENTIL_AU_IPluginEditorDispatcher(plugin, kEditorSetHostView, nullptr, &off, nullptr), 1);
    EXPECT_FALSE(editor->getHostViewFlag());
    EXPECT_EQ(ZENTIL_AU_IPluginEditorDispatcher(plugin, kEditorSetHostView, nullptr, nullptr, nullptr), 1);
    EXPECT_TRUE(editor->getHostViewFlag());
    // SetFrameSize called with only a width gets 0.
    EXPECT_EQ(ZENTIL_AU_IPluginEditorDispatcher(plugin, kEditorSetFrameSize, nullptr, &w, nullptr), 0);
    // GetSize answers 1 and reports the editor's rect, 700x500.
    EXPECT_EQ(ZENTIL_AU_IPluginEditorDispatcher(plugin, kEditorGetSize, nullptr, &w, &h), 1);
    EXPECT_EQ(w, 700);
    EXPECT_EQ(h, 500);
}

TEST(AuEditor, ViewOpensResizesAndClosesTheEditorOnce)
{
    Unit unit;
    auto* editor = new SizedEditor(pluginOf(unit));
    pluginOf(unit)->setEditor(editor);
    int parent = 0, other = 0;
    // The flag is cleared first, so the next check can show that the view set it.
    editor->setHostViewFlag(false);
    {
        // The view asks for 100x100 but takes on the editor's 700x500.
        ZentilAUEditorView view(unit.instance(), &parent, 100, 100);
        ASSERT_TRUE(view.valid());
        EXPECT_TRUE(view.isAttached());
        EXPECT_TRUE(editor->getHostViewFlag()) << "the view sets the flag as it attaches";
        EXPECT_TRUE(editor->isOpen());
        EXPECT_EQ(view.width(), 700);
        EXPECT_EQ(view.height(), 500);
        // setFrame resizes the editor's frame to the new size.
        view.setFrame(800, 600);
        ASSERT_NE(editor->getFrame(), nullptr);
        Ambri::CRect size;
        editor->getFrame()->getSize(size);
        EXPECT_EQ(size.right - size.left, 800);
        EXPECT_EQ(size.bottom - size.top, 600);
        // Detaching closes the editor and attaching to another parent reopens it. The last detach
        // closes it again, so leaving the scope adds no further close.
        view.movedToParent(nullptr);
        EXPECT_FALSE(editor->isOpen());
        view.movedToParent(&other);
        EXPECT_TRUE(editor->isOpen());
        view.movedToParent(nullptr);
    }
    EXPECT_EQ(editor->opens, 2);
    EXPECT_EQ(editor->closes, 2);
}
