// What VST 2 hosts expect of the built module, read from the test host's record of every call the plug-in
// made: texts a generic host shows, "I/O changed" only for real changes, time information from every host
// that gives it, programs the list has, and one display update per load.
#include "framework/AudioBusInformation.h"
#include "framework/HostProcessDriver.h"
#include "tests/support/SequencerState.h"
#include "tests/vst2/Vst2TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Vst2;
using namespace Vst2Test;

namespace {

TestSupport::PrivateHome gHome;

struct Module {
    Module()
    {
        std::string error;
        loaded = host.loadModule(ORL_VST2_MODULE, error);
        EXPECT_TRUE(loaded) << error;
        if (loaded)
            EXPECT_NE(host.create(), nullptr);
    }
    int32_t index(const char* longName)
    {
        for (int32_t i = 0; i < host.effect()->numParams; ++i) {
            VstParameterProperties props{};
            host.dispatch(effGetParameterProperties, i, 0, &props);
            if (!std::strcmp(props.label, longName))
                return i;
        }
        ADD_FAILURE() << "no parameter " << longName;
        return 0;
    }
    void run(int blocks)
    {
        for (int b = 0; b < blocks; ++b) {
            Block block(256);
            host.process(block.in, block.out, 256);
        }
    }
    std::vector<uint8_t> chunk()
    {
        void* data = nullptr;
        const intptr_t size = host.dispatch(effGetChunk, 1, 0, &data);
        return data && size > 0 ? std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size)
                                : std::vector<uint8_t>();
    }

    Vst2TestHost host;
    bool loaded = false;
};

bool isNumber(const std::string& text)
{
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == 0;
}

} // namespace

// A generic host shows display and label side by side: the display is the value (a number, or a word or
// note value the plug-in names), the label the unit, never the unit twice or a piece of it.
TEST(Vst2ModuleHost, DisplayTextsAreTheValueAndLabelsTheUnit)
{
    Module m;
    ASSERT_TRUE(m.loaded);
    m.host.start(44100.0f, 256);
    int withUnit = 0, noteValues = 0;
    for (int32_t i = 0; i < m.host.effect()->numParams; ++i) {
        for (float v : {0.0f, 0.37f, 0.5f, 0.93f, 1.0f}) {
            m.host.setParameter(i, v);
            m.run(1);
            const std::string display = m.host.text(effGetParamDisplay, i);
            const std::string label = m.host.text(effGetParamLabel, i);
            const std::string where = std::to_string(i) + " at " + std::to_string(v) + ": \"" + display + "\" \"" + label + "\"";
            EXPECT_LT(display.size(), kMaxParamStrLen) << where;
            EXPECT_FALSE(display.empty()) << where;
            if (!label.empty()) {
                ++withUnit;
                EXPECT_TRUE(isNumber(display) || display == "-oo") << where;
                EXPECT_EQ(display.find(label), std::string::npos) << where;
            }
            if (display.find('/') != std::string::npos) {
                ++noteValues;
                EXPECT_EQ(label, "") << where << ": a note value has no unit";
            }
            // Whatever is not a number is one of the plug-in's words, never a number with its unit cut off.
            const bool word = display.find('/') != std::string::npos || display.find("th") != std::string::npos ||
                              display == "On" || display == "Off" || display == "Auto" || display == "-oo";
            EXPECT_TRUE(isNumber(display) || word) << where;
        }
    }
    EXPECT_GT(withUnit, 0);

    // A length on a note value (a quarter at the host's 120 beats a minute: 500 ms) shows the note, no unit.
    const int32_t length = m.index("Power Down Length");
    float lo = 0.0f, hi = 1.0f;
    std::string display;
    for (int step = 0; step < 40 && display.find('/') == std::string::npos; ++step) {
        const float mid = 0.5f * (lo + hi);
        m.host.setParameter(length, mid);
        m.run(1);
        display = m.host.text(effGetParamDisplay, length);
        (std::strtod(display.c_str(), nullptr) < 500.0 ? lo : hi) = mid;
        noteValues += display.find('/') != std::string::npos;
    }
    EXPECT_NE(display.find('/'), std::string::npos) << display;
    EXPECT_EQ(m.host.text(effGetParamLabel, length), "");
    EXPECT_GT(noteValues, 0);
}

// A scan (open, rate, block size, texts, close) at the rate the module starts with changes no latency: no
// "I/O changed". A new rate that changes it: once, and not again for the same rate.
TEST(Vst2ModuleHost, IoChangedGoesOutOnlyWhenTheLatencyChanges)
{
    Module m;
    ASSERT_TRUE(m.loaded);
    m.host.dispatch(effOpen);
    m.host.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    m.host.dispatch(effSetBlockSize, 0, 512);
    for (int32_t i = 0; i < m.host.effect()->numParams; ++i)
        m.host.text(effGetParamDisplay, i);
    m.host.dispatch(effMainsChanged, 0, 1);
    m.host.dispatch(effMainsChanged, 0, 0);
    EXPECT_EQ(m.host.count(audioMasterIOChanged), 0) << m.host.callLog();
    EXPECT_EQ(m.host.effect()->initialDelay, 89);

    m.host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_EQ(m.host.count(audioMasterIOChanged), 1);
    EXPECT_NEAR(m.host.effect()->initialDelay, 96, 1);
    m.host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    m.host.dispatch(effSetBlockSize, 0, 1024);
    EXPECT_EQ(m.host.count(audioMasterIOChanged), 1) << m.host.callLog();
}

// Every host is asked for its time: one that does not implement canDo("sendVstTimeInfo") answers 0 and
// still gives it. The sequencer (on, every other step stopping the tape) then runs on the host's tempo and
// position, before the first resume too, and sounds as the plug-in driven directly with that time; only a
// host that gives none leaves it on 120 BPM with the transport stopped.
TEST(Vst2ModuleHost, TheHostsTimeIsTakenWhetherOrNotItAnswersTheCanDo)
{
    constexpr int kBlock = 256, kBlocks = 24;
    constexpr double kRate = 44100.0, kTempo = 480.0;
    const std::vector<char> sequenced = TestSupport::sequencerState();
    ASSERT_FALSE(sequenced.empty());
    const struct {
        const char* host;
        bool answersCanDo;
        bool givesTime;
        bool resumes;
    } rows[] = {
        {"answers the canDo, gives time", true, true, true},
        {"answers 0 to the canDo, gives time", false, true, true},
        {"answers 0 to the canDo, gives time, never resumes", false, true, false},
        {"answers the canDo, gives no time", true, false, true},
    };
    std::vector<std::vector<float>> outputs;
    for (const auto& row : rows) {
        Module m;
        ASSERT_TRUE(m.loaded);
        if (!row.answersCanDo)
            m.host.canDo.clear();
        m.host.giveTime = row.givesTime;
        m.host.time.tempo = kTempo;
        m.host.dispatch(effOpen);
        m.host.dispatch(effSetSampleRate, 0, 0, nullptr, float(kRate));
        m.host.dispatch(effSetBlockSize, 0, kBlock);
        if (row.resumes)
            m.host.dispatch(effMainsChanged, 0, 1);
        std::vector<char> state = sequenced;
        ASSERT_EQ(m.host.dispatch(effSetChunk, 1, static_cast<intptr_t>(state.size()), state.data()),
                  static_cast<intptr_t>(state.size()));

        std::unique_ptr<Zentil::ZentilOS> direct(createZentilInstance(nullptr, 0));
        ASSERT_TRUE(direct->applyDataChunk(sequenced.data(), long(sequenced.size())));
        Zentil::HostProcessDriver driver(*direct);
        ASSERT_TRUE(driver.setup(kRate, kBlock));
        driver.activate();

        std::vector<float> heard;
        for (int b = 0; b < kBlocks; ++b) {
            Block block(kBlock);
            for (int i = 0; i < kBlock; ++i) {
                block.l[size_t(i)] = 0.5f * std::sin(0.03f * float(b * kBlock + i));
                block.r[size_t(i)] = 0.4f * std::cos(0.021f * float(b * kBlock + i));
            }
            m.host.time.samplePos = double(b) * kBlock;
            m.host.time.ppqPos = m.host.time.samplePos * kTempo / (60.0 * kRate);
            m.host.process(block.in, block.out, kBlock);

            std::vector<float> refL(kBlock), refR(kBlock);
            float* out[2] = {refL.data(), refR.data()};
            Zentil::AudioBusInformation bus(block.in, 1, out, 1, kBlock);
            if (row.givesTime) {
                bus.time.tempo = float(kTempo);
                bus.time.playing = true;
                bus.time.samplePosition = m.host.time.samplePos;
                bus.time.ppqPosition = m.host.time.ppqPos;
            } else {
                bus.time.tempo = 120.0f;
            }
            driver.process(bus);
            for (int i = 0; i < kBlock; ++i) {
                ASSERT_NEAR(block.outL[size_t(i)], refL[size_t(i)], 1e-6f) << row.host << ", block " << b << ": " << i;
                ASSERT_NEAR(block.outR[size_t(i)], refR[size_t(i)], 1e-6f) << row.host << ", block " << b << ": " << i;
            }
            heard.insert(heard.end(), block.outL.begin(), block.outL.end());
        }
        EXPECT_GT(m.host.count(audioMasterGetTime), 0) << row.host;
        outputs.push_back(heard);
    }
    // The steps stopped the tape: the host's time made a difference.
    float difference = 0.0f;
    for (size_t i = 0; i < outputs[1].size(); ++i)
        difference = std::max(difference, std::fabs(outputs[1][i] - outputs[3][i]));
    EXPECT_GT(difference, 0.1f);
}

TEST(Vst2ModuleHost, ProgramsPastTheListAreRefused)
{
    Module m;
    ASSERT_TRUE(m.loaded);
    ASSERT_EQ(m.host.effect()->numPrograms, 1);
    for (intptr_t program : {1, 5, -1}) {
        m.host.dispatch(effSetProgram, 0, program);
        EXPECT_EQ(m.host.dispatch(effGetProgram), 0) << program;
    }
}

// The host's own chunk reaches the host as one automate call for each value it changed, with the saved value
// (Stop 0.3 with the sequencer off included), then one display update; the host reads back the saved values.
TEST(Vst2ModuleHost, AChunkLoadEndsWithOneDisplayUpdateAndReportsWhatItChanged)
{
    Module saver;
    ASSERT_TRUE(saver.loaded);
    saver.host.start(44100.0f, 256);
    const int32_t stop = saver.index("Stop");
    const int32_t gain = saver.index("Output Gain");
    saver.host.setParameter(stop, 0.3f);
    saver.host.setParameter(gain, 0.6f);
    saver.run(2);
    ASSERT_NEAR(saver.host.getParameter(stop), 0.3f, 1e-6f);
    std::vector<uint8_t> state = saver.chunk();
    ASSERT_FALSE(state.empty());

    Module m;
    ASSERT_TRUE(m.loaded);
    m.host.start(44100.0f, 256);
    m.host.clearRecords();
    ASSERT_EQ(m.host.dispatch(effSetChunk, 1, static_cast<intptr_t>(state.size()), state.data()),
              static_cast<intptr_t>(state.size()));
    EXPECT_EQ(m.host.count(audioMasterUpdateDisplay), 1) << m.host.callLog();
    // The update comes last: a host that re-reads on it already has every reported value.
    const std::vector<Vst2TestHost::Call> calls = m.host.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().opcode, audioMasterUpdateDisplay) << m.host.callLog();
    const std::vector<Vst2TestHost::Automation> reported = m.host.automations();
    ASSERT_EQ(reported.size(), 2u) << m.host.callLog();
    EXPECT_EQ(reported[0].index, stop);
    EXPECT_NEAR(reported[0].value, 0.3f, 1e-6f);
    EXPECT_EQ(reported[1].index, gain);
    EXPECT_NEAR(reported[1].value, 0.6f, 1e-6f);
    EXPECT_NEAR(m.host.getParameter(stop), 0.3f, 1e-6f);
    EXPECT_NEAR(m.host.getParameter(gain), 0.6f, 1e-6f);
}
