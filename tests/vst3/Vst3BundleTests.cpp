// The bundle as a host sees it: loaded with dlopen and driven only through the VST 3 interfaces.
#include "tests/support/PrivateHome.h"
#include "tests/support/SequencerState.h"
#include "tests/vst3/Vst3TestSupport.h"

#include "SDKs/CORE/COSPreferences.h"
#include "effect/CDiruvudev_ZentilPlugin.h"
#include "framework/AudioBusInformation.h"
#include "framework/HostProcessDriver.h"
#include "framework/ZentilOS.h"
#include "framework/ZentilPluginList.h"
#include "framework/params/ParameterProperty.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iomanip>
#include <memory>

using namespace vst3test;

namespace {

// A file-scope object constructed during static initialisation, before gSyncGridOff below, because
// objects in one translation unit are constructed in declaration order; both exist before any test
// body runs.
TestSupport::PrivateHome gHome;

// Automation lands on its sample only with the sync grid off; every instance here reads this preference.
struct SyncGridOff {
    // Runs during static initialisation, so the preference is written before main and before any
    // test creates a plug-in instance.
    SyncGridOff() { COSPreferences("ORLIMAX", "QUENTA Vorlane").setString("AutomtionSync", "OFF"); }
} gSyncGridOff;

// Copies a zero-terminated char16_t array up to its first zero into a std::u16string, so EXPECT_EQ
// compares text contents rather than two pointers.
std::u16string wide(const char16_t* text)
{
    return std::u16string(text);
}

// Returns the largest absolute sample difference over both channels from frame `from` up to
// a.frames(); b must have at least that many frames. For example, a left difference of 0.1 at
// frame 3 and a right difference of 0.3 at frame 5 give 0.3. When `from` is at or past the end,
// the result is 0.
double maxDifference(const vst3host::StereoBuffer& a, const vst3host::StereoBuffer& b, size_t from = 0)
{
    double worst = 0.0;
    // The subtraction is done in double, so the comparison adds no float rounding of its own.
    for (size_t i = from; i < a.frames(); ++i)
        worst = std::max({worst, std::fabs(double(a.left[i]) - b.left[i]), std::fabs(double(a.right[i]) - b.right[i])});
    return worst;
}

// Renders the signal in blocks of `block`; `changes` may add parameter points before a block.
vst3host::StereoBuffer render(LoadedPlugin& p, vst3host::StereoBuffer& in, int32 block,
                              const std::function<void(size_t, vst3host::ParameterChanges&)>& changes = {})
{
    // The output has as many frames as the input and is filled block by block.
    vst3host::StereoBuffer out(in.frames());
    // The last block may be shorter than `block` when the frame count is not a multiple of it.
    for (size_t at = 0; at < in.frames(); at += static_cast<size_t>(block)) {
        // Each block gets a fresh list, so points added for one block are never sent again with
        // the next.
        vst3host::ParameterChanges list;
        if (changes)
            changes(at, list);
        // With 1000 frames and block 256, blocks start at 0, 256, 512 and 768; the last gets n =
        // min(256, 1000 - 768) = 232.
        const auto n = static_cast<int32>(std::min<size_t>(static_cast<size_t>(block), in.frames() - at));
        // EXPECT rather than ASSERT: a failed block is reported and the remaining blocks still
        // render.
        EXPECT_EQ(vst3host::processBlock(p.instance.processor, in, out, at, n, &list), kResultOk);
    }
    return out;
}

// The plug-in's state with the sequencer on, as a VST 3 host stores it (program 0).
std::vector<char> sequencerState()
{
    // Builds the stored-state layout that StateRoundTripsAndRefusedStatesChangeNothing reads back:
    // a four-byte chunk size, a four-byte program number, then the chunk. A 100-byte chunk gives
    // 108 bytes with 100 in the first four.
    const std::vector<char> chunk = TestSupport::sequencerState();
    std::vector<char> state(8 + chunk.size());
    // Both header fields are written in the machine's native byte order by the memcpy below.
    const int32_t header[2] = {int32_t(chunk.size()), 0};
    std::memcpy(state.data(), header, 8);
    std::memcpy(state.data() + 8, chunk.data(), chunk.size());
    return state;
}

// The transport playing at `tempo` with the timeline at `position`.
ProcessContext playingAt(int64_t position, double rate, double tempo)
{
    // Value-initialised, so every field not set below is zero.
    ProcessContext c{};
    // Only the playing, tempo and musical-time flags are set; bar position and other timing fields
    // are not flagged as valid.
    c.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid;
    c.sampleRate = rate;
    c.projectTimeSamples = position;
    // Musical time in quarter notes is seconds times beats per second. For example, position 48000
    // at 48000 Hz and tempo 120 gives 1 s × 2 = 2.0.
    c.projectTimeMusic = double(position) / rate * tempo / 60.0;
    c.tempo = tempo;
    // The time signature is fixed at 4/4 for every context built here.
    c.timeSigNumerator = 4;
    c.timeSigDenominator = 4;
    return c;
}

} // namespace

// Only the three module entry points may be visible through the loader. The two framework factory
// functions are looked up by name and must be absent from the bundle, even though this test binary
// calls createZentilInstance directly further down.
TEST(Vst3Bundle, ExportsOnlyTheModuleEntryPoints)
{
    vst3host::Vst3Module module;
    std::string error;
    // On a failed load, the loader's error text is printed with the assertion.
    ASSERT_TRUE(module.load(bundlePath(), error)) << error;
    EXPECT_NE(module.symbol("GetPluginFactory"), nullptr);
    EXPECT_NE(module.symbol("ModuleEntry"), nullptr);
    EXPECT_NE(module.symbol("ModuleExit"), nullptr);
    EXPECT_EQ(module.symbol("createZentilInstance"), nullptr);
    EXPECT_EQ(module.symbol("getZentilPluginList"), nullptr);
}

TEST(Vst3Bundle, FactoryDescribesTheOneClass)
{
    vst3host::Vst3Module module;
    std::string error;
    ASSERT_TRUE(module.load(bundlePath(), error)) << error;
    IPluginFactory* factory = module.factory();
    PFactoryInfo fi{};
    ASSERT_EQ(factory->getFactoryInfo(&fi), kResultOk);
    EXPECT_STREQ(fi.vendor, "Gundlar Audio / Orlimax");
    // The whole flags word is compared, not single bits.
    EXPECT_EQ(fi.flags, 16);
    // Exactly one class is published; index 1 is checked as invalid below.
    ASSERT_EQ(factory->countClasses(), 1);

    IPluginFactory2* f2 = module.factory2();
    ASSERT_NE(f2, nullptr);
    PClassInfo2 ci{};
    ASSERT_EQ(f2->getClassInfo2(0, &ci), kResultOk);
    // Compares the 16 raw class-ID bytes against the first 16 characters of the literal; its
    // terminating zero is not part of the comparison.
    EXPECT_EQ(std::memcmp(ci.cid, "wUbrORLXWRPRZqlo", 16), 0);
    // The cardinality is the largest int32 value.
    EXPECT_EQ(ci.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(ci.category, "Audio Module Class");
    EXPECT_STREQ(ci.name, "QUENTA Vorlane");
    EXPECT_EQ(ci.classFlags, 0u);
    EXPECT_STREQ(ci.subCategories, "Fx|Orlimax");
    EXPECT_STREQ(ci.vendor, "Orlimax");
    EXPECT_STREQ(ci.version, "1.0.5");
    EXPECT_STREQ(ci.sdkVersion, "VST 3.1.0");
    // An index past the only class is refused with kInvalidArgument, not kResultFalse.
    EXPECT_EQ(f2->getClassInfo2(1, &ci), kInvalidArgument);
    // Each queried factory interface is released once its checks are done.
    f2->release();

    IPluginFactory3* f3 = module.factory3();
    ASSERT_NE(f3, nullptr);
    PClassInfoW wi{};
    ASSERT_EQ(f3->getClassInfoUnicode(0, &wi), kResultOk);
    EXPECT_EQ(wide(wi.name), u"QUENTA Vorlane");
    EXPECT_EQ(wide(wi.sdkVersion), u"VST 3.1.0");
    f3->release();

    // A second call hands out the same factory with one more reference.
    auto get = reinterpret_cast<IPluginFactory* (*)()>(module.symbol("GetPluginFactory"));
    // A second call to the exported entry point must return the very same object, not a new
    // factory.
    IPluginFactory* again = get();
    EXPECT_EQ(again, factory);
    // addRef returns 3, so two references were outstanding before it. The two releases below drop
    // the one added here and the one this second call handed out.
    EXPECT_EQ(again->addRef(), 3u);
    again->release();
    again->release();

    // A non-null sentinel lets the test see that a failed createInstance writes null into the out
    // pointer.
    void* none = reinterpret_cast<void*>(1);
    // The literal is 17 characters long, so the 16-byte class-ID read stays inside it; an unknown
    // class is answered with kNoInterface.
    EXPECT_EQ(factory->createInstance("no such class....", Vst::IComponent::iid.bytes, &none), kNoInterface);
    EXPECT_EQ(none, nullptr);
}

TEST(Vst3Bundle, AnswersItsInterfacesAndPublishesStereoBuses)
{
    LoadedPlugin p(false);
    ASSERT_TRUE(p.created);
    // Each query hands back a referenced interface, which is released right after its null check.
    for (auto* face : {static_cast<FUnknown*>(p.instance.query<IUnitInfo>()),
                       static_cast<FUnknown*>(p.instance.query<IMidiMapping>()),
                       static_cast<FUnknown*>(p.instance.query<IProgramListData>()),
                       static_cast<FUnknown*>(p.instance.query<IPluginBase>())}) {
        ASSERT_NE(face, nullptr);
        face->release();
    }
    // As with the factory, the sentinel shows that an unknown interface ID nulls the out pointer.
    void* face = reinterpret_cast<void*>(1);
    // An interface ID built from four arbitrary words, which the component must not recognise.
    const Vst3Uid unknown = Vst3Uid::make(1, 2, 3, 4);
    EXPECT_EQ(p.instance.component->queryInterface(unknown.bytes, &face), kNoInterface);
    EXPECT_EQ(face, nullptr);

    IComponent* c = p.instance.component;
    // One stereo audio input, one stereo audio output and no event input bus.
    EXPECT_EQ(c->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(c->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(c->getBusCount(kEvent, kInput), 0);
    BusInfo bus{};
    ASSERT_EQ(c->getBusInfo(kAudio, kInput, 0, bus), kResultOk);
    EXPECT_EQ(wide(bus.name), u"Stereo In");
    EXPECT_EQ(bus.channelCount, 2);
    // The flags must be exactly kDefaultActive, with no other bit set.
    EXPECT_EQ(bus.flags, BusInfo::kDefaultActive);
    ASSERT_EQ(c->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
    EXPECT_EQ(wide(bus.name), u"QUENTA Vorlane Stereo Out 1");
    // Only output bus 0 exists, so index 1 is refused.
    EXPECT_EQ(c->getBusInfo(kAudio, kOutput, 1, bus), kInvalidArgument);

    SpeakerArrangement mono = SpeakerArr::kMono, stereo = SpeakerArr::kStereo, surround = 0x3F;
    // A mono input with a stereo output is accepted; the mono-input case in
    // MisbehavingHostsAreHandled relies on this.
    EXPECT_EQ(p.instance.processor->setBusArrangements(&mono, 1, &stereo, 1), kResultOk);
    // The arrangement held in `surround` is refused for the input, as is a request for two output
    // buses in the next line.
    EXPECT_EQ(p.instance.processor->setBusArrangements(&surround, 1, &stereo, 1), kResultFalse);
    EXPECT_EQ(p.instance.processor->setBusArrangements(&stereo, 1, &stereo, 2), kResultFalse);
    EXPECT_EQ(p.instance.processor->canProcessSampleSize(kSample32), kResultOk);
    // Only 32-bit samples are processed; 64-bit is refused.
    EXPECT_EQ(p.instance.processor->canProcessSampleSize(kSample64), kResultFalse);
}

TEST(Vst3Bundle, PublishesParametersUnitsAndProgramList)
{
    LoadedPlugin p(false);
    ASSERT_TRUE(p.created);
    IEditController* e = p.instance.controller;
    const int32 count = e->getParameterCount();
    // More than two parameters are required: the loop below checks all but the last, and the last
    // is the program-change parameter.
    ASSERT_GT(count, 2);
    int bypasses = 0;
    // Stops one short of the last index, which is checked on its own after the loop.
    for (int32 i = 0; i + 1 < count; ++i) {
        ParameterInfo info{};
        ASSERT_EQ(e->getParameterInfo(i, info), kResultOk);
        // The VST 3 ID of each of these parameters equals its index; the framework-driver
        // comparison later depends on this.
        EXPECT_EQ(info.id, static_cast<ParamID>(i)) << "automation indices are the IDs";
        EXPECT_EQ(info.unitId, kRootUnitId);
        if (info.flags & ParameterInfo::kIsBypass) {
            ++bypasses;
            EXPECT_EQ(vst3Utf8(info.title, 128), "Bypass");
            EXPECT_EQ(info.stepCount, 1);
            EXPECT_EQ(info.defaultNormalizedValue, 0.0);
            // The bypass flags must be exactly automatable plus bypass, with no read-only or list
            // bit.
            EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
        }
    }
    EXPECT_EQ(bypasses, 1) << "the shell's own bypass is the VST 3 bypass; no extra one";
    ParameterInfo last{};
    ASSERT_EQ(e->getParameterInfo(count - 1, last), kResultOk);
    // The last parameter has a fixed ID and an exact flags word, both compared whole; the same ID
    // reappears as the unit's program list.
    EXPECT_EQ(last.id, 0x506C7374u);
    EXPECT_EQ(last.flags, 0x8008);
    // An index equal to the count is past the end and refused.
    EXPECT_EQ(e->getParameterInfo(count, last), kResultFalse);

    IUnitInfo* units = p.instance.query<IUnitInfo>();
    ASSERT_NE(units, nullptr);
    // A single root unit with no parent (-1), whose programListId equals the last parameter's ID.
    EXPECT_EQ(units->getUnitCount(), 1);
    UnitInfo root{};
    ASSERT_EQ(units->getUnitInfo(0, root), kResultOk);
    EXPECT_EQ(root.id, 0);
    EXPECT_EQ(root.parentUnitId, -1);
    EXPECT_EQ(wide(root.name), u"Root");
    EXPECT_EQ(root.programListId, 0x506C7374);
    EXPECT_EQ(units->getUnitInfo(1, root), kResultFalse);
    // One program: the list exists only through the unit's reference.
    EXPECT_EQ(units->getProgramListCount(), 0);
    ProgramListInfo list{};
    // Since the list count is 0, asking for list 0 is refused.
    EXPECT_EQ(units->getProgramListInfo(0, list), kResultFalse);
    String128 value{};
    // The only program attribute answered is "MusicalInstrument"; any other attribute name returns
    // kResultFalse.
    EXPECT_EQ(units->getProgramInfo(0x506C7374, 0, "MusicalInstrument", value), kResultOk);
    EXPECT_EQ(wide(value), u"Musical FX|Other");
    EXPECT_EQ(units->getProgramInfo(0x506C7374, 0, "Something", value), kResultFalse);
    units->release();

    IMidiMapping* midi = p.instance.query<IMidiMapping>();
    ASSERT_NE(midi, nullptr);
    ParamID id = 0;
    // Controller 7 on bus 0, channel 0 is not mapped to any parameter.
    EXPECT_EQ(midi->getMidiControllerAssignment(0, 0, 7, id), kResultFalse) << "an effect maps no controllers";
    midi->release();
}

TEST(Vst3Bundle, ValueByStringOnlyConverts)
{
    LoadedPlugin p;
    ASSERT_TRUE(p.created);
    IEditController* e = p.instance.controller;
    const int64_t gain = p.idOf("Output Gain");
    ASSERT_GE(gain, 0);
    const auto id = static_cast<ParamID>(gain);
    // The value and full state are taken before the conversion, so any side effect of it shows up
    // as a difference.
    const double before = e->getParamNormalized(id);
    const std::vector<char> stateBefore = p.state();

    String128 text{};
    // "0.5" is parsed as a plain value, so the result must equal the normalized form of plain 0.5.
    vst3CopyUtf16(text, "0.5");
    ParamValue v = -1.0;
    ASSERT_EQ(e->getParamValueByString(id, text, v), kResultOk);
    EXPECT_NEAR(v, e->plainParamToNormalized(id, 0.5), 1e-6);
    // Guards the test itself: if the current value already equalled the parsed one, the unchanged
    // check below would prove nothing.
    EXPECT_NE(v, before);
    EXPECT_EQ(e->getParamNormalized(id), before);
    EXPECT_EQ(p.state(), stateBefore);

    // Text that does not parse as a number is refused.
    vst3CopyUtf16(text, "loud");
    EXPECT_EQ(e->getParamValueByString(id, text, v), kResultFalse);
    String128 shown{};
    // Converting the unchanged current value back to text must give a non-empty string.
    ASSERT_EQ(e->getParamStringByValue(id, before, shown), kResultOk);
    EXPECT_FALSE(vst3Utf8(shown, 128).empty());
}

TEST(Vst3Bundle, ParameterChangesLandOnTheirSampleLikeTheHostDriver)
{
    const double rate = 48000.0;
    const int32 block = 256;
    // Four blocks of 256, so 1024 frames in all.
    vst3host::StereoBuffer in = vst3host::makeTestSignal(4 * block, rate);

    LoadedPlugin p(true, rate, block);
    ASSERT_TRUE(p.created);
    const int64_t gainId = p.idOf("Input Gain");
    ASSERT_GE(gainId, 0);
    const double target = 0.2;
    // Two points in one queue: only the last (at 100) counts.
    vst3host::StereoBuffer hosted = render(p, in, block, [&](size_t at, vst3host::ParameterChanges& list) {
        // The second block covers frames 256 to 511, so offsets 10 and 100 fall on absolute
        // samples 266 and 356.
        if (at == static_cast<size_t>(block)) {
            list.add(static_cast<ParamID>(gainId), 10, 0.9);
            list.add(static_cast<ParamID>(gainId), 100, target);
        }
    });
    // After the render, the controller reports the last queued value, not the earlier 0.9.
    EXPECT_NEAR(p.instance.controller->getParamNormalized(static_cast<ParamID>(gainId)), target, 1e-6);

    // The same through the framework's driver, with the plug-in object created directly.
    std::unique_ptr<Zentil::ZentilOS> plugin(createZentilInstance(nullptr, 0));
    Zentil::HostProcessDriver driver(*plugin);
    ASSERT_TRUE(driver.setup(rate, block));
    driver.activate();
    // The VST 3 ID doubles as the automation index, as PublishesParametersUnitsAndProgramList
    // asserts, so the same number selects the parameter here.
    Zentil::ParameterProperty* gain = plugin->getParameterProperty_automateable(static_cast<int>(gainId));
    vst3host::StereoBuffer direct(in.frames());
    for (size_t at = 0; at < in.frames(); at += block) {
        if (at == static_cast<size_t>(block))
            plugin->addSyncParameterSetEvent(gain, static_cast<float>(target), 100);
        float* ins[2] = {in.left.data() + at, in.right.data() + at};
        float* outs[2] = {direct.left.data() + at, direct.right.data() + at};
        // One input and one output bus of `block` frames; the 1024 frames divide evenly, so no
        // short block occurs.
        Zentil::AudioBusInformation bus(ins, 1, outs, 1, block);
        driver.process(bus);
    }
    // Both paths must agree to within 1e-6 on every sample of both channels.
    EXPECT_LT(maxDifference(hosted, direct), 1e-6);

    // And not the same as applying it at the block start.
    LoadedPlugin early(true, rate, block);
    // A second instance gets the same value at offset 0 of the same block.
    vst3host::StereoBuffer atStart = render(early, in, block, [&](size_t at, vst3host::ParameterChanges& list) {
        if (at == static_cast<size_t>(block))
            list.add(static_cast<ParamID>(gainId), 0, target);
    });
    // This must differ from the hosted output by more than 1e-4, which shows the offset-100 point
    // was not applied at the block start.
    EXPECT_GT(maxDifference(hosted, atStart), 1e-4);
}

TEST(Vst3Bundle, AFlushAppliesItsParameterChanges)
{
    LoadedPlugin p;
    ASSERT_TRUE(p.created);
    const auto id = static_cast<ParamID>(p.idOf("Output Gain"));
    vst3host::ParameterChanges list;
    list.add(id, 0, 0.25);
    // One frame serves as both input and output, and zero samples are requested, so the call
    // carries only the parameter change.
    vst3host::StereoBuffer none(1);
    // Zero samples with a change list is a flush; it must still be accepted with kResultOk.
    ASSERT_EQ(vst3host::processBlock(p.instance.processor, none, none, 0, 0, &list), kResultOk);

    // The state saved right after the flush carries the value.
    vst3host::MemoryStream saved(p.state());
    LoadedPlugin other;
    ASSERT_TRUE(other.created);
    ASSERT_EQ(other.instance.component->setState(&saved), kResultOk);
    EXPECT_NEAR(other.instance.controller->getParamNormalized(id), 0.25, 1e-6);
}

// A block whose input bus the host left out still writes the outputs it gave: silence, not stale samples.
TEST(Vst3Bundle, ABlockWithoutItsInputBusSilencesTheOutputs)
{
    LoadedPlugin p;
    ASSERT_TRUE(p.created);
    vst3host::StereoBuffer out(64);
    // The outputs are prefilled with distinct non-zero values, so any sample left unwritten fails
    // the exact-zero checks below.
    std::fill(out.left.begin(), out.left.end(), 0.7f);
    std::fill(out.right.begin(), out.right.end(), -0.7f);
    float* channels[2] = {out.left.data(), out.right.data()};
    Vst::AudioBusBuffers outBus{};
    outBus.numChannels = 2;
    outBus.channelBuffers32 = channels;
    Vst::ProcessData data{};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = 64;
    // No input bus at all; `inputs` stays null from value-initialisation.
    data.numInputs = 0;
    data.numOutputs = 1;
    data.outputs = &outBus;
    ASSERT_EQ(p.instance.processor->process(data), kResultOk);
    // All 64 samples in both channels must be exactly 0.0.
    for (size_t i = 0; i < 64; ++i) {
        EXPECT_EQ(out.left[i], 0.0f) << i;
        EXPECT_EQ(out.right[i], 0.0f) << i;
    }
}

TEST(Vst3Bundle, StateRoundTripsAndRefusedStatesChangeNothing)
{
    LoadedPlugin p;
    ASSERT_TRUE(p.created);
    const auto id = static_cast<ParamID>(p.idOf("Output Gain"));
    vst3host::ParameterChanges list;
    list.add(id, 0, 0.3);
    vst3host::StereoBuffer buffer(64);
    // One buffer serves as input and output; the 64-sample block applies the gain change at offset
    // 0.
    ASSERT_EQ(vst3host::processBlock(p.instance.processor, buffer, buffer, 0, 64, &list), kResultOk);
    const std::vector<char> good = p.state();
    ASSERT_GT(good.size(), 8u);
    int32_t size = 0;
    int32_t program = -1;
    // The state's first eight bytes are read as two native int32 values: the chunk size and the
    // program number.
    std::memcpy(&size, good.data(), 4);
    std::memcpy(&program, good.data() + 4, 4);
    // The size field must account for every byte after the header: size + 8 equals the total
    // length.
    EXPECT_EQ(static_cast<size_t>(size) + 8, good.size());
    EXPECT_EQ(program, 0);

    LoadedPlugin other;
    ASSERT_TRUE(other.created);
    // The untouched instance's state is the reference that every refused load must leave
    // unchanged.
    const std::vector<char> fresh = other.state();
    // Builds 8 + dataBytes bytes filled with `fill`, then writes size n and program 0 into the
    // header. For example, header(1000, 10, 1) is 18 bytes that claim 1000 bytes of data.
    auto header = [](int32_t n, size_t dataBytes, char fill) {
        std::vector<char> b(8 + dataBytes, fill);
        std::memcpy(b.data(), &n, 4);
        std::memset(b.data() + 4, 0, 4);
        return b;
    };
    // Dropping the last 10 bytes leaves a size field that promises 10 more bytes than the stream
    // holds.
    std::vector<char> truncated(good.begin(), good.end() - 10);
    const struct {
        const char* what;
        std::vector<char> bytes;
    } refused[] = {
        {"empty", {}},
        {"six bytes", std::vector<char>(good.begin(), good.begin() + 6)},
        {"no data", header(0, 0, 0)},
        {"negative size", header(-5, 16, 1)},
        {"size beyond the stream", header(1000, 10, 1)},
        {"huge size", header(0x7FFFFFFF, 10, 1)},
        {"foreign data", header(64, 64, 0x5A)},
        {"truncated chunk", truncated},
    };
    for (const auto& row : refused) {
        // Each loader gets its own stream, because reading advances a stream's position.
        vst3host::MemoryStream s(row.bytes);
        // The component and the controller must both refuse every row, and the saved state must
        // match `fresh` afterwards.
        EXPECT_EQ(other.instance.component->setState(&s), kResultFalse) << row.what;
        vst3host::MemoryStream c(row.bytes);
        EXPECT_EQ(other.instance.controller->setComponentState(&c), kResultFalse) << row.what;
        EXPECT_EQ(other.state(), fresh) << row.what;
    }

    // Good state, handed over a few bytes at a time.
    vst3host::MemoryStream s(good);
    // With each read capped at three bytes, a loader that treated one short read as the end of the
    // stream would fail here.
    s.setMaxRead(3);
    ASSERT_EQ(other.instance.component->setState(&s), kResultOk);
    EXPECT_NEAR(other.instance.controller->getParamNormalized(id), 0.3, 1e-6);
    // The loaded instance re-saves a state byte-identical to the one it loaded.
    EXPECT_EQ(other.state(), good);
}

TEST(Vst3Bundle, ReportsLatencyTailAndBypasses)
{
    LoadedPlugin p(true, 44100.0, 512);
    ASSERT_TRUE(p.created);
    // At 44100 Hz, the reported latency is 89 samples and the tail is 44100 samples, one second.
    EXPECT_EQ(p.instance.processor->getLatencySamples(), 89u);
    EXPECT_EQ(p.instance.processor->getTailSamples(), 44100u);

    const int64_t bypass = p.idOf("Bypass");
    ASSERT_GE(bypass, 0);
    vst3host::StereoBuffer in = vst3host::makeTestSignal(4096, 44100.0);
    // Bypass is switched on at the very first sample of the first block.
    vst3host::StereoBuffer out = render(p, in, 512, [&](size_t at, vst3host::ParameterChanges& list) {
        if (at == 0)
            list.add(static_cast<ParamID>(bypass), 0, 1.0);
    });
    // The stored bypass value must be exactly 1.0.
    EXPECT_EQ(p.instance.controller->getParamNormalized(static_cast<ParamID>(bypass)), 1.0);
    // Bypassed, the input comes through untouched, still delayed by the reported latency.
    double worst = 0.0;
    // Only frames 2048 to 4095 are compared; the first half is left out of the check. Each output
    // sample is matched against the input 89 samples earlier.
    for (size_t i = 2048; i < in.frames(); ++i)
        worst = std::max(worst, std::fabs(double(out.left[i]) - in.left[i - 89]));
    EXPECT_LT(worst, 1e-6);
}

// What real hosts get wrong, each answered without a crash and with sound results.
TEST(Vst3Bundle, MisbehavingHostsAreHandled)
{
    const double rate = 48000.0;
    vst3host::StereoBuffer in = vst3host::makeTestSignal(1024, rate);

    {   // Processing before any set-up runs on the defaults.
        LoadedPlugin p(false);
        vst3host::StereoBuffer out(in.frames());
        // This processBlock call passes no change list.
        EXPECT_EQ(vst3host::processBlock(p.instance.processor, in, out, 0, 512), kResultOk);
    }
    {   // Activation twice, and a block larger than announced: the same as announced-size blocks. The
        // sequencer is on, so each piece must see the host time moved on by the pieces before it.
        const std::vector<char> sequenced = sequencerState();
        const vst3host::StereoBuffer longIn = vst3host::makeTestSignal(4096, rate);
        // At 48000 Hz, 480 BPM is 6000 samples per quarter note, so 1500-sample steps give four
        // steps per quarter note.
        const double tempo = 480.0;  // 1500 samples a step
        // The timeline covers 1000 to 5095 over the 4096 frames, crossing the step boundaries at
        // 1500, 3000 and 4500.
        const int64_t start = 1000;
        vst3host::StereoBuffer outs[3];
        // Run 0 loads the sequencer state and processes 1024-frame blocks against an announced
        // 128. Run 1 loads the same state and uses 128-frame blocks. Run 2 keeps the default state
        // and uses 128-frame blocks.
        for (int run = 0; run < 3; ++run) {
            LoadedPlugin p(true, rate, 128);
            if (run < 2) {
                vst3host::MemoryStream state(sequenced);
                ASSERT_EQ(p.instance.component->setState(&state), kResultOk);
            }
            p.instance.component->setActive(1);
            const int32 block = run == 0 ? 1024 : 128;
            // Each run processes its own copy of the same signal, so all three start from
            // identical input.
            vst3host::StereoBuffer input = longIn;
            outs[run] = vst3host::StereoBuffer(input.frames());
            for (size_t at = 0; at < input.frames(); at += size_t(block)) {
                // The context of each call starts where the previous call ended, since the
                // position advances by the block's frame offset.
                ProcessContext context = playingAt(start + int64_t(at), rate, tempo);
                EXPECT_EQ(vst3host::processBlock(p.instance.processor, input, outs[run], at, block, nullptr, nullptr,
                                                 &context), kResultOk);
            }
        }
        // Oversized blocks must match announced-size blocks within 1e-6; run 2 must differ from
        // run 1 by more than 0.1.
        EXPECT_LT(maxDifference(outs[0], outs[1]), 1e-6);
        EXPECT_GT(maxDifference(outs[1], outs[2]), 0.1) << "the steps stopped the tape";
    }
    {   // A mono input feeds both channels, in announced-size blocks and in one larger block.
        vst3host::StereoBuffer same = in;
        // The reference gets the left channel in both channels, which is what a mono input feeding
        // both channels should produce.
        same.right = same.left;
        LoadedPlugin stereo(true, rate, 256);
        vst3host::StereoBuffer expected = render(stereo, same, 256);
        // 256 matches the announced size; 1024 is the whole signal in a single call.
        for (int32 block : {256, 1024}) {
            LoadedPlugin mono(true, rate, 256);
            vst3host::StereoBuffer out(in.frames());
            for (size_t at = 0; at < in.frames(); at += static_cast<size_t>(block)) {
                // The input bus carries a single channel pointer, matching numChannels = 1 below.
                float* ins[1] = {same.left.data() + at};
                float* outs[2] = {out.left.data() + at, out.right.data() + at};
                AudioBusBuffers inBus{};
                inBus.numChannels = 1;
                inBus.channelBuffers32 = ins;
                AudioBusBuffers outBus{};
                outBus.numChannels = 2;
                outBus.channelBuffers32 = outs;
                ProcessData data{};
                data.symbolicSampleSize = kSample32;
                data.numSamples = block;
                data.numInputs = 1;
                data.numOutputs = 1;
                data.inputs = &inBus;
                data.outputs = &outBus;
                ASSERT_EQ(mono.instance.processor->process(data), kResultOk);
            }
            EXPECT_LT(maxDifference(out, expected), 1e-6) << block;
        }
    }
    {   // Buses missing or without channel pointers.
        LoadedPlugin mono(true, rate, 256);
        // Value-initialised, so there are no buses and every pointer is null; only the sample size
        // and count are set.
        ProcessData bare{};
        bare.symbolicSampleSize = kSample32;
        bare.numSamples = 64;
        EXPECT_EQ(mono.instance.processor->process(bare), kResultOk) << "no buses at all";
        float* nulls[2] = {nullptr, nullptr};
        AudioBusBuffers holes{};
        holes.numChannels = 2;
        holes.channelBuffers32 = nulls;
        bare.numInputs = bare.numOutputs = 1;
        // One bus struct, with two null channel pointers, serves as both input and output.
        bare.inputs = bare.outputs = &holes;
        EXPECT_EQ(mono.instance.processor->process(bare), kResultOk) << "null channel pointers";
    }
    {   // Initialising twice, a null state stream, terminating twice, processing after terminate.
        LoadedPlugin p;
        // Any result other than kResultOk passes for the second initialize.
        EXPECT_NE(p.instance.component->initialize(nullptr), kResultOk);
        // A null stream passed to setState is accepted as kResultOk, while getState with a null
        // stream is refused.
        EXPECT_EQ(p.instance.component->setState(nullptr), kResultOk);
        EXPECT_EQ(p.instance.component->getState(nullptr), kResultFalse);
        EXPECT_EQ(p.instance.component->terminate(), kResultOk);
        EXPECT_EQ(p.instance.component->terminate(), kResultOk);
        p.instance.initialized = false;
        vst3host::StereoBuffer out(in.frames());
        // After terminate, process, getState and createView all fail.
        EXPECT_NE(vst3host::processBlock(p.instance.processor, in, out, 0, 256), kResultOk);
        vst3host::MemoryStream s;
        EXPECT_EQ(p.instance.component->getState(&s), kResultFalse);
        EXPECT_EQ(p.instance.controller->createView("editor"), nullptr);
    }
}

TEST(Vst3Bundle, OffersAViewOfItsEditorOnly)
{
    LoadedPlugin p;
    ASSERT_TRUE(p.created);
    auto* view = p.instance.controller->createView("editor");
    ASSERT_NE(view, nullptr);
    // The view is handed out with a reference, which is released here.
    view->release();
    EXPECT_EQ(p.instance.controller->createView("other"), nullptr);
    // Any other view name, including null, yields no view.
    EXPECT_EQ(p.instance.controller->createView(nullptr), nullptr);
}

// A value the host sets through the controller is the plug-in's at once: read back, and in a state saved
// before any block (the bypass too), which another instance then loads. The host hears nothing back.
TEST(Vst3Bundle, HostValuesSetThroughTheControllerAreInTheNextStateSaved)
{
    LoadedPlugin p;
    ASSERT_TRUE(p.created);
    IEditController* e = p.instance.controller;
    const auto bypass = static_cast<ParamID>(p.idOf("Bypass"));
    const auto gain = static_cast<ParamID>(p.idOf("Output Gain"));
    const auto range = static_cast<ParamID>(p.idOf("Range"));
    const struct {
        ParamID id;
        double value;
    } rows[] = {{bypass, 1.0}, {gain, 0.3}, {range, 0.42}};
    for (const auto& row : rows) {
        ASSERT_EQ(e->setParamNormalized(row.id, row.value), kResultOk);
        EXPECT_NEAR(e->getParamNormalized(row.id), row.value, 1e-6) << row.id;
    }
    vst3host::MemoryStream saved(p.state());
    // Setting values through the controller makes no recorded calls to the host's handler.
    EXPECT_TRUE(p.handler.calls.empty());

    LoadedPlugin other;
    ASSERT_TRUE(other.created);
    ASSERT_EQ(other.instance.component->setState(&saved), kResultOk);
    for (const auto& row : rows)
        EXPECT_NEAR(other.instance.controller->getParamNormalized(row.id), row.value, 1e-6) << row.id;
}

// A host may hold a lock across its own state loads and its choice of program that its handler takes too
// (Ardour 7.3 does): inside them the plug-in calls nothing back. The host reads the values after the call
// and finds the saved ones. Its other calls around processing call nothing back either.
TEST(Vst3Bundle, HostCallsUnderTheHostsLockCallNothingBack)
{
    enum class Call { kSetState, kSetComponentState, kPresetLoad, kProgram, kSetup };
    const struct {
        const char* name;
        Call call;
    } rows[] = {{"setState", Call::kSetState},
                {"setComponentState", Call::kSetComponentState},
                {"setState, then setComponentState (a host's preset load)", Call::kPresetLoad},
                {"the program chosen", Call::kProgram},
                {"set-up, activation and processing switched", Call::kSetup}};

    LoadedPlugin saver;
    ASSERT_TRUE(saver.created);
    const auto stop = static_cast<ParamID>(saver.idOf("Stop"));
    const auto gain = static_cast<ParamID>(saver.idOf("Output Gain"));
    const auto range = static_cast<ParamID>(saver.idOf("Range"));
    const auto sequencer = static_cast<ParamID>(saver.idOf("Sequencer On/Off"));
    // The saver's values differ from those set on each test instance below. Sequencer is left at
    // its default, which the expected table takes as 0.
    saver.instance.controller->setParamNormalized(gain, 0.6);
    saver.instance.controller->setParamNormalized(range, 0.35);
    saver.instance.controller->setParamNormalized(stop, 0.3);
    const std::vector<char> saved = saver.state();
    // The program-change parameter's ID: the last parameter, and the unit's program list.
    const ParamID program = 0x506C7374;

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LoadedPlugin p;
        ASSERT_TRUE(p.created);
        // The host's copy is registered with the handler, so calls the plug-in makes back to the
        // host can be reflected in it; host[...] below reads that copy.
        vst3host::HostValueCopy host(p.instance.controller);
        p.handler.keepCopy(&host);
        // A running sequencer holding the tape stopped, and values other than the saved ones.
        ASSERT_EQ(host.set(sequencer, 1.0), kResultOk);
        ASSERT_EQ(host.set(stop, 1.0), kResultOk);
        ASSERT_EQ(host.set(gain, 0.1), kResultOk);
        ASSERT_EQ(host.set(range, 0.9), kResultOk);
        // Calls recorded while setting up are dropped, so only calls made during the locked host
        // call are checked.
        p.handler.clear();
        {
            // The lock object spans the whole switch, so every handler call during the host call
            // is recorded as made under the lock.
            vst3host::HostCallUnderLock lock(p.handler, row.name);
            vst3host::MemoryStream first(saved);
            // The preset-load row reads the state twice, so it needs a second stream of its own.
            vst3host::MemoryStream second(saved);
            switch (row.call) {
            case Call::kSetState:
                ASSERT_EQ(p.instance.component->setState(&first), kResultOk);
                break;
            case Call::kSetComponentState:
                ASSERT_EQ(p.instance.controller->setComponentState(&first), kResultOk);
                break;
            case Call::kPresetLoad:
                ASSERT_EQ(p.instance.component->setState(&first), kResultOk);
                ASSERT_EQ(p.instance.controller->setComponentState(&second), kResultOk);
                break;
            case Call::kProgram:
                // The one program, chosen through the program-change parameter at normalized 0.
                ASSERT_EQ(p.instance.controller->setParamNormalized(program, 0.0), kResultOk);
                break;
            case Call::kSetup: {
                ASSERT_EQ(p.instance.processor->setProcessing(0), kResultOk);
                ASSERT_EQ(p.instance.component->setActive(0), kResultOk);
                SpeakerArrangement stereo = SpeakerArr::kStereo;
                ASSERT_EQ(p.instance.processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
                // The fields in order are process mode, sample size, maximum block of 512 frames
                // and 44100 Hz rate.
                ProcessSetup setup{kRealtime, kSample32, 512, 44100.0};
                ASSERT_EQ(p.instance.processor->setupProcessing(setup), kResultOk);
                ASSERT_EQ(p.instance.component->setActive(1), kResultOk);
                ASSERT_EQ(p.instance.processor->setProcessing(1), kResultOk);
                break;
            }
            }
        }
        EXPECT_EQ(p.handler.callsUnderLock, std::vector<std::string>{});
        EXPECT_EQ(p.handler.calls, std::vector<std::string>{}) << "nothing owed is sent later without an editor";

        // The host's read after the call.
        host.refresh();
        // The three state-loading rows must end on the saved values; choosing the program and
        // switching set-up keep the values set before the call.
        const bool loaded = row.call != Call::kProgram && row.call != Call::kSetup;
        const struct {
            ParamID id;
            double value;
        } expected[] = {{gain, loaded ? 0.6 : 0.1},
                        {range, loaded ? 0.35 : 0.9},
                        {sequencer, loaded ? 0.0 : 1.0},
                        {stop, loaded ? 0.3 : 1.0}};
        for (const auto& e : expected) {
            EXPECT_NEAR(p.instance.controller->getParamNormalized(e.id), e.value, 1e-6) << e.id;
            EXPECT_NEAR(host[e.id], e.value, 1e-6) << e.id << ", the host's copy";
        }
        // A loaded state must re-save byte-identical to what was loaded.
        if (loaded)
            EXPECT_EQ(p.state(), saved);
    }

    // A refused state changes nothing and says nothing.
    LoadedPlugin p;
    ASSERT_TRUE(p.created);
    p.handler.clear();
    // 40 bytes that are not a saved state; setState must refuse them without calling the handler.
    vst3host::MemoryStream junk(std::vector<char>(40, 0x11));
    EXPECT_EQ(p.instance.component->setState(&junk), kResultFalse);
    EXPECT_TRUE(p.handler.calls.empty());
}

// A host keeps its own copy of the values and re-sends unchanged ones. "Sequencer off" sent again leaves
// Stop alone; switching a running sequencer off sets a Stop that is off back to 0 and tells the host once:
// a restart after a value set through the controller, an output change after a block. Never as an edit.
TEST(Vst3Bundle, TheHostHearsOfStopResetBySwitchingTheSequencerOff)
{
    // In a block the host may also send the Stop it holds (automation sends a value every block), before
    // or after the switch: the block still ends on Stop 0, which the host must hear of.
    enum StopSent { kNotSent, kBeforeSwitch, kAfterSwitch };
    enum Transport { kNoContext, kStopped, kPlaying };
    // Both text tables are indexed by enum value, so their order must follow the enum declarations
    // above.
    const char* const stopText[] = {"", ", Stop sent before the switch", ", Stop sent after the switch"};
    const char* const transportText[] = {"", ", transport stopped", ", transport playing"};
    const struct {
        bool sequencerOn;
        bool inBlock;
        StopSent stop;
        Transport transport;
    } rows[] = {{false, false, kNotSent, kNoContext},    {false, true, kNotSent, kNoContext},
                {true, false, kNotSent, kNoContext},     {true, true, kNotSent, kNoContext},
                {true, true, kBeforeSwitch, kStopped},   {true, true, kAfterSwitch, kStopped},
                {true, true, kBeforeSwitch, kPlaying},   {true, true, kAfterSwitch, kPlaying}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "sequencer " << row.sequencerOn << (row.inBlock ? ", in a block" : ", set")
                                          << stopText[row.stop] << transportText[row.transport]);
        LoadedPlugin p;
        ASSERT_TRUE(p.created);
        const auto stop = static_cast<ParamID>(p.idOf("Stop"));
        const auto sequencer = static_cast<ParamID>(p.idOf("Sequencer On/Off"));
        vst3host::HostValueCopy host(p.instance.controller);
        p.handler.keepCopy(&host);
        vst3host::StereoBuffer in = vst3host::makeTestSignal(256, 48000.0);
        vst3host::StereoBuffer out(256);
        ProcessContext first = playingAt(0, 48000.0, 120.0);
        ProcessContext second = playingAt(256, 48000.0, 120.0);
        if (row.transport == kStopped) {
            // The stopped rows clear only the playing flag; tempo and musical time stay valid.
            first.state &= ~ProcessContext::kPlaying;
            second.state &= ~ProcessContext::kPlaying;
        }
        // Without a context, both blocks are processed with a null ProcessContext.
        ProcessContext* context[2] = {row.transport == kNoContext ? nullptr : &first,
                                      row.transport == kNoContext ? nullptr : &second};
        ASSERT_EQ(host.set(sequencer, row.sequencerOn ? 1.0 : 0.0), kResultOk);
        ASSERT_EQ(host.set(stop, 0.39), kResultOk);
        // This first block runs with the values just set; its handler calls are then cleared, so
        // only the reaction to the switch is counted.
        ASSERT_EQ(vst3host::processBlock(p.instance.processor, in, out, 0, 256, nullptr, nullptr, context[0]), kResultOk);
        p.handler.clear();

        // `sent` holds what the host sends into the block; `told` receives the output changes the
        // plug-in reports back.
        vst3host::ParameterChanges sent;
        vst3host::ParameterChanges told;
        if (row.inBlock) {
            // A Stop point at offset 0, queued before or after the switch to test both orders at
            // the same sample.
            if (row.stop == kBeforeSwitch)
                sent.add(stop, 0, 0.39);
            sent.add(sequencer, 0, 0.0);
            if (row.stop == kAfterSwitch)
                sent.add(stop, 0, 0.39);
            // The host's copy takes the switch it sends inside the block, as a host records its
            // own edits.
            host.keep(sequencer, 0.0);
            ASSERT_EQ(vst3host::processBlock(p.instance.processor, in, out, 0, 256, &sent, nullptr, context[1], &told),
                      kResultOk);
            // The reported output changes are written into the host's copy.
            host.take(told);
        } else {
            ASSERT_EQ(host.set(sequencer, 0.0), kResultOk);
        }

        // Stop is reset to 0 only when a running sequencer was switched off; otherwise it keeps
        // 0.39.
        const double expected = row.sequencerOn ? 0.0 : 0.39;
        EXPECT_NEAR(p.instance.controller->getParamNormalized(stop), expected, 1e-6);
        EXPECT_NEAR(host[stop], expected, 1e-6) << "the host's copy";
        // Reloading the saved state into a fresh instance shows whether the reset reached the
        // stored state.
        vst3host::MemoryStream saved(p.state());
        LoadedPlugin reloaded;
        ASSERT_TRUE(reloaded.created);
        ASSERT_EQ(reloaded.instance.component->setState(&saved), kResultOk);
        EXPECT_NEAR(reloaded.instance.controller->getParamNormalized(stop), expected, 1e-6) << "the saved state";

        // Counts recorded handler calls whose text is exactly "restart 4".
        const int restarts = p.handler.count("restart 4");
        // One restart is expected only when a running sequencer was switched off through the
        // controller; in a block the reset is reported through `told` instead.
        EXPECT_EQ(restarts, row.sequencerOn && !row.inBlock ? 1 : 0) << p.handler.calls.size();
        EXPECT_EQ(told.getParameterCount(), row.sequencerOn && row.inBlock ? 1 : 0);
        // No edits are reported, and every recorded call is one of the counted restarts.
        EXPECT_TRUE(p.handler.performed.empty());
        EXPECT_EQ(int(p.handler.calls.size()), restarts);
    }
}

// A tempo change re-notifies both lengths without changing them: the host keeps the exact values it set and
// hears nothing of them. A real reaction in the same blocks (Stop reset by switching the sequencer off) is
// still reported.
TEST(Vst3Bundle, TempoChangesReportNoLengthsButARealReactionStillComes)
{
    for (const bool switchOff : {false, true}) {
        SCOPED_TRACE(switchOff ? "sequencer switched off in the last block" : "tempo changes only");
        LoadedPlugin p;
        ASSERT_TRUE(p.created);
        const auto stop = static_cast<ParamID>(p.idOf("Stop"));
        const auto sequencer = static_cast<ParamID>(p.idOf("Sequencer On/Off"));
        // Power Down Length and Power Up Length are both set to 0.3 through the host's copy below.
        const ParamID lengths[] = {static_cast<ParamID>(p.idOf("Power Down Length")),
                                   static_cast<ParamID>(p.idOf("Power Up Length"))};
        vst3host::HostValueCopy host(p.instance.controller);
        p.handler.keepCopy(&host);
        ASSERT_EQ(host.set(sequencer, 1.0), kResultOk);
        ASSERT_EQ(host.set(stop, 0.39), kResultOk);
        for (ParamID id : lengths)
            ASSERT_EQ(host.set(id, 0.3), kResultOk);

        const double tempos[] = {120.0, 100.0, 90.0, 133.0};
        // One 256-frame block per tempo: four blocks, 1024 frames.
        vst3host::StereoBuffer in = vst3host::makeTestSignal(256 * std::size(tempos), 48000.0);
        vst3host::StereoBuffer out(in.frames());
        std::vector<std::pair<ParamID, ParamValue>> reported;
        for (size_t b = 0; b < std::size(tempos); ++b) {
            // Block b starts at 256 * b with its own tempo: 120, 100, 90, then 133.
            ProcessContext context = playingAt(int64_t(256 * b), 48000.0, tempos[b]);
            vst3host::ParameterChanges sent;
            vst3host::ParameterChanges told;
            // Only the last block, b = 3, carries the switch-off.
            if (switchOff && b + 1 == std::size(tempos)) {
                sent.add(sequencer, 0, 0.0);
                host.keep(sequencer, 0.0);
            }
            ASSERT_EQ(vst3host::processBlock(p.instance.processor, in, out, 256 * b, 256, &sent, nullptr, &context, &told),
                      kResultOk);
            for (int32 q = 0; q < told.getParameterCount(); ++q) {
                IParamValueQueue* queue = told.getParameterData(q);
                int32 offset = 0;
                ParamValue value = -1.0;
                // Only the last point of each reported queue is kept, as the value the host ends
                // up holding.
                ASSERT_EQ(queue->getPoint(queue->getPointCount() - 1, offset, value), kResultOk);
                reported.emplace_back(queue->getParameterId(), value);
            }
            host.take(told);
        }

        // With the switch, the only report is Stop at 0; with tempo changes alone, nothing is
        // reported.
        const std::vector<std::pair<ParamID, ParamValue>> expected =
            switchOff ? std::vector<std::pair<ParamID, ParamValue>>{{stop, 0.0}}
                      : std::vector<std::pair<ParamID, ParamValue>>{};
        EXPECT_EQ(reported, expected);
        EXPECT_EQ(p.handler.count("restart 4"), 0);
        for (ParamID id : lengths) {
            const ParamValue held = p.instance.controller->getParamNormalized(id);
            // Exact equality, not NEAR: the stored value must be bit-identical to 0.3; the failure
            // message prints 17 digits.
            EXPECT_EQ(held, 0.3) << id << ": the host's own value, not " << std::setprecision(17) << held;
            EXPECT_EQ(host[id], 0.3) << id << ": the host's copy, " << std::setprecision(17) << host[id];
        }
        EXPECT_NEAR(host[stop], switchOff ? 0.0 : 0.39, 1e-6);
    }
}

// One program: the program-change parameter has no steps (N programs, N - 1 steps), the host can choose
// no second program, and a state naming one is loaded without it.
TEST(Vst3Bundle, TheProgramChangeParameterOffersTheOneProgramThereIs)
{
    LoadedPlugin p;
    ASSERT_TRUE(p.created);
    IEditController* e = p.instance.controller;
    ParameterInfo info{};
    // The last parameter is the program-change parameter.
    ASSERT_EQ(e->getParameterInfo(e->getParameterCount() - 1, info), kResultOk);
    ASSERT_EQ(info.id, 0x506C7374u);
    EXPECT_EQ(info.stepCount, 0);
    // With no steps, even normalized 1.0 maps to plain 0, the only program.
    EXPECT_EQ(e->normalizedParamToPlain(info.id, 1.0), 0.0) << "every value names program 0";
    // Its texts are the program's name, which hosts list: the one program has none of its own, so it is
    // numbered. A host dividing by the zero steps asks for the text of no number.
    for (double value : {0.0, 1.0, std::nan("")}) {
        String128 text{};
        ASSERT_EQ(e->getParamStringByValue(info.id, value, text), kResultOk) << value;
        EXPECT_EQ(vst3Utf8(text, 128), "Program 1") << value;
    }
    IUnitInfo* units = p.instance.query<IUnitInfo>();
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->getProgramListCount(), 0);
    String128 name{};
    ASSERT_EQ(units->getProgramName(info.id, 0, name), kResultOk);
    EXPECT_EQ(vst3Utf8(name, 128), "Program 1");
    units->release();

    // Setting 1.0 selects nothing new: the program field in the saved state stays 0.
    ASSERT_EQ(e->setParamNormalized(info.id, 1.0), kResultOk);
    std::vector<char> state = p.state();
    int32_t program = -1;
    // Bytes 4 to 7 of the state are the program field, after the size field.
    std::memcpy(&program, state.data() + 4, 4);
    EXPECT_EQ(program, 0);

    // A state that names program 1 (as one saved after a host chose the bogus second entry).
    const int32_t one = 1;
    // The program field is overwritten with 1 in place; the size and chunk stay valid.
    std::memcpy(state.data() + 4, &one, 4);
    vst3host::MemoryStream named(state);
    ASSERT_EQ(p.instance.component->setState(&named), kResultOk);
    const std::vector<char> after = p.state();
    std::memcpy(&program, after.data() + 4, 4);
    // The load succeeds, and re-saving names program 0 again.
    EXPECT_EQ(program, 0);
}

// Every parameter's text at a few values carries its unit once: the units field stays empty.
TEST(Vst3Bundle, ParameterTextsCarryTheirUnitOnce)
{
    LoadedPlugin p;
    ASSERT_TRUE(p.created);
    IEditController* e = p.instance.controller;
    for (int32 i = 0; i < e->getParameterCount(); ++i) {
        ParameterInfo info{};
        ASSERT_EQ(e->getParameterInfo(i, info), kResultOk);
        // Every parameter's units field is empty.
        EXPECT_EQ(vst3Utf8(info.units, 128), "") << i;
        for (double v : {0.0, 0.37, 0.5, 1.0}) {
            String128 text{};
            ASSERT_EQ(e->getParamStringByValue(info.id, v, text), kResultOk);
            const std::string s = vst3Utf8(text, 128);
            for (const char* unit : {"ms", "Hz", "dB", "%"}) {
                // The first match is found, then a second search starts one character past it. For
                // example, "5 ms ms" fails for "ms", while "5 ms" passes.
                const size_t first = s.find(unit);
                EXPECT_TRUE(first == std::string::npos || s.find(unit, first + 1) == std::string::npos)
                    << i << " at " << v << ": " << s;
            }
        }
    }
}
