// The adapter linked in, on fake plug-in objects and plug-in lists: shells, side-chains, long texts, MIDI
// and the audio thread's allocations.
#include "adapters/vst2/ZentilVST.h"
#include "framework/ZentilHelpers.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/StateGuards.h"
#include "tests/vst2/Vst2TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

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
    } rows[] = {{effGetParamName, kMaxParamStrLen, true},       {effGetParamLabel, kMaxParamStrLen, false},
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

// A host value set while no block runs takes effect at once, sync or not: getParameter returns it before
// any audio. One set while a block runs (here from inside it) waits for the next block. A newer value set at
// once replaces one still waiting, so the older never lands after it; an edit made after a host value set at
// once is not undone by the next block. Host values are never reported back; the edit is.
TEST(Vst2Adapter, HostValuesTakeEffectAtOnceUnlessABlockRuns)
{
    Vst2TestHost host;
    createWith(host, listOf({fakeDescription(5, "Sync")}));
    host.start(44100.0f, 128);
    auto* fake = static_cast<FakePlugin*>(adapterOf(host)->getPlugin());
    TestSupport::SyncResolutionGuard restore;
    Block block(128);
    auto run = [&](std::function<void()> inside = nullptr) {
        fake->onBlock = std::move(inside);
        host.process(block.in, block.out, 128);
        fake->onBlock = nullptr;
    };

    fake->setAutomationSyncResolution(Zentil::kAutomationSyncOff);
    host.setParameter(1, 0.5f);
    EXPECT_FLOAT_EQ(host.getParameter(1), 0.5f);

    fake->setAutomationSyncResolution(Zentil::kAutomationSync16);
    host.setParameter(1, 0.75f);
    EXPECT_FLOAT_EQ(host.getParameter(1), 0.75f) << "set at once with sync on";
    run();
    EXPECT_FLOAT_EQ(host.getParameter(1), 0.75f);

    float insideBlock = -1.0f;
    run([&] {
        host.setParameter(1, 0.25f);
        insideBlock = host.getParameter(1);
    });
    EXPECT_FLOAT_EQ(insideBlock, 0.75f);
    EXPECT_FLOAT_EQ(host.getParameter(1), 0.75f) << "queued for the next block";
    run();
    EXPECT_FLOAT_EQ(host.getParameter(1), 0.25f);

    run([&] { host.setParameter(1, 0.4f); });
    host.setParameter(1, 0.9f);
    EXPECT_FLOAT_EQ(host.getParameter(1), 0.9f);
    run();
    EXPECT_FLOAT_EQ(host.getParameter(1), 0.9f) << "the value queued before came after the newer one";

    host.setParameter(1, 0.6f);
    fake->getParameterProperty_automateable(1)->setValue_Normalized(0.3f);
    run();
    EXPECT_FLOAT_EQ(host.getParameter(1), 0.3f) << "the next block undid the edit";
    ASSERT_EQ(host.automations().size(), 1u) << host.callLog();
    EXPECT_FLOAT_EQ(host.automations()[0].value, 0.3f);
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
