#include "tools/render_host/RenderHost.h"

#include "tests/shell/ShellTestSupport.h"

#include "framework/CFXGenericEditor.h"
#include "framework/CInsertFX.h"
#include "framework/presets/CSingleFXPresetInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

ShellTest::PrivateHome gHome;

StereoAudio tone(double rate, size_t frames)
{
    StereoAudio a;
    a.sampleRate = rate;
    a.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        a.left[i] = 0.4f * std::sin(0.01f * float(i));
        a.right[i] = 0.3f * std::sin(0.013f * float(i));
    }
    return a;
}

double rms(const std::vector<float>& v, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(v[i]) * v[i];
    return std::sqrt(sum / double(to - from));
}

} // namespace

// The host compensates the latency: bypassed, the output is the input sample for sample, at every block size.
TEST(RenderHost, CompensatesTheLatency)
{
    for (int block : {1, 100, 512, 4096}) {
        RenderHost host;
        host.prepare(48000.0, block, 120.0);
        std::string error;
        ASSERT_TRUE(host.setParameter({"kBypass", 1.0, 0.0}, error)) << error;
        const StereoAudio in = tone(48000.0, 9000);
        const StereoAudio out = host.render(in, {});
        ASSERT_EQ(out.frames(), in.frames());
        EXPECT_EQ(out.left, in.left) << block;
        EXPECT_EQ(out.right, in.right) << block;
        EXPECT_GT(host.getLatency(), 0);
    }
}

// Automation reaches the plug-in through the sync queue at its time: the tape stops and starts again.
TEST(RenderHost, AutomatedStopSilencesUntilTheRestart)
{
    RenderHost host;
    host.prepare(44100.0, 512, 120.0);
    std::string error;
    ASSERT_TRUE(host.setParameter({"P.DWNLength", 100.0, 0.0}, error));
    const StereoAudio in = tone(44100.0, 44100 * 2);
    const StereoAudio out = host.render(in, {{"Stop", 1.0, 0.5}, {"Stop", 0.0, 1.25}});
    EXPECT_EQ(host.getAppliedAutomation(), 2);
    EXPECT_GT(rms(out.left, 0, 20000), 0.2);
    EXPECT_LT(rms(out.left, 30000, 50000), 1e-4); // stopped after the 100 ms power down
    EXPECT_GT(rms(out.left, 70000, 88200), 0.2);  // running again
}

TEST(RenderHost, RefusesUnknownIdsAndValuesOutOfRange)
{
    RenderHost host;
    std::string error;
    struct Case {
        ParameterSetting setting;
        bool ok;
    } cases[] = {{{"Stop", 1.0, 0}, true},           {{"#FX#kPad1FX0_Range", 0.5, 0}, true},
                 {{"_kOutputGain", 2.0, 0}, true},    {{"NoSuch", 1.0, 0}, false},
                 {{"_kOutputGain", 2.5, 0}, false},   {{"P.DWNLength", 1.0, 0}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(host.setParameter(c.setting, error), c.ok) << c.setting.id;
}

TEST(RenderHost, StateFilesRoundTripAndBadFilesAreRefused)
{
    const std::string path = gHome.root + "/state.bin";
    std::string error;
    {
        RenderHost host;
        ASSERT_TRUE(host.setParameter({"Range", 0.3, 0}, error));
        ASSERT_TRUE(host.saveState(path, error)) << error;
    }
    RenderHost host;
    ASSERT_TRUE(host.loadState(path, error)) << error;
    EXPECT_FLOAT_EQ(host.findParameter("Range")->getCurrentValue(), 0.3f);

    const std::string bad = gHome.root + "/bad.bin";
    std::FILE* f = std::fopen(bad.c_str(), "wb");
    std::fputs("not a state", f);
    std::fclose(f);
    EXPECT_FALSE(host.loadState(bad, error));
    EXPECT_FALSE(host.loadState(gHome.root + "/missing.bin", error));
}

TEST(RenderHost, LoadsPresetsByFileAndByName)
{
    std::string error, from;
    {
        RenderHost saver;
        ASSERT_TRUE(saver.setParameter({"Range", 0.6, 0}, error));
        ASSERT_TRUE(saver.setParameter({"_kInputGain", 0.5, 0}, error));
        auto* shell = dynamic_cast<CDiruvudev_ZentilPlugin*>(&saver.plugin());
        Ambri::CFXGenericEditor* panel = shell->getInsertFXEditor();
        ASSERT_TRUE(panel->getPresetInterface()->savePreset("Half Range", true));
    }
    RenderHost host;
    ASSERT_TRUE(host.loadPreset("Half Range", error, from)) << error;
    EXPECT_FLOAT_EQ(host.findParameter("Range")->getCurrentValue(), 0.6f);
    // Presets leave the shell's gains alone.
    EXPECT_FLOAT_EQ(host.findParameter("_kInputGain")->getCurrentValue(), 1.0f);

    RenderHost byFile;
    ASSERT_TRUE(byFile.loadPreset(from, error, from)) << error;
    EXPECT_FLOAT_EQ(byFile.findParameter("Range")->getCurrentValue(), 0.6f);
    EXPECT_FALSE(byFile.loadPreset("No Such Preset", error, from));
}
