// The built module, loaded with dlopen and driven as a host drives it.
#include "tests/vst2/Vst2TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace Vst2;
using namespace Vst2Test;

namespace {

// Namespace-scope object: it is constructed before any test in this file runs and stays alive
// until after the last one.
TestSupport::PrivateHome gHome;

// Each test gets a fresh Vst2TestHost with the module loaded and an effect created. A fatal
// failure in SetUp keeps the test body from running, so every test may use fx() without checking
// it.
class Vst2Module : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(host.loadModule(ORL_VST2_MODULE, error)) << error;
        ASSERT_NE(host.create(), nullptr);
    }
    AEffect* fx() { return host.effect(); }
    // Looks a parameter up by matching its long name, held in the label field of
    // VstParameterProperties, exactly. It returns -1 when nothing matches, which is why callers
    // ASSERT_GE the index before using it.
    int32_t paramIndex(const char* longName)
    {
        for (int32_t i = 0; i < fx()->numParams; ++i) {
            VstParameterProperties props{};
            host.dispatch(effGetParameterProperties, i, 0, &props);
            if (!std::strcmp(props.label, longName))
                return i;
        }
        return -1;
    }
    // Pushes blocks of n frames through the host's process call and discards the output. Callers
    // use it only so the plug-in processes between setting a value and reading it back.
    void run(int blocks, size_t n = 256)
    {
        for (int b = 0; b < blocks; ++b) {
            Block block(n);
            host.process(block.in, block.out, static_cast<int32_t>(n));
        }
    }
    // Index 1 asks for the chunk as a preset. The bytes are copied out of the buffer the plug-in
    // returns, so a saved chunk can still be compared after later calls. A null pointer or a size
    // of zero or less gives an empty vector.
    std::vector<uint8_t> chunk()
    {
        void* data = nullptr;
        const intptr_t size = host.dispatch(effGetChunk, 1, 0, &data);
        if (!data || size <= 0)
            return {};
        return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    }

    Vst2TestHost host;
};

// The second host creates the effect through the legacy entry point and must see the same
// uniqueID. A third host reports version 0 and must get no effect at all.
TEST_F(Vst2Module, BothEntryPointsCreateTheEffectAndAHostWithoutVersionGetsNone)
{
    ASSERT_NE(host.legacyEntry(), nullptr);
    Vst2TestHost other;
    std::string error;
    ASSERT_TRUE(other.loadModule(ORL_VST2_MODULE, error));
    other.useEntry(other.legacyEntry());
    ASSERT_NE(other.create(), nullptr);
    EXPECT_EQ(other.effect()->uniqueID, fx()->uniqueID);
    // One plug-in, no shell: neither entry asks which one the host wants (Audacity cannot answer yet).
    EXPECT_EQ(host.count(audioMasterCurrentId), 0) << host.callLog();
    EXPECT_EQ(other.count(audioMasterCurrentId), 0) << other.callLog();

    Vst2TestHost refused;
    ASSERT_TRUE(refused.loadModule(ORL_VST2_MODULE, error));
    refused.version = 0;
    EXPECT_EQ(refused.create(), nullptr);
}

TEST_F(Vst2Module, RecordFieldsDescribeAStereoChunkEffect)
{
    EXPECT_EQ(fx()->magic, kEffectMagic);
    EXPECT_EQ(fx()->uniqueID, fourCC('Z', 'q', 'l', 'o'));
    EXPECT_EQ(fx()->numInputs, 2);
    EXPECT_EQ(fx()->numOutputs, 2);
    EXPECT_EQ(fx()->numPrograms, 1);
    EXPECT_EQ(fx()->numParams, 27);
    EXPECT_TRUE(fx()->flags & effFlagsCanReplacing);
    EXPECT_TRUE(fx()->flags & effFlagsProgramChunks);
    EXPECT_FALSE(fx()->flags & effFlagsIsSynth);
    EXPECT_FALSE(fx()->flags & effFlagsCanDoubleReplacing);
    EXPECT_EQ(fx()->object != nullptr, true);
    // The look-ahead of 2 ms.
    EXPECT_EQ(fx()->initialDelay, 89);
    // Two milliseconds of look-ahead at 44100 Hz is 88.2 samples, stored as 89. At 48000 Hz it is
    // exactly 96 samples, and the tolerance of 1 allows either rounding.
    host.start(48000.0f, 512);
    EXPECT_NEAR(fx()->initialDelay, 96, 1);
    // Changing the rate changes the latency, so the host must have been told at least once.
    EXPECT_GE(host.count(audioMasterIOChanged), 1);
}

TEST_F(Vst2Module, OpcodesAnswerTheProductsTexts)
{
    EXPECT_EQ(host.text(effGetEffectName), "QUENTA Vorlane");
    EXPECT_EQ(host.text(effGetVendorString), "Orlimax");
    EXPECT_EQ(host.text(effGetProductString), "QUENTA");
    EXPECT_EQ(host.dispatch(effGetVendorVersion), 0x010005);
    EXPECT_EQ(host.dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(host.dispatch(effGetPlugCategory), kPlugCategUnknown);
    EXPECT_EQ(host.dispatch(effGetNumMidiInputChannels), 0);
    EXPECT_EQ(host.dispatch(effGetNumMidiOutputChannels), 0);
    EXPECT_EQ(host.dispatch(effGetProgram), 0);
    EXPECT_EQ(host.dispatch(effString2Parameter, 0, 0, const_cast<char*>("1")), 0);
    EXPECT_EQ(host.dispatch(effBeginLoadBank), 1);
    EXPECT_EQ(host.dispatch(effBeginLoadProgram), 1);

    // Only exact strings are recognized. "Bypass" with a capital letter and the empty string both
    // answer 0, the same as features the plug-in lacks.
    const struct {
        const char* text;
        intptr_t answer;
    } canDo[] = {{"receiveVstMidiEvent", 0}, {"sendVstMidiEvent", 0}, {"receiveVstEvents", 0},
                 {"receiveVstTimeInfo", 1}, {"bypass", 1}, {"offline", 0}, {"", 0}, {"Bypass", 0}};
    for (const auto& row : canDo)
        EXPECT_EQ(host.dispatch(effCanDo, 0, 0, const_cast<char*>(row.text)), row.answer) << row.text;
}

TEST_F(Vst2Module, ParameterTextsFitTheirFieldsAndUnknownIndicesAreEmpty)
{
    const int32_t input = paramIndex("Input Gain");
    ASSERT_GE(input, 0);
    const struct {
        int32_t opcode;
        size_t field;
    } rows[] = {{effGetParamName, kMaxParamNameLen}, {effGetParamLabel, kMaxParamStrLen},
                {effGetParamDisplay, kMaxParamStrLen}, {effGetProgramName, kMaxProgNameLen},
                {effGetEffectName, kMaxEffectNameLen}, {effGetVendorString, kMaxVendorStrLen}};
    // Every parameter index is tried with every opcode, program and effect names included. The
    // buffer is pre-filled with '#' so that any write beyond the field shows up.
    for (int32_t i = 0; i < fx()->numParams; ++i)
        for (const auto& row : rows) {
            std::vector<char> buffer(256, '#');
            host.dispatch(row.opcode, i, 0, buffer.data());
            EXPECT_LT(strnlen(buffer.data(), 256), row.field) << "opcode " << row.opcode << " index " << i;
            // Every byte from the field's length onward must still be '#'. The text, terminator
            // included, therefore fits inside the field even though the buffer is larger.
            EXPECT_EQ(std::count(buffer.begin() + static_cast<long>(row.field), buffer.end(), '#'),
                      256 - static_cast<long>(row.field));
        }
    // Indices just past either end give empty text, a value of 0 and "not automatable", while a
    // real index is automatable.
    EXPECT_EQ(host.text(effGetParamName, fx()->numParams), "");
    EXPECT_EQ(host.text(effGetParamDisplay, -1), "");
    EXPECT_EQ(host.getParameter(fx()->numParams), 0.0f);
    EXPECT_EQ(host.dispatch(effCanBeAutomated, fx()->numParams), 0);
    EXPECT_EQ(host.dispatch(effCanBeAutomated, input), 1);
}

TEST_F(Vst2Module, ParameterPropertiesCarryTheLongNameAndASevenCharacterShortLabel)
{
    const int32_t input = paramIndex("Input Gain");
    ASSERT_GE(input, 0);
    VstParameterProperties props;
    // The 0x5A fill makes any member the plug-in leaves unwritten show up as nonzero. The flags
    // and stepFloat checks below then prove those members are cleared explicitly.
    std::memset(&props, 0x5A, sizeof props);
    ASSERT_EQ(host.dispatch(effGetParameterProperties, input, 0, &props), 1);
    EXPECT_STREQ(props.label, "Input Gain");
    // Eight bytes are compared: the seven characters "Input G" plus a terminator. This shows the
    // short label is the long name cut to seven characters.
    EXPECT_EQ(std::memcmp(props.shortLabel, "Input G\0", 8), 0);
    EXPECT_EQ(props.displayIndex, input);
    EXPECT_EQ(props.flags, 0);
    EXPECT_EQ(props.stepFloat, 0.0f);
    EXPECT_EQ(host.dispatch(effGetParameterProperties, fx()->numParams, 0, &props), 0);
}

TEST_F(Vst2Module, PinPropertiesDescribeOneStereoPairEachWay)
{
    for (int32_t opcode : {effGetInputProperties, effGetOutputProperties}) {
        // Pins 0 and 1 are accepted and pin 2 is refused, for inputs and outputs alike. Each
        // accepted pin is an active stereo pin.
        for (int32_t i = 0; i < 3; ++i) {
            VstPinProperties pin{};
            const intptr_t answer = host.dispatch(opcode, i, 0, &pin);
            EXPECT_EQ(answer, i < 2 ? 1 : 0) << opcode << " pin " << i;
            if (answer) {
                EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
                EXPECT_EQ(pin.arrangementType, kSpeakerArrStereo);
            }
            if (answer && opcode == effGetOutputProperties)
                EXPECT_STREQ(pin.label, "QUENTA Vorlane");
        }
    }
}

TEST_F(Vst2Module, HostAutomationReachesTheParameterWithoutEchoAndEditsAreReported)
{
    host.start(44100.0f, 256);
    const int32_t output = paramIndex("Output Gain");
    const int32_t sequencer = paramIndex("Sequencer On/Off");
    ASSERT_GE(output, 0);
    ASSERT_GE(sequencer, 0);
    host.clearRecords();
    // Both values come from the host. The automations check below covers the knock-on change to
    // Stop as well, not just the two values set here.
    host.setParameter(output, 0.25f);
    // Switching the sequencer off sets Stop to 0 again: the plug-in's reaction to a host value is the
    // host's own too.
    host.setParameter(sequencer, 0.0f);
    run(4);
    EXPECT_NEAR(host.getParameter(output), 0.25f, 1e-6f);
    EXPECT_TRUE(host.automations().empty()) << host.callLog();

    // A host that answers a report with setParameter of its own is not looped back.
    host.onAutomate = [&](int32_t index, float) { host.setParameter(index, 0.9f); };
    // Each chunk() call makes its own copy of the current state. The temporary passed as data
    // lives until the end of the statement, so the pointer stays valid throughout the dispatch.
    ASSERT_EQ(host.dispatch(effSetChunk, 1, static_cast<intptr_t>(chunk().size()), chunk().data()),
              static_cast<intptr_t>(chunk().size()));
    // The chunk held the current state. Output Gain must not end at the 0.9 the handler would set,
    // so the handler's calls are not applied on top of the load.
    EXPECT_NEAR(host.getParameter(output), 0.25f, 1e-6f);
}

// A block four times the announced size sounds as the same input in announced-size blocks: each piece reads
// and writes its own part of the host's buffers.
TEST_F(Vst2Module, LongBlocksRunInPiecesOfTheAnnouncedSize)
{
    // The announced size is 512, but one call hands over 2048 frames. A second, independent host
    // below processes the same input in four calls of 512.
    host.start(44100.0f, 512);
    Block block(2048);
    for (size_t i = 0; i < 2048; ++i) {
        block.l[i] = -0.4f + 0.0004f * float(i);
        block.r[i] = 0.3f * std::sin(0.01f * float(i));
    }
    host.process(block.in, block.out, 2048);

    Vst2TestHost reference;
    std::string error;
    ASSERT_TRUE(reference.loadModule(ORL_VST2_MODULE, error)) << error;
    ASSERT_NE(reference.create(), nullptr);
    reference.start(44100.0f, 512);
    std::vector<float> outL(2048), outR(2048);
    // Offsets are 0, 512, 1024 and 1536. samplePos follows each offset, and the outputs must match
    // the long call sample for sample, not just closely.
    for (size_t at = 0; at < 2048; at += 512) {
        float* in[2] = {block.l.data() + at, block.r.data() + at};
        float* out[2] = {outL.data() + at, outR.data() + at};
        reference.time.samplePos = double(at);
        reference.process(in, out, 512);
    }
    bool heard = false;
    for (size_t i = 0; i < 2048; ++i) {
        ASSERT_EQ(block.outL[i], outL[i]) << i;
        ASSERT_EQ(block.outR[i], outR[i]) << i;
        // Bit-exact equality would also hold for silent output, so at least one left sample must
        // exceed 0.1 in magnitude.
        heard = heard || std::fabs(block.outL[i]) > 0.1f;
    }
    EXPECT_TRUE(heard);
}

TEST_F(Vst2Module, MonoInputIsProcessedAsIdenticalChannels)
{
    VstSpeakerArrangement in{};
    VstSpeakerArrangement out{};
    in.numChannels = 1;
    out.numChannels = 2;
    // The input arrangement travels as a pointer cast into the value argument and the output
    // arrangement as the pointer argument. A return of 1 means one input channel and two output
    // channels are accepted.
    EXPECT_EQ(host.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&in), &out), 1);
    host.start(44100.0f, 256);
    for (int b = 0; b < 8; ++b) {
        Block block(256);
        for (size_t i = 0; i < 256; ++i)
            block.l[i] = std::sin(0.05f * float(b * 256 + i));
        float* input[1] = {block.l.data()};
        // Only one input channel pointer is passed. Both outputs must still be equal in every
        // sample of all eight blocks.
        host.process(input, block.out, 256);
        for (size_t i = 0; i < 256; ++i)
            ASSERT_EQ(block.outL[i], block.outR[i]) << b << ":" << i;
    }
}

TEST_F(Vst2Module, ChunksRoundTripAndBadChunksAreRefusedWithoutChange)
{
    host.start(44100.0f, 256);
    const int32_t output = paramIndex("Output Gain");
    host.setParameter(output, 0.3f);
    run(2);
    const std::vector<uint8_t> saved = chunk();
    ASSERT_FALSE(saved.empty());
    host.setParameter(output, 0.8f);
    run(2);
    const std::vector<uint8_t> changed = chunk();

    // Four malformed chunks: the first half of a good one, one byte repeated over the full length,
    // a good one with every seventh byte inverted, and a single zero byte.
    std::vector<uint8_t> truncated(saved.begin(), saved.begin() + static_cast<long>(saved.size() / 2));
    std::vector<uint8_t> foreign(saved.size(), 0x41);
    std::vector<uint8_t> flipped = saved;
    for (size_t i = 0; i < flipped.size(); i += 7)
        flipped[i] ^= 0xFF;
    std::vector<uint8_t> one(1, 0);
    // Each is refused both as a preset and as a bank. Afterwards the chunk and Output Gain must
    // still be the 0.8 state, so a refused load changes nothing.
    for (std::vector<uint8_t>* bad : {&truncated, &foreign, &flipped, &one}) {
        for (int32_t isPreset : {0, 1})
            EXPECT_EQ(host.dispatch(effSetChunk, isPreset, static_cast<intptr_t>(bad->size()), bad->data()), 0);
        EXPECT_EQ(chunk(), changed);
        EXPECT_NEAR(host.getParameter(output), 0.8f, 1e-6f);
    }
    // A null pointer with size 0, and a negative size with real data, are refused as well.
    EXPECT_EQ(host.dispatch(effSetChunk, 1, 0, nullptr), 0);
    EXPECT_EQ(host.dispatch(effSetChunk, 1, -4, foreign.data()), 0);

    std::vector<uint8_t> good = saved;
    // A good copy is accepted by returning its own size. It restores 0.3, and the chunk read back
    // equals the saved bytes exactly.
    EXPECT_EQ(host.dispatch(effSetChunk, 1, static_cast<intptr_t>(good.size()), good.data()),
              static_cast<intptr_t>(good.size()));
    EXPECT_NEAR(host.getParameter(output), 0.3f, 1e-6f);
    EXPECT_EQ(chunk(), saved);

    // The host hands back the very buffer the plug-in gave it, as a bank this time.
    void* data = nullptr;
    // Index 0 requests the chunk as a bank.
    const intptr_t size = host.dispatch(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    EXPECT_EQ(host.dispatch(effSetChunk, 0, size, data), size);
    EXPECT_EQ(chunk(), saved);
}

TEST_F(Vst2Module, AChunkDropsAutomationQueuedBeforeIt)
{
    host.start(44100.0f, 256);
    const int32_t output = paramIndex("Output Gain");
    const std::vector<uint8_t> saved = chunk();
    const float before = host.getParameter(output);
    // The value is set after the chunk was saved but before it is loaded. After processing, Output
    // Gain must read the chunk's value rather than 0.9.
    host.setParameter(output, 0.9f);
    std::vector<uint8_t> copy = saved;
    ASSERT_GT(host.dispatch(effSetChunk, 1, static_cast<intptr_t>(copy.size()), copy.data()), 0);
    run(2);
    EXPECT_NEAR(host.getParameter(output), before, 1e-6f);
}

TEST_F(Vst2Module, VendorSpecificCallsAndEditorOpcodesWithoutAnEditor)
{
    host.start(44100.0f, 256);
    float wheel = 1.0f;
    // One vendor-specific pair answers 1, another answers 0, and an arbitrary pair (1, 2) answers
    // 0.
    EXPECT_EQ(host.dispatch(effVendorSpecific, fourCC('w', 'U', 'b', 'r'), fourCC('k', 'R', 'S', 'T')), 1);
    EXPECT_EQ(host.dispatch(effVendorSpecific, fourCC('s', 't', 'C', 'a'), fourCC('W', 'h', 'e', 'e'), &wheel, 1.0f),
              0);
    EXPECT_EQ(host.dispatch(effVendorSpecific, 1, 2), 0);
    // The plug-in's own editor: its rectangle is the window's.
    ERect* rect = nullptr;
    // The plug-in writes a pointer to its rectangle into rect. The size is 700 by 500.
    EXPECT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 700);
    EXPECT_EQ(rect->bottom - rect->top, 500);
    // Processing still runs after the editor query.
    run(1);
}

// Hosts that get the order wrong: each row is a sequence that must neither crash nor leave garbage.
TEST_F(Vst2Module, MisbehavingHostsGetSaneAnswers)
{
    // Each row is replayed against a new host that has loaded the module and created the effect.
    const struct {
        const char* name;
        std::function<void(Vst2TestHost&)> steps;
    } rows[] = {
        {"process before any set-up", [](Vst2TestHost&) {}},
        {"resume twice", [](Vst2TestHost& h) { h.dispatch(effMainsChanged, 0, 1); h.dispatch(effMainsChanged, 0, 1); }},
        {"suspend without resume", [](Vst2TestHost& h) { h.dispatch(effMainsChanged, 0, 0); }},
        {"rate while running", [](Vst2TestHost& h) { h.start(44100.0f, 256); h.dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f); }},
        {"bad rates and sizes", [](Vst2TestHost& h) {
             // A rate of zero, a NaN rate, a block size of zero and a negative block size all come
             // before the resume.
             h.dispatch(effSetSampleRate, 0, 0, nullptr, 0.0f);
             h.dispatch(effSetSampleRate, 0, 0, nullptr, NAN);
             h.dispatch(effSetBlockSize, 0, 0);
             h.dispatch(effSetBlockSize, 0, -5);
             h.dispatch(effMainsChanged, 0, 1);
         }},
        {"block size changed while running", [](Vst2TestHost& h) { h.start(44100.0f, 64); h.dispatch(effSetBlockSize, 0, 128); }},
        {"null texts", [](Vst2TestHost& h) {
             // Every opcode here gets a null pointer where it would normally read or write a
             // buffer.
             for (int32_t op : {effGetParamName, effGetParamDisplay, effGetProgramName, effGetEffectName, effCanDo,
                                effGetChunk, effProcessEvents, effGetParameterProperties, effSetProgramName})
                 h.dispatch(op, 0, 0, nullptr);
         }},
    };
    for (const auto& row : rows) {
        Vst2TestHost h;
        std::string error;
        ASSERT_TRUE(h.loadModule(ORL_VST2_MODULE, error));
        ASSERT_NE(h.create(), nullptr);
        row.steps(h);
        // 300 frames is more than every announced size used in the rows. The same block is then
        // processed with null channel pointers and with a null input array.
        Block block(300);
        h.process(block.in, block.out, 300);
        float* nullInputs[2] = {nullptr, nullptr};
        h.process(nullInputs, block.out, 300);
        h.process(nullptr, block.out, 300);
        // After all three calls, every left-channel sample must be finite and below 4 in
        // magnitude.
        for (size_t i = 0; i < 300; ++i)
            ASSERT_TRUE(std::isfinite(block.outL[i]) && std::fabs(block.outL[i]) < 4.0f) << row.name << " " << i;
        // Closing without a suspend.
        h.dispatch(effClose);
        h.forget();
        SUCCEED() << row.name;
    }
}

} // namespace
