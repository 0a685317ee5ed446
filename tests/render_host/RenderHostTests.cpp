#include "tools/render_host/RenderHost.h"

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/SequencerState.h"
#include "tests/support/StateGuards.h"
#include "tools/render_host/AudioFileReader.h"
#include "tools/render_host/AudioFileWriter.h"
#include "tools/render_host/InterruptCleanup.h"
#include "tools/render_host/RenderCommand.h"
#include "tools/render_host/RenderOptions.h"

#include "framework/AutomationSyncResolution.h"
#include "framework/CInsertFX.h"
#include "framework/IInsertFXPanel.h"
#include "framework/presets/CSingleFXPresetInterface.h"
#include "SDKs/CORE/CRegistryHandler.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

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

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void spit(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Names in a folder, hidden ones too: what a failed write might leave behind.
std::vector<std::string> entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string freshFolder(const std::string& name)
{
    const std::string folder = gHome.root + "/" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Runs the command as main does after parsing.
int command(std::vector<std::string> args)
{
    args.insert(args.begin(), "orl_render");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    RenderOptions options;
    std::string error;
    if (!parseRenderOptions(int(argv.size()), argv.data(), options, error))
        return 2;
    return runRenderCommand(options);
}

bool writeWav(const std::string& path, const StereoAudio& audio)
{
    AudioFileWriter writer;
    std::string error;
    return writer.open(path, audio.sampleRate, error) &&
           writer.write(audio.left.data(), audio.right.data(), audio.frames()) && writer.commit(error);
}

StereoAudio readAll(const std::string& path)
{
    AudioFileReader reader;
    std::string error;
    StereoAudio audio;
    if (!reader.open(path, error))
        return audio;
    audio.sampleRate = reader.getSampleRate();
    float l[4096], r[4096];
    while (size_t n = reader.read(l, r, 4096)) {
        audio.left.insert(audio.left.end(), l, l + n);
        audio.right.insert(audio.right.end(), r, r + n);
    }
    return audio;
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
        IInsertFXPanel* panel = shell->getInsertFXEditor();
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

// The state goes through the atomic writer: a planted "<path>.tmp" link is not followed, and a write that
// fails (here a file size limit) reports failure and leaves the previous state as it was.
TEST(RenderHost, StateWritesAreAtomicAndReportFailure)
{
    const std::string folder = freshFolder("state");
    const std::string path = folder + "/state.bin";
    const std::string victim = folder + "/victim";
    spit(path, "previous");
    spit(victim, "victim");
    ASSERT_EQ(::symlink(victim.c_str(), (path + ".tmp").c_str()), 0);
    RenderHost host;
    std::string error;
    ASSERT_TRUE(host.saveState(path, error)) << error;
    EXPECT_EQ(slurp(victim), "victim");
    EXPECT_GT(slurp(path).size(), 100u);

    spit(path, "previous");
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 16;
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = host.saveState(path, error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(slurp(path), "previous");
    EXPECT_EQ(entries(folder), (std::vector<std::string>{"state.bin", "state.bin.tmp", "victim"}));
}

// A dangling link where the plug-in writes a file the user keeps (the state, a preset, the preferences) is
// kept: the file is written where the link points when that folder exists, and nothing is written (with a
// failure reported) when the folder it leads into is missing.
TEST(RenderHost, DanglingLinksAreWrittenThroughOrRefusedAndKept)
{
    const std::string folder = freshFolder("dangling");
    std::filesystem::create_directories(folder + "/there");
    std::filesystem::create_directories(gHome.root + "/config");
    RenderHost host;
    auto* shell = dynamic_cast<CDiruvudev_ZentilPlugin*>(&host.plugin());
    Ambri::CSingleFXPresetInterface* presets = shell->getInsertFXEditor()->getPresetInterface();
    std::string error;
    const struct {
        const char* what;
        std::string link;
        std::function<bool()> write;
    } writers[] = {
        {"state", folder + "/state.bin", [&] { return host.saveState(folder + "/state.bin", error); }},
        {"preset", std::string(presets->getPresetFolder()) + "Linked.fxPreset", [&] { return presets->savePreset("Linked", true); }},
        {"preferences", gHome.root + "/config/com.ORLIMAX.plugins.QUENTA Vorlane.prefs",
         [&] { return Core::CRegistryHandler("ORLIMAX", "QUENTA Vorlane").setString("Dangling", "yes"); }},
    };
    for (const auto& writer : writers) {
        for (const char* into : {"there", "missing"}) {
            SCOPED_TRACE(std::string(writer.what) + " into " + into);
            const std::string target = folder + "/" + into + "/" + writer.what;
            std::filesystem::remove(writer.link);
            ASSERT_EQ(::symlink(target.c_str(), writer.link.c_str()), 0);
            const bool written = writer.write();
            char kept[4096] = {};
            const ssize_t length = ::readlink(writer.link.c_str(), kept, sizeof kept - 1);
            EXPECT_EQ(std::string(kept, length > 0 ? static_cast<size_t>(length) : 0), target) << "the link is kept";
            for (const std::string& name : entries(writer.link.substr(0, writer.link.find_last_of('/'))))
                EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name << " left behind";
            if (std::string(into) == "there") {
                EXPECT_TRUE(written);
                EXPECT_FALSE(slurp(target).empty());
            } else {
                EXPECT_FALSE(written);
                EXPECT_FALSE(std::filesystem::exists(folder + "/missing"));
            }
            std::filesystem::remove(writer.link);
        }
    }
    EXPECT_NE(error.find("missing folder"), std::string::npos) << error;
}

// A change lands at the sample asked for (on the next 1/16 grid point when sync is on) whatever the host's
// block size: the first output sample that differs from a render without it is there.
TEST(RenderHost, AutomationLandsWhereAskedAtEveryBlockSize)
{
    TestSupport::SyncResolutionGuard restore;
    const StereoAudio in = tone(48000.0, 20000);
    const struct {
        Zentil::AutomationSyncResolution sync;
        size_t expected;
    } modes[] = {{Zentil::kAutomationSyncOff, 10080}, {Zentil::kAutomationSync16, 12000}};
    for (const auto& mode : modes)
        for (int block : {1, 100, 512, 4096, 16384}) {
            RenderHost plain, changed;
            plain.prepare(48000.0, block, 120.0);
            changed.prepare(48000.0, block, 120.0);
            plain.plugin().setAutomationSyncResolution(mode.sync);
            const StereoAudio reference = plain.render(in, {});
            const StereoAudio out = changed.render(in, {{"_kInputGain", 0.5, 0.21}});
            ASSERT_EQ(out.frames(), in.frames());
            size_t first = 0;
            while (first < out.frames() && out.left[first] == reference.left[first])
                ++first;
            EXPECT_GE(first, mode.expected) << "block " << block << " sync " << mode.sync;
            EXPECT_LE(first, mode.expected + 1) << "block " << block << " sync " << mode.sync;
            EXPECT_EQ(changed.landingSample(0.21), int64_t(mode.expected));
        }
}

// A change ends the host block where it lands; the timeline runs on across the cut as if there were none, so
// with the sequencer on (600 BPM, a step every 1102.5 samples) a change to the value already set leaves the
// sound as it was.
TEST(RenderHost, BlocksCutAtAChangeKeepTheTimeline)
{
    const StereoAudio in = tone(44100.0, 30000);
    const std::vector<char> sequenced = TestSupport::sequencerState();
    for (int block : {512, 4096}) {
        RenderHost plain, cut;
        for (RenderHost* host : {&plain, &cut}) {
            ASSERT_TRUE(host->prepare(44100.0, block, 600.0));
            ASSERT_TRUE(host->plugin().applyDataChunk(sequenced.data(), long(sequenced.size())));
        }
        const double gain = cut.findParameter("_kInputGain")->getCurrentValue();
        const StereoAudio reference = plain.render(in, {});
        const StereoAudio out = cut.render(in, {{"_kInputGain", gain, 0.0131}, {"_kInputGain", gain, 0.2917}});
        EXPECT_EQ(cut.getAppliedAutomation(), 2);
        EXPECT_GT(cut.getSubBlocks(), plain.getSubBlocks()) << block;
        ASSERT_EQ(out.frames(), reference.frames());
        // The engine picks its mode once per piece, so a restart after a step can come out a hair different
        // (about 2e-3) where blocks are cut elsewhere; a step out of place differs by far more.
        double worst = 0.0;
        for (size_t i = 0; i < out.frames(); ++i)
            worst = std::max({worst, std::fabs(double(out.left[i]) - reference.left[i]),
                              std::fabs(double(out.right[i]) - reference.right[i])});
        EXPECT_LT(worst, 1e-2) << block;
        // The steps did stop the tape: the output is not the plain tone.
        EXPECT_LT(rms(out.left, 1500, 2200), 0.5 * rms(in.left, 1500, 2200)) << block;
    }
}

// Two changes of one parameter inside what would be one host block both take effect: the stop between them
// happens at every block size.
TEST(RenderHost, ChangesOfOneParameterWithinABlockAllLand)
{
    const StereoAudio in = tone(44100.0, 44100);
    for (int block : {512, 65536}) {
        RenderHost host;
        host.prepare(44100.0, block, 120.0);
        std::string error;
        ASSERT_TRUE(host.setParameter({"P.DWNLength", 50.0, 0.0}, error));
        const StereoAudio out = host.render(in, {{"Stop", 1.0, 0.2}, {"Stop", 0.0, 0.7}});
        EXPECT_EQ(host.getAppliedAutomation(), 2);
        EXPECT_GT(rms(out.left, 0, 8000), 0.2) << block;
        EXPECT_LT(rms(out.left, 14000, 32000), 1e-4) << block; // stopped (on the grid at 0.25 s, 50 ms down)
        EXPECT_GT(rms(out.left, 36000, 44100), 0.2) << block;  // running again
    }
}

// Integer formats clip at full scale and say how much; a run that does not finish leaves an existing output
// as it was and no temporary file; anything but a regular file in a real folder is refused at once.
TEST(RenderHost, FlacOutputClipsAndFailedRunsKeepTheOldFile)
{
    const std::string folder = freshFolder("flac");
    const std::string path = folder + "/out.flac";
    StereoAudio loud = tone(44100.0, 1000);
    loud.left[10] = 1.5f;
    loud.right[20] = -2.0f;
    {
        AudioFileWriter writer;
        std::string error;
        ASSERT_TRUE(writer.open(path, 44100.0, error)) << error;
        ASSERT_TRUE(writer.write(loud.left.data(), loud.right.data(), loud.frames())) << writer.getError();
        ASSERT_TRUE(writer.commit(error)) << error;
        EXPECT_EQ(writer.getClippedSamples(), 2);
    }
    const StereoAudio back = readAll(path);
    ASSERT_EQ(back.frames(), loud.frames());
    EXPECT_NEAR(back.left[10], 1.0f, 1e-6f);
    EXPECT_NEAR(back.right[20], -1.0f, 1e-6f);
    EXPECT_NEAR(back.left[100], loud.left[100], 1e-6f);

    spit(path, "old");
    {
        AudioFileWriter writer;
        std::string error;
        ASSERT_TRUE(writer.open(path, 44100.0, error)) << error;
        ASSERT_TRUE(writer.write(loud.left.data(), loud.right.data(), loud.frames()));
    }
    EXPECT_EQ(slurp(path), "old");
    EXPECT_EQ(entries(folder), std::vector<std::string>{"out.flac"});

    ASSERT_EQ(::mkfifo((folder + "/fifo.wav").c_str(), 0600), 0);
    for (const std::string& bad :
         {folder + "/fifo.wav", folder + "/missing/out.wav", folder, std::string("/dev/null")}) {
        AudioFileWriter writer;
        std::string error;
        EXPECT_FALSE(writer.open(bad, 44100.0, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

// The input is read block by block and its header's frame count is only a claim: a FLAC file that says it
// holds 2^30 frames but holds 4800 renders its 4800 frames (no allocation by the claim) and is noticed.
TEST(RenderHost, InflatedHeaderRendersWhatTheFileHolds)
{
    const std::string folder = freshFolder("inflated");
    const std::string path = folder + "/short.flac";
    ASSERT_TRUE(writeWav(path, tone(48000.0, 4800)));
    std::string bytes = slurp(path);
    // STREAMINFO follows "fLaC" and its 4-byte block header; the low 32 bits of the total frame count sit at
    // bytes 22..25 (big-endian), its top 4 bits in the low half of byte 21.
    ASSERT_EQ(bytes.compare(0, 4, "fLaC"), 0);
    ASSERT_EQ(uint8_t(bytes[24]), 0x12);
    ASSERT_EQ(uint8_t(bytes[25]), 0xC0);
    bytes[22] = 0x40;
    bytes[23] = bytes[24] = bytes[25] = 0;
    spit(path, bytes);

    AudioFileReader reader;
    std::string error;
    ASSERT_TRUE(reader.open(path, error)) << error;
    EXPECT_EQ(reader.getClaimedFrames(), int64_t(1) << 30);
    struct Counter : AudioSink {
        bool write(const float*, const float*, size_t frames) override
        {
            total += frames;
            return true;
        }
        size_t total = 0;
    } counter;
    RenderHost host;
    host.prepare(48000.0, 512, 120.0);
    ASSERT_TRUE(host.render(reader, counter, {}));
    EXPECT_EQ(counter.total, 4800u);
    EXPECT_TRUE(reader.isTruncated());
    EXPECT_EQ(command({"--in", path, "--out", folder + "/out.wav"}), 0);
    EXPECT_EQ(readAll(folder + "/out.wav").frames(), 4800u);
}

TEST(RenderHost, OptionsAreCheckedWhenParsed)
{
    const struct {
        std::vector<const char*> args;
        bool ok;
    } cases[] = {
        {{"--out", ""}, false},        {{"--state-in", ""}, false},  {{"--preset", ""}, false},
        {{"--in", ""}, false},         {{"--state-out", ""}, false}, {{"--rate", "44100.7"}, false},
        {{"--tempo", "1e-300"}, false}, {{"--tempo", "19.9"}, false}, {{"--tempo", "999.5"}, false},
        {{"--tempo", "20"}, true},     {{"--tempo", "999"}, true},   {{"--rate", "48000"}, true},
        {{"--demo"}, true},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"orl_render"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        RenderOptions options;
        std::string error;
        EXPECT_EQ(parseRenderOptions(int(argv.size()), argv.data(), options, error), c.ok) << c.args[0] << " " << error;
    }
}

// Paths and times that cannot work fail before anything is rendered or written.
TEST(RenderHost, CommandRefusesWhatCannotWorkBeforeRendering)
{
    const std::string folder = freshFolder("command");
    const std::string state = folder + "/state.bin";
    const std::vector<std::vector<std::string>> cases = {
        {"--out", folder + "/missing/out.wav", "--state-out", state},
        {"--at", "8.5:Stop=1", "--state-out", state}, // the built-in loop lasts 8 s
        {"--state-in", folder, "--state-out", state},
        {"--state-in", "/dev/zero", "--state-out", state},
        {"--state-out", "/dev/null"},
        {"--out", folder, "--state-out", state},
        {"--preset", folder + "/missing.fxPreset", "--state-out", state},
    };
    for (const auto& args : cases) {
        EXPECT_EQ(command(args), 1) << args[0] << " " << args[1];
        EXPECT_EQ(entries(folder), std::vector<std::string>{}) << args[0] << " " << args[1];
    }
}

// By name the search covers what the plug-in lists (the folder and one level of categories), takes
// "Category/Name", and reports a broken user file instead of quietly taking the factory preset.
TEST(RenderHost, PresetByNameSearchesAsThePluginListsAndReportsBrokenFiles)
{
    RenderHost host;
    auto* shell = dynamic_cast<CDiruvudev_ZentilPlugin*>(&host.plugin());
    Ambri::CSingleFXPresetInterface* presets = shell->getInsertFXEditor()->getPresetInterface();
    const std::string root = presets->getPresetFolder();
    std::string error, from;

    ASSERT_TRUE(host.loadPreset("Gate/Gatorpitch", error, from)) << error;
    EXPECT_EQ(from, "factory presets/Gate/Gatorpitch.fxPreset");
    EXPECT_FALSE(host.loadPreset("Wobble/Gatorpitch", error, from));

    spit(root + "Gatorpitch.fxPreset", "broken");
    EXPECT_FALSE(host.loadPreset("Gatorpitch", error, from));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    std::remove((root + "Gatorpitch.fxPreset").c_str());

    ASSERT_TRUE(host.setParameter({"Range", 0.6, 0}, error));
    ASSERT_TRUE(presets->savePreset("Mine", true));
    std::filesystem::create_directories(root + "Own/deeper");
    std::filesystem::rename(root + "Mine.fxPreset", root + "Own/Mine.fxPreset");
    std::filesystem::copy_file(root + "Own/Mine.fxPreset", root + "Own/deeper/Deep.fxPreset");
    for (const char* name : {"Mine", "Own/Mine", "Own/Mine.fxPreset"}) {
        RenderHost other;
        ASSERT_TRUE(other.loadPreset(name, error, from)) << name << ": " << error;
        EXPECT_EQ(from, root + "Own/Mine.fxPreset");
        EXPECT_FLOAT_EQ(other.findParameter("Range")->getCurrentValue(), 0.6f);
    }
    EXPECT_FALSE(host.loadPreset("Deep", error, from));
    std::filesystem::remove_all(root + "Own");
}

// Only a regular file is taken as a preset file: a folder or a FIFO in the working folder that happens to
// carry a preset's name does not hide the preset of that name.
TEST(RenderHost, PresetNamesAreNotHiddenByFoldersOrFifosOfThatName)
{
    const std::string folder = freshFolder("cwd");
    std::filesystem::create_directories(folder + "/Gatorpitch");
    std::filesystem::create_directories(folder + "/Gate/Gatorpitch");
    ASSERT_EQ(::mkfifo((folder + "/Gatorpitch.fxPreset").c_str(), 0600), 0);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    for (const char* name : {"Gatorpitch", "Gate/Gatorpitch", "Gatorpitch.fxPreset"}) {
        RenderHost host;
        std::string error, from;
        EXPECT_TRUE(host.loadPreset(name, error, from)) << name << ": " << error;
        EXPECT_EQ(from, "factory presets/Gate/Gatorpitch.fxPreset") << name;
    }
    std::filesystem::current_path(before);
}

// A user's file without --at is processed as it is; the demonstration stop comes only with --demo.
TEST(RenderHost, UserFilesGetNoDemonstrationUnlessAsked)
{
    const std::string folder = freshFolder("demo");
    ASSERT_TRUE(writeWav(folder + "/in.wav", tone(44100.0, 44100 * 8)));
    ASSERT_EQ(command({"--in", folder + "/in.wav", "--out", folder + "/plain.wav"}), 0);
    ASSERT_EQ(command({"--in", folder + "/in.wav", "--out", folder + "/demo.wav", "--demo"}), 0);
    const StereoAudio plain = readAll(folder + "/plain.wav");
    const StereoAudio demo = readAll(folder + "/demo.wav");
    ASSERT_EQ(plain.frames(), size_t(44100 * 8));
    ASSERT_EQ(demo.frames(), size_t(44100 * 8));
    // The demonstration stops at 3 s over two beats (1 s) and restarts at 5 s: silent from 4 s to 5 s.
    EXPECT_GT(rms(plain.left, 176400, 220000), 0.2);
    EXPECT_LT(rms(demo.left, 176400, 220000), 1e-3);
}

// Values restored or set before processing starts hold from the first sample instead of gliding in.
TEST(RenderHost, ValuesSetBeforeProcessingHoldFromTheFirstSample)
{
    const StereoAudio in = tone(44100.0, 4000);
    RenderHost unity;
    unity.prepare(44100.0, 512, 120.0);
    const StereoAudio reference = unity.render(in, {});

    const std::string state = freshFolder("gain") + "/half.bin";
    std::string error;
    {
        RenderHost saver;
        ASSERT_TRUE(saver.setParameter({"_kOutputGain", 0.5, 0}, error));
        ASSERT_TRUE(saver.saveState(state, error)) << error;
    }
    for (bool fromState : {false, true}) {
        RenderHost half;
        half.prepare(44100.0, 512, 120.0);
        if (fromState)
            ASSERT_TRUE(half.loadState(state, error)) << error;
        else
            ASSERT_TRUE(half.setParameter({"_kOutputGain", 0.5, 0}, error));
        const StereoAudio out = half.render(in, {});
        ASSERT_EQ(out.frames(), reference.frames());
        for (size_t i = 0; i < 2000; ++i)
            ASSERT_NEAR(out.left[i], 0.5f * reference.left[i], 1e-6f) << "sample " << i << " state " << fromState;
    }
}

// Two outputs that end in one file are a usage error found before anything is rendered: whatever the
// spelling, a link (dangling too) or a hard link, the file there stays as it was and nothing new appears.
TEST(RenderHost, CommandRefusesTwoOutputsInOneFile)
{
    const std::string folder = freshFolder("same");
    const std::string old = folder + "/old.wav";
    spit(old, "old bytes");
    ASSERT_EQ(::symlink(old.c_str(), (folder + "/link.bin").c_str()), 0);
    ASSERT_EQ(::symlink((folder + "/new.wav").c_str(), (folder + "/dangling.bin").c_str()), 0);
    ASSERT_EQ(::link(old.c_str(), (folder + "/hard.bin").c_str()), 0);
    const std::vector<std::string> before = entries(folder);
    const struct {
        std::string out, state;
    } cases[] = {
        {old, old},
        {folder + "/new.wav", folder + "/new.wav"},
        {folder + "/./old.wav", folder + "//old.wav"},
        {folder + "/new.wav", folder + "/../same/new.wav"},
        {old, folder + "/link.bin"},
        {folder + "/link.bin", old},
        {folder + "/new.wav", folder + "/dangling.bin"},
        {old, folder + "/hard.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out + " and " + c.state);
        testing::internal::CaptureStderr();
        EXPECT_EQ(command({"--bars", "1", "--out", c.out, "--state-out", c.state}), 2);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("the same file"), std::string::npos) << said;
        EXPECT_EQ(slurp(old), "old bytes");
        EXPECT_EQ(entries(folder), before);
    }
    // Two files of their own are written as asked.
    ASSERT_EQ(command({"--bars", "1", "--out", folder + "/a.wav", "--state-out", folder + "/a.bin"}), 0);
    EXPECT_EQ(readAll(folder + "/a.wav").frames(), size_t(88200));
    RenderHost host;
    std::string error;
    EXPECT_TRUE(host.loadState(folder + "/a.bin", error)) << error;
}

// A signal during the short state write waits for it; then the handler removes what it tracks (and nothing
// it was told to forget) and the process dies of the signal. Run in a child: the handler ends its process.
TEST(InterruptCleanup, DeferredSignalWaitsAndThenRemovesTrackedFiles)
{
    const std::string folder = freshFolder("deferral");
    const std::string tracked = folder + "/tracked", forgotten = folder + "/forgotten";
    const std::string marker = folder + "/survived the deferral";
    spit(tracked, "t");
    spit(forgotten, "f");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only async-signal-safe calls from here: the parent may have had threads.
        InterruptCleanup::installHandlers();
        InterruptCleanup keep, drop;
        keep.track(tracked);
        drop.track(forgotten);
        drop.forget();
        {
            const InterruptCleanup::Deferral deferral;
            ::raise(SIGTERM);
            if (::access(tracked.c_str(), F_OK) == 0)
                ::close(::open(marker.c_str(), O_CREAT | O_WRONLY, 0600));
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_FALSE(std::filesystem::exists(tracked));
    EXPECT_EQ(slurp(forgotten), "f");
}

namespace {

void raiseSigterm()
{
    ::raise(SIGTERM);
}

} // namespace

// A signal that comes while a temporary output is being created and registered waits for the registration,
// so the handler still removes the file: the process dies of the signal and leaves nothing behind. Each seam
// raises the signal inside its window. Run in a child: the handler ends its process.
TEST(InterruptCleanup, SignalWhileATemporaryIsRegisteredStillRemovesIt)
{
    const std::string folder = freshFolder("registering");
    const std::string out = folder + "/out.wav", tracked = folder + "/tracked";
    const struct {
        const char* window;
        void (**hook)();
        std::string made; // a file made beforehand for the row to track
        std::function<void()> run;
    } rows[] = {
        {"the writer between creating its file and tracking it", &AudioFileWriter::testHookAfterCreating, "",
         [&] {
             AudioFileWriter writer;
             std::string error;
             writer.open(out, 44100.0, error);
         }},
        {"track filling its slot", &InterruptCleanup::testHookWhileFilling, tracked,
         [&] {
             InterruptCleanup cleanup;
             cleanup.track(tracked);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.window);
        freshFolder("registering");
        spit(out, "the old output");
        if (!row.made.empty())
            spit(row.made, "made");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The test process has no other threads, so the child may allocate.
            InterruptCleanup::installHandlers();
            *row.hook = raiseSigterm;
            row.run();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const int diedOf = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        EXPECT_EQ(diedOf, SIGTERM) << "wait status " << status;
        EXPECT_EQ(entries(folder), std::vector<std::string>{"out.wav"});
        EXPECT_EQ(slurp(out), "the old output");
    }
}

// The real binary on a long render: once its temporary output holds audio, a signal ends it; the temporary
// file is gone, the output it was to replace is as it was, and the process died of that signal (a shell
// shows 128+N).
TEST(RenderHost, InterruptedRenderRemovesItsTemporaryOutput)
{
    using Clock = std::chrono::steady_clock;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string folder = freshFolder("interrupted");
        const std::string out = folder + "/out.wav";
        spit(out, "the old output");
        // 64 bars at 20 BPM: over twelve minutes of audio, far longer than the wait below.
        const char* argv[] = {ORL_RENDER_BINARY, "--bars", "64", "--tempo", "20", "--out", out.c_str(), nullptr};
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults, none;
        sigemptyset(&defaults);
        sigemptyset(&none);
        for (int s : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&defaults, s);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t child = -1;
        const int spawned = posix_spawn(&child, argv[0], &actions, &attributes, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ASSERT_EQ(spawned, 0) << argv[0];

        bool writing = false;
        for (const auto until = Clock::now() + std::chrono::seconds(60); !writing && Clock::now() < until;) {
            for (const std::string& name : entries(folder))
                writing = writing || (name.find(".tmp-") != std::string::npos &&
                                      std::filesystem::file_size(folder + "/" + name) > 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(writing) << "no temporary output appeared";
        ASSERT_EQ(::kill(child, signal), 0);
        int status = 0;
        pid_t done = 0;
        for (const auto until = Clock::now() + std::chrono::seconds(60); done == 0 && Clock::now() < until;) {
            done = ::waitpid(child, &status, WNOHANG);
            if (done == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (done == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            FAIL() << "orl_render went on after the signal";
        }
        ASSERT_EQ(done, child);
        const int diedOf = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        EXPECT_EQ(diedOf, signal) << "wait status " << status;
        EXPECT_EQ(entries(folder), std::vector<std::string>{"out.wav"});
        EXPECT_EQ(slurp(out), "the old output");
    }
}
