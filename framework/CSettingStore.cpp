/*
 * Keeps named settings as records and packs them into one chunk. A record is a block holding a
 * 4-byte tag, its total size at offset 8, the name-field size at 12, the payload size at 16, the
 * name from 20, and the payload from kRecordHeadSize. getSettings joins the records behind a chunk
 * header and compresses them with zlib, storing them raw if that fails. setSettings reverses this
 * and checks every record before keeping a copy. Lookups take the last record with a matching
 * name.
 */
#include "framework/CSettingStore.h"

#include "framework/ByteOrder.h"

#include <zlib.h>

#include <cstring>
#include <new>

// The identifier fills the first 32 bytes of every chunk header; the unused tail of the array is
// zero.
const char gStoredSettingsChunkIdentifier[32] = "ID_STORED_SETTING";

namespace {

using Zentil::getLE32;
using Zentil::putLE32;

// Names compare over at most 63 characters and stop at the first NUL.
bool sameName(const unsigned char* field, const char* name)
{
    return std::strncmp(reinterpret_cast<const char*>(field), name, 63) == 0;
}

} // namespace

CSettingStore::CSettingStore()
{
    std::memcpy(tag_, "CSET", 4);
}

CSettingStore::~CSettingStore() = default;

void CSettingStore::clearChunks()
{
    records_.clear();
    chunk_.reset();
}

void CSettingStore::addRecord(const char* name, const void* payload, uint64_t payloadSize)
{
    // The size counts the head plus the payload. Anything that cannot fit the 32-bit size field is
    // dropped without a record.
    const uint64_t size = payloadSize + kRecordHeadSize;
    if (size > UINT32_MAX)
        return;
    // One spare zero byte behind every record, so no text read of a record can run off its block.
    unsigned char* block = new (std::nothrow) unsigned char[size + 1]();
    if (!block)
        return;
    std::memcpy(block, tag_, 4);
    putLE32(block + 8, static_cast<uint32_t>(size));
    putLE32(block + 12, kNameFieldSize);
    putLE32(block + 16, static_cast<uint32_t>(payloadSize));
    // The name is cut to kNameFieldSize - 1 bytes and takes its terminator from the zeroed block;
    // a null name leaves the field empty.
    if (name)
        std::memcpy(block + 20, name, strnlen(name, kNameFieldSize - 1));
    if (payloadSize)
        std::memcpy(block + kRecordHeadSize, payload, payloadSize);
    Record r;
    r.bytes.reset(block);
    r.size = static_cast<uint32_t>(size);
    records_.push_back(std::move(r));
}

void CSettingStore::addData(const char* name, const void* data, long size)
{
    // A negative size, or a non-zero size without data, adds nothing; size 0 with null data adds
    // an empty record.
    if (size < 0 || (size > 0 && !data))
        return;
    addRecord(name, data, static_cast<uint64_t>(size));
}

void CSettingStore::addString(const char* name, const char* text)
{
    if (!text)
        text = "";
    // Strings are stored with their terminator, so "" is a 1-byte payload, which checkSetting
    // counts as present.
    addRecord(name, text, std::strlen(text) + 1);
}

void CSettingStore::addInt32(const char* name, int value)
{
    unsigned char bytes[4];
    putLE32(bytes, static_cast<uint32_t>(value));
    addRecord(name, bytes, sizeof bytes);
}

const CSettingStore::Record* CSettingStore::find(const char* name) const
{
    if (!name)
        return nullptr;
    const Record* found = nullptr;
    // The whole list is scanned and the last match wins. A name added twice shadows the earlier
    // record, whose bytes stay in the store and in the next chunk.
    for (const Record& r : records_)
        if (sameName(r.bytes.get() + 20, name))
            found = &r;
    return found;
}

void CSettingStore::getData(const char* name, void** data, long& size)
{
    if (data)
        *data = nullptr;
    size = 0;
    const Record* r = find(name);
    if (!r)
        return;
    if (data)
        *data = r->bytes.get() + kRecordHeadSize;
    size = static_cast<long>(getLE32(r->bytes.get() + 16));
}

const char* CSettingStore::getString(const char* name)
{
    const Record* r = find(name);
    if (!r)
        return nullptr;
    const unsigned char* payload = r->bytes.get() + kRecordHeadSize;
    const uint32_t payloadSize = getLE32(r->bytes.get() + 16);
    // Only a payload with a NUL inside its own size comes back as text; any other gives null.
    if (!std::memchr(payload, 0, payloadSize))
        return nullptr;
    return reinterpret_cast<const char*>(payload);
}

int CSettingStore::getInt32(const char* name)
{
    const Record* r = find(name);
    // A payload shorter than 4 bytes reads as 0, the same as a missing name.
    if (!r || getLE32(r->bytes.get() + 16) < 4)
        return 0;
    return static_cast<int>(getLE32(r->bytes.get() + kRecordHeadSize));
}

bool CSettingStore::checkSetting(const char* name)
{
    const Record* r = find(name);
    return r && getLE32(r->bytes.get() + 16) >= 1;
}

void CSettingStore::getSettings(char** chunk, long& length)
{
    // The previous chunk is freed on every call, so the pointer handed out last time is invalid
    // from here.
    chunk_.reset();
    if (chunk)
        *chunk = nullptr;
    length = 0;

    uint64_t raw = 0;
    for (const Record& r : records_)
        raw += r.size;
    // The bound keeps header + raw + slack representable in the 32-bit header fields.
    if (records_.empty() || raw == 0 || raw > UINT32_MAX - kChunkHeaderSize - kCompressionSlack)
        return;

    const uint64_t capacity = raw + kCompressionSlack;
    unsigned char* out = new (std::nothrow) unsigned char[kChunkHeaderSize + capacity]();
    // scratch holds the records joined uncompressed. out has slack beyond raw, because compressed
    // data can come out larger than its input.
    std::unique_ptr<unsigned char[]> scratch(new (std::nothrow) unsigned char[raw]);
    if (!out || !scratch) {
        delete[] out;
        return;
    }
    chunk_.reset(out);

    std::memcpy(out, gStoredSettingsChunkIdentifier, 32);
    putLE32(out + 40, static_cast<uint32_t>(raw));
    putLE32(out + 48, static_cast<uint32_t>(records_.size()));

    uint64_t at = 0;
    for (const Record& r : records_) {
        std::memcpy(scratch.get() + at, r.bytes.get(), r.size);
        at += r.size;
    }

    uLongf stored = static_cast<uLongf>(capacity);
    uint32_t flag = 1;
    if (compress2(out + kChunkHeaderSize, &stored, scratch.get(), static_cast<uLong>(raw), 9) != Z_OK) {
        // If compression fails, the raw records are stored as they are and the flag at offset 44
        // says so.
        flag = 0;
        stored = static_cast<uLongf>(raw);
        std::memcpy(out + kChunkHeaderSize, scratch.get(), raw);
    }
    // For example, raw 1000 compressed to 300 stores 300 plus the header size at offset 32 and 300
    // at offset 36.
    putLE32(out + 32, static_cast<uint32_t>(stored + kChunkHeaderSize));
    putLE32(out + 36, static_cast<uint32_t>(stored));
    putLE32(out + 44, flag);

    if (chunk)
        *chunk = reinterpret_cast<char*>(out);
    length = static_cast<long>(stored + kChunkHeaderSize);
}

bool CSettingStore::appendRecordCopy(const unsigned char* record, uint32_t size)
{
    // The copy gets the same trailing zero byte that addRecord gives a new record.
    unsigned char* block = new (std::nothrow) unsigned char[static_cast<uint64_t>(size) + 1];
    if (!block)
        return false;
    std::memcpy(block, record, size);
    block[size] = 0;
    Record r;
    r.bytes.reset(block);
    r.size = size;
    records_.push_back(std::move(r));
    return true;
}

bool CSettingStore::setSettings(char* chunk, long length)
{
    // The old records are dropped first, so a rejected chunk leaves the store empty rather than
    // holding the previous settings.
    clearChunks();
    if (!chunk || length < static_cast<long>(kChunkHeaderSize))
        return false;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(chunk);
    const uint64_t total = static_cast<uint64_t>(length);
    const uint64_t stored = getLE32(in + 36);
    const uint64_t raw = getLE32(in + 40);
    const uint32_t flag = getLE32(in + 44);
    const uint64_t count = getLE32(in + 48);

    // The stored size is checked against the real buffer length, not the chunk's own length field.
    if (kChunkHeaderSize + stored > total || raw > kMaxRawSize)
        return false;
    const unsigned char* source = in + kChunkHeaderSize;

    // The body never holds more than raw + slack bytes, whatever the stored sizes claim.
    uint64_t available = 0;
    std::unique_ptr<unsigned char[]> body;
    if (flag != 0) {
        // zlib cannot expand beyond about 1032:1; a larger claim is a lie that would only cost memory.
        if (raw > stored * 1040 + 64)
            return false;
        // For example, stored 100 allows raw up to 100 * 1040 + 64 = 104064 bytes.
        body.reset(new (std::nothrow) unsigned char[raw + kCompressionSlack]);
        if (!body)
            return false;
        uLongf produced = static_cast<uLongf>(raw);
        // uncompress writes at most raw bytes and fails if the data would expand beyond them;
        // produced can still come out below raw.
        if (uncompress(body.get(), &produced, source, static_cast<uLong>(stored)) != Z_OK)
            return false;
        available = produced;
    } else {
        if (stored > raw + kCompressionSlack)
            return false;
        body.reset(new (std::nothrow) unsigned char[raw + kCompressionSlack]);
        if (!body)
            return false;
        if (stored)
            std::memcpy(body.get(), source, stored);
        // Uncompressed, only min(stored, raw) bytes count as body.
        available = stored < raw ? stored : raw;
    }

    // Each record must hold its head, its payload must lie inside it, and it must lie inside the body.
    uint64_t at = 0;
    uint64_t read = 0;
    bool intact = true;
    while (read < count && at < available) {
        const uint64_t left = available - at;
        if (left < kRecordHeadSize) {
            intact = false;
            break;
        }
        const unsigned char* rec = body.get() + at;
        const uint64_t size = getLE32(rec + 8);
        const uint64_t payload = getLE32(rec + 16);
        // For example, with 1000 bytes left, a record claiming size 1200, a size below the head,
        // or a payload bigger than size minus the head ends the walk as damaged.
        if (size < kRecordHeadSize || size > left || payload > size - kRecordHeadSize) {
            intact = false;
            break;
        }
        if (!appendRecordCopy(rec, static_cast<uint32_t>(size))) {
            intact = false;
            break;
        }
        at += size;
        ++read;
    }
    // Success needs exactly count records read without damage, and bytes after them are ignored.
    // Records copied before a failure stay in the store even when false is returned.
    return intact && read == count;
}
