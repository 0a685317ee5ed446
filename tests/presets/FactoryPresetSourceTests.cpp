// The factory preset source and its generator: what is accepted, what is refused and why, and the files the
// generator writes.
#include "tools/presetgen/FactoryPresetSource.h"
#include "tools/presetgen/FactoryPresetWriter.h"

#include "effect/CFXVorlane.h"
#include "effect/VorlaneParams.h"
#include "framework/params/ParameterProperty.h"
#include "framework/presets/CSinglePresetFile.h"
#include "tests/core/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

// Declared for posix_spawn, so the generator inherits this process's environment.
extern char** environ;

using PresetGen::FactoryPreset;
using PresetGen::FactoryPresetSource;

namespace {

// Every accepted source needs a [Default Preset] block, so each case below starts from this line.
const std::string kHead = "[Default Preset]\n";
// Four groups of 16 step characters, with blanks between groups that are not counted: 64 steps.
// 'X' is a set step and '.' an empty one.
const std::string kGoodPattern = "X.X. .... XXXX ....  X.X. .... XXXX ....  X.X. .... XXXX ....  X.X. .... XXXX ....";

// label becomes the test's name. message only has to appear somewhere in the error text.
struct BadSource {
    const char* label;
    std::string text;
    const char* message;  // a part of the error text
};

// Runs the generator; its exit status, or -1 when it could not be started.
int runGenerator(const std::string& source, const std::string& output)
{
    // The generator's path comes from the ORL_PRESETGEN macro.
    const std::string tool = ORL_PRESETGEN;
    // The argument list is program, source, output and a closing nullptr. The strings outlive the
    // spawn, and const_cast only satisfies posix_spawn's char* array type.
    std::vector<char*> argv = {const_cast<char*>(tool.c_str()), const_cast<char*>(source.c_str()),
                               const_cast<char*>(output.c_str()), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // A child ended by a signal and a failed wait both return -1, so only a normal exit passes on
    // its status.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void writeText(const std::string& path, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // generator reads it. Binary mode writes the text unchanged.
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

class RefusedSource : public ::testing::TestWithParam<BadSource> {};

// Each case must fail to parse and must explain why.
TEST_P(RefusedSource, IsRefusedWithAReason)
{
    FactoryPresetSource source;
    std::string error;
    EXPECT_FALSE(source.parse(GetParam().text, error));
    EXPECT_NE(std::string::npos, error.find(GetParam().message)) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Generator, RefusedSource,
    ::testing::Values(
        BadSource{"UnknownID", kHead + "[Gate/A]\nP.DOWNLength = 100\n", "line 3: unknown parameter ID 'P.DOWNLength'"},
        BadSource{"IDInWrongCase", kHead + "[Gate/A]\nrange = 0.5\n", "unknown parameter ID 'range'"},
        BadSource{"ShellGain", kHead + "[Gate/A]\n_kInputGain = 1\n", "belongs to the plug-in"},
        BadSource{"ShellBypass", kHead + "[Gate/A]\nkBypass = 1\n", "belongs to the plug-in"},
        BadSource{"BelowRange", kHead + "[Gate/A]\nP.DWNLength = 4\n", "lies outside 5 ... 5000"},
        BadSource{"AboveRange", kHead + "[Gate/A]\nCFFade = 100.5\n", "lies outside 0 ... 100"},
        BadSource{"NotANumber", kHead + "[Gate/A]\nRange = nan\n", "needs a plain number"},
        BadSource{"NoteValueText", kHead + "[Gate/A]\nP.DWNLength = 1/4\n", "needs a plain number"},
        BadSource{"TrailingText", kHead + "[Gate/A]\nRange = 0.5 0.6\n", "needs a plain number"},
        BadSource{"EmptyValue", kHead + "[Gate/A]\nRange =\n", "needs a plain number"},
        BadSource{"HalfASwitch", kHead + "[Gate/A]\nSeqOnOff = 0.5\n", "takes whole numbers"},
        BadSource{"FractionalResolution", kHead + "[Gate/A]\nSeqResolution = 1.5\n", "takes whole numbers"},
        BadSource{"StartsStopped", kHead + "[Gate/A]\nStop = 1\n", "must not start stopped"},
        BadSource{"SetTwice", kHead + "[Gate/A]\nRange = 0.5\nRange = 0.6\n", "set twice"},
        BadSource{"NoEquals", kHead + "[Gate/A]\nRange 0.5\n", "expected 'ID = value'"},
        BadSource{"ValueBeforeHeader", "Range = 0.5\n" + kHead, "line 1: 'Range = 0.5' comes before"},
        BadSource{"UnclosedHeader", kHead + "[Gate/A\n", "closing ']'"},
        BadSource{"ShortPattern", kHead + "[Gate/A]\npattern = X.X.\n", "needs 64 steps, found 4"},
        BadSource{"LongPattern", kHead + "[Gate/A]\npattern = " + kGoodPattern + "X\n", "needs 64 steps, found 65"},
        BadSource{"PatternLetter", kHead + "[Gate/A]\npattern = " + std::string(63, '.') + "x\n", "found 'x'"},
        BadSource{"PatternDigit", kHead + "[Gate/A]\npattern = " + std::string(63, '.') + "1\n", "found '1'"},
        BadSource{"TwoPatterns", kHead + "[Gate/A]\npattern = " + kGoodPattern + "\npattern = " + kGoodPattern + "\n",
                  "a second pattern"},
        BadSource{"DuplicateName", kHead + "[Gate/A]\n[Gate/A]\n",
                  "line 3: preset 'Gate/A' repeats the name of 'Gate/A' of line 2"},
        BadSource{"DuplicateInOtherCase", kHead + "[Gate/Stop]\n[Gate/STOP]\n", "repeats the name"},
        BadSource{"SameNameInTwoCategories", kHead + "[Gate/Stop]\n[Pitch/Stop]\n", "repeats the name"},
        BadSource{"DefaultNameInACategory", kHead + "[Gate/Default Preset]\n", "repeats the name"},
        BadSource{"CategoryInOtherCase", kHead + "[Gate/A]\n[GATE/B]\n", "only in letter case"},
        BadSource{"DefaultTwice", kHead + kHead, "repeats"},
        BadSource{"ParentFolder", kHead + "[../A]\n", "unsafe category name '..'"},
        BadSource{"CurrentFolder", kHead + "[Gate/.]\n", "unsafe preset name '.'"},
        BadSource{"HiddenName", kHead + "[Gate/.A]\n", "unsafe preset name"},
        BadSource{"NestedCategory", kHead + "[Gate/Sub/A]\n", "one category level at most"},
        BadSource{"EmptyCategory", kHead + "[/A]\n", "unsafe category name ''"},
        BadSource{"EmptyName", kHead + "[Gate/]\n", "unsafe preset name ''"},
        BadSource{"Backslash", kHead + "[Gate/A\\B]\n", "unsafe preset name"},
        BadSource{"Colon", kHead + "[Gate/A:B]\n", "unsafe preset name"},
        BadSource{"Semicolon", kHead + "[Gate/A;B]\n", "unsafe preset name"},
        BadSource{"ControlCharacter", kHead + "[Gate/A\tB]\n", "unsafe preset name"},
        BadSource{"TrailingBlank", kHead + "[Gate/A ]\n", "unsafe preset name"},
        BadSource{"LeadingBlank", kHead + "[ Gate/A]\n", "unsafe category name"},
        BadSource{"OverlongName", kHead + "[Gate/" + std::string(128, 'n') + "]\n", "unsafe preset name"},
        BadSource{"OverlongEntry", kHead + "[" + std::string(127, 'c') + "/" + std::string(127, 'n') + "]\n",
                  "too long for a container entry"},
        BadSource{"Extension", kHead + "[Gate/A.FXPRESET]\n", "already ends in the file extension"},
        BadSource{"DefaultInOtherCase", "[default preset]\n", "exactly 'Default Preset'"},
        BadSource{"NoDefault", "[Gate/A]\n", "no [Default Preset] block"},
        BadSource{"Empty", "# nothing\n\n", "no presets"}),
    [](const ::testing::TestParamInfo<BadSource>& info) { return std::string(info.param.label); });

TEST(FactoryPresetSource, ReadsBlocksWithCommentsBlanksAndWindowsLineEnds)
{
    FactoryPresetSource source;
    std::string error;
    ASSERT_TRUE(source.parse("# factory\r\n\r\n[Default Preset]\r\n  [Gate/Trance Chop]  \r\n SeqOnOff=1\r\n"
                             "P.DWNLength =\t35.5\r\n# pattern below\r\npattern = " + kGoodPattern + "\r\n[Solo]\r\n",
                             error))
        << error;
    const std::vector<FactoryPreset>& presets = source.presets();
    ASSERT_EQ(3u, presets.size());
    EXPECT_EQ("Default Preset", presets[0].relativePath());
    EXPECT_TRUE(presets[0].values.empty());
    EXPECT_FALSE(presets[0].hasPattern);

    EXPECT_EQ("Gate", presets[1].category);
    EXPECT_EQ("Trance Chop", presets[1].name);
    EXPECT_EQ(4, presets[1].line);
    // Values are kept as (parameter number, value) pairs in the order written.
    const std::vector<std::pair<int, float>> values = {{kVorSeqOnOff, 1.0f}, {kVorPowerDownLength, 35.5f}};
    EXPECT_EQ(values, presets[1].values);
    ASSERT_TRUE(presets[1].hasPattern);
    // One 16-step group of kGoodPattern; the four groups are equal, so step i must equal bar[i %
    // 16].
    const int32_t bar[16] = {1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0};
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(bar[i % 16], presets[1].pattern[i]) << "step " << i;

    EXPECT_EQ("Solo", presets[2].relativePath());
    EXPECT_TRUE(presets[2].category.empty());
}

// The suffixes are listed in parameter-number order, so entry i must map to number i. An empty ID
// or one with the full prefix gives -1, so only bare suffixes are accepted.
TEST(FactoryPresetSource, KnowsEveryIDSuffixOfTheEffect)
{
    const char* const suffixes[kVorlaneParamCount] = {
        "Stop", "P.DWNLength", "P.DWNCurve", "Range", "VolMod", "TapeSlip", "SlipRate", "P.UPLength",
        "P.UPCurve", "FilterAmnt", "StepSize", "SeqLength", "SeqOffset", "SeqOnOff", "SeqResolution",
        "SlipPrePost", "FilterSlip", "VolumeSlip", "FilterCurve", "VolumeCurve", "CFXFade", "CFFade"};
    for (int i = 0; i < kVorlaneParamCount; ++i)
        EXPECT_EQ(i, FactoryPresetSource::parameterNumber(suffixes[i])) << suffixes[i];
    EXPECT_EQ(-1, FactoryPresetSource::parameterNumber(""));
    EXPECT_EQ(-1, FactoryPresetSource::parameterNumber("#FX#kPad1FX0_Stop"));
}

// The source shipped in the tree must parse and hold the 79 category presets plus the default.
TEST(FactoryPresetSource, TheShippedSourceHolds80Presets)
{
    FactoryPresetSource source;
    std::string error;
    ASSERT_TRUE(source.load(std::string(ORL_SOURCE_DIR) + "/resources/presets/factory_presets.txt", error)) << error;
    EXPECT_EQ(80u, source.presets().size());
}

// The writer saves through the effect: the file holds the table defaults, the named values and the pattern,
// and nothing of an earlier preset.
TEST(FactoryPresetWriter, WritesWhatTheEffectSavesStartingFromDefaults)
{
    // Second is written after First and names neither Range nor a pattern. A writer that carried
    // First's state would put First's values into Second's file.
    TestSupport::TempHome home;
    FactoryPresetSource source;
    std::string error;
    ASSERT_TRUE(source.parse(kHead + "[Gate/First]\nRange = 0.25\nSeqOnOff = 1\npattern = " + kGoodPattern +
                                 "\n[Gate/Second]\nSlipRate = 4.5\n",
                             error))
        << error;
    const std::string output = home.root() + "/out";
    PresetGen::FactoryPresetWriter writer(output);
    for (const FactoryPreset& preset : source.presets())
        ASSERT_TRUE(writer.write(preset, error)) << error;

    // presets()[2] is Gate/Second: output folder, then "presets/", the relative path and
    // ".fxPreset".
    EXPECT_EQ(output + "/presets/Gate/Second.fxPreset", writer.pathOf(source.presets()[2]));
    // One effect is reused for both loads, so a file that held only its named values would leave
    // First's Range in place when Second loads.
    CFXVorlane effect;
    for (const int index : {1, 2}) {
        const FactoryPreset& preset = source.presets()[size_t(index)];
        Ambri::CSinglePresetFile file;
        ASSERT_TRUE(file.loadFromFile(&effect, writer.pathOf(preset).c_str()));
        EXPECT_EQ(preset.name, file.getPresetName());
        for (int number = 0; number < kVorlaneParamCount; ++number) {
            // Each parameter starts at its table default, and a value the preset names for that
            // number overrides it.
            float expected = gVorlaneParams[number].defaultValue;
            for (const auto& value : preset.values)
                if (value.first == number)
                    expected = value.second;
            EXPECT_EQ(expected, effect.getParameterProperty(number)->getCurrentValue())
                << preset.name << " " << gVorlaneParams[number].longName;
        }
        int32_t pattern[CFXVorlane::kMaxSteps];
        effect.getPattern(pattern);
        for (int i = 0; i < CFXVorlane::kMaxSteps; ++i)
            EXPECT_EQ(index == 1 ? preset.pattern[i] : 0, pattern[i]) << preset.name << " step " << i;
    }
    // The default block is written as a top-level file beside the categories.
    EXPECT_TRUE(TestSupport::exists(output + "/presets/Default Preset.fxPreset"));
}

// The build runs the tool: a bad source fails the build without leaving preset files behind.
TEST(FactoryPresetGenerator, ExitsNonZeroOnABadSourceAndWritesNothing)
{
    TestSupport::TempHome home;
    const std::string bad = home.root() + "/bad.txt";
    // Gate/A is valid and Gate/B carries the bad value. The missing presets folder then shows that
    // nothing is written even for a block before the error.
    writeText(bad, kHead + "[Gate/A]\nRange = 0.5\n[Gate/B]\nRange = 2\n");
    EXPECT_EQ(1, runGenerator(bad, home.root() + "/out"));
    EXPECT_FALSE(TestSupport::exists(home.root() + "/out/presets"));

    // A missing source file is refused with the same status.
    EXPECT_EQ(1, runGenerator(home.root() + "/missing.txt", home.root() + "/out"));

    const std::string good = home.root() + "/good.txt";
    writeText(good, kHead + "[Gate/A]\nRange = 0.5\n");
    // The same output folder is reused; the failed runs above left no presets folder in it.
    EXPECT_EQ(0, runGenerator(good, home.root() + "/out"));
    EXPECT_TRUE(TestSupport::exists(home.root() + "/out/presets/Default Preset.fxPreset"));
    EXPECT_TRUE(TestSupport::exists(home.root() + "/out/presets/Gate/A.fxPreset"));
    // The tool keeps to its own home below the output folder.
    EXPECT_FALSE(TestSupport::exists(home.root() + "/data"));
    EXPECT_FALSE(TestSupport::exists(home.root() + "/config"));
}
