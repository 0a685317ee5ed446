// The adapter linked directly, where a test needs a plug-in object or an editor of its own: MIDI-driven
// plug-in types, programs, callbacks, views and the audio thread's allocation-free path.
#include "adapters/vst3/Vst3ClassInfo.h"
#include "adapters/vst3/Vst3KeyTranslation.h"
#include "adapters/vst3/Zentil_VST3.h"
#include "framework/ZentilMidiEvent.h"
#include "gui/views/CAmbriselEditor.h"
#include "framework/ZentilOS.h"
#include "framework/params/ParameterProperty.h"
#include "framework/params/ParameterPropertySetup.h"
#include "platform/vst3/Vst3Text.h"
#include "tests/support/AllocationCounter.h"
#include "tools/vst3_host/Vst3HostObjects.h"
#include "tools/vst3_host/Vst3Processing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstring>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// A plug-in object that records what the adapter hands it.
struct FakePlugin : Zentil::ZentilOS {
    // Builds the single parameter, Level, from a setup row with range 0 to 1 and default 0.5,
    // gives it automation index 0, and publishes itself through last so a test can reach the
    // object the adapter created.
    explicit FakePlugin(Zentil::ZentilCallback* callback) : ZentilOS(callback)
    {
        const Zentil::ParameterPropertySetup row{"Level", "Level", "Level", 0.0f, 1.0f, 0.5f, 0.0f, true, 0.0f,
                                                 Zentil::kUnitNumber, 1};
        level.setup(&row);
        level.setAutomationIndex(0);
        // Each new object overwrites last. An Adapter reads it right after initialize, so the
        // tests assume no other FakePlugin is built in between; Adapter b in the program test
        // takes over last while a keeps its own pointer.
        last = this;
    }
    ~FakePlugin() override
    {
        // Clears last only if it still points here, so destroying an older object never wipes the
        // pointer to a newer one.
        if (last == this)
            last = nullptr;
    }
    int getParameterCount() override { return 1; }
    Zentil::ParameterProperty* getParameterProperty(int i) override { return i == 0 ? &level : nullptr; }
    // Appends every event the adapter hands over, growing the vector as needed; the allocation
    // test reserves room first so this append stays out of the count.
    void processMidiEventList(std::vector<Zentil::ZentilMidiEvent>& events) override
    {
        midi.insert(midi.end(), events.begin(), events.end());
    }
    // Records each selected program in order, then lets the base class select it, so tests can
    // compare the whole sequence and read the current program afterwards.
    void setProgram(int program) override
    {
        programs.push_back(program);
        ZentilOS::setProgram(program);
        // As a plug-in whose programs are sets of values would.
        if (programsLoadValues)
            notifyHostParameterValuesChanged();
    }
    // Index 2 gets "Third" and every other index "Other"; the program list and the program
    // parameter's texts are checked against these two names.
    bool getProgramNameIndexed(int index, char* text) override
    {
        std::strcpy(text, index == 2 ? "Third" : "Other");
        return true;
    }
    // The state: the level's value.
    long getDataChunk(char** out) override
    {
        // The value is copied into the member chunk rather than a local, because the pointer
        // handed out must stay valid after the method returns.
        chunk = level.getCurrentValue();
        *out = reinterpret_cast<char*>(&chunk);
        return sizeof chunk;
    }
    bool applyDataChunk(const char* data, long length) override
    {
        // A null pointer or any length other than one float is refused before level is touched, so
        // a short or foreign state leaves the value as it was.
        if (!data || length != sizeof chunk)
            return false;
        std::memcpy(&chunk, data, sizeof chunk);
        level.setValue(chunk);
        return true;
    }

    Zentil::ParameterProperty level;
    std::vector<Zentil::ZentilMidiEvent> midi;
    std::vector<int> programs;
    // When true, each program change also reports new parameter values, as a plug-in whose
    // programs carry values would; off by default.
    bool programsLoadValues = false;
    float chunk = 0.0f;
    // The most recently constructed object, or null once it is destroyed.
    static FakePlugin* last;
};
FakePlugin* FakePlugin::last = nullptr;

// The factory the adapter is given; the long argument is ignored.
Zentil::ZentilOS* createFake(Zentil::ZentilCallback* callback, long)
{
    return new FakePlugin(callback);
}

// Every description shares one plug-in id and name, so the class info test expects the same
// 16-byte cid for every type; only the type and program count vary.
Zentil::ZentilFX_Description describe(int64_t type, int programs = 1)
{
    Zentil::ZentilFX_Description d;
    d.pluginId = 0x54657374;
    d.name = "Test";
    d.vendor = "Maker";
    d.stereoInputs = 1;
    d.stereoOutputs = 1;
    d.programs = programs;
    d.versionText = "1.0";
    d.pluginType = type;
    d.midiChannels = 16;
    return d;
}

// An adapter on a fake plug-in object, initialised, with a recording handler.
struct Adapter {
    // Creates an adapter on the fake plug-in, initialises it with no host context, installs the
    // recording handler, and keeps the plug-in object built during initialize.
    explicit Adapter(int64_t type = Zentil::kPluginTypeEffect, int programs = 1)
        : vst(new Zentil_VST3(0, describe(type, programs), &createFake))
    {
        EXPECT_EQ(vst->initialize(nullptr), kResultOk);
        vst->setComponentHandler(&handler);
        plugin = FakePlugin::last;
    }
    // Terminates before releasing, the order a host follows, so the plug-in object is gone before
    // the adapter's last reference drops.
    ~Adapter()
    {
        vst->terminate();
        vst->release();
    }
    // Each call builds fresh stereo buffers of frames samples and processes them from offset 0,
    // with optional parameter changes and events.
    tresult process(vst3host::ParameterChanges* changes, int32 frames = 64, vst3host::EventList* events = nullptr)
    {
        vst3host::StereoBuffer in(static_cast<size_t>(frames)), out(static_cast<size_t>(frames));
        return vst3host::processBlock(vst, in, out, 0, frames, changes, events);
    }

    Zentil_VST3* vst;
    FakePlugin* plugin = nullptr;
    // Records every call the adapter makes to the host, as strings such as "begin 0", that the
    // tests compare.
    vst3host::ComponentHandler handler;
};

} // namespace

TEST(Vst3ClassInfo, SubCategoriesFollowThePluginType)
{
    const struct {
        int64_t type;
        const char* sub;
    } rows[] = {{Zentil::kPluginTypeEffect, "Fx|Orlimax"}, {Zentil::kPluginTypeMidiEffect, "Fx|Orlimax"},
                {Zentil::kPluginTypeInstrument, "Instrument"}};
    for (const auto& row : rows) {
        PClassInfo2 info{};
        fillVst3ClassInfo(describe(row.type), info);
        EXPECT_STREQ(info.subCategories, row.sub);
        // The class id does not depend on the type: all three rows expect the same 16 bytes.
        EXPECT_EQ(std::memcmp(info.cid, "wUbrORLXWRPRTest", 16), 0);
    }
    Zentil::ZentilFX_Description longName = describe(Zentil::kPluginTypeEffect);
    // A 70-character name is cut to 63 characters, the most a 64-byte name field holds with its
    // terminator.
    const std::string seventy(70, 'n');
    longName.name = seventy.c_str();
    PClassInfo2 info{};
    fillVst3ClassInfo(longName, info);
    EXPECT_EQ(std::string(info.name), std::string(63, 'n'));
}

TEST(Vst3Adapter, MidiDrivenTypesPublishControllerParametersAndMapThem)
{
    Adapter a(Zentil::kPluginTypeMidiEffect);
    // Level, the adapter's bypass, the program change, then 16 x 130 controllers.
    ASSERT_EQ(a.vst->getParameterCount(), 3 + 2080);
    ParameterInfo info{};
    ASSERT_EQ(a.vst->getParameterInfo(1, info), kResultOk);
    EXPECT_EQ(info.id, 0x4D427970u);
    // The adapter's bypass carries the SDK's automatable and bypass flags, and its text at 1.0 is
    // "On".
    EXPECT_EQ(info.flags, 0x10001);
    String128 text{};
    a.vst->getParamStringByValue(0x4D427970, 1.0, text);
    EXPECT_EQ(std::u16string(text), u"On");
    ASSERT_EQ(a.vst->getParameterInfo(3, info), kResultOk);
    EXPECT_EQ(info.id, 0x43303030u);
    // The first controller parameter sits at index 3 with id 0x43303030 and is named for
    // controller 0 on channel 0; the last, at index 3 + 2079, has that id plus 2079 and no flags,
    // so controllers are not offered for automation.
    EXPECT_EQ(vst3Utf8(info.title, 128), "kMidiCC0-Channel 0");
    ASSERT_EQ(a.vst->getParameterInfo(3 + 2079, info), kResultOk);
    EXPECT_EQ(info.id, 0x43303030u + 2079);
    EXPECT_EQ(info.flags, 0);
    EXPECT_EQ(a.vst->getBusCount(kEvent, kInput), 1);

    ParamID id = 0;
    // A controller's id is 0x43303030 + 130 × channel + controller: channel 1, controller 7 gives
    // 130 + 7 = 137.
    ASSERT_EQ(a.vst->getMidiControllerAssignment(0, 1, 7, id), kResultOk);
    EXPECT_EQ(id, 0x43303030u + 137);
    // Out-of-range lookups are refused: bus 1 where only bus 0 exists, channel 16 where channels
    // run 0 to 15, controller 130 where slots run 0 to 129.
    EXPECT_EQ(a.vst->getMidiControllerAssignment(1, 1, 7, id), kResultFalse);
    EXPECT_EQ(a.vst->getMidiControllerAssignment(0, 16, 7, id), kResultFalse);
    EXPECT_EQ(a.vst->getMidiControllerAssignment(0, 0, 130, id), kResultFalse);

    vst3host::ParameterChanges changes;
    // 0x43303030 + 130 × 2 + 7 is controller 7 on channel 2 at sample 5; at 0.5 it arrives as
    // status 0xB2 with value 63.
    changes.add(0x43303030 + 130 * 2 + 7, 5, 0.5);
    // Slot 129 on channel 0 comes out as a pitch bend (status 0xE0), and 1.0 is expected as its
    // highest value, 0x7F in both data bytes.
    changes.add(0x43303030 + 129, 9, 1.0);
    vst3host::EventList events;
    Event on{};
    on.sampleOffset = 3;
    on.type = Event::kNoteOnEvent;
    on.noteOn.channel = 1;
    on.noteOn.pitch = 60;
    on.noteOn.velocity = 1.0f;
    events.addEvent(on);
    ASSERT_EQ(a.process(&changes, 64, &events), kResultOk);
    // Three events reach the plug-in in the order the assertions below check: the controller
    // change, the pitch bend, then the note-on.
    ASSERT_EQ(a.plugin->midi.size(), 3u);
    const Zentil::ZentilMidiEvent& cc = a.plugin->midi[0];
    EXPECT_EQ(cc.status, 0xB2);
    EXPECT_EQ(cc.data1, 7);
    EXPECT_EQ(cc.data2, 63);
    EXPECT_EQ(cc.sampleOffset, 5);
    const Zentil::ZentilMidiEvent& bend = a.plugin->midi[1];
    EXPECT_EQ(bend.status, 0xE0);
    EXPECT_EQ(bend.data1, 0x7F);
    EXPECT_EQ(bend.data2, 0x7F);
    const Zentil::ZentilMidiEvent& note = a.plugin->midi[2];
    // The note-on keeps channel 1 (status 0x91), pitch 60, and velocity 1.0 scaled to 127.
    EXPECT_EQ(note.status, 0x91);
    EXPECT_EQ(note.data1, 60);
    EXPECT_EQ(note.data2, 127);
}

// Note-on velocities map onto 1 ... 127: a very soft note stays a note-on, a loud one does not wrap to 0.
TEST(Vst3Adapter, NoteOnVelocitiesStayNoteOns)
{
    const struct {
        float velocity;
        int data2;
    } rows[] = {{0.0f, 1}, {0.003f, 1}, {0.5f, 64}, {1.0f, 127}, {1.2f, 127}};
    for (const auto& row : rows) {
        // A fresh adapter for each row, so each row checks a single recorded event.
        Adapter a(Zentil::kPluginTypeMidiEffect);
        vst3host::EventList events;
        Event on{};
        on.type = Event::kNoteOnEvent;
        on.noteOn.pitch = 60;
        on.noteOn.velocity = row.velocity;
        events.addEvent(on);
        ASSERT_EQ(a.process(nullptr, 64, &events), kResultOk);
        ASSERT_EQ(a.plugin->midi.size(), 1u) << row.velocity;
        EXPECT_EQ(a.plugin->midi[0].status, 0x90) << row.velocity;
        EXPECT_EQ(a.plugin->midi[0].data2, row.data2) << row.velocity;
    }
}

TEST(Vst3Adapter, EffectsMapNoControllers)
{
    Adapter a;
    ParamID id = 0;
    // An effect has no event input bus and no controller parameters: only the three fixed
    // parameters remain and every controller lookup is refused.
    EXPECT_EQ(a.vst->getMidiControllerAssignment(0, 0, 7, id), kResultFalse);
    EXPECT_EQ(a.vst->getParameterCount(), 3);
    EXPECT_EQ(a.vst->getBusCount(kEvent, kInput), 0);
}

// A host's choice of program may come under a lock its handler takes: nothing is called back, not even for
// a plug-in whose programs load values (the host reads them after the call). The parameter's texts are the
// programs' names.
TEST(Vst3Adapter, ProgramChangesSelectProgramsAndCallNothingBack)
{
    // Four programs; the fake names program 2 "Third" and the rest "Other".
    Adapter a(Zentil::kPluginTypeEffect, 4);
    EXPECT_EQ(a.vst->getProgramListCount(), 1);
    ProgramListInfo list{};
    ASSERT_EQ(a.vst->getProgramListInfo(0, list), kResultOk);
    EXPECT_EQ(std::u16string(list.name), u"Presets");
    EXPECT_EQ(list.programCount, 4);
    String128 name{};
    // Program names are only served for the id 0x506C7374; list id 7 is refused.
    ASSERT_EQ(a.vst->getProgramName(0x506C7374, 2, name), kResultOk);
    EXPECT_EQ(std::u16string(name), u"Third");
    EXPECT_EQ(a.vst->getProgramName(7, 2, name), kResultFalse);

    // Four programs are four list entries, k / 3 each: three steps.
    ParameterInfo info{};
    ASSERT_EQ(a.vst->getParameterInfo(2, info), kResultOk);
    ASSERT_EQ(info.id, 0x506C7374u);
    // A parameter for n programs has n − 1 steps, so program k sits at k / 3 here: 1 / 3 selects
    // program 1 and 3 / 3 selects program 3.
    EXPECT_EQ(info.stepCount, 3);
    // With program values enabled, each selection would also report new values; the lock below
    // checks that this report never reaches the handler during the host's call.
    a.plugin->programsLoadValues = true;
    for (int k : {1, 3, 0, 2}) {
        a.handler.calls.clear();
        {
            // Models a host holding a lock its handler takes while calling setParamNormalized; the
            // handler must record nothing while this object exists.
            vst3host::HostCallUnderLock lock(a.handler, "setParamNormalized");
            EXPECT_EQ(a.vst->setParamNormalized(0x506C7374, k / 3.0), kResultOk) << k;
        }
        EXPECT_EQ(a.plugin->programs.back(), k);
        // Nothing was called back even though the fake reported new values.
        EXPECT_TRUE(a.handler.calls.empty()) << k;
        String128 text{};
        ASSERT_EQ(a.vst->getParamStringByValue(0x506C7374, k / 3.0, text), kResultOk);
        EXPECT_EQ(std::u16string(text), k == 2 ? u"Third" : u"Other") << k;
    }
    EXPECT_EQ(a.plugin->programs, (std::vector<int>{1, 3, 0, 2}));
    a.plugin->programsLoadValues = false;
    String128 none{};
    // A value that is no number has no program name, so the text is refused.
    EXPECT_EQ(a.vst->getParamStringByValue(0x506C7374, std::nan(""), none), kResultFalse);
    // Outside a host's call, the plug-in's own reports still reach it.
    a.handler.calls.clear();
    // The same report made outside any host call reaches the handler as one restart.
    a.vst->CB_parameterValuesChanged();
    EXPECT_EQ(a.handler.calls, std::vector<std::string>{"restart 4"});

    // A stored state carries its program: another instance loads it with program 2 selected again.
    a.plugin->level.setValue(0.8f);
    vst3host::MemoryStream saved;
    ASSERT_EQ(a.vst->getState(&saved), kResultOk);
    Adapter b(Zentil::kPluginTypeEffect, 4);
    vst3host::MemoryStream loaded(saved.bytes());
    ASSERT_EQ(b.vst->setState(&loaded), kResultOk);
    // Loading the state selects program 2 exactly once in the new instance and restores the level,
    // and saving again yields the same bytes.
    EXPECT_EQ(b.plugin->programs, std::vector<int>{2});
    EXPECT_EQ(b.plugin->getCurrentProgram(), 2);
    EXPECT_FLOAT_EQ(b.plugin->level.getCurrentValue(), 0.8f);
    vst3host::MemoryStream again;
    ASSERT_EQ(b.vst->getState(&again), kResultOk);
    EXPECT_EQ(again.bytes(), saved.bytes());
}

// A host value set through the controller reaches the plug-in object at once, except while a control of the
// editor is dragging that parameter.
TEST(Vst3Adapter, ControllerValuesTakeEffectAtOnceExceptDuringADrag)
{
    Adapter a;
    // Outside a drag a host value reaches the plug-in at once and reads back unchanged.
    EXPECT_EQ(a.vst->setParamNormalized(0, 0.9), kResultOk);
    EXPECT_FLOAT_EQ(a.plugin->level.getCurrentValue(), 0.9f);
    EXPECT_NEAR(a.vst->getParamNormalized(0), 0.9, 1e-6);
    // While the editor drags Level, a host value is accepted yet the plug-in keeps 0.9.
    ASSERT_TRUE(a.vst->CB_beginEdit(0));
    EXPECT_EQ(a.vst->setParamNormalized(0, 0.2), kResultOk);
    EXPECT_FLOAT_EQ(a.plugin->level.getCurrentValue(), 0.9f);
    ASSERT_TRUE(a.vst->CB_endEdit(0));
    // A value that is no number is refused as an invalid argument and changes nothing.
    EXPECT_EQ(a.vst->setParamNormalized(0, std::nan("")), kInvalidArgument);
    EXPECT_FLOAT_EQ(a.plugin->level.getCurrentValue(), 0.9f);
    // The host is told nothing of a value it set itself.
    EXPECT_EQ(a.handler.calls, (std::vector<std::string>{"begin 0", "end 0"}));
}

// What a host reads back after sending a value outside 0...1: refused when it is no number, else the end it lies
// beyond, as the parameter holds it.
TEST(Vst3Adapter, HostValuesOutsideTheRangeAreRefusedOrHeldAtItsEnds)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double sent;
        tresult result;
        double readBack;
    } rows[] = {
        {std::nan(""), kInvalidArgument, 0.3}, {inf, kInvalidArgument, 0.3}, {-inf, kInvalidArgument, 0.3},
        {1.5, kResultOk, 1.0},                 {-0.5, kResultOk, 0.0},       {0.7, kResultOk, 0.7},
    };
    for (const auto& row : rows) {
        Adapter a;
        // Each row starts from 0.3 on a fresh adapter, so a refused value can be seen to leave it
        // unchanged.
        ASSERT_EQ(a.vst->setParamNormalized(0, 0.3), kResultOk);
        EXPECT_EQ(a.vst->setParamNormalized(0, row.sent), row.result) << row.sent;
        EXPECT_NEAR(a.vst->getParamNormalized(0), row.readBack, 1e-6) << row.sent;
        // The plug-in's own parameter must agree with what the host reads back.
        EXPECT_NEAR(a.plugin->level.getCurrentValue(), row.readBack, 1e-6) << row.sent;
    }
}

// The plug-in object's own change reports: new values as one restart, modified state as the second handler's
// mark (nothing where the host does not offer it).
TEST(Vst3Adapter, ChangesTheHostDidNotMakeAreReported)
{
    Adapter a;
    Zentil::ZentilCallback* cb = a.vst;
    cb->CB_parameterValuesChanged();
    cb->CB_setDirty();
    // New values become one restart call and a modified state becomes a dirty mark.
    EXPECT_EQ(a.handler.calls, (std::vector<std::string>{"restart 4", "dirty 1"}));
    a.handler.calls.clear();
    // With the second handler interface not offered, the dirty mark is dropped and nothing is
    // recorded.
    a.handler.offersHandler2 = false;
    cb->CB_setDirty();
    EXPECT_TRUE(a.handler.calls.empty());
}

TEST(Vst3Adapter, CallbacksReachTheHost)
{
    Adapter a;
    Zentil::ZentilCallback* cb = a.vst;
    EXPECT_TRUE(cb->CB_updateHostDisplay());
    EXPECT_TRUE(cb->CB_ioChanged());
    // The text argument is not used; the recorded calls are a unit notice, a program list notice
    // with id 1349284724 and −1, then two restarts, in that order.
    cb->CB_parameterInfoChanged("ignored");
    EXPECT_EQ(a.handler.calls, (std::vector<std::string>{"unit 0", "programs 1349284724 -1", "restart 26", "restart 20"}));
    a.handler.calls.clear();
    EXPECT_TRUE(cb->CB_beginEdit(0));
    cb->CB_performEdit(0, 0.25f);
    EXPECT_TRUE(cb->CB_endEdit(0));
    // Parameter 55 does not exist, so beginning an edit on it fails and records nothing, leaving
    // exactly three calls.
    EXPECT_FALSE(cb->CB_beginEdit(55));
    EXPECT_EQ(a.handler.calls, (std::vector<std::string>{"begin 0", "perform 0", "end 0"}));
    EXPECT_EQ(cb->CB_getHostedPluginType(), Zentil::ZentilCallback::kVST3);
    // A latency set by the plug-in is what the adapter reports to the host.
    EXPECT_TRUE(cb->CB_setOutputLatency(123));
    EXPECT_EQ(a.vst->getLatencySamples(), 123u);
}

TEST(Vst3Adapter, HostTempoFollowsTheBlocks)
{
    Adapter a;
    // Before any block the tempo reads 10; after a block with no process context it reads 1; with
    // a context it follows the block's tempo, 133.
    EXPECT_FLOAT_EQ(a.vst->CB_getHostTempo(), 10.0f);
    ASSERT_EQ(a.process(nullptr), kResultOk);
    EXPECT_FLOAT_EQ(a.vst->CB_getHostTempo(), 1.0f) << "no process context";
    ProcessContext context{};
    context.tempo = 133.0;
    context.sampleRate = 48000.0;
    vst3host::StereoBuffer in(64), out(64);
    ASSERT_EQ(vst3host::processBlock(a.vst, in, out, 0, 64, nullptr, nullptr, &context), kResultOk);
    EXPECT_FLOAT_EQ(a.vst->CB_getHostTempo(), 133.0f);
}

TEST(Vst3Adapter, HostChangesWaitWhileAControlIsDraggedAndEchoesAreIgnored)
{
    Adapter a;
    ASSERT_TRUE(a.vst->CB_beginEdit(0));
    vst3host::ParameterChanges changes;
    // A change to Level at sample 0 to 0.9, sent twice: during the drag and after it.
    changes.add(0, 0, 0.9);
    ASSERT_EQ(a.process(&changes), kResultOk);
    // The change sent while the control is held is dropped, leaving the default 0.5; the same
    // change after endEdit applies.
    EXPECT_FLOAT_EQ(a.plugin->level.getCurrentValue(), 0.5f);
    ASSERT_TRUE(a.vst->CB_endEdit(0));
    ASSERT_EQ(a.process(&changes), kResultOk);
    EXPECT_FLOAT_EQ(a.plugin->level.getCurrentValue(), 0.9f);
    EXPECT_NEAR(a.vst->getParamNormalized(0), 0.9, 1e-6);
    // The plug-in's own change reaches the host's view of the value.
    a.plugin->level.setValue(0.1f);
    EXPECT_NEAR(a.vst->getParamNormalized(0), 0.1, 1e-6);
}

TEST(Vst3Adapter, TheAdaptersBypassSuspendsAndResumes)
{
    // Counts suspend and resume as letters, so their order can be compared as one string.
    struct Counting : FakePlugin {
        using FakePlugin::FakePlugin;
        void suspend() override { calls += "s"; }
        void resume() override { calls += "r"; }
        std::string calls;
    };
    auto* vst = new Zentil_VST3(0, describe(Zentil::kPluginTypeEffect),
                                [](Zentil::ZentilCallback* cb, long) -> Zentil::ZentilOS* { return new Counting(cb); });
    ASSERT_EQ(vst->initialize(nullptr), kResultOk);
    // The object built during initialize came from the lambda above, so last points at a Counting.
    auto* plugin = static_cast<Counting*>(FakePlugin::last);
    ASSERT_EQ(vst3host::prepareStereo(vst, vst, 48000.0, 64), kResultOk);
    // Calls from preparing are cleared so only those caused by the bypass changes below are
    // counted.
    plugin->calls.clear();
    vst3host::ParameterChanges on;
    on.add(0x4D427970, 0, 1.0);
    vst3host::StereoBuffer in(64), out(64);
    ASSERT_EQ(vst3host::processBlock(vst, in, out, 0, 64, &on), kResultOk);
    vst3host::ParameterChanges off;
    off.add(0x4D427970, 0, 0.0);
    ASSERT_EQ(vst3host::processBlock(vst, in, out, 0, 64, &off), kResultOk);
    // Bypass on then off, each at sample 0 of its own block, is expected to leave two suspends
    // followed by one resume.
    EXPECT_EQ(plugin->calls, "ssr");
    vst->terminate();
    vst->release();
}

TEST(Vst3Adapter, ProcessNeitherAllocatesNorGrows)
{
    Adapter a(Zentil::kPluginTypeMidiEffect);
    // Announces 128-sample blocks; the first processBlock below runs at that size before counting
    // starts.
    ASSERT_EQ(vst3host::prepareStereo(a.vst, a.vst, 48000.0, 128), kResultOk);
    vst3host::StereoBuffer in(512), out(512);
    vst3host::ParameterChanges changes;
    changes.add(0, 300, 0.7);
    changes.add(0x43303030 + 7, 10, 0.5);
    vst3host::EventList events;
    Event on{};
    on.type = Event::kNoteOnEvent;
    on.noteOn.velocity = 0.5f;
    for (int i = 0; i < 8; ++i)
        events.addEvent(on);
    // Room for every event the plug-in records, so appending to midi does not count as the adapter
    // allocating.
    a.plugin->midi.reserve(1000);
    ASSERT_EQ(vst3host::processBlock(a.vst, in, out, 0, 128, &changes, &events), kResultOk);
    TestSupport::armAllocationCounter();
    // A block four times the announced size, with changes and events.
    const tresult r = vst3host::processBlock(a.vst, in, out, 0, 512, &changes, &events);
    EXPECT_EQ(TestSupport::disarmAllocationCounter(), 0u);
    EXPECT_EQ(r, kResultOk);
    EXPECT_FLOAT_EQ(a.plugin->level.getCurrentValue(), 0.7f);
}

TEST(Vst3Keys, VirtualCodesCharactersAndModifiersTranslate)
{
    const struct {
        char16_t key;
        int16_t code;
        int16_t modifiers;
        long character;
        unsigned char virtualKey;
        unsigned char bits;
    } rows[] = {
        {0, 129, 0, '1', 0, 0},                      // printable keys carried as codes from 128 on
        {0, 128, 0, '0', 0, 0},
        {u'a', 0, 0, 'a', 0, 0},
        {u'\u00e9', 0, 0, 0, 0, 0},                  // two UTF-8 bytes: only the virtual key and modifiers
        {0, 11, 0, 0, 11, 0},                        // a virtual key (left arrow)
        {0, 11, kShiftKey, 0, 11, kToolkitShift},
        {0, 11, kAlternateKey, 0, 11, kToolkitOption},
        {0, 11, kCommandKey, 0, 11, kToolkitCommand},
        {0, 11, kControlKey, 0, 11, kToolkitControl},
        {0, 11, kShiftKey | kControlKey, 0, 11, kToolkitShift | kToolkitControl},
    };
    for (const auto& row : rows) {
        // Each row checks the character, virtual key and modifier bits independently.
        const Vst3KeyRecord r = translateVst3Key(row.key, row.code, row.modifiers);
        EXPECT_EQ(r.character, row.character) << int(row.code) << " " << int(row.key);
        EXPECT_EQ(r.virtualKey, row.virtualKey) << int(row.code);
        EXPECT_EQ(r.modifiers, row.bits) << int(row.modifiers);
    }
}

namespace {

// Shared by every FakeEditor, so each view test clears it first.
std::vector<std::string> gEditorLog;

// Logs open, close, timer, descriptor and key-down calls in order, reports a fixed 600 by 400 size
// and descriptor 7, accepts wheel turns only while open and refuses every key-up.
struct FakeEditor : Vst3EditorAccess {
    void getSize(int& w, int& h) override
    {
        w = 600;
        h = 400;
    }
    bool open(void*) override
    {
        gEditorLog.push_back("open");
        open_ = true;
        return true;
    }
    void close() override
    {
        gEditorLog.push_back("close");
        open_ = false;
    }
    bool isOpen() const override { return open_; }
    // Returns whether it is open, so a wheel turn succeeds only after open.
    bool onWheel(float) override { return open_; }
    int onKeyDown(const Vst3KeyRecord& key) override
    {
        gEditorLog.push_back("key " + std::to_string(key.character) + " " + std::to_string(key.modifiers));
        return 1;
    }
    // Returns −1, which the view is expected to turn into a refusal.
    int onKeyUp(const Vst3KeyRecord&) override { return -1; }
    int getEventDescriptor() const override { return 7; }
    void onDescriptorReady() override { gEditorLog.push_back("events"); }
    void onTimer() override { gEditorLog.push_back("timer"); }
    bool open_ = false;
};

// Each call makes a new FakeEditor and ignores the plug-in object it is given.
std::unique_ptr<Vst3EditorAccess> fakeEditor(Zentil::ZentilOS&)
{
    return std::make_unique<FakeEditor>();
}

} // namespace

TEST(Vst3View, OpensInTheHostWindowAndRunsFromTheHostsRunLoop)
{
    gEditorLog.clear();
    Adapter a;
    a.vst->setEditorAccessFactory(&fakeEditor);
    // Only the name "editor" yields a view.
    EXPECT_EQ(a.vst->createView("other"), nullptr);
    IPlugView* view = a.vst->createView("editor");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(a.vst->getOpenViewCount(), 1);
    ViewRect r{};
    ASSERT_EQ(view->getSize(&r), kResultOk);
    EXPECT_EQ(r.right, 600);
    EXPECT_EQ(r.bottom, 400);
    EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultOk);
    EXPECT_EQ(view->isPlatformTypeSupported("NSView"), kResultFalse);
    // A key before attaching is refused and the editor is never opened.
    EXPECT_EQ(view->onKeyDown(0, 129, 0), kResultFalse) << "not attached yet";
    EXPECT_TRUE(gEditorLog.empty());

    vst3host::PlugFrame frame;
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    int parent = 0;
    // An unsupported platform type is refused, and the supported one then attaches.
    EXPECT_EQ(view->attached(&parent, "NSView"), kResultFalse);
    ASSERT_EQ(view->attached(&parent, "X11EmbedWindowID"), kResultOk);
    // Attaching registers one handler on the editor's descriptor, 7, and one timer with the frame.
    ASSERT_EQ(frame.handlers.size(), 1u);
    EXPECT_EQ(frame.handlers[0].second, 7);
    ASSERT_EQ(frame.timers.size(), 1u);
    // One step runs the timer and then the descriptor handler, in the order the log expects.
    frame.step();
    // Code 129 becomes character 49 and the command modifier becomes bit value 4, which the log
    // records as "key 49 4".
    EXPECT_EQ(view->onKeyDown(0, 129, kCommandKey), kResultOk);
    EXPECT_EQ(view->onKeyUp(0, 129, 0), kResultFalse);
    EXPECT_EQ(view->onWheel(1.0f), kResultOk);
    // Removing takes the handler and timer off the frame and gives back the frame's reference,
    // leaving it at 1.
    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_TRUE(frame.handlers.empty());
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_EQ(frame.references(), 1u) << "the run loop reference is given back";
    EXPECT_EQ(gEditorLog, (std::vector<std::string>{"open", "timer", "events", "key 49 4", "close"}));

    // addRef returns the new count, so before is one above the count held before this check.
    const uint32 before = a.vst->addRef();
    a.vst->release();
    view->release();
    // After the view is released, the count is expected one lower than before, showing the view
    // held a reference on the adapter.
    EXPECT_EQ(a.vst->addRef(), before - 1) << "the view's reference on the adapter is released";
    a.vst->release();
    EXPECT_EQ(a.vst->getOpenViewCount(), 0);
}

TEST(Vst3View, AFrameHandedAfterAttachingStillDrivesTheEditor)
{
    gEditorLog.clear();
    Adapter a;
    a.vst->setEditorAccessFactory(&fakeEditor);
    IPlugView* view = a.vst->createView("editor");
    ASSERT_NE(view, nullptr);
    int parent = 0;
    // Attached before any frame exists; handing a frame afterwards still registers the timer and
    // handler.
    ASSERT_EQ(view->attached(&parent, "X11EmbedWindowID"), kResultOk);
    vst3host::PlugFrame frame;
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    EXPECT_EQ(frame.timers.size(), 1u);
    EXPECT_EQ(frame.handlers.size(), 1u);
    vst3host::PlugFrame other;
    // Handing another frame moves the timer to it and leaves the old frame empty.
    ASSERT_EQ(view->setFrame(&other), kResultOk);
    EXPECT_TRUE(frame.timers.empty()) << "the old frame's run loop is left";
    EXPECT_EQ(other.timers.size(), 1u);
    view->removed();
    EXPECT_TRUE(other.timers.empty());
    view->release();
}

TEST(Vst3View, AViewThatOutlivesTerminateNeverReachesThePlugin)
{
    gEditorLog.clear();
    auto* vst = new Zentil_VST3(0, describe(Zentil::kPluginTypeEffect), &createFake);
    ASSERT_EQ(vst->initialize(nullptr), kResultOk);
    vst->setEditorAccessFactory(&fakeEditor);
    IPlugView* view = vst->createView("editor");
    ASSERT_NE(view, nullptr);
    vst3host::PlugFrame frame;
    view->setFrame(&frame);
    int parent = 0;
    ASSERT_EQ(view->attached(&parent, "X11EmbedWindowID"), kResultOk);

    // The host terminates first and releases the view late.
    ASSERT_EQ(vst->terminate(), kResultOk);
    // The plug-in object is gone and the editor has been closed, with the frame's timer and
    // handler taken off.
    EXPECT_EQ(vst->getPlugin(), nullptr);
    EXPECT_EQ(gEditorLog, (std::vector<std::string>{"open", "close"}));
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_TRUE(frame.handlers.empty());
    // After terminate, keys, wheel turns and new attachments are refused, while removing still
    // succeeds.
    EXPECT_EQ(view->onKeyDown(0, 129, 0), kResultFalse);
    EXPECT_EQ(view->onWheel(1.0f), kResultFalse);
    EXPECT_EQ(view->attached(&parent, "X11EmbedWindowID"), kResultFalse);
    EXPECT_EQ(view->removed(), kResultOk);
    vst->release(); // the host's last reference; the view still holds one
    view->release();
    // No further editor calls were logged after terminate.
    EXPECT_EQ(gEditorLog.size(), 2u);
}

namespace {

struct SizedEditor : Ambri::CAmbriselEditor {
    // Sets a 600 by 400 size at construction so the view reports it without an open window.
    explicit SizedEditor(Zentil::ZentilOS* plugin) : CAmbriselEditor(plugin) { setSize(600, 400); }
};

} // namespace

TEST(Vst3View, TheToolkitsEditorOpensOnTheHeadlessFrameAndClosesWithTerminate)
{
    Adapter a;
    auto* editor = new SizedEditor(a.plugin);
    // The plug-in's own editor is used, with no factory installed.
    a.plugin->setEditor(editor);
    IPlugView* view = a.vst->createView("editor");
    ASSERT_NE(view, nullptr);
    ViewRect r{};
    view->getSize(&r);
    EXPECT_EQ(r.right, 600);
    EXPECT_EQ(r.bottom, 400);

    vst3host::PlugFrame frame;
    view->setFrame(&frame);
    int parent = 0;
    // Attaches twice: round 0 removes the view again, round 1 stays attached into terminate.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(view->attached(&parent, "X11EmbedWindowID"), kResultOk);
        EXPECT_TRUE(editor->isOpen());
        EXPECT_NE(editor->getFrame(), nullptr);
        EXPECT_TRUE(editor->getHostViewFlag());
        EXPECT_EQ(frame.timers.size(), 1u);
        // The headless frame registers a timer but no descriptor handler.
        EXPECT_TRUE(frame.handlers.empty()) << "the headless frame has no descriptor";
        frame.step();
        view->onKeyDown(0, 11, kShiftKey);
        view->onWheel(1.0f);
        if (round == 0) {
            ASSERT_EQ(view->removed(), kResultOk);
            EXPECT_FALSE(editor->isOpen());
            EXPECT_TRUE(frame.timers.empty());
        }
    }
    // Terminate with the view still attached: the editor closes before the plug-in object goes.
    ASSERT_EQ(a.vst->terminate(), kResultOk);
    EXPECT_TRUE(frame.timers.empty());
    // After terminate a key is refused, and stepping the frame, removing and releasing the view
    // run without the plug-in object.
    EXPECT_EQ(view->onKeyDown(0, 11, 0), kResultFalse);
    frame.step();
    view->removed();
    view->release();
}
