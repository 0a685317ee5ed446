// The factory presets as the plug-in ships them: entries of the linked container, restored into a preset
// folder, listed by the folder back end and loaded into the plug-in object.
#include "tests/presets/FactoryPresetTestSupport.h"

#include "effect/VorlaneParams.h"
#include "framework/presets/CSinglePresetFile.h"
#include "tools/render_host/RenderHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

using namespace PresetTest;

namespace {

// Expected preset count per category, 79 in all, which with the top-level default makes the 80
// container entries. std::map equality compares keys and counts together, so a missing, extra or
// renamed category fails as surely as a wrong count.
const std::map<std::string, int> kCategoryCounts = {
    {"Crazy", 22}, {"Wobble", 18}, {"Gate", 17}, {"Vorlane no Seq", 12}, {"Pitch", 10}};

// Counts files at any depth below folder; a subfolder adds the files inside it but not itself. For
// example, a Gate folder holding 17 presets adds 17.
int countFiles(const std::string& folder)
{
    int count = 0;
    for (const std::string& name : TestSupport::listNames(folder)) {
        const std::string path = folder + "/" + name;
        // listNames gives bare names, so the path is rebuilt with '/' before the folder test and
        // before recursing.
        count += TestSupport::isFolder(path) ? countFiles(path) : 1;
    }
    return count;
}

} // namespace

TEST(FactoryContainer, HoldsTheDefaultPresetAnd79PresetsInFiveCategories)
{
    const std::vector<std::string> entries = factoryEntryNames();
    ASSERT_EQ(80u, entries.size());
    std::map<std::string, int> counts;
    int topLevel = 0;
    std::set<std::string> unique;
    for (const std::string& entry : entries) {
        // insert's second member is false when the entry is already in the set, so each duplicate
        // is reported by its own name.
        EXPECT_TRUE(unique.insert(entry).second) << entry;
        const EntryName parts = splitEntry(entry);
        // Rebuilding the entry from splitEntry's parts must give back the exact string, so the
        // split loses nothing and every entry ends in ".fxPreset".
        EXPECT_EQ(entry, kEntryPrefix + (parts.category.empty() ? "" : parts.category + "/") + parts.name +
                             ".fxPreset");
        if (parts.category.empty()) {
            ++topLevel;
            EXPECT_EQ("Default Preset", parts.name);
        } else {
            ++counts[parts.category];
        }
    }
    EXPECT_EQ(1, topLevel);
    EXPECT_EQ(kCategoryCounts, counts);
    EXPECT_TRUE(unique.count("presets/Gate/Gatorpitch.fxPreset"));
}

TEST(FactoryContainer, EveryEntryIsAVorlanePresetNamedLikeItsFile)
{
    const std::vector<std::string> entries = factoryEntryNames();
    // GetResource only works after SetResourcePtr. Each entry is closed with closeResource, and
    // FreeResources runs once after the loop.
    SetResourcePtr(kResource, kResource_size);
    for (const std::string& entry : entries) {
        unsigned long size = 0;
        char* bytes = GetResource(entry.c_str(), size);
        ASSERT_NE(nullptr, bytes) << entry;
        // Strictly greater, so every entry carries a chunk after the header. The check below then
        // requires the chunk length stored in the header to cover exactly the rest of the bytes.
        ASSERT_GT(size, Ambri::CSinglePresetFile::kHeaderSize) << entry;
        Ambri::CSinglePresetFile header;
        header.fromBytes(reinterpret_cast<const unsigned char*>(bytes));
        EXPECT_STREQ("Vorlane", header.getEffectName()) << entry;
        EXPECT_EQ(splitEntry(entry).name, header.getPresetName()) << entry;
        EXPECT_EQ(long(size - Ambri::CSinglePresetFile::kHeaderSize), long(header.getChunkLength())) << entry;
        EXPECT_EQ(0, bytes[64]) << entry;
        for (int i = 192; i < 196; ++i)
            EXPECT_EQ(0, bytes[i]) << entry;
        // The entry is closed before the next one is fetched; an assertion failure above returns
        // early and skips this call.
        closeResource(bytes);
    }
    FreeResources();
}

TEST(FactoryPresets, RestoreWrites80FilesThatTheFolderListsInFiveCategories)
{
    FactoryPlugin f;
    const std::string folder = f.backEnd().getPresetFolder();
    ASSERT_FALSE(folder.empty());
    // countFiles recurses, so this covers the 79 category files plus the top-level default.
    EXPECT_EQ(80, countFiles(folder));
    // The folder is joined here without a separator, so this relies on getPresetFolder ending in
    // one.
    EXPECT_TRUE(TestSupport::exists(folder + "Default Preset.fxPreset"));

    Ambri::CSingleFXPresetInterface& backEnd = f.backEnd();
    // The back end lists only the 79 category presets; the loop checks that the default preset is
    // not among them.
    ASSERT_EQ(79, backEnd.getNumPresets());
    std::map<std::string, int> counts;
    for (int i = 0; i < backEnd.getNumPresets(); ++i) {
        const IPresetBrowserInterface::PRESET_INFO* info = backEnd.getPresetInfo(i);
        ASSERT_NE(nullptr, info);
        ASSERT_NE(nullptr, info->category) << info->name;  // nothing listed outside the categories
        EXPECT_STRNE("Default Preset", info->name);
        ++counts[info->category];
    }
    EXPECT_EQ(kCategoryCounts, counts);
    EXPECT_GE(f.indexOf("Gate", "Gatorpitch"), 0);

    // A second restore replaces the same files and adds none.
    Platform::QueuedAlertPresenter alerts;
    // restoreFactory asks a question through the alert presenter. The queued "Ok" answers it, so
    // the restore runs without a user.
    Platform::setAlertPresenter(&alerts);
    alerts.pushAnswer("Ok");
    backEnd.restoreFactory();
    // Reset before the stack presenter goes out of scope, so no later code reaches it through the
    // global setting.
    Platform::setAlertPresenter(nullptr);
    EXPECT_EQ(80, countFiles(folder));
}

// Every listed preset loads through the effect's preset back end with its values in range, shows its own
// name, does not start stopped, and leaves the plug-in's bypass, gains and limiter as they were.
TEST(FactoryPresets, EveryPresetLoadsWithValuesInRangeAndLeavesThePluginAlone)
{
    FactoryPlugin f;
    Ambri::CSingleFXPresetInterface& backEnd = f.backEnd();
    ASSERT_EQ(79, backEnd.getNumPresets());

    // The plug-in's own controls are set to values that differ from whatever a preset might write.
    // They are checked after every load with exact equality, since nothing should touch them.
    const char* const shellIDs[] = {"_kInputGain", "_kOutputGain", "_kLimiterEnable", "_kLimiterRelease"};
    const float shellValues[] = {1.5f, 0.25f, 0.0f, 80.0f};
    for (size_t i = 0; i < 4; ++i)
        f.param(shellIDs[i])->setValue(shellValues[i]);

    // The whole list is loaded twice, with bypass off and then on, so a load that changes bypass
    // fails in either direction.
    for (const bool bypassed : {false, true}) {
        f.param("kBypass")->setValue(bypassed ? 1.0f : 0.0f);
        for (int index = 0; index < backEnd.getNumPresets(); ++index) {
            const IPresetBrowserInterface::PRESET_INFO* info = backEnd.getPresetInfo(index);
            const std::string what = std::string(info->category) + "/" + info->name;
            ASSERT_TRUE(backEnd.loadPreset(index)) << what;
            EXPECT_STREQ(info->name, backEnd.getHeader().getPresetName()) << what;
            // Every effect parameter must lie within its table minimum and maximum after the load,
            // not only those the preset names.
            for (int number = 0; number < kVorlaneParamCount; ++number) {
                Zentil::ParameterProperty* p = f.effect().getParameterProperty(number);
                EXPECT_GE(p->getCurrentValue(), gVorlaneParams[number].minimum) << what << " " << p->getID();
                EXPECT_LE(p->getCurrentValue(), gVorlaneParams[number].maximum) << what << " " << p->getID();
            }
            EXPECT_EQ(0.0f, f.value("Stop")) << what;
            EXPECT_EQ(bypassed, f.plugin().getBypass()) << what;
            for (size_t i = 0; i < 4; ++i)
                EXPECT_EQ(shellValues[i], f.value(shellIDs[i])) << what << " " << shellIDs[i];
        }
    }
}

// The start-up preset is the effect's table defaults with an empty pattern.
TEST(FactoryPresets, TheDefaultPresetHoldsTheTableDefaults)
{
    // Every parameter is driven to its maximum and the first four pattern steps are set before the
    // file loads. The defaults read back can then only come from the file, not from the effect's
    // start state.
    FactoryPlugin f;
    for (int number = 0; number < kVorlaneParamCount; ++number)
        f.effect().getParameterProperty(number)->setValue(gVorlaneParams[number].maximum);
    // Aggregate initialisation leaves every step after the first four at zero.
    const int32_t full[CFXVorlane::kMaxSteps] = {1, 1, 1, 1};
    f.effect().setPattern(full);

    Ambri::CSinglePresetFile file;
    ASSERT_TRUE(file.loadFromFile(f.plugin().getEffect(),
                                  (std::string(f.backEnd().getPresetFolder()) + "Default Preset.fxPreset").c_str()));
    EXPECT_STREQ("Default Preset", file.getPresetName());
    for (int number = 0; number < kVorlaneParamCount; ++number)
        EXPECT_EQ(gVorlaneParams[number].defaultValue, f.effect().getParameterProperty(number)->getCurrentValue())
            << gVorlaneParams[number].longName;
    int32_t pattern[CFXVorlane::kMaxSteps];
    f.effect().getPattern(pattern);
    // This includes the four steps set above, so the file must clear them.
    for (int32_t step : pattern)
        EXPECT_EQ(0, step);
}

// The render host finds every factory preset by its name alone (orl_render --preset "Gatorpitch").
TEST(FactoryPresets, TheRenderHostLoadsEveryFactoryPresetByName)
{
    // TempHome gives the render host a home of its own for the whole test.
    TestSupport::TempHome home;
    const std::vector<std::string> entries = factoryEntryNames();
    ASSERT_EQ(80u, entries.size());
    for (const std::string& entry : entries) {
        const std::string name = splitEntry(entry).name;
        RenderHost host;
        std::string error, from;
        // The bare name is enough; `from` tells where the host found it, and it must be the
        // factory entry of the same path.
        ASSERT_TRUE(host.loadPreset(name, error, from)) << name << ": " << error;
        EXPECT_EQ("factory " + entry, from);

        // As a reference, the same entry is loaded straight from the resource bytes into a fresh
        // effect, and each parameter is compared with the host's.
        CFXVorlane direct;
        SetResourcePtr(kResource, kResource_size);
        unsigned long size = 0;
        char* bytes = GetResource(entry.c_str(), size);
        ASSERT_NE(nullptr, bytes) << entry;
        // fmemopen presents the resource bytes as a read-only stream, so loadFromStream reads them
        // like a file. The stream is closed before the resource is released.
        std::FILE* stream = fmemopen(bytes, size, "rb");
        ASSERT_NE(nullptr, stream);
        Ambri::CSinglePresetFile file;
        EXPECT_TRUE(file.loadFromStream(&direct, stream, size)) << entry;
        std::fclose(stream);
        closeResource(bytes);
        FreeResources();
        // The host finds parameters by ID suffix, so the template's fixed "#FX#kPad%iFX%i_" prefix
        // is skipped by its length. For example, a template ending in "_Stop" yields "Stop".
        for (int number = 0; number < kVorlaneParamCount; ++number)
            EXPECT_EQ(direct.getParameterProperty(number)->getCurrentValue(),
                      host.findParameter(gVorlaneParams[number].idTemplate + std::strlen("#FX#kPad%iFX%i_"))
                          ->getCurrentValue())
                << name << " " << gVorlaneParams[number].longName;
    }
    // One preset by name, with two of its values checked directly.
    RenderHost host;
    std::string error, from;
    ASSERT_TRUE(host.loadPreset("Gatorpitch", error, from)) << error;
    EXPECT_EQ(1.0f, host.findParameter("SeqOnOff")->getCurrentValue());
    EXPECT_EQ(70.0f, host.findParameter("P.DWNLength")->getCurrentValue());
}
