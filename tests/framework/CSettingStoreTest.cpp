/*
 * Tests CSettingStore, which keeps named records of raw bytes, text and 32-bit integers and packs
 * them into one chunk. The chunk starts with a 52-byte header holding the tag ID_STORED_SETTING,
 * the total, stored and raw sizes, a compression flag and the record count. Records follow, each
 * with an 84-byte head and then its payload. The body is zlib-compressed unless that would exceed
 * the raw size by more than 128 bytes. Loads go through exact-size heap copies and are checked
 * against hand-built and patched chunks.
 */
#include "framework/CSettingStore.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

uint32_t le32(const unsigned char* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void putLE32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::vector<unsigned char> serialise(CSettingStore& s)
{
    char* chunk = nullptr;
    long length = 0;
    // getSettings reports through its arguments, and a null chunk means nothing was written.
    s.getSettings(&chunk, length);
    return chunk ? std::vector<unsigned char>(chunk, chunk + length) : std::vector<unsigned char>();
}

// A raw (flag 0) chunk built by hand from record blocks.
std::vector<unsigned char> rawChunk(const std::vector<std::vector<unsigned char>>& records, uint32_t count)
{
    std::vector<unsigned char> body;
    for (const auto& r : records)
        body.insert(body.end(), r.begin(), r.end());
    // Header: tag in bytes 0–16 with zeros up to 32, total size at 32, stored size at 36, raw size
    // at 40, flag at 44 and count at 48. Here stored and raw sizes are equal because the body is
    // not compressed.
    std::vector<unsigned char> c(52, 0);
    std::memcpy(c.data(), "ID_STORED_SETTING", 17);
    putLE32(&c[32], static_cast<uint32_t>(body.size() + 52));
    putLE32(&c[36], static_cast<uint32_t>(body.size()));
    putLE32(&c[40], static_cast<uint32_t>(body.size()));
    putLE32(&c[44], 0);
    putLE32(&c[48], count);
    c.insert(c.end(), body.begin(), body.end());
    return c;
}

std::vector<unsigned char> record(const char* name, const std::string& payload, uint32_t sizeField = 0,
                                  uint32_t payloadField = UINT32_MAX)
{
    // A zero sizeField or a UINT32_MAX payloadField means the true size; any other value is
    // written as given. The head holds CSET, a zero word at 4, the record size at 8, the
    // name-field size 64 at 12, the payload size at 16 and the name from 20.
    std::vector<unsigned char> r(84 + payload.size(), 0);
    std::memcpy(r.data(), "CSET", 4);
    putLE32(&r[8], sizeField ? sizeField : static_cast<uint32_t>(r.size()));
    putLE32(&r[12], 64);
    putLE32(&r[16], payloadField != UINT32_MAX ? payloadField : static_cast<uint32_t>(payload.size()));
    // At most 63 name characters are copied, so the zeroed 64-byte field always ends in zero.
    std::strncpy(reinterpret_cast<char*>(&r[20]), name, 63);
    std::memcpy(&r[84], payload.data(), payload.size());
    return r;
}

// Bytes zlib cannot shrink.
std::vector<unsigned char> noiseBytes(size_t n, uint32_t seed)
{
    std::vector<unsigned char> noise(n);
    for (auto& b : noise) {
        // A linear congruential step, with each byte taken from the top eight bits of the new
        // state.
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(seed >> 24);
    }
    return noise;
}

bool load(CSettingStore& s, std::vector<unsigned char> chunk)
{
    // An exact-size heap copy so any read past the end trips the address sanitizer.
    std::unique_ptr<char[]> exact(new char[chunk.size() ? chunk.size() : 1]);
    std::memcpy(exact.get(), chunk.data(), chunk.size());
    return s.setSettings(exact.get(), static_cast<long>(chunk.size()));
}

} // namespace

TEST(CSettingStore, RoundTripWithGoldenHeaderAndRecordLayout)
{
    CSettingStore s;
    const unsigned char bytes[3] = {1, 2, 3};
    s.addData("FX_DATA", bytes, 3);
    s.addString("PRESET_NAME", "Tape Brake");
    s.addInt32("SINC_NUM_TAPS", 0x01020304);
    const std::vector<unsigned char> c = serialise(s);
    ASSERT_GE(c.size(), 52u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.data())), "ID_STORED_SETTING");
    for (int i = 17; i < 32; ++i)
        EXPECT_EQ(c[static_cast<size_t>(i)], 0) << i;
    EXPECT_EQ(le32(&c[32]), c.size());
    EXPECT_EQ(le32(&c[36]) + 52, c.size());
    // The raw size is the three records: 84 + 3 bytes, 84 + 11 for the text with its terminator,
    // and 84 + 4 for the integer, 281 in all.
    EXPECT_EQ(le32(&c[40]), (84u + 3) + (84u + 11) + (84u + 4));
    // Flag 1: the body is compressed.
    EXPECT_EQ(le32(&c[44]), 1u);
    EXPECT_EQ(le32(&c[48]), 3u);

    // The body, inflated, is the three records back to back, byte for byte.
    std::vector<unsigned char> body(le32(&c[40]));
    uLongf produced = static_cast<uLongf>(body.size());
    ASSERT_EQ(uncompress(body.data(), &produced, &c[52], static_cast<uLong>(le32(&c[36]))), Z_OK);
    ASSERT_EQ(produced, body.size());
    std::vector<unsigned char> expected;
    // Text is stored with its terminating zero, and the integer as little-endian bytes 04 03 02
    // 01.
    for (const auto& r : {record("FX_DATA", std::string("\x01\x02\x03", 3)), record("PRESET_NAME", std::string("Tape Brake\0", 11)),
                          record("SINC_NUM_TAPS", std::string("\x04\x03\x02\x01", 4))})
        expected.insert(expected.end(), r.begin(), r.end());
    EXPECT_EQ(body, expected);
    // Spot checks of the first record's head against the layout itself.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&body[0]), 4), "CSET");
    // In a record head, word 4 is zero, word 8 is the record size 84 + 3 = 87, word 12 is the
    // name-field size and word 16 is the payload size.
    EXPECT_EQ(le32(&body[4]), 0u);
    EXPECT_EQ(le32(&body[8]), 87u);
    EXPECT_EQ(le32(&body[12]), 64u);
    EXPECT_EQ(le32(&body[16]), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&body[20])), "FX_DATA");
    // The name field is zero-padded from the end of its seven characters up to byte 84.
    for (size_t i = 20 + 7; i < 84; ++i)
        EXPECT_EQ(body[i], 0) << i;

    CSettingStore r;
    EXPECT_TRUE(load(r, c));
    EXPECT_EQ(r.getRecordCount(), 3);
    void* data = nullptr;
    long size = 0;
    r.getData("FX_DATA", &data, size);
    ASSERT_EQ(size, 3);
    EXPECT_EQ(std::memcmp(data, bytes, 3), 0);
    EXPECT_STREQ(r.getString("PRESET_NAME"), "Tape Brake");
    EXPECT_EQ(r.getInt32("SINC_NUM_TAPS"), 0x01020304);
    // Absent names read as 0 and nullptr.
    EXPECT_EQ(r.getInt32("absent"), 0);
    EXPECT_EQ(r.getString("absent"), nullptr);
    EXPECT_FALSE(r.checkSetting("STEPSEQUENCER_PATTERN"));
}

TEST(CSettingStore, RecordBlocksAreLittleEndian)
{
    CSettingStore s;
    s.addInt32("I", -2);
    // A hand-built record with bytes FE FF FF FF reads back as −2, so payloads are taken as
    // little-endian.
    const std::vector<unsigned char> c = rawChunk({record("I", std::string("\xFE\xFF\xFF\xFF", 4))}, 1);
    CSettingStore r;
    EXPECT_TRUE(load(r, c));
    EXPECT_EQ(r.getInt32("I"), -2);
}

TEST(CSettingStore, EmptyStoreAndDuplicateAndLongNames)
{
    CSettingStore s;
    // An empty store writes no chunk, and loading null with size 0 fails and leaves no records.
    EXPECT_TRUE(serialise(s).empty());
    CSettingStore e;
    EXPECT_FALSE(e.setSettings(nullptr, 0));
    EXPECT_EQ(e.getRecordCount(), 0);

    const std::string longName = std::string(63, 'n') + "0123456";
    s.addInt32("dup", 1);
    s.addInt32("dup", 2);
    // A 70-character name is kept to 63 characters, so any name with the same first 63 finds it.
    s.addString(longName.c_str(), "x");
    s.addString("empty", "");
    s.addData("zero", nullptr, 0);
    CSettingStore r;
    EXPECT_TRUE(load(r, serialise(s)));
    // Both dup records are kept, five records in all, and lookup returns the later value, 2.
    EXPECT_EQ(r.getRecordCount(), 5);
    EXPECT_EQ(r.getInt32("dup"), 2);
    EXPECT_STREQ(r.getString(longName.c_str()), "x");
    EXPECT_STREQ(r.getString((std::string(63, 'n') + "different").c_str()), "x");
    // An empty string still stores its terminator, so the setting exists. Zero-length data does
    // not count as set, yet getData returns a non-null pointer with size 0.
    EXPECT_TRUE(r.checkSetting("empty"));
    EXPECT_FALSE(r.checkSetting("zero"));
    void* data = nullptr;
    long size = -1;
    r.getData("zero", &data, size);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0);
}

TEST(CSettingStore, UncompressedChunkReadsBackTheSame)
{
    // With flag 0 the loader reads the records directly, without inflating.
    const std::vector<unsigned char> fixed = rawChunk({record("A", std::string("hello\0", 6)), record("B", std::string("\x07\0\0\0", 4))}, 2);
    CSettingStore r;
    EXPECT_TRUE(load(r, fixed));
    EXPECT_STREQ(r.getString("A"), "hello");
    EXPECT_EQ(r.getInt32("B"), 7);
}

TEST(CSettingStore, MalformedChunksNeverReadOrWriteOutOfBounds)
{
    struct Case {
        const char* what;
        std::vector<unsigned char> chunk;
        bool ok;
        int records;
    };
    const auto good = record("A", "abc");
    std::vector<Case> cases;
    cases.push_back({"shorter than the header", std::vector<unsigned char>(51, 0), false, 0});
    {
        auto c = rawChunk({good}, 1);
        // The stored size is set to the whole chunk length, which is more than the body that
        // follows.
        putLE32(&c[36], static_cast<uint32_t>(c.size())); // stored size past the data
        cases.push_back({"stored size past the data", c, false, 0});
    }
    {
        auto c = rawChunk({good}, 1);
        putLE32(&c[40], 0);
        cases.push_back({"raw size zero", c, false, 0});
    }
    {
        auto c = rawChunk({good, good, good}, 3);
        // Three 87-byte records store 261 bytes, more than raw 84 plus 128 = 212.
        putLE32(&c[40], 84); // stored 261 > raw 84 + 128
        cases.push_back({"stored exceeds raw plus slack", c, false, 0});
    }
    // 0x80000000 read as a signed size is INT_MIN.
    cases.push_back({"record size INT_MIN", rawChunk({record("A", "abc", 0x80000000u)}, 1), false, 0});
    {
        auto r = record("A", "abc");
        putLE32(&r[8], 0);
        cases.push_back({"record size field zero", rawChunk({r}, 1), false, 0});
    }
    // A record size of 500 runs past an 87-byte body.
    cases.push_back({"record runs past the body", rawChunk({record("A", "abc", 500)}, 1), false, 0});
    // A payload size of 4 needs 84 + 4 = 88 bytes in an 87-byte record.
    cases.push_back({"payload outside the record", rawChunk({record("A", "abc", 0, 4)}, 1), false, 0});
    // Five records claimed and one present: the load fails, but the one good record stays loaded.
    cases.push_back({"more records claimed than present", rawChunk({good}, 5), false, 1});
    // The smaller count wins: the second record is ignored and the load succeeds.
    cases.push_back({"fewer records claimed", rawChunk({good, good}, 1), true, 1});
    // A 40-byte block cannot hold an 84-byte record head.
    cases.push_back({"truncated head", rawChunk({std::vector<unsigned char>(40, 1)}, 1), false, 0});
    {
        auto c = rawChunk({good}, 1);
        putLE32(&c[44], 1); // claims compression, body is raw
        cases.push_back({"bad compressed stream", c, false, 0});
    }
    {
        auto c = rawChunk({good}, 1);
        putLE32(&c[44], 1);
        putLE32(&c[40], 0xFFFFFFFFu);
        cases.push_back({"huge raw size", c, false, 0});
    }
    for (const Case& c : cases) {
        CSettingStore s;
        EXPECT_EQ(load(s, c.chunk), c.ok) << c.what;
        EXPECT_EQ(s.getRecordCount(), c.records) << c.what;
    }
}

TEST(CSettingStore, TextWithoutTerminatorInsideThePayloadIsNotText)
{
    CSettingStore s;
    EXPECT_TRUE(load(s, rawChunk({record("T", "abc")}, 1)));
    // abc has no zero inside its 3-byte payload, so it is not text, yet the setting still exists.
    EXPECT_EQ(s.getString("T"), nullptr);
    EXPECT_TRUE(s.checkSetting("T"));
    EXPECT_EQ(s.getInt32("T"), 0); // shorter than four bytes
}

// Data zlib cannot shrink grows beyond raw + 128 bytes: the chunk is then stored raw (flag 0), records as
// they are, and reads back the same.
TEST(CSettingStore, IncompressibleDataIsStoredRaw)
{
    CSettingStore s;
    // One MiB of noise makes a raw size of 84 + 1048576 bytes.
    const std::vector<unsigned char> noise = noiseBytes(1 << 20, 987654321);
    s.addData("NOISE", noise.data(), static_cast<long>(noise.size()));
    const auto c = serialise(s);
    const uint32_t raw = 84u + static_cast<uint32_t>(noise.size());
    // Stored raw, the chunk is exactly the header plus the raw body, and the stored, raw and total
    // sizes agree.
    ASSERT_EQ(c.size(), 52u + raw);
    EXPECT_EQ(le32(&c[32]), c.size());
    EXPECT_EQ(le32(&c[36]), raw);
    EXPECT_EQ(le32(&c[40]), raw);
    EXPECT_EQ(le32(&c[44]), 0u);
    EXPECT_EQ(le32(&c[48]), 1u);
    // A record built with an empty payload supplies the expected 64-byte name field.
    const std::vector<unsigned char> head = record("NOISE", "");
    EXPECT_EQ(std::memcmp(&c[52 + 20], &head[20], 64), 0);
    // With one record, its size field equals the raw size and its payload size equals the noise
    // length.
    EXPECT_EQ(le32(&c[52 + 8]), raw);
    EXPECT_EQ(le32(&c[52 + 16]), noise.size());
    EXPECT_EQ(std::memcmp(&c[52 + 84], noise.data(), noise.size()), 0);
    CSettingStore r;
    EXPECT_TRUE(load(r, c));
    void* data = nullptr;
    long size = 0;
    r.getData("NOISE", &data, size);
    ASSERT_EQ(size, long(noise.size()));
    EXPECT_EQ(std::memcmp(data, noise.data(), noise.size()), 0);
}

TEST(CSettingStore, ChunkLengthMatchesItsHeaderAndIncompressibleDataStaysValid)
{
    CSettingStore s;
    const std::vector<unsigned char> noise = noiseBytes(3000, 12345);
    s.addData("N", noise.data(), static_cast<long>(noise.size()));
    const auto c = serialise(s);
    // Whichever form the 3000 noise bytes are stored in, the header's total size matches the chunk
    // length and the data reads back.
    EXPECT_EQ(le32(&c[32]), c.size());
    CSettingStore r;
    EXPECT_TRUE(load(r, c));
    void* data = nullptr;
    long size = 0;
    r.getData("N", &data, size);
    ASSERT_EQ(size, 3000);
    EXPECT_EQ(std::memcmp(data, noise.data(), 3000), 0);
}
