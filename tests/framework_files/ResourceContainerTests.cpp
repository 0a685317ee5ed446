// The container builder's output read back through the process-wide access layer, the linked containers,
// and damaged containers that must fail cleanly.
#include "framework/resources/CResourceStore2.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceData.h"
#include "tools/resbuilder/ResourceContainerWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Copies each character of the text into a byte vector; an empty string gives an empty vector,
// which is how the zero-length entry is made.
std::vector<unsigned char> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// A failed build records a non-fatal test failure carrying the builder's error text, but the
// function still returns whatever the builder left in out, so the calling test runs on.
std::vector<unsigned char> buildOrDie(const std::vector<ResBuilder::Entry>& entries)
{
    std::vector<unsigned char> out;
    std::string error;
    EXPECT_TRUE(ResBuilder::buildContainer(entries, out, error)) << error;
    return out;
}

// Three entries in a fixed order: a short preset under a nested path with a space in it, a
// 70000-byte image entry at index 1 that the damage cases edit and look up, and an empty preset.
std::vector<ResBuilder::Entry> sampleEntries()
{
    // Each byte is 'a' plus (i * 7919) mod 26, so the content varies instead of repeating one
    // letter; for i = 1 that is 7919 mod 26 = 15, giving 'p'.
    std::string big(70000, 'x');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + (i * 7919) % 26);
    return {{"presets/Default Preset.fxPreset", bytesOf("default preset bytes")},
            {"Background.png", bytesOf(big)},
            {"presets/Gate/Gatorpitch.fxPreset", bytesOf("")}};
}

// TearDown closes the process-wide layer after every test, so each test starts with nothing open;
// the -1 count checked before SetResourcePtr relies on it.
struct AccessLayer : ::testing::Test {
    void TearDown() override { FreeResources(); }
};

// Reads four bytes low first, so 01 02 03 04 gives 0x04030201. The top byte is widened to uint32_t
// before its 24-bit shift so that a byte of 0x80 or more is not shifted into the sign bit of int.
uint32_t readU32(const std::vector<unsigned char>& c, size_t at)
{
    return c[at] | (c[at + 1] << 8) | (c[at + 2] << 16) | (static_cast<uint32_t>(c[at + 3]) << 24);
}
void writeU32(std::vector<unsigned char>& c, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        c[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Inflates the table, lets `edit` change it, and stores it back compressed.
std::vector<unsigned char> withTable(std::vector<unsigned char> c,
                                     void (*edit)(std::vector<CResourceStore2::RESOURCE_TABLE_ENTRY>&))
{
    // The word at offset 12 gives the table block's start b; within the block, b + 4 holds the
    // data area's offset from b, b + 8 the inflated table size, b + 12 the compressed length and b
    // + 16 the entry count, and the compressed stream starts at b + 20.
    const uint32_t b = readU32(c, 12);
    const uint32_t dataOffset = readU32(c, b + 4);
    const uint32_t tableSize = readU32(c, b + 8);
    const uint32_t packed = readU32(c, b + 12);
    const uint32_t count = readU32(c, b + 16);
    std::vector<CResourceStore2::RESOURCE_TABLE_ENTRY> table(count);
    uLongf len = tableSize;
    EXPECT_EQ(Z_OK, uncompress(reinterpret_cast<Bytef*>(table.data()), &len, c.data() + b + 20, packed));
    edit(table);
    // compressBound sizes the buffer for the worst case; compress2 then shrinks outLen to the real
    // packed length at level 9.
    uLongf outLen = compressBound(tableSize);
    std::vector<unsigned char> repacked(outLen);
    EXPECT_EQ(Z_OK, compress2(repacked.data(), &outLen, reinterpret_cast<const Bytef*>(table.data()), tableSize, 9));
    // Reassembles the container from everything up to the stream, the new stream, and the
    // untouched data area copied from its old position.
    std::vector<unsigned char> out(c.begin(), c.begin() + b + 20);
    out.insert(out.end(), repacked.begin(), repacked.begin() + outLen);
    out.insert(out.end(), c.begin() + b + dataOffset, c.end());
    // The new stream can differ in length, so both its length and the data offset are rewritten; a
    // 300-byte stream puts the data at b + 320.
    writeU32(out, b + 12, static_cast<uint32_t>(outLen));
    writeU32(out, b + 4, static_cast<uint32_t>(20 + outLen));
    return out;
}

} // namespace

// Comparing 10 bytes against the 9-letter literal also checks the zero byte that follows the
// signature.
TEST_F(AccessLayer, BuilderOutputReadsBackByName)
{
    const auto entries = sampleEntries();
    const auto container = buildOrDie(entries);
    EXPECT_EQ(0, std::memcmp(container.data(), "RESOURCE2", 10));

    // -1 means no container is open, which is distinct from an open container with 0 entries.
    EXPECT_EQ(-1, GetNumberOfResources());
    SetResourcePtr(reinterpret_cast<const char*>(container.data()), static_cast<long>(container.size()));
    ASSERT_EQ(3, GetNumberOfResources());
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(entries[i].name.c_str(), GetResourceName(i));
    EXPECT_EQ(nullptr, GetResourceName(3));
    EXPECT_EQ(nullptr, GetResourceName(-1));

    for (const auto& e : entries) {
        // The size is preset to a value no entry has, so the check proves GetResource wrote it.
        // The empty entry returns a non-null buffer with size 0; the size guard skips memcmp
        // because an empty vector's data() may be null.
        unsigned long size = 12345;
        char* data = GetResource(e.name.c_str(), size);
        ASSERT_NE(nullptr, data) << e.name;
        ASSERT_EQ(e.bytes.size(), size);
        if (size > 0) {
            EXPECT_EQ(0, std::memcmp(data, e.bytes.data(), size));
        }
        closeResource(data);
    }
}

TEST_F(AccessLayer, LookupIsCaseSensitiveAndExact)
{
    const auto container = buildOrDie(sampleEntries());
    SetResourcePtr(reinterpret_cast<const char*>(container.data()), static_cast<long>(container.size()));
    // Each near miss fails and resets size to 0: a different case, a cut suffix, a directory
    // prefix and the empty name.
    for (const char* name : {"background.png", "Background.PNG", "Background.pn", "presets/", ""}) {
        unsigned long size = 99;
        EXPECT_EQ(nullptr, GetResource(name, size)) << name;
        EXPECT_EQ(0u, size) << name;
    }
    unsigned long size = 99;
    // A null name is answered differently from a miss, because size keeps its old value.
    EXPECT_EQ(nullptr, GetResource(nullptr, size));
    EXPECT_EQ(99u, size);
}

// Every GetResource call hands out its own buffer, even for the same name, and ownsBuffer reports
// which buffers are still outstanding. Closing one leaves the other owned with its bytes intact,
// and a pointer the store never issued is ignored.
TEST_F(AccessLayer, TwoLookupsGiveTwoBuffersReleasedSeparately)
{
    const auto container = buildOrDie(sampleEntries());
    SetResourcePtr(reinterpret_cast<const char*>(container.data()), static_cast<long>(container.size()));
    unsigned long s1 = 0, s2 = 0;
    char* a = GetResource("Background.png", s1);
    char* b = GetResource("Background.png", s2);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(currentResourceStore2()->ownsBuffer(a));
    closeResource(a);
    EXPECT_FALSE(currentResourceStore2()->ownsBuffer(a));
    EXPECT_TRUE(currentResourceStore2()->ownsBuffer(b));
    // sampleEntries builds the same bytes on each call, so a fresh copy serves as the reference.
    EXPECT_EQ(0, std::memcmp(b, sampleEntries()[1].bytes.data(), s2));  // still readable after the other went
    char foreign[4] = {};
    closeResource(foreign);  // never handed out: ignored
    EXPECT_TRUE(currentResourceStore2()->ownsBuffer(b));
    // b is left open on purpose: FreeResources releases it (ASan would report the leak otherwise).
}

TEST_F(AccessLayer, ClosedLayerAnswersNothing)
{
    // With nothing open, every query answers empty: lookups give null and leave the size as it
    // was, the count is -1, names are null, and closeResource(nullptr) is accepted.
    FreeResources();  // nothing open: no effect
    unsigned long size = 7;
    EXPECT_EQ(nullptr, GetResource("arial.ttf", size));
    EXPECT_EQ(7u, size);
    EXPECT_EQ(-1, GetNumberOfResources());
    EXPECT_EQ(nullptr, GetResourceName(0));
    closeResource(nullptr);
}

// Opening a second container switches the layer to it, as the count of 1 shows, while a buffer
// taken from the first stays readable and can still be closed afterwards.
TEST_F(AccessLayer, SecondContainerKeepsTheFirstOnesBuffersValid)
{
    const auto first = buildOrDie(sampleEntries());
    const auto second = buildOrDie({{"only", bytesOf("one")}});
    SetResourcePtr(reinterpret_cast<const char*>(first.data()), static_cast<long>(first.size()));
    unsigned long size = 0;
    char* kept = GetResource("presets/Default Preset.fxPreset", size);
    ASSERT_NE(nullptr, kept);
    SetResourcePtr(reinterpret_cast<const char*>(second.data()), static_cast<long>(second.size()));
    EXPECT_EQ(1, GetNumberOfResources());
    EXPECT_EQ(0, std::memcmp(kept, "default preset bytes", size));
    closeResource(kept);
}

// kFonts2 is a container linked into the test binary. Its two entries are checked in order and
// byte for byte against the font files under ORL_FONT_DIR, which the container stores under the
// names listed here.
TEST_F(AccessLayer, LinkedFontContainerHoldsBothFonts)
{
    SetResourcePtr(kFonts2, kFonts2_size);
    ASSERT_EQ(2, GetNumberOfResources());
    const char* names[] = {"arial.ttf", "arialbd.ttf"};
    const char* files[] = {ORL_FONT_DIR "/LiberationSans-Regular.ttf", ORL_FONT_DIR "/LiberationSans-Bold.ttf"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_STREQ(names[i], GetResourceName(i));
        std::ifstream in(files[i], std::ios::binary);
        std::vector<char> expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        unsigned long size = 0;
        char* font = GetResource(names[i], size);
        ASSERT_NE(nullptr, font);
        ASSERT_EQ(expected.size(), size);
        EXPECT_EQ(0, std::memcmp(font, expected.data(), size));
        closeResource(font);
    }
}

// The linked factory container holds every entry the build listed for it, each with the listed file's bytes.
TEST_F(AccessLayer, LinkedFactoryContainerOpens)
{
    // Each line of the list holds an entry name, a tab and a file path; lines without a tab are
    // skipped, and everything after the first tab is the path.
    std::ifstream list(ORL_RESOURCE_LIST);
    ASSERT_TRUE(list) << ORL_RESOURCE_LIST;
    std::vector<std::pair<std::string, std::string>> listed;
    for (std::string line; std::getline(list, line);) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            listed.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    ASSERT_GE(listed.size(), 80u); // the factory presets at least

    SetResourcePtr(kResource, kResource_size);
    EXPECT_NE(nullptr, currentResourceStore2());
    // The count must equal the number of listed lines exactly, so an extra or missing entry fails
    // here before any lookup.
    ASSERT_EQ(static_cast<int>(listed.size()), GetNumberOfResources());
    for (const auto& [entry, file] : listed) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        unsigned long size = 0;
        char* data = GetResource(entry.c_str(), size);
        ASSERT_NE(nullptr, data) << entry;
        EXPECT_EQ(bytes, std::string(data, size)) << entry;
        closeResource(data);
    }
}

// Damaged containers: each must give an empty store or a failed lookup, never a read outside the buffers.
struct Damage {
    const char* what;
    // Edits the built container in place, possibly resizing it or replacing it whole.
    void (*apply)(std::vector<unsigned char>&);
    // When false, FailsCleanly also requires the store to list no entries.
    bool tableReads;  // the store still lists its entries
};

class DamagedContainer : public ::testing::TestWithParam<Damage> {};

// Each case damages a fresh container and opens it in a CResourceStore2 of its own, outside the
// process-wide layer. Whatever the damage, looking up Background.png at index 1 must give null and
// change size from 5 to 0.
TEST_P(DamagedContainer, FailsCleanly)
{
    auto c = buildOrDie(sampleEntries());
    GetParam().apply(c);
    CResourceStore2 store(reinterpret_cast<const char*>(c.data()), static_cast<long>(c.size()));
    if (!GetParam().tableReads) {
        EXPECT_EQ(0, store.getNumResources());
    }
    long size = 5;
    EXPECT_EQ(nullptr, store.getResource("Background.png", size));
    EXPECT_EQ(0, size);
}

// The cases that write at 20 + k take the table block to start at offset 20, so 20 + 4, 8, 12 and
// 16 are the data offset, table size, compressed length and entry count that withTable reads.
// 'count beyond the table' claims 4 entries where 3 are stored, and 'garbled table stream' flips
// bytes 42 and 43, the third and fourth bytes of the stream.
INSTANTIATE_TEST_SUITE_P(
    Reader, DamagedContainer,
    ::testing::Values(
        Damage{"signature", [](std::vector<unsigned char>& c) { c[0] = 'X'; }, false},
        Damage{"truncated header", [](std::vector<unsigned char>& c) { c.resize(16); }, false},
        Damage{"table block beyond the end", [](std::vector<unsigned char>& c) { writeU32(c, 12, 0xFFFFFFF0u); }, false},
        Damage{"table block near the end",
               [](std::vector<unsigned char>& c) { writeU32(c, 12, static_cast<uint32_t>(c.size() - 10)); }, false},
        Damage{"compressed table beyond the end", [](std::vector<unsigned char>& c) { writeU32(c, 20 + 12, 0x7FFFFFFF); }, false},
        Damage{"count beyond the table", [](std::vector<unsigned char>& c) { writeU32(c, 20 + 16, 4); }, false},
        Damage{"huge count", [](std::vector<unsigned char>& c) { writeU32(c, 20 + 16, 0xFFFFFFFFu); }, false},
        Damage{"table size beyond what the stream can hold",
               [](std::vector<unsigned char>& c) { writeU32(c, 20 + 8, 0xFFFFFFFFu); }, false},
        Damage{"table smaller than its stream", [](std::vector<unsigned char>& c) { writeU32(c, 20 + 8, 268); }, false},
        Damage{"data area beyond the end", [](std::vector<unsigned char>& c) { writeU32(c, 20 + 4, 0x7FFFFFFF); }, false},
        Damage{"garbled table stream", [](std::vector<unsigned char>& c) { c[20 + 22] ^= 0xFF; c[20 + 23] ^= 0xFF; }, false},
        Damage{"entry offset beyond the data",
               [](std::vector<unsigned char>& c) {
                   // Entry damage goes through withTable, which repacks the table and keeps the
                   // data offset right, so only the edited field of entry 1, Background.png, is
                   // wrong.
                   c = withTable(c, [](auto& t) { t[1].offset = 0x7FFFFFF0; });
               },
               true},
        Damage{"negative offset",
               [](std::vector<unsigned char>& c) { c = withTable(c, [](auto& t) { t[1].offset = -8; }); }, true},
        Damage{"stored size beyond the data",
               [](std::vector<unsigned char>& c) { c = withTable(c, [](auto& t) { t[1].storedSize += 100000; }); }, true},
        Damage{"entry size smaller than its stream",
               [](std::vector<unsigned char>& c) { c = withTable(c, [](auto& t) { t[1].size = 10; }); }, true},
        Damage{"entry size far beyond its stream",
               [](std::vector<unsigned char>& c) { c = withTable(c, [](auto& t) { t[1].size = 0x7FFFFFFF; }); }, true},
        Damage{"scrambled entry",
               [](std::vector<unsigned char>& c) { c = withTable(c, [](auto& t) { t[1].storedSize = 0; }); }, true},
        Damage{"name without terminator",
               [](std::vector<unsigned char>& c) {
                   // Fills the whole name field with 'A', leaving no terminator inside it.
                   c = withTable(c, [](auto& t) { std::memset(t[1].name, 'A', sizeof t[1].name); });
               },
               true},
        Damage{"container cut inside the data", [](std::vector<unsigned char>& c) { c.resize(c.size() - 100); }, true}),
    [](const ::testing::TestParamInfo<Damage>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// A stored name that fills its field without a terminator is read within the field: the entry lists as
// its 255 characters and is found by them, and nothing beyond the field is read as part of the name.
TEST(ResourceReader, NameWithoutTerminatorIsCutToItsField)
{
    const auto entries = sampleEntries();
    const auto c = withTable(buildOrDie(entries), [](auto& t) { std::memset(t[1].name, 'A', sizeof t[1].name); });
    CResourceStore2 store(reinterpret_cast<const char*>(c.data()), static_cast<long>(c.size()));
    ASSERT_EQ(3, store.getNumResources());
    const std::string cut(255, 'A');
    EXPECT_EQ(cut, store.getResourceName(1));
    long size = 0;
    // The lookup succeeds with the 255-character name and returns entry 1's full 70000 bytes.
    char* data = store.getResource(cut.c_str(), size);
    ASSERT_NE(nullptr, data);
    ASSERT_EQ(static_cast<long>(entries[1].bytes.size()), size);
    EXPECT_EQ(0, std::memcmp(data, entries[1].bytes.data(), static_cast<size_t>(size)));
    // Entry 2's name still reads in full, so the unterminated field did not run on into the next
    // entry.
    EXPECT_STREQ(entries[2].name.c_str(), store.getResourceName(2));
}

// The builder refuses an empty name, a 256-character name and a repeated name, and accepts 255
// characters, the longest name allowed; out and error are reused across the calls.
TEST(ResourceBuilder, RefusesBadNames)
{
    std::vector<unsigned char> out;
    std::string error;
    EXPECT_FALSE(ResBuilder::buildContainer({{"", bytesOf("x")}}, out, error));
    EXPECT_FALSE(ResBuilder::buildContainer({{std::string(256, 'n'), bytesOf("x")}}, out, error));
    EXPECT_FALSE(ResBuilder::buildContainer({{"a", bytesOf("x")}, {"a", bytesOf("y")}}, out, error));
    EXPECT_TRUE(ResBuilder::buildContainer({{std::string(255, 'n'), bytesOf("x")}}, out, error)) << error;
}

TEST(ResourceBuilder, EmptyContainerReadsAsNoEntries)
{
    // A build with no entries succeeds, since buildOrDie expects true, and reads back as zero
    // entries rather than as a failure.
    const auto c = buildOrDie({});
    CResourceStore2 store(reinterpret_cast<const char*>(c.data()), static_cast<long>(c.size()));
    EXPECT_EQ(0, store.getNumResources());
}
