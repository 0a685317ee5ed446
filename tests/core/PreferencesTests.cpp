/*
 * Checks the two preference front ends, COSPreferences and Core::CRegistryHandler, against one
 * shared store kept as one text file per vendor and product domain under the config folder. Each
 * test gets a fresh TempHome, so the store starts empty, and several tests put files, FIFOs or
 * links into it by hand. Reads copy into a 260-byte buffer and return false, leaving the default,
 * when nothing usable is stored. Writes return false when a key, value or domain cannot be stored.
 * The parse and serialize helpers of Platform::Preferences are also tested directly on text.
 */
#include "SDKs/CORE/COSPreferences.h"
#include "SDKs/CORE/CRegistryHandler.h"
#include "platform/prefs/PreferencesStore.h"
#include "tests/core/FifoGuard.h"
#include "tests/core/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    // Path the store is expected to use for the domain built from the vendor and product words
    // used below; tests create or inspect this file directly.
    std::string domainFile() const
    {
        return home.root() + "/config/com.ORLIMAX.plugins.QUENTA Vorlane.prefs";
    }
    // A fixture member, so HOME and the XDG folders point into a new temporary folder before the
    // test body builds any preferences object.
    TestSupport::TempHome home;
};

TEST_F(PreferencesTest, MissingKeyKeepsTheDefault)
{
    COSPreferences prefs("ORLIMAX", "QUENTA Vorlane");
    char value[260] = "garbage";
    // A missing key makes getString return false and copy the default; a null default gives an
    // empty string.
    EXPECT_FALSE(prefs.getString("AutomtionSync", value, "OFF"));
    EXPECT_STREQ("OFF", value);
    EXPECT_FALSE(prefs.getString("AutomtionSync", value, nullptr));
    EXPECT_STREQ("", value);

    Core::CRegistryHandler registry("ORLIMAX", "QUENTA Vorlane");
    EXPECT_FALSE(registry.getString("LastUpdateCheck", value, "0"));
    EXPECT_STREQ("0", value);
    // A null key counts as missing: the call returns false and copies the default.
    EXPECT_FALSE(registry.getString(nullptr, value, "d"));
    EXPECT_STREQ("d", value);
}

TEST_F(PreferencesTest, ValuesAreSeenByOtherInstancesAndAfterARestart)
{
    COSPreferences first("ORLIMAX", "QUENTA Vorlane");
    COSPreferences second("ORLIMAX", "QUENTA Vorlane");
    Core::CRegistryHandler registry("ORLIMAX", "QUENTA Vorlane");
    char value[260];

    // A write through one object is read by a second COSPreferences, by a CRegistryHandler and by
    // the global handler, so none of them keeps a private copy that could go stale.
    ASSERT_TRUE(first.setString("AutomtionSync", "16"));
    EXPECT_TRUE(second.getString("AutomtionSync", value, "OFF"));
    EXPECT_STREQ("16", value);
    EXPECT_TRUE(registry.getString("AutomtionSync", value, "OFF"));
    EXPECT_STREQ("16", value);
    EXPECT_TRUE(gRegistryHandlerRef->getString("AutomtionSync", value, "OFF"));
    EXPECT_STREQ("16", value);
    // The global reference must point at the global handler itself.
    EXPECT_EQ(&gRegistryHandler, gRegistryHandlerRef);

    ASSERT_TRUE(registry.setString("LastUpdateCheck", "1765555200"));
    EXPECT_TRUE(first.getString("LastUpdateCheck", value, nullptr));
    EXPECT_STREQ("1765555200", value);

    // A new object, as after the next load of the plug-in.
    {
        COSPreferences later("ORLIMAX", "QUENTA Vorlane");
        EXPECT_TRUE(later.getString("AutomtionSync", value, "OFF"));
        EXPECT_STREQ("16", value);
    }

    // Another product's domain is separate.
    COSPreferences other("ORLIMAX", "Other Product");
    EXPECT_FALSE(other.getString("AutomtionSync", value, "OFF"));
    EXPECT_STREQ("OFF", value);

    struct stat st;
    // After the writes, the domain file exists at the expected path.
    EXPECT_EQ(0, ::stat(domainFile().c_str(), &st));
}

TEST_F(PreferencesTest, EmptyValuesFollowEachClassRule)
{
    COSPreferences prefs("ORLIMAX", "QUENTA Vorlane");
    Core::CRegistryHandler registry("ORLIMAX", "QUENTA Vorlane");
    char value[260];

    ASSERT_TRUE(prefs.setString("ContentLocation", "/home/u/Presets/"));
    // COSPreferences refuses an empty value and keeps the stored one, while CRegistryHandler below
    // stores it. Afterwards both return true with an empty string, so a stored empty value differs
    // from a missing key.
    EXPECT_FALSE(prefs.setString("ContentLocation", ""));
    EXPECT_TRUE(prefs.getString("ContentLocation", value, nullptr));
    EXPECT_STREQ("/home/u/Presets/", value);

    EXPECT_TRUE(registry.setString("ContentLocation", ""));
    EXPECT_TRUE(registry.getString("ContentLocation", value, "default"));
    EXPECT_STREQ("", value);
    EXPECT_TRUE(prefs.getString("ContentLocation", value, "default"));
    EXPECT_STREQ("", value);
}

TEST_F(PreferencesTest, ValuesUpTo259Bytes)
{
    COSPreferences prefs("ORLIMAX", "QUENTA Vorlane");
    Core::CRegistryHandler registry("ORLIMAX", "QUENTA Vorlane");
    char value[260];

    // 259 bytes plus the terminator fill the 260-byte buffer exactly.
    const std::string fits(259, 'v');
    ASSERT_TRUE(prefs.setString("Long", fits.c_str()));
    EXPECT_TRUE(registry.getString("Long", value, nullptr));
    EXPECT_EQ(fits, value);

    // 260 bytes could never be read back: refused, the old value stays.
    const std::string tooLong(260, 'w');
    EXPECT_FALSE(prefs.setString("Long", tooLong.c_str()));
    EXPECT_FALSE(registry.setString("Long", tooLong.c_str()));
    EXPECT_TRUE(prefs.getString("Long", value, nullptr));
    EXPECT_EQ(fits, value);

    // A longer value that reached the store some other way is not returned; the default stays.
    ASSERT_TRUE(Platform::Preferences::setValue("com.ORLIMAX.plugins.QUENTA Vorlane", "Long", tooLong));
    EXPECT_FALSE(prefs.getString("Long", value, "dflt"));
    EXPECT_STREQ("dflt", value);

    // Multi-byte text counts in bytes: 129 two-byte characters are 258 bytes.
    std::string umlauts;
    // 129 × 2 = 258 bytes fit; one more character makes 260 bytes and is refused.
    for (int i = 0; i < 129; ++i)
        umlauts += "\xC3\xA4";
    EXPECT_TRUE(prefs.setString("Utf8", umlauts.c_str()));
    EXPECT_FALSE(prefs.setString("Utf8", (umlauts + "\xC3\xA4").c_str()));
    EXPECT_TRUE(prefs.getString("Utf8", value, nullptr));
    EXPECT_EQ(umlauts, value);
}

TEST_F(PreferencesTest, TextThatIsNotUtf8IsRefused)
{
    Core::CRegistryHandler registry("ORLIMAX", "QUENTA Vorlane");
    char value[260];
    // A lone lead byte, an encoded surrogate, a 0xFF byte in the key, a null key and a null value
    // are each refused; the final read shows nothing was stored under "Bad".
    EXPECT_FALSE(registry.setString("Bad", "\xC3"));
    EXPECT_FALSE(registry.setString("Bad", "\xED\xA0\x80")); // a surrogate
    EXPECT_FALSE(registry.setString("\xFF", "v"));
    EXPECT_FALSE(registry.setString(nullptr, "v"));
    EXPECT_FALSE(registry.setString("k", nullptr));
    EXPECT_FALSE(registry.getString("Bad", value, nullptr));
}

TEST_F(PreferencesTest, KeysAndValuesWithLineBreaksAndEqualsSurvive)
{
    Core::CRegistryHandler registry("ORLIMAX", "QUENTA Vorlane");
    char value[260];
    struct Pair {
        const char* key;
        const char* value;
    } pairs[] = {
        {"a=b", "c=d"},
        {"line\nbreak", "two\r\nlines\\n"},
        {"#comment", "# not a comment"},
        {"\\", "\\\\"},
    };
    // Each pair holds characters the file format uses as separator, line end, comment mark or
    // escape, so they must be escaped on write and restored on read.
    for (const Pair& p : pairs)
        ASSERT_TRUE(registry.setString(p.key, p.value));
    for (const Pair& p : pairs) {
        EXPECT_TRUE(registry.getString(p.key, value, nullptr)) << p.key;
        EXPECT_STREQ(p.value, value);
    }
    // The key "a=b" is not split at its '=', because no key "a" exists.
    EXPECT_FALSE(registry.getString("a", value, nullptr));
}

TEST_F(PreferencesTest, DamagedFilesAreReadAsFarAsTheyMakeSense)
{
    // Lines with no '=', with an empty key, with the unknown escape "\q" or ending in a lone
    // backslash are dropped. The good lines around them are kept, and so is the last line, which
    // has no newline.
    const std::string text = "junk line\n=novalue\nGood=yes\nbad\\q=1\nTrail=\\\nLast=1";
    Platform::Preferences::Values values;
    Platform::Preferences::parse(text.data(), text.size(), values);
    EXPECT_EQ((Platform::Preferences::Values{{"Good", "yes"}, {"Last", "1"}}), values);

    const Platform::Preferences::Values original = {{"k=1", "v\n2"}, {"x", ""}};
    const std::string written = Platform::Preferences::serialize(original);
    // parse runs on the same map and must replace its old contents, since the result equals only
    // original.
    Platform::Preferences::parse(written.data(), written.size(), values);
    EXPECT_EQ(original, values);
}

TEST_F(PreferencesTest, HandEditedFilesWithCrLfLineEnds)
{
    // TempHome does not create the config folder, so the test makes it before writing the file.
    ASSERT_EQ(0, ::mkdir((home.root() + "/config").c_str(), 0700));
    {
        std::ofstream out(domainFile(), std::ios::binary);
        // The CR before each LF is part of the line end and is dropped, and the "# " line is
        // skipped; an escaped \r survives as a real CR.
        out << "# edited by hand\r\nContentLocation=/home/me/MyPresets\r\nAutomtionSync=OFF\r\nKeep=a\\rb\r\n";
    }
    COSPreferences prefs("ORLIMAX", "QUENTA Vorlane");
    char value[260];
    ASSERT_TRUE(prefs.getString("ContentLocation", value, ""));
    EXPECT_STREQ("/home/me/MyPresets", value);
    ASSERT_TRUE(prefs.getString("AutomtionSync", value, ""));
    EXPECT_STREQ("OFF", value);
    ASSERT_TRUE(prefs.getString("Keep", value, ""));
    EXPECT_STREQ("a\rb", value);  // an escaped CR is part of the value
}

// A preferences file that is a FIFO, or a link to one, is neither read nor replaced: reads give the
// defaults, writes fail, and neither waits for a writer that never comes.
TEST_F(PreferencesTest, AFileThatIsNoRegularFileGivesDefaultsAndRefusesWrites)
{
    ASSERT_EQ(0, ::mkdir((home.root() + "/config").c_str(), 0700));
    const std::string pipe = home.root() + "/pipe";
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    // Runs once with the FIFO as the domain file and once with a symbolic link from the domain
    // file to a second FIFO.
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "link to a FIFO" : "FIFO");
        ::unlink(domainFile().c_str());
        ASSERT_EQ(0, linked ? ::symlink(pipe.c_str(), domainFile().c_str()) : ::mkfifo(domainFile().c_str(), 0600));
        COSPreferences prefs("ORLIMAX", "QUENTA Vorlane");
        char value[260] = "";
        bool found = true, stored = true;
        // The guard gets the FIFO that an open could block on, which in the linked pass is the
        // link's target.
        EXPECT_TRUE(TestSupport::returnsWithoutBlocking(linked ? pipe : domainFile(), [&] {
            found = prefs.getString("AutomtionSync", value, "16");
            stored = prefs.setString("AutomtionSync", "OFF");
        }));
        EXPECT_FALSE(found);
        EXPECT_STREQ("16", value);
        EXPECT_FALSE(stored);
        struct stat st;
        // lstat shows the FIFO or link still in place, and stat of the target shows it is still a
        // FIFO, so the failed write replaced nothing.
        ASSERT_EQ(0, ::lstat(domainFile().c_str(), &st));
        EXPECT_EQ(linked ? S_IFLNK : S_IFIFO, st.st_mode & S_IFMT);
        ASSERT_EQ(0, ::stat(pipe.c_str(), &st));
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
}

TEST_F(PreferencesTest, UnusableDomainsFail)
{
    const std::string longWord(300, 'c');
    // A 300-character vendor word gives an unusable domain: both calls fail and the default is
    // still copied.
    COSPreferences tooLong(longWord.c_str(), "P");
    char value[260];
    EXPECT_FALSE(tooLong.setString("k", "v"));
    EXPECT_FALSE(tooLong.getString("k", value, "d"));
    EXPECT_STREQ("d", value);

    Core::CRegistryHandler nullWord(nullptr, "P");
    EXPECT_FALSE(nullWord.setString("k", "v"));

    // A product name with '/' stays inside the config folder.
    Core::CRegistryHandler slash("ORLIMAX", "../../escape");
    // Each '/' in the product becomes '_', so the file name is one path component and the home
    // holds only the config folder.
    EXPECT_TRUE(slash.setString("k", "v"));
    EXPECT_TRUE(slash.getString("k", value, nullptr));
    EXPECT_TRUE(TestSupport::exists(home.root() + "/config/com.ORLIMAX.plugins..._.._escape.prefs"));
    EXPECT_EQ(std::vector<std::string>{"config"}, TestSupport::listNames(home.root()));
}

} // namespace
