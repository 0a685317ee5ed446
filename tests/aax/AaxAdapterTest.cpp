/*
 * Drives the AAX adapter through a test host: the description entry point, a plug-in instance's
 * parameters, edit gestures, chunk saving and restoring, batched processing, and the editor view.
 * Each fixture test builds its instances from a fresh described() collection and a Controller that
 * records what the adapter reports back: edits, values, latency and transport. The processing
 * tests compare the adapter's batched output sample by sample against the same plug-in driven
 * directly through HostProcessDriver, and they count allocations during processing. The lifetime
 * tests destroy instances in shuffled order, and with an editor open, to check that nothing is
 * shared or left behind.
 */
#include "adapters/aax/ZentilAAXDescriptions.h"
#include "adapters/aax/Zentil_AAX_Wrapper.h"
#include "framework/HostProcessDriver.h"
#include "framework/ZentilOS.h"
#include "framework/ZentilPluginList.h"
#include "framework/params/ParameterProperty.h"
#include "tests/aax/AaxViewContainer.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/PluginState.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/SequencerState.h"
#include "tools/aax_testhost/AaxTestHost.h"
#include "gui/views/CAmbriselEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

using namespace AaxTestHost;
using TestSupport::stateOf;

namespace {

// Constructed at namespace scope, so it exists before any test runs and lasts the whole program.
TestSupport::PrivateHome gHome;

constexpr int64_t kZqlo = AAX::fourCC("Zqlo");
constexpr const char* kStopID = "#FX#kPad1FX0_Stop";
constexpr const char* kLengthID = "#FX#kPad1FX0_P.DWNLength";

// Uses EXPECT rather than ASSERT, so a failing entry point still returns whatever the collection
// gathered.
Collection described()
{
    Collection c;
    EXPECT_EQ(GetEffectDescriptions(&c), AAX::kSuccess);
    return c;
}

// The cast relies on the instance's parameter object being a Zentil_AAX_Wrapper.
Zentil::ZentilOS* pluginOf(const Instance& instance)
{
    return static_cast<Zentil_AAX_Wrapper*>(instance.parameters())->getPlugin();
}

// A stereo test signal: two sines.
struct Signal {
    // The two channels use different frequencies, amplitudes and a phase offset, so a swapped or
    // duplicated channel shows up. Every sample is a pure function of its index, so two runs see
    // identical input.
    explicit Signal(int frames) : left(size_t(frames)), right(size_t(frames))
    {
        for (int i = 0; i < frames; ++i) {
            left[size_t(i)] = 0.5f * std::sin(0.031f * float(i));
            right[size_t(i)] = 0.4f * std::sin(0.017f * float(i) + 1.0f);
        }
    }
    std::vector<float> left, right;
};

} // namespace

TEST(AaxDescriptions, TheEffectOfThisBuild)
{
    const Collection c = described();
    ASSERT_EQ(c.effects.size(), 1u);
    const Effect& e = c.effects[0];
    EXPECT_EQ(e.id, "com.orlimax.quenta_vorlane");
    ASSERT_EQ(e.names.size(), 6u);
    EXPECT_EQ(e.names[0], "QUENTA Vorlane (AAX)");
    // Shortening drops blanks and lower-case vowels, each from the previous name, as far as that goes.
    EXPECT_LE(e.names[1].size(), 24u);
    // Each shortened name may be no longer than the one before it, and the last one has no blanks.
    for (size_t i = 1; i < 6; ++i)
        EXPECT_LE(e.names[i].size(), e.names[i - 1].size()) << e.names[i];
    EXPECT_EQ(e.names[5].find(' '), std::string::npos);
    EXPECT_EQ(e.categories, std::vector<uint32_t>{AAX::kCategoryNone});
    EXPECT_EQ(c.manufacturer, "gundlar Audio");
    EXPECT_EQ(c.packageNames, std::vector<std::string>{"QUENTA Vorlane"});
    EXPECT_EQ(c.packageVersion, 1u);
    EXPECT_EQ(e.procs.count(AAX::kProcPtrEffectParameters), 1u);
    EXPECT_EQ(e.procs.count(AAX::kProcPtrEffectGUI), 1u);

    struct Layout {
        uint32_t in, out;
        int64_t plugInID;
        AAX::CProcessProc proc;
    };
    // Native plug-in IDs run kZqlo, kZqlo + 1 and kZqlo + 2 in the order the three components are
    // described, each with its own process entry.
    const Layout layouts[] = {
        {AAX::kStemFormatMono, AAX::kStemFormatMono, kZqlo, Zentil_AAX_Wrapper::static_process_mono_to_mono},
        {AAX::kStemFormatMono, AAX::kStemFormatStereo, kZqlo + 1, Zentil_AAX_Wrapper::static_process_mono_to_stereo},
        {AAX::kStemFormatStereo, AAX::kStemFormatStereo, kZqlo + 2, Zentil_AAX_Wrapper::static_process},
    };
    ASSERT_EQ(e.components.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const Component& comp = e.components[i];
        // The whole property map is compared, so an extra or missing property fails as well as a
        // wrong value.
        const std::map<uint32_t, int64_t> expected = {
            {AAX::kPropertyManufacturerID, AAX::fourCC("wUbr")}, {AAX::kPropertyProductID, kZqlo},
            {AAX::kPropertyCanBypass, 1},                        {AAX::kPropertyInputStemFormat, layouts[i].in},
            {AAX::kPropertyOutputStemFormat, layouts[i].out},    {AAX::kPropertyPlugInIDNative, layouts[i].plugInID}};
        EXPECT_EQ(comp.properties, expected) << "component " << i;
        EXPECT_EQ(comp.process, layouts[i].proc) << "component " << i;
        // Each layout is described from a cleared component.
        const std::vector<std::string> calls = {"audioIn 1", "audioOut 2", "private 3 4",       "private 6 4",
                                                "midi 7 3 Transport FFFF", "length 4", "rate 5", "dataIn 0 4 1",
                                                "private 8 8",             "process"};
        EXPECT_EQ(comp.calls, calls) << "component " << i;
    }
}

TEST(AaxDescriptions, RefusedObjectsGiveTheErrorAndTheHostDataStillComes)
{
    Collection noEffect;
    // Refusing the effect descriptor makes the entry point fail with no effect recorded, yet the
    // manufacturer and package version are still set.
    noEffect.descriptorsLeft = 0;
    EXPECT_EQ(GetEffectDescriptions(&noEffect), AAX::kErrorNullObject);
    EXPECT_TRUE(noEffect.effects.empty());
    EXPECT_EQ(noEffect.manufacturer, "gundlar Audio");
    EXPECT_EQ(noEffect.packageVersion, 1u);

    Collection noComponent;
    noComponent.refuseComponents = true;
    EXPECT_EQ(GetEffectDescriptions(&noComponent), AAX::kErrorNullObject);
    EXPECT_TRUE(noComponent.effects.empty());
    EXPECT_EQ(noComponent.packageNames, std::vector<std::string>{"QUENTA Vorlane"});

    // A null collection must give the error rather than crash.
    EXPECT_EQ(GetEffectDescriptions(nullptr), AAX::kErrorNullObject);
}

class AaxInstance : public ::testing::Test {
protected:
    // Each test gets its own collection and its own Controller, so recorded edits and values never
    // leak between tests.
    Collection collection = described();
    Controller controller;
};

TEST_F(AaxInstance, PublishesTheAutomatableParametersWithTheShellBypassAsMaster)
{
    Instance instance(collection.effects[0], controller);
    ASSERT_NE(instance.parameters(), nullptr);
    Zentil::ZentilOS* plugin = pluginOf(instance);
    ASSERT_NE(plugin, nullptr);
    int32_t count = 0;
    // The published count must equal the plug-in's automatable count. The loop matches IDs and
    // values by index, so the adapter must publish in the plug-in's own order.
    instance.parameters()->GetNumberOfParameters(&count);
    ASSERT_EQ(count, plugin->getParameterCount_automateable());
    for (int32_t i = 0; i < count; ++i) {
        char id[64];
        ASSERT_EQ(instance.parameters()->GetParameterIDFromIndex(i, id, sizeof id), AAX::kSuccess);
        Zentil::ParameterProperty* p = plugin->getParameterProperty_automateable(i);
        EXPECT_STREQ(id, p->getID());
        double v = -1.0;
        instance.parameters()->GetParameterNormalizedValue(id, &v);
        EXPECT_NEAR(v, p->getCurrentValue_normalized(), 1e-6) << id;
        // No plug-in parameter may take the master bypass ID; the bypass is published separately,
        // under kBypass.
        EXPECT_STRNE(id, AAX::kMasterBypassID);
    }
    char bypass[64];
    instance.parameters()->GetMasterBypassParameter(bypass, sizeof bypass);
    EXPECT_STREQ(bypass, "kBypass");
    EXPECT_EQ(controller.latency, plugin->getOutputLatency());
}

TEST_F(AaxInstance, HostChangesReachThePlugInExceptThoseFromAChunk)
{
    Instance instance(collection.effects[0], controller);
    Zentil::ParameterProperty* length = pluginOf(instance)->getParameterProperty(kLengthID);
    ASSERT_NE(length, nullptr);
    // A value marked as coming from a chunk is not applied to the plug-in, while the same value
    // from a parameter update is. An unknown ID must not report success.
    instance.parameters()->UpdateParameterNormalizedValue(kLengthID, 0.25, AAX::kUpdateSourceChunk);
    EXPECT_NE(length->getCurrentValue_normalized(), 0.25f);
    instance.parameters()->UpdateParameterNormalizedValue(kLengthID, 0.25, AAX::kUpdateSourceParameter);
    EXPECT_FLOAT_EQ(length->getCurrentValue_normalized(), 0.25f);
    EXPECT_NE(instance.parameters()->UpdateParameterNormalizedValue("no such id", 0.5, 1), AAX::kSuccess);
}

TEST_F(AaxInstance, ChangeCountAlwaysMovesOnAndChunkNeedsItsSizeFirst)
{
    Instance instance(collection.effects[0], controller);
    int32_t n = 0;
    // Each query of the change count returns one more than the last: 1, 2, 3.
    for (int32_t expected : {1, 2, 3}) {
        instance.parameters()->GetNumberOfChanges(&n);
        EXPECT_EQ(n, expected);
    }
    std::vector<char> chunk(4096, 0);
    // Asking for the chunk into a buffer without first asking its size is refused with the size
    // error.
    EXPECT_EQ(instance.parameters()->GetChunk(Zentil_AAX_Wrapper::kChunkID,
                                              reinterpret_cast<AAX::SPlugInChunk*>(chunk.data())),
              AAX::kErrorIncorrectChunkSize);
}

TEST_F(AaxInstance, EditGesturesTouchSetAndReleaseTheHostParameter)
{
    Instance instance(collection.effects[0], controller);
    auto* wrapper = static_cast<Zentil_AAX_Wrapper*>(instance.parameters());
    Zentil::ZentilOS* plugin = wrapper->getPlugin();
    const int index = plugin->getAutomationIndex(plugin->getParameterProperty(kLengthID));
    ASSERT_GE(index, 0);
    controller.edits.clear();
    // The automation index is mapped back to the parameter's ID for the host. Index 999 and -1 are
    // out of range and must produce no host call, so exactly three edits are expected. The
    // controller records values to four decimals, giving 0.5000.
    wrapper->CB_beginEdit(index);
    wrapper->CB_performEdit(index, 0.5f);
    wrapper->CB_endEdit(index);
    wrapper->CB_beginEdit(999);
    wrapper->CB_performEdit(-1, 0.5f);
    const std::vector<std::string> expected = {std::string("touch ") + kLengthID,
                                               std::string("set ") + kLengthID + " 0.5000",
                                               std::string("release ") + kLengthID};
    EXPECT_EQ(controller.edits, expected);
    double v = 0.0;
    instance.parameters()->GetParameterNormalizedValue(kLengthID, &v);
    EXPECT_DOUBLE_EQ(v, 0.5);
    char host[64] = "x";
    EXPECT_TRUE(wrapper->CB_getHostProductString(host));
    EXPECT_STREQ(host, "Test Host");
    EXPECT_EQ(wrapper->CB_getHostedPluginType(), 5);
}

TEST_F(AaxInstance, StateRoundTripsAndTheHostSeesTheRestoredValues)
{
    Instance source(collection.effects[0], controller);
    ASSERT_EQ(source.parameters()->UpdateParameterNormalizedValue(kLengthID, 0.7, 1), AAX::kSuccess);
    source.parameters()->UpdateParameterNormalizedValue(kStopID, 1.0, 1);
    const auto chunks = source.saveChunks();
    ASSERT_EQ(chunks.count(Zentil_AAX_Wrapper::kChunkID), 1u);
    const std::vector<char>& chunk = chunks.at(Zentil_AAX_Wrapper::kChunkID);
    // Every header byte is written: the host's marker never survives.
    for (size_t i = 0; i < size_t(AAX::kChunkHeaderSize); ++i)
        EXPECT_NE(chunk[i], '\xA5') << "header byte " << i;
    const auto* header = reinterpret_cast<const AAX::SPlugInChunkHeader*>(chunk.data());
    EXPECT_EQ(header->fVersion, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(header->fName), "ZentilOSChunk");
    // fSize counts only the data after the header, so header plus fSize must equal the whole
    // chunk.
    EXPECT_EQ(size_t(header->fSize) + size_t(AAX::kChunkHeaderSize), chunk.size());

    Controller other;
    Instance target(collection.effects[0], other);
    // Clearing the edits shows that only the restore's own effects reach the host's copies.
    other.edits.clear();
    ASSERT_EQ(target.restoreChunk(Zentil_AAX_Wrapper::kChunkID, chunk), AAX::kSuccess);
    EXPECT_EQ(stateOf(pluginOf(target)), stateOf(pluginOf(source)));
    double v = 0.0;
    target.parameters()->GetParameterNormalizedValue(kLengthID, &v);
    EXPECT_NEAR(v, 0.7, 1e-6);
    EXPECT_NEAR(other.values[kLengthID], 0.7, 1e-6);
    // Refreshing the host's copies does not bounce back into the plug-in as new edits.
    EXPECT_NEAR(pluginOf(target)->getParameterProperty(kLengthID)->getCurrentValue_normalized(), 0.7, 1e-6);
}

TEST_F(AaxInstance, DamagedOrForeignChunksAreRefusedAndChangeNothing)
{
    Instance instance(collection.effects[0], controller);
    instance.parameters()->UpdateParameterNormalizedValue(kLengthID, 0.3, 1);
    const std::vector<char> good = instance.saveChunks().at(Zentil_AAX_Wrapper::kChunkID);
    const std::vector<char> before = stateOf(pluginOf(instance));

    // Copies the good chunk and passes both the bytes and a header view, so each case changes
    // exactly one thing.
    auto edit = [&](auto change) {
        std::vector<char> c = good;
        change(c, *reinterpret_cast<AAX::SPlugInChunkHeader*>(c.data()));
        return c;
    };
    struct Case {
        const char* what;
        std::vector<char> chunk;
    };
    const Case cases[] = {
        {"version 2", edit([](std::vector<char>&, AAX::SPlugInChunkHeader& h) { h.fVersion = 2; })},
        {"other name", edit([](std::vector<char>&, AAX::SPlugInChunkHeader& h) { h.fName[0] = 'X'; })},
        {"no data", edit([](std::vector<char>& c, AAX::SPlugInChunkHeader& h) {
             h.fSize = 0;
             c.resize(size_t(AAX::kChunkHeaderSize));
         })},
        {"negative size", edit([](std::vector<char>&, AAX::SPlugInChunkHeader& h) { h.fSize = -5; })},
        {"huge size", edit([](std::vector<char>&, AAX::SPlugInChunkHeader& h) { h.fSize = 0x7FFFFFFF; })},
        {"garbage data", edit([](std::vector<char>& c, AAX::SPlugInChunkHeader&) {
             std::fill(c.begin() + AAX::kChunkHeaderSize, c.end(), '\x11');
         })},
        {"cut short", edit([](std::vector<char>& c, AAX::SPlugInChunkHeader& h) {
             h.fSize /= 2;
             c.resize(size_t(AAX::kChunkHeaderSize + h.fSize));
         })},
        {"only a header", std::vector<char>(good.begin(), good.begin() + 20)},
    };
    for (const Case& c : cases) {
        // Resetting the length before every case keeps the comparison against the state captured
        // at 0.3, even if a refused chunk touched it.
        instance.parameters()->UpdateParameterNormalizedValue(kLengthID, 0.3, 1);
        EXPECT_NE(instance.restoreChunk(Zentil_AAX_Wrapper::kChunkID, c.chunk), AAX::kSuccess) << c.what;
        EXPECT_EQ(stateOf(pluginOf(instance)), before) << c.what;
    }
}

// The second instance runs its sequencer at the host's 600 BPM, so a batch that loses the host's position or
// tempo sounds different.
TEST_F(AaxInstance, BatchedProcessingMatchesThePlugInDrivenDirectly)
{
    // Three instances get different lengths, and only the second gets the sequencer state. The
    // direct counterparts are set up the same way. The Stop parameter switches on from block 4, at
    // frame 2048.
    constexpr int kFrames = 512, kBlocks = 24;
    const float lengths[] = {0.1f, 0.3f, 0.6f};
    const std::vector<char> sequenced = TestSupport::sequencerState();
    controller.transport.tempo = 600.0;
    std::vector<std::unique_ptr<Instance>> instances;
    for (float l : lengths) {
        instances.push_back(std::make_unique<Instance>(collection.effects[0], controller));
        if (instances.size() == 2)
            ASSERT_TRUE(pluginOf(*instances.back())->applyDataChunk(sequenced.data(), long(sequenced.size())));
        instances.back()->parameters()->UpdateParameterNormalizedValue(kLengthID, l, 1);
    }
    // The same plug-in driven directly, one per instance.
    std::vector<std::unique_ptr<Zentil::ZentilOS>> direct;
    std::vector<std::unique_ptr<Zentil::HostProcessDriver>> drivers;
    for (float l : lengths) {
        direct.emplace_back(createZentilInstance(nullptr, 0));
        if (direct.size() == 2)
            ASSERT_TRUE(direct.back()->applyDataChunk(sequenced.data(), long(sequenced.size())));
        direct.back()->getParameterProperty(kLengthID)->setValue_Normalized(l);
        drivers.push_back(std::make_unique<Zentil::HostProcessDriver>(*direct.back()));
        ASSERT_TRUE(drivers.back()->setup(controller.sampleRate, 1024));
        drivers.back()->activate();
    }
    // Selects the stereo-to-stereo process entry from the description.
    const AAX::CProcessProc proc = stereoProcess(collection.effects[0]);
    ASSERT_NE(proc, nullptr);
    const Signal signal(kFrames * kBlocks);
    bool lengthsDiffer = false, sequencerActed = false;
    std::vector<std::vector<float>> out(6, std::vector<float>(kFrames)), ref(6, std::vector<float>(kFrames));
    for (int b = 0; b < kBlocks; ++b) {
        // Blocks 0 to 3 run with Stop at 0; from block 4 on it is 1.
        const float stop = b >= 4 ? 1.0f : 0.0f;
        float* in[2] = {const_cast<float*>(signal.left.data()) + b * kFrames,
                        const_cast<float*>(signal.right.data()) + b * kFrames};
        std::vector<ZENTIL_AAX_PROCESS_CONTEXT*> batch;
        std::vector<std::array<float*, 2>> outs(3);
        for (size_t k = 0; k < 3; ++k) {
            instances[k]->parameters()->UpdateParameterNormalizedValue(kStopID, stop, 1);
            outs[k] = {out[2 * k].data(), out[2 * k + 1].data()};
            instances[k]->prepare(in, outs[k].data(), kFrames);
            batch.push_back(instances[k]->context());
        }
        // Moves the host transport before the batch so it matches the samplePosition given to the
        // direct drivers. For example, block 3 starts at frame 1536.
        controller.transport.location = int64_t(b) * kFrames;
        processBatch(proc, batch);
        for (size_t k = 0; k < 3; ++k) {
            direct[k]->getParameterProperty(kStopID)->setValue_Normalized(stop);
            float* o[2] = {ref[2 * k].data(), ref[2 * k + 1].data()};
            Zentil::AudioBusInformation bus(in, 1, o, 1, kFrames);
            bus.time.tempo = 600.0f;
            bus.time.playing = true;
            bus.time.samplePosition = double(b) * kFrames;
            drivers[k]->process(bus);
        }
        // The comparison is sample-exact within ASSERT_FLOAT_EQ's tolerance for all six channels:
        // left and right of the three instances.
        for (size_t c = 0; c < 6; ++c)
            for (int i = 0; i < kFrames; ++i)
                ASSERT_FLOAT_EQ(out[c][size_t(i)], ref[c][size_t(i)]) << "block " << b << " channel " << c << " " << i;
        // out[0] and out[4] are the left channels of the first and third instances, whose lengths
        // differ. out[2] is the second instance's left, compared only before Stop turns on.
        lengthsDiffer = lengthsDiffer || out[0] != out[4];
        sequencerActed = sequencerActed || (b < 4 && out[0] != out[2]);
    }
    // The lengths really gave different results, and the steps stopped the tape before the automation did.
    EXPECT_TRUE(lengthsDiffer);
    EXPECT_TRUE(sequencerActed);
}

TEST_F(AaxInstance, ProcessingNeverAllocatesAndSkipsContextsWithoutAnInstance)
{
    Instance instance(collection.effects[0], controller);
    constexpr int kFrames = 256;
    const Signal signal(kFrames);
    std::vector<float> l(kFrames, 7.0f), r(kFrames, 7.0f);
    float* in[2] = {const_cast<float*>(signal.left.data()), const_cast<float*>(signal.right.data())};
    float* out[2] = {l.data(), r.data()};
    instance.prepare(in, out, kFrames);

    // The orphan is a copy of a real context whose wrapper field points at a null wrapper pointer,
    // and it has its own outputs prefilled with 7. noField has no wrapper field at all. With a
    // null context also in the batch, all three must be skipped.
    ZENTIL_AAX_PROCESS_CONTEXT orphan = *instance.context();
    Zentil_AAX_Wrapper* none = nullptr;
    orphan.wrapper = &none;
    std::vector<float> ol(kFrames, 7.0f), orr(kFrames, 7.0f);
    float* orphanOut[2] = {ol.data(), orr.data()};
    orphan.outputs = orphanOut;
    ZENTIL_AAX_PROCESS_CONTEXT noField = orphan;
    noField.wrapper = nullptr;

    const AAX::CProcessProc proc = stereoProcess(collection.effects[0]);
    std::vector<void*> batch = {nullptr, &orphan, instance.context(), &noField};
    // The proc runs eight times while the counter is armed, and zero allocations are expected. The
    // orphan's outputs must stay 7, while the real instance's outputs must change.
    TestSupport::armAllocationCounter();
    for (int i = 0; i < 8; ++i)
        proc(batch.data(), batch.data() + batch.size());
    EXPECT_EQ(TestSupport::disarmAllocationCounter(), 0u);
    EXPECT_TRUE(std::all_of(ol.begin(), ol.end(), [](float v) { return v == 7.0f; }));
    EXPECT_FALSE(std::all_of(l.begin(), l.end(), [](float v) { return v == 7.0f; }));
}

TEST_F(AaxInstance, TenInstancesStayIndependentWhateverTheOrderOfTheirEnd)
{
    std::vector<std::unique_ptr<Instance>> instances;
    for (int i = 0; i < 10; ++i) {
        instances.push_back(std::make_unique<Instance>(collection.effects[0], controller));
        // Lengths 0.05 to 0.5 are distinct, so each wrapper's value identifies which instance it
        // belongs to.
        instances.back()->parameters()->UpdateParameterNormalizedValue(kLengthID, 0.05 * (i + 1), 1);
    }
    // A fixed seed gives the same destruction order on every run.
    std::mt19937 random(7);
    std::vector<int> order(10);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    for (int i : order) {
        // Each context leads to its own wrapper and that wrapper's own values.
        ASSERT_NE(instances[size_t(i)], nullptr);
        // The context holds a pointer to the wrapper pointer. Dereferencing it must lead to this
        // instance's own parameter object.
        Zentil_AAX_Wrapper* w = *instances[size_t(i)]->context()->wrapper;
        EXPECT_EQ(static_cast<AAX::IEffectParameters*>(w), instances[size_t(i)]->parameters());
        EXPECT_NEAR(w->getPlugin()->getParameterProperty(kLengthID)->getCurrentValue_normalized(), 0.05 * (i + 1), 1e-5);
        instances[size_t(i)].reset();
        for (auto& other : instances) {
            if (other) {
                // Only addresses are compared: no surviving context may lead to the wrapper just
                // destroyed.
                EXPECT_NE(*other->context()->wrapper, w);
            }
        }
    }
}

namespace {

// An editor of a fixed size, as the plug-in's own editor would be.
class SizedEditor : public Ambri::CAmbriselEditor {
public:
    // Fixes the editor's rectangle so the reported and pushed view sizes have known values.
    SizedEditor(Zentil::ZentilOS* plugin, double w, double h) : CAmbriselEditor(plugin) { rect_ = Ambri::CRect(0, 0, w, h); }
    void close() override
    {
        // Counts a close only while the editor is open, so a repeated close is not counted twice.
        if (isOpen())
            ++closes;
        CAmbriselEditor::close();
    }
    int closes = 0;
};

} // namespace

TEST_F(AaxInstance, GuiOpensTheEditorAndSizesTheContainerOnce)
{
    Instance instance(collection.effects[0], controller);
    // The editor is handed to the plug-in with setEditor and is not deleted by the test.
    auto* editor = new SizedEditor(pluginOf(instance), 700, 500);
    pluginOf(instance)->setEditor(editor);
    AaxViewContainer container(AAX::kViewContainerNativeView);
    ASSERT_TRUE(editor->getHostViewFlag());
    AAX::IEffectGUI* gui = instance.openGUI(&container);
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(editor->isOpen());
    // The host-view flag is set before opening and cleared once the AAX view has opened the
    // editor.
    EXPECT_FALSE(editor->getHostViewFlag()) << "the AAX view clears the host-view flag";
    AAX::Point size{0, 0};
    gui->GetViewSize(&size);
    EXPECT_EQ(size.horz, 700.0f);
    EXPECT_EQ(size.vert, 500.0f);
    // Two timer ticks must push the editor's size to the container only once, as 700 by 500.
    gui->TimerWakeup();
    gui->TimerWakeup();
    ASSERT_EQ(container.sizes.size(), 1u);
    EXPECT_EQ(container.sizes[0].horz, 700.0f);
    EXPECT_EQ(container.sizes[0].vert, 500.0f);
    // Closing twice closes the editor once.
    gui->SetViewContainer(nullptr);
    gui->SetViewContainer(nullptr);
    EXPECT_FALSE(editor->isOpen());
    EXPECT_EQ(editor->closes, 1);
    instance.closeGUI();
    EXPECT_EQ(editor->closes, 1);
}

TEST_F(AaxInstance, AContainerOfAnotherKindGetsNoEditor)
{
    Instance instance(collection.effects[0], controller);
    auto* editor = new SizedEditor(pluginOf(instance), 700, 500);
    pluginOf(instance)->setEditor(editor);
    // A container that is not a native view gets no opened editor. Its timer tick pushes a single
    // 0 by 0 size.
    AaxViewContainer container(AAX::kViewContainerNone);
    AAX::IEffectGUI* gui = instance.openGUI(&container);
    ASSERT_NE(gui, nullptr);
    EXPECT_FALSE(editor->isOpen());
    AAX::Point size{3, 4};
    gui->GetViewSize(&size);
    EXPECT_EQ(size.horz, 4.0f);
    gui->TimerWakeup();
    ASSERT_EQ(container.sizes.size(), 1u);
    EXPECT_EQ(container.sizes[0].horz, 0.0f);
    EXPECT_EQ(container.sizes[0].vert, 0.0f);
}

TEST_F(AaxInstance, ClosingTheInstanceWithItsEditorOpenLeavesNothingBehind)
{
    auto instance = std::make_unique<Instance>(collection.effects[0], controller);
    pluginOf(*instance)->setEditor(new SizedEditor(pluginOf(*instance), 300, 200));
    AaxViewContainer container(AAX::kViewContainerNativeView);
    instance->openGUI(&container);
    // Destroying the instance must tear down the open editor along with it.
    instance.reset(); // ASan: nothing of the editor outlives the plug-in object
}
