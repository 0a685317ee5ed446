/*
 * Tests CPropertyManager: parameters built from setup rows, their lookups and automation indices,
 * and the chunk that saves and restores their values. getChunk writes a 48-byte header tagged
 * ppCh, followed by one 64-byte record per parameter holding the ID, then value, minimum and
 * maximum as floats. The body is zlib-compressed and marked with flag 1. setChunkWithConverter and
 * setChunk search for the tag, check the header fields and apply records by ID. Hand-built and
 * patched chunks probe each rejection, and a begin/end program pair defers listener calls.
 */
#include "framework/params/CPropertyManager.h"
#include "framework/params/ParameterChangeListener.h"
#include "framework/params/ParameterProperty.h"
#include "framework/params/ParameterPropertySetup.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <algorithm>
#include <vector>

using namespace Zentil;

namespace {

// Each row holds an ID, names, range, defaults and the automatable flag, with the numeric ID last.
// Only the third row has the flag false, so automation indices 0, 1 and 2 cover rows 0, 1 and 3.
const ParameterPropertySetup kRows[] = {
    {"#FX#kPad1FX0_Stop", "Stop", "Stop", 0, 1, 0, 0, true, 0, kUnitOnOff, 0},
    {"#FX#kPad1FX0_Range", "Range", "Range", 0, 1, 0.5f, 0.5f, true, 0, kUnitPercentOfRange, 1},
    {"_kHidden", "Hidden", "Hid", -10, 10, 2, 2, false, 0, kUnitNumber, 0x48494444},
    {"#FX#kPad1FX0_Length", "Length", "Len", 5, 5000, 150, 150, true, 20, kUnitMilliseconds, 3},
};

struct CountingListener : ParameterChangeListener {
    void parameterChanged(ParameterProperty*) override { ++calls; }
    int calls = 0;
};

void fill(CPropertyManager& m)
{
    // Parameters are created in row order, so index i is row i in every test.
    for (const auto& r : kRows)
        m.CreateProperty(&r);
}

uint32_t le32(const unsigned char* p)
{
    // The last byte is widened first, because shifting a byte of 0x80 or more left by 24 in a
    // plain int would overflow it.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void putLE32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::vector<unsigned char> chunkOf(CPropertyManager& m)
{
    char* data = nullptr;
    const long n = m.getChunk(&data);
    // A count of zero or less becomes an empty vector, so the size assertions report it.
    return n > 0 ? std::vector<unsigned char>(data, data + n) : std::vector<unsigned char>();
}

// Builds an uncompressed chunk from explicit records.
std::vector<unsigned char> rawChunk(const std::vector<std::pair<std::string, float>>& records, uint32_t version = 4096)
{
    // Header fields match getChunk: tag at 0, header size 48 at 20, version at 24, flag 0 for an
    // uncompressed body at 28, stored and raw sizes at 32 and 36, record size 64 at 40 and record
    // count at 44. Two records make both sizes 128.
    const uint32_t raw = static_cast<uint32_t>(records.size() * 64);
    std::vector<unsigned char> c(48 + raw, 0);
    std::memcpy(c.data(), "ppCh", 4);
    putLE32(&c[20], 48);
    putLE32(&c[24], version);
    putLE32(&c[28], 0);
    putLE32(&c[32], raw);
    putLE32(&c[36], raw);
    putLE32(&c[40], 64);
    putLE32(&c[44], static_cast<uint32_t>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        unsigned char* rec = &c[48 + i * 64];
        // IDs are copied up to 52 bytes with no terminator added, so a 52-character ID fills its
        // field completely; the value float starts at byte 52.
        std::memcpy(rec, records[i].first.data(), std::min<size_t>(records[i].first.size(), 52));
        std::memcpy(rec + 52, &records[i].second, 4);
    }
    return c;
}

} // namespace

TEST(CPropertyManager, LookupsByIndexNumberIdAndAutomationIndex)
{
    CPropertyManager m;
    fill(m);
    ASSERT_EQ(m.getPropertyCount(), 4);
    EXPECT_EQ(m.getAutomateAblePropertyCount(), 3);
    EXPECT_EQ(m.getProperty(-1), nullptr);
    EXPECT_EQ(m.getProperty(4), nullptr);
    EXPECT_STREQ(m.getProperty(1)->getID(), "#FX#kPad1FX0_Range");
    EXPECT_EQ(m.getPropertyByID(0x48494444), m.getProperty(2));
    EXPECT_EQ(m.getPropertyByID(99), nullptr);
    EXPECT_EQ(m.getProperty("#FX#kPad1FX0_Length"), m.getProperty(3));
    EXPECT_EQ(m.getProperty("nothing"), nullptr);
    // Automation index 2 skips the non-automatable row and reaches index 3.
    EXPECT_EQ(m.getProperty_automateable(2), m.getProperty(3));
    EXPECT_EQ(m.getProperty(3)->getAutomationIndex(), 2);
    EXPECT_EQ(m.getProperty(2)->getAutomationIndex(), -1);
    EXPECT_EQ(m.getProperty_automateable(3), nullptr);
    // Same ID template again: the listed one comes back, nothing is added.
    EXPECT_EQ(m.CreateProperty(&kRows[1]), m.getProperty(1));
    EXPECT_EQ(m.getPropertyCount(), 4);
    // Adopted parameters are listed but not owned.
    ParameterProperty outside;
    outside.setID("outside");
    m.AddProperty(&outside);
    // An adopted parameter takes the next automation index, 3.
    EXPECT_EQ(outside.getAutomationIndex(), 3);
    // Creating from an existing parameter, unlike from a row, adds a new entry with the same ID
    // and automation index 4.
    ParameterProperty* copy = m.CreateProperty(m.getProperty(3));
    EXPECT_STREQ(copy->getID(), "#FX#kPad1FX0_Length");
    EXPECT_EQ(copy->getAutomationIndex(), 4);
}

TEST(CPropertyManager, ChunkRoundTripWithGoldenHeader)
{
    CPropertyManager a;
    fill(a);
    a.getProperty(0)->setValue(1.0f);
    a.getProperty(1)->setValue(0.25f);
    a.getProperty(2)->setValue(-7.0f);
    a.getProperty(3)->setValue(1234.0f);
    const std::vector<unsigned char> c = chunkOf(a);
    ASSERT_GE(c.size(), 48u);
    const unsigned char golden[20] = {'p', 'p', 'C', 'h'};
    // The first 20 bytes are the tag followed by zeros.
    EXPECT_EQ(std::memcmp(c.data(), golden, 20), 0);
    EXPECT_EQ(le32(&c[20]), 48u);
    EXPECT_EQ(le32(&c[24]), 4096u);
    // Flag 1 marks a compressed body. The stored size plus the 48-byte header is the whole chunk,
    // and the raw size of 256 is four 64-byte records.
    EXPECT_EQ(le32(&c[28]), 1u);
    EXPECT_EQ(le32(&c[32]) + 48, c.size());
    EXPECT_EQ(le32(&c[36]), 256u);
    EXPECT_EQ(le32(&c[40]), 64u);
    EXPECT_EQ(le32(&c[44]), 4u);

    // The records themselves: ID, value, minimum, maximum.
    std::vector<unsigned char> records(256);
    uLongf produced = records.size();
    ASSERT_EQ(uncompress(records.data(), &produced, &c[48], le32(&c[32])), Z_OK);
    ASSERT_EQ(produced, 256u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&records[64]), "#FX#kPad1FX0_Range");
    float f[3];
    // Record 3 starts at byte 192, and its value, minimum and maximum sit back to back from byte
    // 52 onward.
    std::memcpy(f, &records[64 * 3 + 52], sizeof f);
    EXPECT_FLOAT_EQ(f[0], 1234.0f);
    EXPECT_FLOAT_EQ(f[1], 5.0f);
    EXPECT_FLOAT_EQ(f[2], 5000.0f);

    CPropertyManager b;
    fill(b);
    // A copy is passed because the loader takes a non-const pointer.
    std::vector<unsigned char> copy = c;
    EXPECT_TRUE(b.setChunkWithConverter(reinterpret_cast<char*>(copy.data()), copy.size(), nullptr));
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(b.getProperty(i)->getCurrentValue(), a.getProperty(i)->getCurrentValue()) << i;
}

TEST(CPropertyManager, EmptyManagerWritesNoChunk)
{
    CPropertyManager m;
    // The output pointer is preset to a known non-null address, so the test can see that an empty
    // manager leaves it unchanged.
    char* out = reinterpret_cast<char*>(&m);
    EXPECT_EQ(m.getChunk(&out), 0);
    EXPECT_EQ(out, reinterpret_cast<char*>(&m));
}

TEST(CPropertyManager, ChunkIsFoundBehindLeadingBytes)
{
    CPropertyManager a;
    fill(a);
    a.getProperty(3)->setValue(777.0f);
    const std::vector<unsigned char> c = chunkOf(a);
    // Leading bytes include a near miss: the identifier without its terminating zero.
    std::vector<unsigned char> buffer = {'x', 'p', 'p', 'C', 'h', 'X', 0, 1, 2};
    buffer.insert(buffer.end(), c.begin(), c.end());
    // The byte after the chunk does not stop the load.
    buffer.push_back(0xEE);
    CPropertyManager b;
    fill(b);
    // The real tag is found at offset 9 and the Length value is restored.
    EXPECT_TRUE(b.setChunkWithConverter(reinterpret_cast<char*>(buffer.data()), buffer.size(), nullptr));
    EXPECT_FLOAT_EQ(b.getProperty(3)->getCurrentValue(), 777.0f);
}

TEST(CPropertyManager, VersionLimitsAndMalformedHeadersLeaveParametersAlone)
{
    struct Case {
        const char* what;
        uint32_t offset;
        uint32_t value;
        bool applies;
    };
    // Each row patches one field of a valid two-record raw chunk. Accepted versions run from 0
    // through 16777215. Count 3 needs 192 bytes but only 128 are present, and count 0x40000001 ×
    // 64 wraps to 64 in 32 bits. Stored size 0xFFFFFFF0 plus the 48-byte header wraps to 32, and
    // raw size 64 disagrees with 2 × 64.
    const Case cases[] = {
        {"version 0", 24, 0, true},
        {"version 16777215", 24, 16777215, true},
        {"version 16777216", 24, 16777216, false},
        {"negative version", 24, 0xFFFFFFFFu, false},
        {"header size 40", 20, 40, false},
        {"record size 32", 40, 32, false},
        {"record count too large", 44, 3, false},
        {"record count huge", 44, 0x40000001u, false},
        {"stored size larger than data", 32, 129, false},
        {"stored size wraps", 32, 0xFFFFFFF0u, false},
        {"raw size mismatch", 36, 64, false},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> chunk = rawChunk({{"#FX#kPad1FX0_Range", 0.75f}, {"#FX#kPad1FX0_Stop", 1.0f}});
        putLE32(&chunk[c.offset], c.value);
        CPropertyManager m;
        fill(m);
        const bool ok = m.setChunkWithConverter(reinterpret_cast<char*>(chunk.data()), chunk.size(), nullptr);
        EXPECT_EQ(ok, c.applies) << c.what;
        // A rejected chunk leaves Range at its default of 0.5.
        EXPECT_FLOAT_EQ(m.getProperty(1)->getCurrentValue(), c.applies ? 0.75f : 0.5f) << c.what;
    }
}

TEST(CPropertyManager, CompressedBodyMustInflateToExactlyTheRawSize)
{
    CPropertyManager a;
    fill(a);
    a.getProperty(1)->setValue(0.9f);
    const std::vector<unsigned char> good = chunkOf(a);

    struct Case {
        const char* what;
        int mutate; // 0 raw size larger, 1 truncated stream, 2 corrupt stream
    };
    for (const Case& c : {Case{"raw larger than stream", 0}, Case{"truncated stream", 1}, Case{"corrupt", 2}}) {
        std::vector<unsigned char> chunk = good;
        if (c.mutate == 0) {
            // Raw size 320 and count 5 agree with each other, but the stream inflates to only 256
            // bytes.
            putLE32(&chunk[36], 320);
            putLE32(&chunk[44], 5);
        } else if (c.mutate == 1) {
            // Drops the last four stream bytes and shrinks the stored size to match, so only the
            // stream itself is short.
            putLE32(&chunk[32], le32(&chunk[32]) - 4);
            chunk.resize(chunk.size() - 4);
        } else {
            // Byte 50 lies inside the compressed stream, which starts at byte 48.
            chunk[50] ^= 0x5A;
        }
        CPropertyManager m;
        fill(m);
        EXPECT_FALSE(m.setChunkWithConverter(reinterpret_cast<char*>(chunk.data()), chunk.size(), nullptr)) << c.what;
        EXPECT_FLOAT_EQ(m.getProperty(1)->getCurrentValue(), 0.5f) << c.what;
    }
}

TEST(CPropertyManager, RecordsApplyInOrderSkippingUnknownNonFiniteAndUnterminatedIDs)
{
    // Records in order: an unknown ID, Range twice, NaN for Length, infinity for Stop, a 52-byte
    // unterminated ID, then an out-of-range Length. The later Range wins, the non-finite values
    // are skipped, and 99999 is clamped to the maximum of 5000.
    std::vector<unsigned char> chunk = rawChunk({
        {"unknown", 1.0f},
        {"#FX#kPad1FX0_Range", 0.1f},
        {"#FX#kPad1FX0_Range", 0.2f},
        {"#FX#kPad1FX0_Length", std::numeric_limits<float>::quiet_NaN()},
        {"#FX#kPad1FX0_Stop", std::numeric_limits<float>::infinity()},
        {std::string(52, 'A'), 1.0f},
        {"#FX#kPad1FX0_Length", 99999.0f},
    });
    CPropertyManager m;
    fill(m);
    ParameterProperty longId;
    // An ID of 51 'A's is registered so the unterminated 52-byte record has something to match.
    longId.setID(std::string(51, 'A').c_str());
    m.AddProperty(&longId);
    EXPECT_TRUE(m.setChunkWithConverter(reinterpret_cast<char*>(chunk.data()), chunk.size(), nullptr));
    EXPECT_FLOAT_EQ(m.getProperty(1)->getCurrentValue(), 0.2f);
    EXPECT_FLOAT_EQ(m.getProperty(0)->getCurrentValue(), 0.0f);
    EXPECT_FLOAT_EQ(m.getProperty(3)->getCurrentValue(), 5000.0f); // clamped
    EXPECT_FLOAT_EQ(longId.getCurrentValue(), 1.0f);               // read as its first 51 characters
}

TEST(CPropertyManager, SlotReplacesTheFirstNonZeroNumberAndExclusionsSkip)
{
    struct Case {
        const char* stored;
        int slot;
        const char* expected;
    };
    // The slot replaces the first run of digits that is not all zeros: kPad0FX12 keeps its 0 and
    // turns 12 into 7, and a00b has nothing to replace. A minus sign before the digits is replaced
    // along with them.
    const Case cases[] = {
        {"#FX#kPad1FX0_", 3, "#FX#kPad3FX0_"},
        {"#FX#kPad0FX12_Range", 7, "#FX#kPad0FX7_Range"},
        {"NoNumber", 2, "NoNumber"},
        {"x-5y", 4, "x4y"},
        {"a00b", 1, "a00b"},
    };
    for (const Case& c : cases) {
        char out[256];
        CPropertyManager::replaceFirstNumber(c.stored, c.slot, out, sizeof out);
        EXPECT_STREQ(out, c.expected) << c.stored;
    }

    std::vector<unsigned char> chunk = rawChunk({{"#FX#kPad9FX0_Range", 0.3f}, {"#FX#kPad9FX0_Stop", 1.0f}});
    CPropertyManager m;
    fill(m);
    // Slot 1 renames the stored kPad9 IDs to kPad1 so they match. The exclusion vector holds 0,
    // and the Stop record is not applied.
    EXPECT_TRUE(m.setChunk(reinterpret_cast<char*>(chunk.data()), chunk.size(), 1, std::vector<long>{0}, nullptr));
    EXPECT_FLOAT_EQ(m.getProperty(1)->getCurrentValue(), 0.3f);
    EXPECT_FLOAT_EQ(m.getProperty(0)->getCurrentValue(), 0.0f); // number 0 excluded
}

TEST(CPropertyManager, ConverterDecidesTheLookupID)
{
    struct Upper : CPropertyManager::IIDConverter {
        // An empty ID skips the record and another ID redirects it. nullptr also leaves the record
        // unapplied, as Stop staying at 0 shows.
        const char* convertID(const char* id) override
        {
            if (id[0] == '_')
                return "";
            if (std::strcmp(id, "old") == 0)
                return "#FX#kPad1FX0_Range";
            return nullptr;
        }
    } converter;
    std::vector<unsigned char> chunk = rawChunk({{"old", 0.6f}, {"_kHidden", 5.0f}, {"#FX#kPad1FX0_Stop", 1.0f}});
    CPropertyManager m;
    fill(m);
    EXPECT_TRUE(m.setChunkWithConverter(reinterpret_cast<char*>(chunk.data()), chunk.size(), &converter));
    EXPECT_FLOAT_EQ(m.getProperty(1)->getCurrentValue(), 0.6f);
    EXPECT_FLOAT_EQ(m.getProperty(2)->getCurrentValue(), 2.0f);
    EXPECT_FLOAT_EQ(m.getProperty(0)->getCurrentValue(), 0.0f);
}

TEST(CPropertyManager, BulkChangesNotifyEachListenerOnceAtTheEnd)
{
    CPropertyManager m;
    fill(m);
    std::vector<CountingListener> ls(4);
    for (int i = 0; i < 4; ++i)
        m.getProperty(i)->AddListener(&ls[static_cast<size_t>(i)], false);
    // No listener is called between beginSetProgram and endSetProgram. Range changes twice, yet
    // every listener hears exactly one call at the end.
    m.beginSetProgram();
    m.setAllParamsToDefault();
    m.getProperty(1)->setValue(0.3f);
    for (const auto& l : ls)
        EXPECT_EQ(l.calls, 0);
    m.endSetProgram();
    for (const auto& l : ls)
        EXPECT_EQ(l.calls, 1);
    // The listeners are forgotten here because ls, declared after m, is destroyed first.
    for (int i = 0; i < 4; ++i)
        m.getProperty(i)->ForgetListener(&ls[static_cast<size_t>(i)]);
}

TEST(CPropertyManager, SignatureAtTheVeryEndIsNotReadPast)
{
    for (size_t tail = 1; tail <= 5; ++tail) {
        // Each heap buffer is sized exactly to a prefix of the tag, up to its zero at five bytes,
        // so the tag sits at the very end and any read past it leaves the allocation.
        std::unique_ptr<char[]> exact(new char[tail]);
        std::memcpy(exact.get(), "ppCh\0", tail);
        CPropertyManager m;
        fill(m);
        EXPECT_FALSE(m.setChunkWithConverter(exact.get(), tail, nullptr));
    }
    CPropertyManager m;
    // Null data with a nonzero size fails.
    EXPECT_FALSE(m.setChunkWithConverter(nullptr, 100, nullptr));
}
