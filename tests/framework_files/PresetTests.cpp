// Preset files and the preset folder back end over a temporary home: listing, saving, loading, renaming,
// deleting, restoring the factory presets, and the preset folder's root.
#include "TestEffect.h"
#include "tests/core/FifoGuard.h"
#include "tests/core/TempHome.h"
#include "tests/support/AllocationCounter.h"

#include "SDKs/CORE/COSPreferences.h"
#include "SDKs/CORE/FileHelpers.h"
#include "SDKs/CORE/System.h"
#include "SDKs/obrevo/CObrevoSession.h"
#include "framework/ContentLocation.h"
#include "framework/presets/CAmbriselFileType.h"
#include "framework/presets/CFileFormat.h"
#include "framework/presets/CSingleFXPresetInterface.h"
#include "framework/presets/CSinglePresetFile.h"
#include "framework/resources/ResourceAccess.h"
#include "platform/alerts/AlertPresenter.h"
#include "tools/resbuilder/ResourceContainerWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using TestSupport::TempHome;
using TestSupport::TestEffect;

namespace {

// Replaces the file with exactly these bytes; write errors are not reported, and tests see the
// outcome through the back end.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Builds the 200-byte preset header. The effect name goes in bytes 0..63 and the preset name in
// 65..191, with the reserved bytes 192..195 left zero. The chunk length is stored little-endian in
// 196..199, so 300 becomes 2C 01 00 00. Names are cut to 64 and 127 bytes, which keeps byte 64
// zero.
std::string header(const char* effect, const char* name, int32_t length)
{
    std::string h(200, '\0');
    std::memcpy(&h[0], effect, std::min<size_t>(64, std::strlen(effect)));
    std::memcpy(&h[65], name, std::min<size_t>(127, std::strlen(name)));
    for (int i = 0; i < 4; ++i)
        h[196 + i] = static_cast<char>(static_cast<uint32_t>(length) >> (8 * i));
    return h;
}

// Rewrites only the length field, to make headers that disagree with the bytes that follow.
std::string withLength(std::string bytes, int32_t length)
{
    for (int i = 0; i < 4; ++i)
        bytes[196 + i] = static_cast<char>(static_cast<uint32_t>(length) >> (8 * i));
    return bytes;
}

// A preset file of `effect` holding the test effect's state with the given values.
std::string presetBytes(const char* effect, const char* name, float stop, float range)
{
    // A fresh effect with only stop and range changed, so the chunk differs from another preset's
    // only in those two values.
    TestEffect source;
    source.stop()->setValue(stop);
    source.range()->setValue(range);
    char* chunk = nullptr;
    long length = 0;
    source.getDataChunk(&chunk, length);
    // Here the length field always matches the chunk that follows.
    return header(effect, name, static_cast<int32_t>(length)) + std::string(chunk, static_cast<size_t>(length));
}

struct PresetFolder : ::testing::Test {
    // `home` is declared first and built before this body runs, so the effect finds its preset
    // folder under the temporary home. The presenter is installed before the effect exists, so
    // every question is answered from the queue that `pushAnswer` fills.
    PresetFolder()
    {
        Platform::setAlertPresenter(&alerts);
        effect = std::make_unique<TestEffect>("Vorlane", true);
        backEnd = effect->getEditor()->getPresetInterface();
        folder = backEnd->getPresetFolder();
    }
    // Unhooks the presenter before the `alerts` member is destroyed.
    ~PresetFolder() override { Platform::setAlertPresenter(nullptr); }

    // Renders the back end's current list as "category:name", using "-" for presets at the top of
    // the folder.
    std::vector<std::string> listed()
    {
        std::vector<std::string> out;
        for (int i = 0; i < backEnd->getNumPresets(); ++i) {
            auto* info = backEnd->getPresetInfo(i);
            out.push_back(std::string(info->category ? info->category : "-") + ":" + info->name);
        }
        return out;
    }

    TempHome home;
    Platform::QueuedAlertPresenter alerts;
    std::unique_ptr<TestEffect> effect;
    Ambri::CSingleFXPresetInterface* backEnd = nullptr;
    std::string folder;
};

TEST_F(PresetFolder, FolderSitsUnderTheDataHome)
{
    EXPECT_EQ(home.root() + "/data/Orlimax/QUENTA Vorlane/", folder);
    EXPECT_TRUE(TestSupport::isFolder(folder));
}

TEST_F(PresetFolder, ListsPresetsAndOneLevelOfCategories)
{
    const std::string p = presetBytes("Vorlane", "x", 0, 50);
    writeFile(folder + "A.fxPreset", p);
    writeFile(folder + "B.txt", "not a preset");
    writeFile(folder + "A.FXPRESET", p);
    writeFile(folder + "x.fxPreset.fxPreset", p);
    writeFile(folder + ".Hidden.fxPreset", p);
    writeFile(folder + "default preset.fxPreset", p);  // the start-up state: not listed
    ASSERT_EQ(0, ::mkdir((folder + "Gate").c_str(), 0700));
    ASSERT_EQ(0, ::mkdir((folder + "Gate/Old").c_str(), 0700));
    writeFile(folder + "Gate/X.fxPreset", p);
    writeFile(folder + "Gate/Default Preset.fxPreset", p);  // inside a category it is an ordinary preset
    writeFile(folder + "Gate/Old/Y.fxPreset", p);
    writeFile(folder + "Gate/.Z.fxPreset", p);

    // Only .fxPreset files at the top or one category deep are listed. B.txt, the nested Gate/Old,
    // dot names, the doubled extension and the top-level default preset are left out. Of
    // A.fxPreset and A.FXPRESET only one "A" appears.
    backEnd->refresh_list();
    EXPECT_EQ((std::vector<std::string>{"-:A", "Gate:Default Preset", "Gate:X"}), listed());
    // The entries follow their relative paths in order, so Gate/X is third, at index 2.
    EXPECT_EQ(folder + "Gate/X.fxPreset", backEnd->getPresetInfo(2)->path);
    // Indexes outside 0..count-1 give null, both for the info and for the name.
    EXPECT_EQ(nullptr, backEnd->getPresetInfo(-1));
    EXPECT_EQ(nullptr, backEnd->getPresetInfo(backEnd->getNumPresets()));
    EXPECT_EQ(nullptr, backEnd->getPresetName(3));

    // Selecting by relative path finds index 2. A file that is not listed leaves the current index
    // as it was, and null with false clears it to -1.
    backEnd->setIndexToFile("Gate/X.fxPreset", true);
    EXPECT_EQ(2, backEnd->getCurrentIndex());
    backEnd->setIndexToFile("Gate/Nothing.fxPreset", true);
    EXPECT_EQ(2, backEnd->getCurrentIndex());
    backEnd->setIndexToFile(nullptr, false);
    EXPECT_EQ(-1, backEnd->getCurrentIndex());
}

TEST_F(PresetFolder, SaveWritesHeaderAndChunkExactly)
{
    // The saved file must hold this exact chunk after the 200-byte header.
    effect->stop()->setValue(1.0f);
    effect->range()->setValue(70.0f);
    char* chunk = nullptr;
    long length = 0;
    effect->getDataChunk(&chunk, length);
    const std::string expectedChunk(chunk, static_cast<size_t>(length));

    ASSERT_TRUE(backEnd->savePreset("My Tape", true));
    const std::string bytes = TestSupport::readFile(folder + "My Tape.fxPreset");
    ASSERT_EQ(200 + expectedChunk.size(), bytes.size());
    EXPECT_EQ(header("Vorlane", "My Tape", static_cast<int32_t>(length)), bytes.substr(0, 200));
    EXPECT_EQ(expectedChunk, bytes.substr(200));
    // Saving also names the effect after the preset.
    EXPECT_STREQ("My Tape", effect->getPresetName());

    // No temporary file is left beside it.
    auto names = TestSupport::listNames(folder);
    // No temporary or extra file remains beside the saved preset.
    EXPECT_EQ((std::vector<std::string>{"My Tape.fxPreset"}), names);
}

TEST_F(PresetFolder, PresetSavedAtOneSlotLoadsAtAnother)
{
    // A second effect with the same name under the same home saves into the same folder, from pad
    // 1, slot 3.
    TestEffect other("Vorlane", true);
    other.attachParameterToSlot(1, 3);
    other.stop()->setValue(1.0f);
    other.range()->setValue(65.0f);
    ASSERT_TRUE(other.getEditor()->getPresetInterface()->savePreset("Across", true));

    effect->attachParameterToSlot(0, 0);
    backEnd->setIndexToFile("Across.fxPreset", true);
    ASSERT_EQ(0, backEnd->getCurrentIndex());
    ASSERT_TRUE(backEnd->loadPreset(0));
    EXPECT_FLOAT_EQ(1.0f, effect->stop()->getCurrentValue());
    EXPECT_FLOAT_EQ(65.0f, effect->range()->getCurrentValue());
    EXPECT_STREQ("Across", effect->getPresetName());
}

// A name given to `savePreset` and the file it must produce.
struct SaveName {
    const char* given;
    const char* file;  // relative to the preset folder; null when the save must be refused
};

class SaveNames : public PresetFolder, public ::testing::WithParamInterface<SaveName> {};

TEST_P(SaveNames, BecomeFilesOnlyInsideTheFolder)
{
    const SaveName& c = GetParam();
    const bool saved = backEnd->savePreset(c.given, true);
    if (c.file) {
        EXPECT_TRUE(saved) << c.given;
        EXPECT_TRUE(TestSupport::exists(folder + c.file)) << c.file;
    } else {
        EXPECT_FALSE(saved) << c.given;
        EXPECT_TRUE(TestSupport::listNames(folder).empty()) << c.given;
        // A refused save must also leave nothing one level above the preset folder, where a ../
        // name would point.
        EXPECT_FALSE(TestSupport::exists(home.root() + "/data/Orlimax/evil.fxPreset"));
    }
}

// A trailing ".fxPreset" is not doubled, but other casings get it appended, and a backslash counts
// as a folder separator. % sequences are plain characters. Empty names, "." and "..", .. steps,
// absolute paths, two levels, a trailing slash and control characters are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, SaveNames,
    ::testing::Values(SaveName{"My Tape", "My Tape.fxPreset"}, SaveName{"My Tape.fxPreset", "My Tape.fxPreset"},
                      SaveName{"My Tape.FXPRESET", "My Tape.FXPRESET.fxPreset"},
                      SaveName{"100% Wet %s%n", "100% Wet %s%n.fxPreset"},
                      SaveName{"Gate/Short", "Gate/Short.fxPreset"}, SaveName{"Gate\\Short", "Gate/Short.fxPreset"},
                      SaveName{"", nullptr}, SaveName{".", nullptr}, SaveName{"..", nullptr},
                      SaveName{"../evil", nullptr}, SaveName{"..\\evil", nullptr}, SaveName{"/evil", nullptr},
                      SaveName{"Gate/../../evil", nullptr}, SaveName{"a/b/c", nullptr}, SaveName{"Gate/", nullptr},
                      SaveName{"tab\tname", nullptr}, SaveName{"line\nbreak", nullptr}));

// Whatever name a save is given, it either writes a file the list shows under that very name, or fails.
class SaveIsListed : public PresetFolder, public ::testing::WithParamInterface<std::string> {};

TEST_P(SaveIsListed, UnderTheNameGivenOrNotAtAll)
{
    const std::string given = GetParam();
    const bool saved = backEnd->savePreset(given.c_str(), true);
    backEnd->refresh_list();
    // A refused save must leave neither a file nor a list entry.
    if (!saved) {
        EXPECT_TRUE(TestSupport::listNames(folder).empty()) << given;
        EXPECT_EQ(0, backEnd->getNumPresets()) << given;
        return;
    }
    // The expected entry comes from the given name. The part before the first slash is the
    // category, and one trailing .fxPreset is removed from the rest, so "Gate/a:b" expects
    // "Gate:a:b" and "Plain.fxPreset" expects "-:Plain".
    std::string category = "-", name = given;
    const size_t slash = given.find('/');
    if (slash != std::string::npos) {
        category = given.substr(0, slash);
        name = given.substr(slash + 1);
    }
    const std::string ending = ".fxPreset";
    if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
        name.erase(name.size() - ending.size());
    // Names the list leaves out, such as dot names or the default name at the top, can only pass
    // by being refused.
    EXPECT_EQ((std::vector<std::string>{category + ":" + name}), listed()) << given;
    EXPECT_EQ(name, effect->getPresetName()) << given;
    // The saved file becomes current under the name it was saved with.
    backEnd->setIndexToFile(given.c_str(), true);
    EXPECT_EQ(0, backEnd->getCurrentIndex()) << given;
}

// The pairs 249/250 and 257/258 differ by one character, so save and listing must agree at each
// step. One case uses two-byte characters. Cases are named by index because these strings cannot
// be gtest test names.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveIsListed,
    ::testing::Values("Plain", "Plain.fxPreset", "a:b", "a:b.fxPreset", "Gate/a:b", "Tape.v2", "x.fxPreset.fxPreset",
                      "x.fxPresetY", "default preset", "DEFAULT PRESET", "Gate/default preset", ".hidden",
                      ".hidden.fxPreset", "Gate/.hidden", ".Gate/x", std::string(249, 'n'), std::string(250, 'n'),
                      std::string(257, 'c') + "/x", std::string(258, 'c') + "/x", "\xC3\xA9t\xC3\xA9"),
    [](const ::testing::TestParamInfo<std::string>& info) { return "case" + std::to_string(info.index); });

TEST_F(PresetFolder, SavedUnderABareNameBecomesCurrent)
{
    writeFile(folder + "A.fxPreset", presetBytes("Vorlane", "A", 0, 10));
    ASSERT_TRUE(backEnd->savePreset("My Tape", true));
    // A bare name without extension selects the file; it is index 1 because "My Tape" follows "A".
    backEnd->setIndexToFile("My Tape", true);
    ASSERT_EQ(1, backEnd->getCurrentIndex());
    EXPECT_EQ(folder + "My Tape.fxPreset", backEnd->getPresetInfo(1)->path);

    // The backslash form is stored in the Gate category.
    ASSERT_TRUE(backEnd->savePreset("Gate\\Short", true));
    backEnd->setIndexToFile("Gate\\Short", true);
    ASSERT_GE(backEnd->getCurrentIndex(), 0);
    EXPECT_EQ(folder + "Gate/Short.fxPreset", backEnd->getPresetInfo(backEnd->getCurrentIndex())->path);
    // The overwrite question is about that same file.
    alerts.pushAnswer("Cancel");
    // Cancel declines; the question names the full path Gate/Short.fxPreset, the file the
    // backslash save wrote.
    EXPECT_FALSE(backEnd->doAskOverwriteFile("Gate/Short", true));
    ASSERT_EQ(1u, alerts.shown().size());
    EXPECT_NE(std::string::npos, alerts.shown()[0].text.find(folder + "Gate/Short.fxPreset"));
}

// The exact default name is how a user sets the start-up state; it is written, and not listed.
TEST_F(PresetFolder, SavingTheDefaultNameSetsTheStartUpState)
{
    // Saving under exactly "Default Preset" writes a file that is not listed.
    // `loadDefaultSettings` then reads it back, restoring 61 over 5.
    effect->range()->setValue(61.0f);
    ASSERT_TRUE(backEnd->savePreset("Default Preset", true));
    backEnd->refresh_list();
    EXPECT_EQ(0, backEnd->getNumPresets());
    effect->range()->setValue(5.0f);
    EXPECT_TRUE(effect->loadDefaultSettings());
    EXPECT_FLOAT_EQ(61.0f, effect->range()->getCurrentValue());
}

TEST_F(PresetFolder, OverlongNamesAreRefused)
{
    const std::string longName(2000, 'n');
    // A 2000-character name is refused, and no file appears.
    EXPECT_FALSE(backEnd->savePreset(longName.c_str(), true));
    EXPECT_FALSE(backEnd->doAskOverwriteFile(longName.c_str(), true));
    EXPECT_TRUE(TestSupport::listNames(folder).empty());
}

TEST_F(PresetFolder, LoadAppliesStateAndShowsTheHeaderName)
{
    // File name and header name differ; the effect shows the header's name.
    writeFile(folder + "File Name.fxPreset", presetBytes("Vorlane", "Header Name", 1.0f, 90.0f));
    backEnd->refresh_list();
    ASSERT_EQ(1, backEnd->getNumPresets());
    EXPECT_TRUE(backEnd->loadPreset(0));
    EXPECT_FLOAT_EQ(1.0f, effect->stop()->getCurrentValue());
    EXPECT_FLOAT_EQ(90.0f, effect->range()->getCurrentValue());
    EXPECT_STREQ("Header Name", effect->getPresetName());
    EXPECT_EQ(0, backEnd->getCurrentIndex());
    // Index 1 is past the one-entry list, so it is refused and the index is kept. -1 is refused
    // too, but it clears the current index.
    EXPECT_FALSE(backEnd->loadPreset(1));  // beyond the list: ignored
    EXPECT_EQ(0, backEnd->getCurrentIndex());
    EXPECT_FALSE(backEnd->loadPreset(-1));
    EXPECT_EQ(-1, backEnd->getCurrentIndex());
}

struct BadFile {
    const char* what;
    std::string bytes;
};

class BadPresetFiles : public PresetFolder, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadPresetFiles, AreNotAppliedAndKeepTheName)
{
    const std::string good = presetBytes("Vorlane", "Good", 0.0f, 40.0f);
    writeFile(folder + "A Good.fxPreset", good);
    writeFile(folder + "B Bad.fxPreset", GetParam().bytes);
    backEnd->refresh_list();
    // A good preset is loaded first, so the refused bad one must leave its name, its range 40 and
    // index 0 in place.
    ASSERT_TRUE(backEnd->loadPreset(0));
    ASSERT_STREQ("Good", effect->getPresetName());

    EXPECT_FALSE(backEnd->loadPreset(1));
    EXPECT_STREQ("Good", effect->getPresetName());
    EXPECT_FLOAT_EQ(40.0f, effect->range()->getCurrentValue());
    EXPECT_EQ(0, backEnd->getCurrentIndex());

    Ambri::CSinglePresetFile file;
    // A direct load into a new record fails as well, and the record keeps its initial name.
    EXPECT_FALSE(file.loadFromFile(effect.get(), (folder + "B Bad.fxPreset").c_str()));
    EXPECT_STREQ("Default Preset", file.getPresetName());  // the record is untouched
}

// Each case must be rejected. The cases are a different effect name, the right name with extra
// characters, and a header cut to 120 of its 200 bytes. Then come lengths that are negative, huge
// or past the file's end, and a chunk cut to 30 bytes. Last are a zero length and chunks of the
// stated size holding garbage or zeros.
INSTANTIATE_TEST_SUITE_P(
    Table, BadPresetFiles,
    ::testing::Values(
        BadFile{"foreign effect", presetBytes("Crestmar", "Bad", 1.0f, 90.0f)},
        BadFile{"effect name with a longer tail", presetBytes("VorlaneX", "Bad", 1.0f, 90.0f)},
        BadFile{"empty file", ""},
        BadFile{"short header", presetBytes("Vorlane", "Bad", 1.0f, 90.0f).substr(0, 120)},
        BadFile{"negative length", withLength(presetBytes("Vorlane", "Bad", 1.0f, 90.0f), -5)},
        BadFile{"huge length", withLength(presetBytes("Vorlane", "Bad", 1.0f, 90.0f), 0x7FFFFFFF)},
        BadFile{"length past the end", withLength(presetBytes("Vorlane", "Bad", 1.0f, 90.0f), 100000)},
        BadFile{"chunk cut short", presetBytes("Vorlane", "Bad", 1.0f, 90.0f).substr(0, 230)},
        BadFile{"zero length", header("Vorlane", "Bad", 0)},
        BadFile{"garbage chunk", header("Vorlane", "Bad", 64) + std::string(64, 'G')},
        BadFile{"chunk of zeros", header("Vorlane", "Bad", 300) + std::string(300, '\0')}),
    [](const ::testing::TestParamInfo<BadFile>& info) {
        // gtest names allow no spaces, so spaces become underscores.
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// A FIFO named like a preset (or a link to one) is refused at once: creating an instance reads the default
// preset, and must never wait for a writer.
TEST_F(PresetFolder, AFifoNamedLikeAPresetIsRefusedWithoutBlocking)
{
    // This pipe outside the folder is what the link case points at.
    const std::string pipe = home.root() + "/pipe";
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    const std::string defaultPreset = folder + "Default Preset.fxPreset";
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "link to a FIFO" : "FIFO");
        // Removes what the previous round left, so the FIFO or link can be created under the same
        // name.
        std::remove(defaultPreset.c_str());
        ASSERT_EQ(0, linked ? ::symlink(pipe.c_str(), defaultPreset.c_str()) : ::mkfifo(defaultPreset.c_str(), 0600));
        effect->range()->setValue(77.0f);
        bool applied = true, loaded = true;
        // The helper is given the FIFO behind the name: the planted one or, through the link, the
        // pipe.
        EXPECT_TRUE(TestSupport::returnsWithoutBlocking(linked ? pipe : defaultPreset, [&] {
            applied = effect->loadDefaultSettings();
            Ambri::CSinglePresetFile file;
            loaded = file.loadFromFile(effect.get(), defaultPreset.c_str());
        }));
        // Neither load applies anything, and range falls back from 77 to the table default 25.
        EXPECT_FALSE(applied);
        EXPECT_FALSE(loaded);
        EXPECT_FLOAT_EQ(25.0f, effect->range()->getCurrentValue());  // the table defaults
    }
    Ambri::CSinglePresetFile file;
    // The folder path itself must also fail to load as a preset.
    EXPECT_FALSE(file.loadFromFile(effect.get(), folder.c_str()));  // a folder is no preset either
}

// Files the plug-in reads beside the presets, planted as a FIFO, a link to one or a link to an endless device:
// creating an instance (the update cache), listing the presets (the hidden-name lists of the folder and of a
// category) and finding the download folder (the desktop's folder settings) each return at once and take
// nothing from the planted file.
TEST_F(PresetFolder, FilesPlantedWhereThePlugInReadsNeitherBlockNorAreFollowed)
{
    const std::string pipe = home.root() + "/pipe";
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    const std::string p = presetBytes("Vorlane", "x", 0, 50);
    writeFile(folder + "A.fxPreset", p);
    ASSERT_EQ(0, ::mkdir((folder + "Gate").c_str(), 0700));
    writeFile(folder + "Gate/X.fxPreset", p);
    // Creates the config folder so the desktop's folder settings file can be planted in it; the
    // call is expected to return 1.
    ASSERT_EQ(1, Core::File::mkDirRecursive((home.root() + "/config").c_str()));
    ::unsetenv("XDG_DOWNLOAD_DIR");

    // Selects which reader runs for a planted path.
    enum Reader { kUpdateCache, kPresetList, kDownloadFolder };
    const struct {
        const char* what;
        std::string path;
        Reader reader;
    } places[] = {
        {"update cache", folder + "0.cache", kUpdateCache},
        {"hidden names at the root", folder + ".hidden", kPresetList},
        {"hidden names in a category", folder + "Gate/.hidden", kPresetList},
        {"folder settings", home.root() + "/config/user-dirs.dirs", kDownloadFolder},
    };
    std::string productPage;
    std::vector<std::string> presets;
    std::string downloads;
    // Runs the code that reads the place and keeps what it yields. This is a download-mode
    // session, a refresh of the preset list, or the download-folder lookup.
    auto readAs = [&](Reader reader) {
        if (reader == kUpdateCache) {
            Obrevo::CObrevoSession session(Obrevo::CObrevoSession::kModeDownload);
            session.initialize("QUENTA Vorlane", "VORLANE", 0x10005);
            productPage = session.productPage();
        } else if (reader == kPresetList) {
            backEnd->refresh_list();
            presets = listed();
        } else {
            char path[2048];
            downloads = Core::System::getOSPath(path, sizeof path, Core::System::kOSPathDownloads, nullptr) ? path
                                                                                                           : "<none>";
        }
    };
    enum Kind { kFifo, kLinkToFifo, kLinkToZero };
    for (const auto& place : places) {
        for (Kind kind : {kFifo, kLinkToFifo, kLinkToZero}) {
            SCOPED_TRACE(std::string(place.what) + (kind == kFifo ? ": FIFO" : kind == kLinkToFifo ? ": link to a FIFO"
                                                                                                 : ": link to /dev/zero"));
            // A FIFO at the path, or a link either to the shared pipe or to /dev/zero, which never
            // ends.
            ASSERT_EQ(0, kind == kFifo ? ::mkfifo(place.path.c_str(), 0600)
                                       : ::symlink(kind == kLinkToFifo ? pipe.c_str() : "/dev/zero", place.path.c_str()));
            // Results start at values no successful read gives, so a result left from the previous
            // round cannot pass.
            productPage = "<unread>";
            presets.clear();
            downloads.clear();
            EXPECT_TRUE(TestSupport::returnsWithoutBlocking(kind == kFifo ? place.path : pipe,
                                                            [&] { readAs(place.reader); }));
            // Nothing comes from the planted file: no product page, the listing as if no
            // hidden-name file existed, and home as the download folder.
            if (place.reader == kUpdateCache)
                EXPECT_EQ("", productPage);
            else if (place.reader == kPresetList)
                EXPECT_EQ((std::vector<std::string>{"-:A", "Gate:X"}), presets);
            else
                EXPECT_EQ(home.root() + "/", downloads) << "without readable settings the download folder is home";
            // Removed so the next kind can be planted at the same path.
            ASSERT_EQ(0, ::unlink(place.path.c_str()));
        }
    }
}

// A header may claim any length: a sparse file claiming 2 GB is refused before anything is allocated.
TEST_F(PresetFolder, AChunkLengthBeyondTheCapIsRefusedBeforeAllocating)
{
    const std::string path = folder + "Sparse.fxPreset";
    const int32_t claimed = 0x7FFFFFFF;
    writeFile(path, presetBytes("Vorlane", "Sparse", 1.0f, 90.0f));
    std::string bytes = TestSupport::readFile(path);
    writeFile(path, withLength(bytes, claimed));
    // The length field now claims 0x7FFFFFFF, and truncate extends the file to 200 + that many
    // bytes, so the claimed chunk exists on disk without being written.
    ASSERT_EQ(0, ::truncate(path.c_str(), 200 + static_cast<off_t>(claimed)));
    // The claim must exceed the loader's cap, or the test would prove nothing.
    ASSERT_GT(static_cast<uint64_t>(claimed), Ambri::CSinglePresetFile::kMaxChunkLength);

    effect->range()->setValue(40.0f);
    Ambri::CSinglePresetFile file;
    // Only allocations between arming and disarming count; the largest must stay below 1 MiB.
    TestSupport::armAllocationCounter();
    const bool loaded = file.loadFromFile(effect.get(), path.c_str());
    TestSupport::disarmAllocationCounter();
    EXPECT_FALSE(loaded);
    EXPECT_LT(TestSupport::largestAllocationSinceArming(), size_t(1) << 20);
    EXPECT_FLOAT_EQ(40.0f, effect->range()->getCurrentValue());
}

TEST_F(PresetFolder, NameFieldsFilledToTheirWidthStayWithinThem)
{
    std::string bytes = presetBytes("Vorlane", "", 1.0f, 10.0f);
    // The name field is filled to all 127 bytes with no terminator, and the four reserved bytes
    // become non-zero.
    std::memset(&bytes[65], 'N', 127);
    std::memset(&bytes[192], 'R', 4);  // reserved bytes that are not zero
    writeFile(folder + "Full.fxPreset", bytes);
    backEnd->refresh_list();
    ASSERT_TRUE(backEnd->loadPreset(0));
    // The name read is exactly the 127 bytes, with nothing taken from the reserved bytes after it.
    EXPECT_EQ(std::string(127, 'N'), effect->getPresetName());
}

std::string repeated(const std::string& unit, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += unit;
    return out;
}

// Names longer than the 127-byte field are cut at a character boundary, never inside a UTF-8 character.
TEST_F(PresetFolder, LongNamesAreCutAtCharacterBoundaries)
{
    const std::string e = "\xC3\xA9";        // two bytes
    const std::string euro = "\xE2\x82\xAC";  // three bytes
    struct Case {
        std::string given, kept;
    };
    // The field holds 127 bytes. 70 two-byte characters (140 bytes) keep 63 (126 bytes, since 64
    // would need 128), and "a" plus 63 makes exactly 127. 50 three-byte characters keep 42 (126),
    // and "ab" plus 41 is 125, because 42 would reach 128. 127 plain bytes fit exactly.
    for (const Case& c : {Case{repeated(e, 70), repeated(e, 63)}, Case{"a" + repeated(e, 70), "a" + repeated(e, 63)},
                          Case{repeated(euro, 50), repeated(euro, 42)}, Case{"ab" + repeated(euro, 50), "ab" + repeated(euro, 41)},
                          Case{std::string(127, 'x'), std::string(127, 'x')}}) {
        // `setPresetName` on the back end passes the cut name on to the effect.
        backEnd->setPresetName(c.given.c_str());
        EXPECT_EQ(c.kept, effect->getPresetName()) << c.given;
    }

    // Saved under a long name, the header holds the cut name; a field another writer cut mid-character reads
    // without the broken character.
    ASSERT_TRUE(backEnd->savePreset(repeated(e, 70).c_str(), true));
    const std::string saved = TestSupport::readFile(folder + repeated(e, 70) + ".fxPreset");
    ASSERT_GE(saved.size(), 200u);
    // Bytes 65..191 of the header hold the 126 kept bytes followed by a terminator.
    EXPECT_EQ(repeated(e, 63) + std::string(1, '\0'), saved.substr(65, 127));
    std::string bytes = presetBytes("Vorlane", "", 0.0f, 12.0f);
    // 126 bytes of whole characters plus a lone lead byte fill the field; reading must drop that
    // incomplete character.
    const std::string full = repeated(e, 63) + "\xC3";
    bytes.replace(65, 127, full);
    writeFile(folder + "Cut.fxPreset", bytes);
    backEnd->refresh_list();
    // The list also holds the file saved above, so the "Cut" preset is found by name.
    for (int i = 0; i < backEnd->getNumPresets(); ++i)
        if (std::string(backEnd->getPresetName(i)) == "Cut")
            ASSERT_TRUE(backEnd->loadPreset(i));
    EXPECT_EQ(repeated(e, 63), effect->getPresetName());
}

TEST_F(PresetFolder, DefaultSettingsFallBackWhenTheFileIsNotApplied)
{
    // A matching default file is applied. One for a different effect is refused, and the effect
    // falls back to its table defaults, range 25 and stop 0, not the 77 set before.
    effect->range()->setValue(77.0f);
    writeFile(folder + "Default Preset.fxPreset", presetBytes("Vorlane", "Default Preset", 1.0f, 60.0f));
    EXPECT_TRUE(effect->loadDefaultSettings());
    EXPECT_FLOAT_EQ(60.0f, effect->range()->getCurrentValue());

    writeFile(folder + "Default Preset.fxPreset", presetBytes("Crestmar", "Default Preset", 1.0f, 60.0f));
    effect->range()->setValue(77.0f);
    EXPECT_FALSE(effect->loadDefaultSettings());
    EXPECT_FLOAT_EQ(25.0f, effect->range()->getCurrentValue());
    EXPECT_FLOAT_EQ(0.0f, effect->stop()->getCurrentValue());

    std::remove((folder + "Default Preset.fxPreset").c_str());
    effect->range()->setValue(77.0f);
    // With no file, `loadDefaultPreset` sets the table defaults, the default name and no current
    // preset.
    backEnd->loadDefaultPreset();
    EXPECT_FLOAT_EQ(25.0f, effect->range()->getCurrentValue());
    EXPECT_STREQ("Default Preset", effect->getPresetName());
    EXPECT_EQ(-1, backEnd->getCurrentIndex());
}

TEST_F(PresetFolder, RenameOntoAnExistingPresetAsksFirst)
{
    ASSERT_EQ(0, ::mkdir((folder + "Gate").c_str(), 0700));
    writeFile(folder + "Gate/X.fxPreset", presetBytes("Vorlane", "X", 1.0f, 10.0f));
    writeFile(folder + "Gate/Y.fxPreset", presetBytes("Vorlane", "Y", 0.0f, 20.0f));
    backEnd->setIndexToFile("Gate/X.fxPreset", true);
    ASSERT_EQ(0, backEnd->getCurrentIndex());

    // Y exists in the same category, so renaming X to Y asks first; Cancel leaves both files as
    // they were.
    alerts.pushAnswer("Cancel");
    EXPECT_FALSE(backEnd->renameCurrentPreset("Y"));
    ASSERT_EQ(1u, alerts.shown().size());
    EXPECT_EQ("Preset Exists", alerts.shown()[0].title);
    EXPECT_EQ(presetBytes("Vorlane", "Y", 0.0f, 20.0f), TestSupport::readFile(folder + "Gate/Y.fxPreset"));
    EXPECT_TRUE(TestSupport::exists(folder + "Gate/X.fxPreset"));

    // An escaping or empty name is refused without a question, so one alert is still all that was
    // shown.
    EXPECT_FALSE(backEnd->renameCurrentPreset("../Escaped"));
    EXPECT_FALSE(backEnd->renameCurrentPreset(""));
    EXPECT_EQ(1u, alerts.shown().size());

    // A free name renames within the current category, and the renamed file stays current.
    EXPECT_TRUE(backEnd->renameCurrentPreset("Z"));  // free name: no question
    EXPECT_EQ(1u, alerts.shown().size());
    EXPECT_FALSE(TestSupport::exists(folder + "Gate/X.fxPreset"));
    ASSERT_GE(backEnd->getCurrentIndex(), 0);
    EXPECT_EQ(folder + "Gate/Z.fxPreset", backEnd->getPresetInfo(backEnd->getCurrentIndex())->path);

    alerts.pushAnswer("Ok");
    // With Ok the rename replaces Y with X's bytes, and only Gate:Y remains listed.
    EXPECT_TRUE(backEnd->renameCurrentPreset("Y"));
    EXPECT_EQ(presetBytes("Vorlane", "X", 1.0f, 10.0f), TestSupport::readFile(folder + "Gate/Y.fxPreset"));
    EXPECT_EQ((std::vector<std::string>{"Gate:Y"}), listed());

    backEnd->setIndexToFile(nullptr, false);
    // With no current preset there is nothing to rename.
    EXPECT_FALSE(backEnd->renameCurrentPreset("W"));
}

TEST_F(PresetFolder, DeleteAsksAndAlwaysClearsTheCurrentPreset)
{
    writeFile(folder + "A.fxPreset", presetBytes("Vorlane", "A", 1.0f, 10.0f));
    backEnd->setIndexToFile("A.fxPreset", true);
    ASSERT_EQ(0, backEnd->getCurrentIndex());
    // Out-of-range indexes are refused and leave the current index.
    EXPECT_FALSE(backEnd->deletePreset(-1));
    EXPECT_FALSE(backEnd->deletePreset(1));
    EXPECT_EQ(0, backEnd->getCurrentIndex());

    alerts.pushAnswer("Cancel");
    EXPECT_FALSE(backEnd->deletePreset(0));
    // Even a cancelled delete clears the current preset.
    EXPECT_EQ(-1, backEnd->getCurrentIndex());
    EXPECT_TRUE(TestSupport::exists(folder + "A.fxPreset"));

    alerts.pushAnswer("Ok");
    EXPECT_TRUE(backEnd->deletePreset(0));
    EXPECT_FALSE(TestSupport::exists(folder + "A.fxPreset"));
    EXPECT_EQ(0, backEnd->getNumPresets());
}

TEST_F(PresetFolder, OverwriteQuestionOnlyForExistingFiles)
{
    // No file exists yet, so the answer is yes without a question.
    EXPECT_TRUE(backEnd->doAskOverwriteFile("Fresh", true));
    EXPECT_TRUE(alerts.shown().empty());
    ASSERT_TRUE(backEnd->savePreset("Fresh", true));
    alerts.pushAnswer("Cancel");
    EXPECT_FALSE(backEnd->doAskOverwriteFile("Fresh", true));
    alerts.pushAnswer("Ok");
    // The name with its extension is the same file, so this is the second question.
    EXPECT_TRUE(backEnd->doAskOverwriteFile("Fresh.fxPreset", true));
    EXPECT_EQ(2u, alerts.shown().size());
    // A name escaping the folder gets no yes.
    EXPECT_FALSE(backEnd->doAskOverwriteFile("../Fresh", true));
}

TEST_F(PresetFolder, FlagsAndTypes)
{
    EXPECT_EQ(26, backEnd->getInterfaceFlags());
    EXPECT_EQ("fxPreset", backEnd->getPresetType()->getExtension(0));
    // Extension indexes other than 0 give an empty string.
    EXPECT_EQ("", backEnd->getPresetType()->getExtension(1));
    EXPECT_EQ("", backEnd->getPresetType()->getExtension(-1));
    EXPECT_STREQ("NewPreset", backEnd->getNameEditPresetName());
    // A plain interface has its own defaults: another name-edit name, another extension and no
    // flags.
    CPresetInterface plain;
    EXPECT_STREQ("NoName", plain.getNameEditPresetName());
    EXPECT_EQ("crestmarFX", plain.getPresetType()->getExtension(0));
    EXPECT_EQ(0, plain.getInterfaceFlags());
    // A function set here supplies the name-edit preset name.
    backEnd->setNameEdit([] { return "Typed"; });
    EXPECT_STREQ("Typed", backEnd->getNameEditPresetName());
}

// The panel hands its back end the linked factory container: restoring fills the folder from it.
TEST_F(PresetFolder, PanelBackEndRestoresTheLinkedFactoryContainer)
{
    alerts.pushAnswer("Ok");
    // Ok answers the restore question. Afterwards no container stays open, which -1 from the
    // resource count shows.
    backEnd->restoreFactory();
    EXPECT_EQ(-1, GetNumberOfResources());  // closed again
    std::vector<std::string> top = TestSupport::listNames(folder);
    std::sort(top.begin(), top.end());
    EXPECT_EQ((std::vector<std::string>{"Crazy", "Default Preset.fxPreset", "Gate", "Pitch", "Vorlane no Seq", "Wobble"}),
              top);
}

// A back end handed no factory container restores nothing, even after the user's consent.
TEST_F(PresetFolder, RestoreFactoryWithoutAContainerWritesNothing)
{
    // No factory container is handed to this back end.
    Ambri::CSingleFXPresetInterface bare(effect.get(), nullptr);
    alerts.pushAnswer("Ok");
    bare.restoreFactory();
    EXPECT_TRUE(TestSupport::listNames(folder).empty());
    EXPECT_EQ(-1, GetNumberOfResources());
}

// Restoring from a small container of our own instead of the linked factory container.
class TestFactoryBackEnd : public Ambri::CSingleFXPresetInterface {
public:
    // Keeps a reference to the container, so the vector must outlive this object. The base gets
    // null, so the override is the only source of data.
    TestFactoryBackEnd(CInsertFX* effect, const std::vector<unsigned char>& container)
        : CSingleFXPresetInterface(effect, nullptr), mContainer(container)
    {
    }

protected:
    // Hands out the vector's bytes in place.
    void getFactoryContainer(const char*& data, long& size) override
    {
        data = reinterpret_cast<const char*>(mContainer.data());
        size = static_cast<long>(mContainer.size());
    }

private:
    const std::vector<unsigned char>& mContainer;
};

TEST_F(PresetFolder, RestoreFactoryWritesThePresetEntriesOnly)
{
    auto bytes = [](const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); };
    // Three valid presets under presets/, and one entry outside that folder. The rest have paths
    // that escape, go two levels deep, or have an empty name or category, or hold a control
    // character. Only the first three may be written.
    const std::vector<ResBuilder::Entry> entries = {
        {"presets/Default Preset.fxPreset", bytes(presetBytes("Vorlane", "Default Preset", 0, 30))},
        {"presets/Gate/Gatorpitch.fxPreset", bytes(presetBytes("Vorlane", "Gator", 1, 40))},
        {"presets/Vorlane no Seq/Slow.fxPreset", bytes(presetBytes("Vorlane", "Slow", 0, 50))},
        {"Background.png", bytes("image")},
        {"presets/../escaped.fxPreset", bytes("x")},
        {"presets/Gate/../../escaped2.fxPreset", bytes("x")},
        {"presets/a/b/deep.fxPreset", bytes("x")},
        {"presets/", bytes("x")},
        {"presets//empty.fxPreset", bytes("x")},
        {"presets/ctl\x01.fxPreset", bytes("x")},
    };
    std::vector<unsigned char> container;
    std::string error;
    ASSERT_TRUE(ResBuilder::buildContainer(entries, container, error)) << error;
    TestFactoryBackEnd factory(effect.get(), container);

    // Cancel must write nothing.
    alerts.pushAnswer("Cancel");
    factory.restoreFactory();
    EXPECT_TRUE(TestSupport::listNames(folder).empty());

    // A second restore over existing files must give the same result.
    for (int round = 0; round < 2; ++round) {
        alerts.pushAnswer("Ok");
        factory.restoreFactory();
        EXPECT_EQ(-1, GetNumberOfResources());  // closed again
        std::vector<std::string> top = TestSupport::listNames(folder);
        std::sort(top.begin(), top.end());
        EXPECT_EQ((std::vector<std::string>{"Default Preset.fxPreset", "Gate", "Vorlane no Seq"}), top);
        EXPECT_EQ(presetBytes("Vorlane", "Gator", 1, 40), TestSupport::readFile(folder + "Gate/Gatorpitch.fxPreset"));
        EXPECT_EQ((std::vector<std::string>{"Slow.fxPreset"}), TestSupport::listNames(folder + "Vorlane no Seq"));
        // Nothing lands beside the preset folder: its parent holds only the folder itself.
        EXPECT_EQ((std::vector<std::string>{"QUENTA Vorlane"}), TestSupport::listNames(home.root() + "/data/Orlimax"));
    }
    const auto& shown = alerts.shown();
    // One question per restore call: the cancelled one and the two confirmed ones.
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ("Warning", shown[0].title);
    EXPECT_EQ("This will overwrite all presets with the same name! Are you sure?", shown[0].text);

    factory.refresh_list();
    // Index 0 is the Gate category's preset, which sets range 40.
    EXPECT_EQ(2, factory.getNumPresets());  // the default preset is not listed
    ASSERT_TRUE(factory.loadPreset(0));
    EXPECT_FLOAT_EQ(40.0f, effect->range()->getCurrentValue());
}

// A ':' in the preset folder's path is just a character: names, categories, saves, renames and restores
// all work there.
TEST(ColonInThePresetFolder, NamesComeFromTheFileNames)
{
    TempHome home;
    Platform::QueuedAlertPresenter alerts;
    Platform::setAlertPresenter(&alerts);
    // The root comes from the stored setting and contains a colon and a space.
    const std::string root = home.root() + "/Backup: 2024/Presets";
    ASSERT_TRUE(gRegistryHandler.setString("ContentLocation", root.c_str()));
    {
        TestEffect effect("Vorlane", true);
        Ambri::CSingleFXPresetInterface* backEnd = effect.getEditor()->getPresetInterface();
        const std::string folder = backEnd->getPresetFolder();
        ASSERT_EQ(root + "/", folder);
        effect.range()->setValue(33.0f);
        ASSERT_TRUE(backEnd->savePreset("Plain", true));
        ASSERT_TRUE(backEnd->savePreset("Gate/In Category", true));
        ASSERT_TRUE(backEnd->savePreset("Time 1:30", true));
        EXPECT_TRUE(TestSupport::exists(folder + "Gate/In Category.fxPreset"));
        EXPECT_STREQ("Time 1:30", effect.getPresetName());
        backEnd->refresh_list();
        std::vector<std::string> names;
        for (int i = 0; i < backEnd->getNumPresets(); ++i) {
            auto* info = backEnd->getPresetInfo(i);
            names.push_back(std::string(info->category ? info->category : "-") + ":" + info->name);
        }
        // Entries follow their relative paths, so the category's preset comes first; a colon
        // inside a name stays part of it.
        EXPECT_EQ((std::vector<std::string>{"Gate:In Category", "-:Plain", "-:Time 1:30"}), names);

        backEnd->setIndexToFile("Gate/In Category", true);
        ASSERT_EQ(0, backEnd->getCurrentIndex());
        // The rename keeps the preset in its category.
        ASSERT_TRUE(backEnd->renameCurrentPreset("Renamed"));
        EXPECT_TRUE(TestSupport::exists(folder + "Gate/Renamed.fxPreset"));
        ASSERT_GE(backEnd->getCurrentIndex(), 0);
        EXPECT_STREQ("Renamed", backEnd->getPresetName(backEnd->getCurrentIndex()));
        effect.range()->setValue(1.0f);
        // Reloading the renamed file brings back the saved 33.
        ASSERT_TRUE(backEnd->loadPreset(backEnd->getCurrentIndex()));
        EXPECT_FLOAT_EQ(33.0f, effect.range()->getCurrentValue());
    }
    Platform::setAlertPresenter(nullptr);
}

TEST(ContentLocation, AnOverlongDataFolderGivesNoPresetFolder)
{
    TempHome home;
    // A data home over 1100 characters long yields an empty root.
    const std::string longHome = home.root() + "/" + std::string(1100, 'd');
    ::setenv("XDG_DATA_HOME", longHome.c_str(), 1);
    EXPECT_STREQ("", getContentLocationRoot(nullptr));

    TestEffect effect("Vorlane", true);
    Ambri::CSingleFXPresetInterface* backEnd = effect.getEditor()->getPresetInterface();
    EXPECT_STREQ("", backEnd->getPresetFolder());
    // With no folder the save is refused, and nothing lands relative to the working directory.
    EXPECT_FALSE(backEnd->savePreset("Stray", true));
    EXPECT_FALSE(TestSupport::exists("Stray.fxPreset"));
    effect.range()->setValue(80.0f);
    // The default settings cannot load, so range falls back from 80 to its table default 25.
    EXPECT_FALSE(effect.loadDefaultSettings());
    EXPECT_FLOAT_EQ(25.0f, effect.range()->getCurrentValue());
}

TEST(ContentLocation, DefaultIsStoredOnce)
{
    TempHome home;
    const std::string expected = home.root() + "/data/Orlimax/QUENTA Vorlane";
    // The first call derives the root from the data home and stores it in the setting; the
    // argument makes no difference to the result.
    EXPECT_EQ(expected, getContentLocationRoot("ignored"));
    char stored[260];
    ASSERT_TRUE(gRegistryHandler.getString("ContentLocation", stored, ""));
    EXPECT_EQ(expected, stored);

    // Once stored, the root no longer follows the data folder.
    ::setenv("XDG_DATA_HOME", (home.root() + "/elsewhere").c_str(), 1);
    // The stored root is kept after the data home moves.
    EXPECT_EQ(expected, getContentLocationRoot(nullptr));

    // Changing the stored setting changes the answer at once.
    ASSERT_TRUE(gRegistryHandler.setString("ContentLocation", "/some/where"));
    EXPECT_STREQ("/some/where", getContentLocationRoot(nullptr));
}

// Each thread has its own answer: another thread's call never rewrites the text this thread holds.
TEST(ContentLocation, AnswersArePerThread)
{
    TempHome home;
    ASSERT_TRUE(gRegistryHandler.setString("ContentLocation", "/first"));
    // `mine` points at this thread's answer.
    const char* mine = getContentLocationRoot(nullptr);
    ASSERT_STREQ("/first", mine);
    ASSERT_TRUE(gRegistryHandler.setString("ContentLocation", "/second"));
    std::string other;
    // Another thread reads the new value while `mine` still shows the old one.
    std::thread([&] { other = getContentLocationRoot(nullptr); }).join();
    EXPECT_EQ("/second", other);
    EXPECT_STREQ("/first", mine);
}

TEST(FileFormat, WholeFileLoadAndSave)
{
    TempHome home;
    // A format with no overrides uses the base extension and whole-file load and save.
    struct Format : Zentil::CFileFormat {
    } format;
    EXPECT_STREQ(".none", format.getFileExt());
    const std::string path = home.root() + "/file.bin";
    // Sentinel values show that a failed load leaves both out-parameters untouched.
    char* buffer = reinterpret_cast<char*>(0x1);
    long length = 77;
    EXPECT_FALSE(format.loadFromFile(path.c_str(), &buffer, length));
    EXPECT_EQ(reinterpret_cast<char*>(0x1), buffer);
    EXPECT_EQ(77, length);

    // Zero bytes save, and load back as length 0.
    EXPECT_TRUE(format.saveToFile(path.c_str(), "", 0));
    ASSERT_TRUE(format.loadFromFile(path.c_str(), &buffer, length));
    EXPECT_EQ(0, length);
    // Each loaded buffer goes back through `releaseBuffer`, which also accepts null.
    format.releaseBuffer(buffer);

    EXPECT_TRUE(format.saveToFile(path.c_str(), "abc", 3));
    ASSERT_TRUE(format.loadFromFile(path.c_str(), &buffer, length));
    EXPECT_EQ(std::string("abc"), std::string(buffer, static_cast<size_t>(length)));
    format.releaseBuffer(buffer);
    format.releaseBuffer(nullptr);

    // A FIFO is neither read (without blocking) nor replaced.
    const std::string pipe = home.root() + "/pipe";
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    bool loaded = true, saved = true;
    EXPECT_TRUE(TestSupport::returnsWithoutBlocking(pipe, [&] {
        loaded = format.loadFromFile(pipe.c_str(), &buffer, length);
        saved = format.saveToFile(pipe.c_str(), "abc", 3);
    }));
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(saved);
    struct stat st;
    // The path is still a FIFO: the save did not replace it with a regular file.
    ASSERT_EQ(0, ::lstat(pipe.c_str(), &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    Ambri::CAmbriselFileType type(Wubrin::String::fromText("Vorlane Preset"), Wubrin::String::fromText("fxPreset"),
                                  Wubrin::String::fromText("fxPreset"));
    // The copy keeps the name and its single extension.
    Ambri::CAmbriselFileType copy(type);
    EXPECT_EQ("Vorlane Preset", copy.getName());
    EXPECT_EQ(1u, copy.getExtensionList().size());
}

} // namespace
