// The adapter linked in, on fake plug-in objects and plug-in lists: shells, side-chains, long texts, MIDI
// and the audio thread's allocations.
#include "adapters/vst2/ZentilVST.h"
#include "framework/ZentilHelpers.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/StateGuards.h"
#include "tests/vst2/Vst2TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <utility>

using namespace Vst2;
using namespace Vst2Test;

namespace {

TestSupport::PrivateHome gHome;

Zentil::ZentilPluginList listOf(std::vector<Zentil::ZentilFX_Description> entries)
{
    Zentil::ZentilPluginList list;
    for (auto& d : entries)
        list.push_back(d);
    return list;
}

ZentilVST* adapterOf(Vst2TestHost& host)
{
    return static_cast<ZentilVST*>(AudioEffectX::fromAeffect(host.effect()));
}

void createWith(Vst2TestHost& host, const Zentil::ZentilPluginList& list, ZentilFactory factory = &createFake)
{
    host.useEntry([list, factory](HostCallback callback) {
        return (new ZentilVST(callback, list, factory))->getAeffect();
    });
    ASSERT_NE(host.create(), nullptr);
}

TEST(Vst2Adapter, EveryTextIsCutToItsHostField)
{
    Vst2TestHost host;
    createWith(host, listOf({fakeDescription(42, "A Plug-in Name Much Longer Than The Thirty-Two Byte Field")}));
    // Texts longer than their fields fill them exactly; every text leaves the bytes past its field alone.
    const struct {
        int32_t opcode;
        size_t field;
        bool longText;
    } rows[] = {{effGetParamName, kMaxParamNameLen, true},      {effGetParamLabel, kMaxParamStrLen, false},
                {effGetParamDisplay, kMaxParamStrLen, false},   {effGetProgramName, kMaxProgNameLen, true},
                {effGetEffectName, kMaxEffectNameLen, true},    {effGetVendorString, kMaxVendorStrLen, true},
                {effGetProductString, kMaxProductStrLen, true}, {effGetProgramNameIndexed, kMaxProgNameLen, false}};
    for (const auto& row : rows) {
        std::vector<char> buffer(512, '#');
        host.dispatch(row.opcode, 0, 0, buffer.data());
        const size_t length = strnlen(buffer.data(), 512);
        if (row.longText)
            EXPECT_EQ(length, row.field - 1) << row.opcode;
        EXPECT_LT(length, row.field) << row.opcode;
        EXPECT_EQ(std::count(buffer.begin() + static_cast<long>(row.field), buffer.end(), '#'),
                  512 - static_cast<long>(row.field))
            << row.opcode;
    }
    VstParameterProperties props;
    std::memset(&props, '#', sizeof props);
    ASSERT_EQ(host.dispatch(effGetParameterProperties, 0, 0, &props), 1);
    EXPECT_EQ(strnlen(props.label, sizeof props.label), sizeof props.label - 1);
    EXPECT_EQ(std::memcmp(props.shortLabel, "An Extr\0", 8), 0);
    VstPinProperties pin;
    std::memset(&pin, '#', sizeof pin);
    ASSERT_EQ(host.dispatch(effGetOutputProperties, 0, 0, &pin), 1);
    EXPECT_EQ(strnlen(pin.label, sizeof pin.label), std::strlen("A Plug-in Name Much Longer Than The Thirty-Two Byte Field"));
}

TEST(Vst2Adapter, AShellListsItsEntriesForAShellAwareHost)
{
    const auto list = listOf({fakeDescription(101, "First"), fakeDescription(102, "Second"),
                              fakeDescription(103, "Third")});
    Vst2TestHost host;
    host.canDo = {"shellCategory"};
    createWith(host, list);
    EXPECT_EQ(host.effect()->uniqueID, 0);
    EXPECT_EQ(host.dispatch(effGetPlugCategory), kPlugCategShell);
    EXPECT_EQ(host.effect()->numOutputs, 0);
    const struct {
        intptr_t id;
        const char* name;
    } expected[] = {{101, "First"}, {102, "Second"}, {103, "Third"}, {0, ""}, {101, "First"}};
    for (const auto& row : expected) {
        char name[kMaxNameLen];
        std::memset(name, '#', sizeof name);
        EXPECT_EQ(host.dispatch(effShellGetNextPlugin, 0, 0, name), row.id);
        EXPECT_STREQ(name, row.name);
    }

    // The host then loads an entry as a new instance.
    Vst2TestHost entry;
    entry.canDo = {"shellCategory"};
    entry.currentId = 102;
    createWith(entry, list);
    EXPECT_EQ(entry.effect()->uniqueID, 102);
    EXPECT_EQ(entry.dispatch(effGetPlugCategory), kPlugCategUnknown);
    EXPECT_EQ(entry.text(effGetEffectName), "Second");
    EXPECT_EQ(entry.effect()->numOutputs, 2);

    // A host that knows no shells gets the first entry.
    Vst2TestHost plain;
    createWith(plain, list);
    EXPECT_EQ(plain.effect()->uniqueID, 101);
    EXPECT_EQ(plain.effect()->numParams, 2);
}

// Some hosts (Audacity) answer audioMasterCurrentId only once the entry point has returned, and crash when asked
// inside it: only a shell, which must know which entry the host wants, asks.
TEST(Vst2Adapter, OnlyAShellAsksTheHostWhichEntryItWants)
{
    const struct {
        Zentil::ZentilPluginList list;
        int askedForId;
        int32_t uniqueId;
    } rows[] = {{listOf({fakeDescription(101, "Only")}), 0, 101},
                {listOf({fakeDescription(101, "First"), fakeDescription(102, "Second")}), 1, 102}};
    for (const auto& row : rows) {
        Vst2TestHost host;
        host.canDo = {"shellCategory"};
        host.currentId = 102;
        createWith(host, row.list);
        EXPECT_EQ(host.count(audioMasterCurrentId), row.askedForId) << host.callLog();
        EXPECT_EQ(host.effect()->uniqueID, row.uniqueId);
    }
}

TEST(Vst2Adapter, ASideChainAddsAnInputPairExceptInOldCubase)
{
    const struct {
        const char* product;
        intptr_t version;
        int32_t inputs;
    } rows[] = {{"Cubase", 6500, 2}, {"CUBASE", 7000, 4}, {"Reaper", 6500, 4}, {"cubase 6", 6500, 4}};
    for (const auto& row : rows) {
        auto d = fakeDescription(7, "Side");
        d.hasSideChain = true;
        Vst2TestHost host;
        host.product = row.product;
        host.vendorVersion = row.version;
        createWith(host, listOf({d}));
        EXPECT_EQ(host.effect()->numInputs, row.inputs) << row.product << " " << row.version;
        EXPECT_EQ(host.effect()->numOutputs, 2);
    }
}

TEST(Vst2Adapter, MidiIsHandedOverOncePerBlockWithItsOffsetsAndKinds)
{
    Vst2TestHost host;
    createWith(host, listOf({fakeDescription(5, "Midi")}));
    host.start(44100.0f, 128);
    auto* fake = static_cast<FakePlugin*>(adapterOf(host)->getPlugin());
    ASSERT_EQ(host.sendMidi({{3, {0x91, 60, 127}}, {17, {0x80, 60, 0}}, {-4, {0xB0, 7, 64}}}), 1);
    Block block(128);
    host.process(block.in, block.out, 128);
    ASSERT_EQ(fake->midi.size(), 3u);
    EXPECT_EQ(fake->midi[0].sampleOffset, 3);
    EXPECT_EQ(fake->midi[0].kind, 0x90);
    EXPECT_FLOAT_EQ(fake->midi[0].velocity, 1.0f);
    EXPECT_EQ(fake->midi[1].kind, 0x80);
    EXPECT_EQ(fake->midi[2].sampleOffset, 0);
    EXPECT_EQ(fake->midi[2].data2, 64);
    host.process(block.in, block.out, 128);
    EXPECT_EQ(fake->midi.size(), 3u);
}

TEST(Vst2Adapter, EditsAreReportedOnceAndTheHostsEchoIsIgnored)
{
    Vst2TestHost host;
    createWith(host, listOf({fakeDescription(5, "Edit")}));
    host.start(44100.0f, 128);
    Zentil::ZentilOS* plugin = adapterOf(host)->getPlugin();
    Zentil::ParameterProperty* p = plugin->getParameterProperty_automateable(1);
    int echoes = 0;
    host.onAutomate = [&](int32_t index, float) {
        ++echoes;
        host.setParameter(index, 0.9f);
    };
    plugin->beginEdit(p);
    p->setValue_Normalized(0.5f);
    plugin->performEdit(p);
    plugin->endEdit(p);
    Block block(128);
    host.process(block.in, block.out, 128);
    EXPECT_FLOAT_EQ(p->getCurrentValue_normalized(), 0.5f);
    EXPECT_EQ(host.count(audioMasterBeginEdit), 1);
    EXPECT_EQ(host.count(audioMasterEndEdit), 1);
    EXPECT_GE(echoes, 1);
}

int64_t gFakeNow = 0;
int64_t fakeNow()
{
    return gFakeNow;
}

// The adapter on the fake, on the test's clock, with the sync grid set and the host's time at sample 5000 of
// 120 BPM, playing or stopped.
FakePlugin* onTheGrid(Vst2TestHost& host, const char* name, Zentil::AutomationSyncResolution sync, bool playing)
{
    gFakeNow = 1000000000;
    createWith(host, listOf({fakeDescription(5, name)}));
    ZentilVST* adapter = adapterOf(host);
    adapter->setClock(&fakeNow);
    auto* fake = static_cast<FakePlugin*>(adapter->getPlugin());
    fake->setAutomationSyncResolution(sync);
    host.time.tempo = 120.0;
    host.time.samplePos = 5000.0;
    host.time.flags = playing ? kVstTransportPlaying : 0;
    return fake;
}

// Where the second parameter first shows its new value in the last block, or -1.
int changedAt(const FakePlugin& fake, float value)
{
    int at = 0;
    for (const FakePlugin::Piece& piece : fake.pieces) {
        if (piece.other == value)
            return at;
        at += piece.samples;
    }
    return -1;
}

// While blocks are coming, a host value set between two blocks lands on the automation grid of the next one
// (120 BPM, 44.1 kHz, 1/16: the grid point at 5512.5 falls on sample 5513, 513 on from 5000), or at its start
// with the transport stopped; with sync off it takes effect at once. Where no block can come (suspended,
// never resumed, none for longer than four blocks' time) it takes effect at once. Either way getParameter
// and the display text show it from the moment it is set. Host values are never reported back.
TEST(Vst2Adapter, HostValuesWaitForTheGridWhileBlocksComeElseTakeEffectAtOnce)
{
    enum class Setup { kComing, kSuspended, kNeverResumed, kQuietLonger, kQuietShorter };
    const struct {
        const char* name;
        Zentil::AutomationSyncResolution sync;
        bool playing;
        Setup setup;
        bool atOnce;
        int landsAt;
    } rows[] = {
        {"sync on, playing", Zentil::kAutomationSync16, true, Setup::kComing, false, 513},
        {"sync off, playing", Zentil::kAutomationSyncOff, true, Setup::kComing, true, 0},
        {"sync on, stopped", Zentil::kAutomationSync16, false, Setup::kComing, false, 0},
        {"suspended", Zentil::kAutomationSync16, true, Setup::kSuspended, true, 0},
        {"never resumed", Zentil::kAutomationSync16, true, Setup::kNeverResumed, true, 0},
        {"no block for five blocks' time", Zentil::kAutomationSync16, true, Setup::kQuietLonger, true, 0},
        {"no block for three blocks' time", Zentil::kAutomationSync16, true, Setup::kQuietShorter, false, 513},
    };
    TestSupport::SyncResolutionGuard restore;
    const int32_t frames = 4096;
    const int64_t blockNs = int64_t(1e9 * frames / 44100.0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Vst2TestHost host;
        FakePlugin* fake = onTheGrid(host, "Sync", row.sync, row.playing);
        Block block(frames);
        if (row.setup == Setup::kNeverResumed) {
            host.dispatch(effOpen);
            host.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
            host.dispatch(effSetBlockSize, 0, frames);
        } else {
            host.start(44100.0f, frames);
            host.process(block.in, block.out, frames);
        }
        if (row.setup == Setup::kSuspended)
            host.dispatch(effMainsChanged, 0, 0);
        if (row.setup == Setup::kQuietLonger)
            gFakeNow += 5 * blockNs;
        if (row.setup == Setup::kQuietShorter)
            gFakeNow += 3 * blockNs;
        host.clearRecords();

        Zentil::ParameterProperty* p = fake->getParameterProperty_automateable(1);
        host.setParameter(1, 0.75f);
        EXPECT_FLOAT_EQ(p->getCurrentValue_normalized(), row.atOnce ? 0.75f : 0.0f);
        EXPECT_FLOAT_EQ(host.getParameter(1), 0.75f);
        EXPECT_EQ(host.text(effGetParamDisplay, 1), "0.8") << "0.75 in the text's one decimal";
        EXPECT_FLOAT_EQ(p->getCurrentValue_normalized(), row.atOnce ? 0.75f : 0.0f) << "the reads apply nothing";
        if (row.setup != Setup::kComing && row.setup != Setup::kQuietShorter)
            host.dispatch(effMainsChanged, 0, 1);
        fake->pieces.clear();
        host.process(block.in, block.out, frames);
        EXPECT_EQ(changedAt(*fake, 0.75f), row.landsAt);
        EXPECT_FLOAT_EQ(host.getParameter(1), 0.75f);
        EXPECT_TRUE(host.automations().empty()) << host.callLog();
    }
}

// A host that reads a value back and skips sending one equal to it (Ardour's VST 2 host does): set 0.7,
// then back at once to the value the engine still runs with. Both are sent, and after the grid the plug-in
// holds the last; 0.7 never runs. Inside the block, until the grid, the read still gives the newest value.
TEST(Vst2Adapter, AValueSetAndSetBackBeforeTheGridEndsOnTheLast)
{
    TestSupport::SyncResolutionGuard restore;
    for (const bool playing : {true, false}) {
        SCOPED_TRACE(playing ? "playing" : "stopped");
        Vst2TestHost host;
        FakePlugin* fake = onTheGrid(host, "Back", Zentil::kAutomationSync16, playing);
        const int32_t frames = 4096;
        Block block(frames);
        host.start(44100.0f, frames);
        host.setParameter(1, 0.3f);
        host.process(block.in, block.out, frames);
        Zentil::ParameterProperty* p = fake->getParameterProperty_automateable(1);
        ASSERT_FLOAT_EQ(p->getCurrentValue_normalized(), 0.3f);

        int sent = 0;
        auto hostSets = [&](float value) {
            if (host.getParameter(1) == value)
                return;
            ++sent;
            host.setParameter(1, value);
        };
        hostSets(0.7f);
        EXPECT_FLOAT_EQ(host.getParameter(1), 0.7f);
        hostSets(0.3f);
        EXPECT_EQ(sent, 2);
        EXPECT_FLOAT_EQ(host.getParameter(1), 0.3f);
        EXPECT_EQ(host.text(effGetParamDisplay, 1), "0.3");
        fake->pieces.clear();
        host.process(block.in, block.out, frames);
        EXPECT_EQ(changedAt(*fake, 0.7f), -1) << "the value set first never ran";
        EXPECT_FLOAT_EQ(p->getCurrentValue_normalized(), 0.3f);

        // One value in flight: read inside the block, in the pieces before the grid too.
        std::vector<float> readInBlock;
        readInBlock.reserve(16);
        fake->onBlock = [&] { readInBlock.push_back(host.getParameter(1)); };
        hostSets(0.5f);
        fake->pieces.clear();
        host.process(block.in, block.out, frames);
        fake->onBlock = nullptr;
        EXPECT_EQ(changedAt(*fake, 0.5f), playing ? 513 : 0);
        ASSERT_FALSE(readInBlock.empty());
        for (float read : readInBlock)
            EXPECT_FLOAT_EQ(read, 0.5f);
        EXPECT_FLOAT_EQ(host.getParameter(1), 0.5f);
        EXPECT_TRUE(host.automations().empty()) << host.callLog();
    }
}

// A value the host set while blocks were coming does not wait for ever once they stop: suspending, the
// editor's idle or the host reading the value applies it.
TEST(Vst2Adapter, AValueLeftWaitingTakesEffectOnceBlocksStop)
{
    TestSupport::SyncResolutionGuard restore;
    for (const int way : {0, 1, 2}) {
        SCOPED_TRACE(way);
        gFakeNow = 1000000000;
        Vst2TestHost host;
        createWith(host, listOf({fakeDescription(5, "Waiting")}));
        ZentilVST* adapter = adapterOf(host);
        adapter->setClock(&fakeNow);
        adapter->getPlugin()->setAutomationSyncResolution(Zentil::kAutomationSync16);
        host.start(44100.0f, 512);
        Block block(512);
        host.process(block.in, block.out, 512);
        host.setParameter(1, 0.6f);
        Zentil::ParameterProperty* p = adapter->getPlugin()->getParameterProperty_automateable(1);
        EXPECT_FLOAT_EQ(p->getCurrentValue_normalized(), 0.0f) << "waits while blocks come";
        if (way == 0) {
            host.dispatch(effMainsChanged, 0, 0);
        } else {
            gFakeNow += 1000000000;
            if (way == 1)
                adapter->editorIdleCall();
            else
                EXPECT_FLOAT_EQ(host.getParameter(1), 0.6f);
        }
        EXPECT_FLOAT_EQ(p->getCurrentValue_normalized(), 0.6f);
    }
}

// Threads held at the adapter's seam: the value the host set last wins, and a user's edit is not undone.
struct Held {
    std::atomic<int> arrived{0};
    std::atomic<bool> release{false};
    ZentilVST::HostValueStep step;
    static void hook(void* context, int32_t, ZentilVST::HostValueStep step)
    {
        // Only the first thread to get there is held.
        auto* self = static_cast<Held*>(context);
        if (step != self->step || self->arrived.fetch_add(1) != 0)
            return;
        while (!self->release.load())
            std::this_thread::yield();
    }
};

struct HeldRig {
    HeldRig()
    {
        fake = onTheGrid(host, "Held", Zentil::kAutomationSync16, true);
        adapter = adapterOf(host);
        host.start(44100.0f, 4096);
        run();
    }
    void run() { host.process(block.in, block.out, 4096); }
    void stopBlocks() { gFakeNow += 2000000000; }
    // Sets a value on another thread that the seam holds at `step`; returns once it is held.
    void setHeld(ZentilVST::HostValueStep step, float value)
    {
        held.step = step;
        adapter->setHostValueHook(&Held::hook, &held);
        setter = std::thread([this, value] { host.setParameter(1, value); });
        ASSERT_TRUE(waitFor([&] { return held.arrived.load() >= 1; }));
    }
    void release()
    {
        held.release.store(true);
        setter.join();
        adapter->setHostValueHook(nullptr, nullptr);
    }
    // Runs a block on another thread, held inside its first piece (before the grid point) until
    // letBlockEnd(); false only after a hang.
    bool holdBlockInside()
    {
        fake->onBlock = [this] {
            if (blockStage.load() != 0)
                return;
            blockStage.store(1);
            waitFor([this] { return blockStage.load() == 2; });
        };
        audio = std::thread([this] { run(); });
        return waitFor([this] { return blockStage.load() == 1; });
    }
    void letBlockEnd()
    {
        blockStage.store(2);
        if (audio.joinable())
            audio.join();
        fake->onBlock = nullptr;
    }
    ~HeldRig()
    {
        held.release.store(true);
        if (setter.joinable())
            setter.join();
        blockStage.store(2);
        if (audio.joinable())
            audio.join();
    }

    Vst2TestHost host;
    ZentilVST* adapter = nullptr;
    FakePlugin* fake = nullptr;
    Block block{4096};
    Held held;
    std::thread setter;
    std::atomic<int> blockStage{0};
    std::thread audio;
};

TEST(Vst2Adapter, TheValueSetLastWinsWhateverTheThreads)
{
    TestSupport::SyncResolutionGuard restore;
    {
        SCOPED_TRACE("an older value still queuing does not overtake a newer one set at once");
        HeldRig rig;
        rig.setHeld(ZentilVST::HostValueStep::kQueuing, 0.4f);
        rig.stopBlocks();
        rig.host.setParameter(1, 0.9f);
        EXPECT_FLOAT_EQ(rig.host.getParameter(1), 0.9f);
        rig.release();
        rig.run();
        EXPECT_FLOAT_EQ(rig.host.getParameter(1), 0.9f);
    }
    {
        SCOPED_TRACE("a value set at once is not queued again over a later edit");
        HeldRig rig;
        rig.setHeld(ZentilVST::HostValueStep::kQueuing, 0.4f);
        rig.run();
        rig.release();
        rig.run();
        ASSERT_FLOAT_EQ(rig.host.getParameter(1), 0.4f);
        rig.stopBlocks();
        rig.host.setParameter(1, 0.6f);
        rig.fake->getParameterProperty_automateable(1)->setValue_Normalized(0.3f);
        rig.run();
        rig.run();
        EXPECT_FLOAT_EQ(rig.host.getParameter(1), 0.3f);
    }
    {
        SCOPED_TRACE("of two values set at once, the later wins even when applied first");
        HeldRig rig;
        rig.stopBlocks();
        rig.setHeld(ZentilVST::HostValueStep::kApplying, 0.2f);
        rig.host.setParameter(1, 0.7f);
        EXPECT_FLOAT_EQ(rig.host.getParameter(1), 0.7f);
        rig.release();
        EXPECT_FLOAT_EQ(rig.host.getParameter(1), 0.7f);
    }
    {
        SCOPED_TRACE("a block starting while a value is set at once leaves the older queued one alone");
        HeldRig rig;
        rig.host.setParameter(1, 0.4f);
        rig.stopBlocks();
        rig.setHeld(ZentilVST::HostValueStep::kSettingAtOnce, 0.9f);
        const bool inside = rig.holdBlockInside();
        rig.release();
        rig.letBlockEnd();
        ASSERT_TRUE(inside);
        EXPECT_FLOAT_EQ(rig.host.getParameter(1), 0.9f);
        rig.run();
        EXPECT_FLOAT_EQ(rig.host.getParameter(1), 0.9f);
    }
}

// A chunk of the fake's two values; any other size is refused.
std::vector<char> chunkOf(float first, float second)
{
    const float values[2] = {first, second};
    std::vector<char> chunk(sizeof values);
    std::memcpy(chunk.data(), values, sizeof values);
    return chunk;
}

// A state load is newer than every value the host set before it, whatever a block does meanwhile: the 0.8
// still waiting when the load begins never lands after an accepted chunk's 0.1, and lands after a refused
// one. A value set during the load lands after it, accepted or not. The host hears of each value an accepted
// chunk changed, but not of one it set anew during the load.
TEST(Vst2Adapter, AStateLoadIsNewerThanEveryValueSetBeforeIt)
{
    enum class Meanwhile { kBlockInside, kBlockTookItBefore, kSetDuring, kSetDuringNoBlocks };
    const struct {
        const char* name;
        Meanwhile meanwhile;
        bool accepted;
        float second;
    } rows[] = {
        {"a block starts inside the load", Meanwhile::kBlockInside, true, 0.1f},
        {"a block starts inside a refused load", Meanwhile::kBlockInside, false, 0.8f},
        {"a block took the value before the load and applies it during it", Meanwhile::kBlockTookItBefore, true, 0.1f},
        {"a block took the value before a refused load", Meanwhile::kBlockTookItBefore, false, 0.8f},
        {"set during the load", Meanwhile::kSetDuring, true, 0.5f},
        {"set during a refused load", Meanwhile::kSetDuring, false, 0.5f},
        {"set during the load with no blocks coming", Meanwhile::kSetDuringNoBlocks, true, 0.5f},
        {"set during a refused load with no blocks coming", Meanwhile::kSetDuringNoBlocks, false, 0.5f},
    };
    // Where the loading thread lets a held block go on: about to wait for it, or (were it not to wait) inside
    // the load, once the block has ended there.
    struct Release {
        std::atomic<int> stage{0}; // 1: the block is held inside, 2: let go, 3: it has ended
        static void hook(void* context, int32_t, ZentilVST::HostValueStep step)
        {
            if (step == ZentilVST::HostValueStep::kLoadWaits)
                static_cast<Release*>(context)->letGo();
        }
        void letGo()
        {
            int held = 1;
            stage.compare_exchange_strong(held, 2);
        }
    };
    TestSupport::SyncResolutionGuard restore;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HeldRig rig;
        rig.host.setParameter(1, 0.8f);
        Zentil::ParameterProperty* first = rig.fake->getParameterProperty_automateable(0);
        Zentil::ParameterProperty* second = rig.fake->getParameterProperty_automateable(1);
        ASSERT_FLOAT_EQ(second->getCurrentValue_normalized(), 0.0f) << "waits for the grid";
        if (row.meanwhile == Meanwhile::kSetDuringNoBlocks)
            rig.stopBlocks();

        Release release;
        std::thread audio;
        switch (row.meanwhile) {
        case Meanwhile::kBlockInside:
            rig.fake->onLoad = [&] { std::thread([&] { rig.run(); }).join(); };
            break;
        case Meanwhile::kBlockTookItBefore:
            // The block takes the 0.8 onto its grid (sample 513) and is held in its first piece.
            rig.fake->onBlock = [&] {
                if (release.stage.load() == 0) {
                    release.stage.store(1);
                    waitFor([&] { return release.stage.load() >= 2; });
                }
            };
            audio = std::thread([&] {
                rig.run();
                release.stage.store(3);
            });
            ASSERT_TRUE(waitFor([&] { return release.stage.load() == 1; }));
            rig.adapter->setHostValueHook(&Release::hook, &release);
            rig.fake->onLoad = [&] {
                release.letGo();
                waitFor([&] { return release.stage.load() == 3; });
            };
            break;
        case Meanwhile::kSetDuring:
        case Meanwhile::kSetDuringNoBlocks:
            rig.fake->onLoad = [&] { std::thread([&] { rig.host.setParameter(1, 0.5f); }).join(); };
            break;
        }

        std::vector<char> chunk = chunkOf(0.3f, 0.1f);
        if (!row.accepted)
            chunk.pop_back();
        rig.host.clearRecords();
        intptr_t result = -1;
        std::thread loader([&] {
            result = rig.host.dispatch(effSetChunk, 1, static_cast<intptr_t>(chunk.size()), chunk.data());
        });
        loader.join();
        if (audio.joinable())
            audio.join();
        rig.fake->onLoad = nullptr;
        rig.fake->onBlock = nullptr;
        rig.adapter->setHostValueHook(nullptr, nullptr);
        EXPECT_EQ(result, row.accepted ? static_cast<intptr_t>(chunk.size()) : 0);
        std::vector<std::pair<int32_t, float>> expected;
        if (row.accepted)
            expected.emplace_back(0, 0.3f);
        if (row.accepted && row.second == 0.1f)
            expected.emplace_back(1, 0.1f);
        const std::vector<Vst2TestHost::Automation> reported = rig.host.automations();
        ASSERT_EQ(reported.size(), expected.size()) << rig.host.callLog();
        for (size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(reported[k].index, expected[k].first);
            EXPECT_FLOAT_EQ(reported[k].value, expected[k].second);
        }

        if (row.meanwhile != Meanwhile::kSetDuringNoBlocks)
            rig.run();
        EXPECT_FLOAT_EQ(second->getCurrentValue_normalized(), row.second);
        EXPECT_FLOAT_EQ(first->getCurrentValue_normalized(), row.accepted ? 0.3f : 0.5f);
        rig.run();
        EXPECT_FLOAT_EQ(second->getCurrentValue_normalized(), row.second) << "and nothing older after it";
    }
}

// A thread that must end, or a hang reported as one: a test that waited on it for ever would only time out.
void joinOrDie(std::thread& thread, const std::atomic<bool>& done, const char* what)
{
    if (!waitFor([&] { return done.load(); })) {
        std::fprintf(stderr, "FAILED: %s never ended\n", what);
        std::fflush(stderr);
        std::_Exit(1);
    }
    thread.join();
}

// Calls back on the thread that changed the parameter, after the write.
struct ChangeCallback : Zentil::ParameterChangeListener {
    std::function<void()> then;
    void parameterChanged(Zentil::ParameterProperty*) override
    {
        if (then)
            then();
    }
};

// A state load made from inside a value being applied at once on the same thread (a callback before or after
// the write) does not wait for that apply: it returns, and the chunk stands over the value set before it.
TEST(Vst2Adapter, AStateLoadFromInsideAnApplyOnItsThreadDoesNotWaitForIt)
{
    TestSupport::SyncResolutionGuard restore;
    for (const bool beforeWrite : {false, true}) {
        SCOPED_TRACE(beforeWrite ? "a callback before the write" : "a listener after the write");
        HeldRig rig;
        rig.stopBlocks();
        std::vector<char> chunk = chunkOf(0.3f, 0.1f);
        intptr_t result = -1;
        bool loading = false;
        const auto load = [&] {
            if (loading)
                return;
            loading = true;
            result = rig.host.dispatch(effSetChunk, 1, static_cast<intptr_t>(chunk.size()), chunk.data());
        };
        ChangeCallback listener;
        if (beforeWrite) {
            rig.fake->hooked(1)->beforeWrite = [&](float) { load(); };
        } else {
            listener.then = load;
            rig.fake->hooked(1)->AddListener(&listener, false);
        }
        std::atomic<bool> done{false};
        std::thread setter([&] {
            rig.host.setParameter(1, 0.6f);
            done.store(true);
        });
        joinOrDie(setter, done, "the load inside the apply");
        rig.fake->hooked(1)->beforeWrite = nullptr;
        rig.fake->hooked(1)->ForgetListener(&listener);
        EXPECT_TRUE(loading);
        EXPECT_EQ(result, static_cast<intptr_t>(chunk.size()));
        EXPECT_FLOAT_EQ(rig.host.getParameter(0), 0.3f);
        EXPECT_FLOAT_EQ(rig.host.getParameter(1), 0.1f);
    }
}

// A state load waits for a value let in to apply at once before it began, and ends when that apply ends,
// however long a setter that arrived after it is held; that setter's value, kept before or after the load
// ends, lands after it.
TEST(Vst2Adapter, AStateLoadWaitsOnlyForAppliesLetInBeforeIt)
{
    struct Seams {
        std::atomic<int> applying{0};  // 1: the earlier setter is held before its apply, 2: let go
        std::atomic<int> deferring{0}; // the same for the setter that arrives during the load
        bool holdLater = true;
        std::atomic<bool> loadWaits{false};
        static void hook(void* context, int32_t, ZentilVST::HostValueStep step)
        {
            auto* self = static_cast<Seams*>(context);
            if (step == ZentilVST::HostValueStep::kLoadWaits)
                self->loadWaits.store(true);
            else if (step == ZentilVST::HostValueStep::kApplying)
                holdFirst(self->applying);
            else if (step == ZentilVST::HostValueStep::kDeferring && self->holdLater)
                holdFirst(self->deferring);
        }
        static void holdFirst(std::atomic<int>& stage)
        {
            int free = 0;
            if (stage.compare_exchange_strong(free, 1))
                waitFor([&] { return stage.load() == 2; });
        }
    };
    TestSupport::SyncResolutionGuard restore;
    for (const bool holdLater : {true, false}) {
        SCOPED_TRACE(holdLater ? "the later setter held until the load has ended" : "the later setter done first");
        HeldRig rig;
        rig.stopBlocks();
        Seams seams;
        seams.holdLater = holdLater;
        rig.adapter->setHostValueHook(&Seams::hook, &seams);
        std::thread earlier([&] { rig.host.setParameter(1, 0.2f); });
        ASSERT_TRUE(waitFor([&] { return seams.applying.load() == 1; }));

        std::vector<char> chunk = chunkOf(0.3f, 0.1f);
        intptr_t result = -1;
        std::atomic<bool> loaded{false};
        std::thread loader([&] {
            result = rig.host.dispatch(effSetChunk, 1, static_cast<intptr_t>(chunk.size()), chunk.data());
            loaded.store(true);
        });
        ASSERT_TRUE(waitFor([&] { return seams.loadWaits.load(); }));
        std::thread later([&] { rig.host.setParameter(1, 0.5f); });
        if (holdLater)
            ASSERT_TRUE(waitFor([&] { return seams.deferring.load() == 1; }));
        else
            later.join();
        EXPECT_FALSE(loaded.load()) << "the load waits for the value let in before it";

        seams.applying.store(2);
        joinOrDie(loader, loaded, "the load, with a setter that arrived after it held");
        earlier.join();
        EXPECT_EQ(result, static_cast<intptr_t>(chunk.size()));
        Zentil::ParameterProperty* second = rig.fake->getParameterProperty_automateable(1);
        EXPECT_FLOAT_EQ(rig.fake->getParameterProperty_automateable(0)->getCurrentValue_normalized(), 0.3f);
        if (holdLater) {
            EXPECT_FLOAT_EQ(second->getCurrentValue_normalized(), 0.1f) << "the chunk stands over the earlier value";
            seams.deferring.store(2);
            later.join();
        }
        rig.adapter->setHostValueHook(nullptr, nullptr);
        EXPECT_FLOAT_EQ(second->getCurrentValue_normalized(), 0.5f) << "the value set during the load lands after it";
    }
}

// A value left waiting because blocks stopped without a suspend is what the host saves and reads: the bank
// and the program chunk and the display text hold it, as getParameter does.
TEST(Vst2Adapter, ASaveAndTheDisplayTextHoldAValueLeftWaiting)
{
    enum class Read { kBank, kProgram, kDisplay };
    TestSupport::SyncResolutionGuard restore;
    for (const Read read : {Read::kBank, Read::kProgram, Read::kDisplay}) {
        SCOPED_TRACE(static_cast<int>(read));
        HeldRig rig;
        rig.host.setParameter(0, 0.62f);
        rig.stopBlocks();
        if (read == Read::kDisplay) {
            EXPECT_EQ(rig.host.text(effGetParamDisplay, 0), "62.0");
            continue;
        }
        void* data = nullptr;
        const intptr_t size = rig.host.dispatch(effGetChunk, read == Read::kProgram ? 1 : 0, 0, &data);
        ASSERT_EQ(size, 8);
        float saved[2];
        std::memcpy(saved, data, sizeof saved);
        EXPECT_FLOAT_EQ(saved[0], 0.62f);
    }
}

// An edit made in the plug-in is newer than a host value still waiting: one stranded when blocks stopped,
// or one held back by a block running elsewhere. Neither the editor's idle, a read nor the next block puts
// the host's older value back; the host is told of the edit.
TEST(Vst2Adapter, AnEditStandsOverAnOlderHostValueStillWaiting)
{
    enum class Then { kIdle, kRead, kBlock };
    TestSupport::SyncResolutionGuard restore;
    for (const bool byBlock : {false, true}) {
        for (const Then then : {Then::kIdle, Then::kRead, Then::kBlock}) {
            SCOPED_TRACE(::testing::Message() << (byBlock ? "held back by a block" : "stranded") << ", then "
                                              << static_cast<int>(then));
            HeldRig rig;
            Zentil::ParameterProperty* p = rig.fake->getParameterProperty_automateable(1);
            if (byBlock) {
                // Sync off and no block for long, so the value would be set at once, but one is running on
                // another thread.
                rig.fake->setAutomationSyncResolution(Zentil::kAutomationSyncOff);
                rig.stopBlocks();
                ASSERT_TRUE(rig.holdBlockInside());
                rig.host.setParameter(1, 0.7f);
                rig.letBlockEnd();
            } else {
                rig.host.setParameter(1, 0.7f);
            }
            rig.stopBlocks();
            ASSERT_FLOAT_EQ(p->getCurrentValue_normalized(), 0.0f) << "the host's value still waits";
            rig.host.clearRecords();
            p->setValue_Normalized(0.2f);
            switch (then) {
            case Then::kIdle:
                rig.adapter->editorIdleCall();
                break;
            case Then::kRead:
                EXPECT_FLOAT_EQ(rig.host.getParameter(1), 0.2f);
                break;
            case Then::kBlock:
                rig.run();
                break;
            }
            EXPECT_FLOAT_EQ(p->getCurrentValue_normalized(), 0.2f);
            ASSERT_EQ(rig.host.automations().size(), 1u) << rig.host.callLog();
            EXPECT_FLOAT_EQ(rig.host.automations()[0].value, 0.2f);
        }
    }
}

// However often other threads overtake a value being set at once, the latest value is what stays: here each
// write of the first thread comes just after another thread has set and applied a later value.
TEST(Vst2Adapter, TheLatestValueStaysHoweverOftenOthersOvertake)
{
    TestSupport::SyncResolutionGuard restore;
    HeldRig rig;
    rig.stopBlocks();
    const std::thread::id first = std::this_thread::get_id();
    int overtaken = 0;
    rig.fake->hooked(1)->beforeWrite = [&](float) {
        if (std::this_thread::get_id() != first || overtaken == 12)
            return;
        ++overtaken;
        const float later = 0.05f * static_cast<float>(overtaken + 1);
        std::thread([&, later] { rig.host.setParameter(1, later); }).join();
    };
    rig.host.setParameter(1, 0.05f);
    rig.fake->hooked(1)->beforeWrite = nullptr;
    EXPECT_EQ(overtaken, 12);
    EXPECT_FLOAT_EQ(rig.fake->getParameterProperty_automateable(1)->getCurrentValue_normalized(), 0.65f);
}

// The tempo the editor shows is asked of every host, before any resume too: a host that answers 0 to
// canDo("sendVstTimeInfo") may still give time. 120 only from a host that gives none.
TEST(Vst2Adapter, TheHostTempoIsAskedOfEveryHost)
{
    const struct {
        bool answersCanDo;
        bool givesTime;
        float tempo;
    } rows[] = {{true, true, 93.0f}, {false, true, 93.0f}, {true, false, 120.0f}};
    for (const auto& row : rows) {
        Vst2TestHost host;
        if (!row.answersCanDo)
            host.canDo.clear();
        host.giveTime = row.givesTime;
        host.time.tempo = 93.0;
        createWith(host, listOf({fakeDescription(5, "Tempo")}));
        EXPECT_FLOAT_EQ(adapterOf(host)->CB_getHostTempo(), row.tempo) << row.answersCanDo << row.givesTime;
    }
}

TEST(Vst2Adapter, TheAudioThreadNeverAllocatesEvenForLongBlocks)
{
    Vst2TestHost host;
    host.useEntry(&createZentilVST);
    ASSERT_NE(host.create(), nullptr);
    host.start(44100.0f, 512);
    Block block(2048);
    host.process(block.in, block.out, 512); // first block may settle lazily-built state
    host.sendMidi({{10, {0x90, 64, 100}}});
    host.setParameter(0, 0.4f);
    TestSupport::armAllocationCounter();
    host.process(block.in, block.out, 2048);
    EXPECT_EQ(TestSupport::disarmAllocationCounter(), 0u);
    EXPECT_EQ(adapterOf(host)->getBufferFrames(), 512u);
    EXPECT_EQ(adapterOf(host)->getPlugin()->getBlockSize(), 512);
    for (size_t i = 0; i < 2048; ++i)
        ASSERT_NE(block.outL[i], -7.0f) << i;
}

} // namespace
