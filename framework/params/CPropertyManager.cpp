/*
 * Holds the plug-in's parameters in add order, with a second list of the automatable ones, and
 * saves or restores their values as a binary chunk. getChunk writes a header and one fixed-size
 * record per parameter, optionally zlib-compressed. decodeChunk checks and unpacks such a chunk,
 * and setChunk maps each record back to a parameter by id. Properties made by CreateProperty are
 * owned and freed here.
 */
#include "framework/params/CPropertyManager.h"

#include "framework/ByteOrder.h"

#include "framework/params/ParameterProperty.h"
#include "framework/params/ParameterPropertySetup.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Zentil {

namespace {

void putFloat(unsigned char* p, float f)
{
    // Floats travel as their 32-bit pattern in little-endian order, so a value is restored bit for
    // bit.
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    putLE32(p, bits);
}

float getFloat(const unsigned char* p)
{
    const uint32_t bits = getLE32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

} // namespace

CPropertyManager::CPropertyManager()
{
    std::memset(identifier_, 0, sizeof identifier_);
    // The identifier is this text followed by zeros, and decodeChunk looks for it together with
    // its terminating zero.
    std::memcpy(identifier_, "ppCh", 4);
}

CPropertyManager::~CPropertyManager()
{
    // Only properties made by CreateProperty are deleted; those passed to AddProperty from outside
    // are only listed.
    for (ParameterProperty* p : owned_)
        delete p;
}

void CPropertyManager::AddProperty(ParameterProperty* parameter)
{
    if (!parameter)
        return;
    parameters_.push_back(parameter);
    if (parameter->isAutomateable()) {
        // Automation indices follow add order among automatable parameters only: adding A
        // (automatable), B (not) and C (automatable) gives 0, -1 and 1.
        parameter->setAutomationIndex(static_cast<long>(automatable_.size()));
        automatable_.push_back(parameter);
    } else {
        parameter->setAutomationIndex(-1);
    }
}

ParameterProperty* CPropertyManager::CreateProperty(const ParameterPropertySetup* row)
{
    if (!row)
        return nullptr;
    // A row whose id is already listed returns that property rather than making a duplicate.
    if (ParameterProperty* listed = getProperty(row->idTemplate))
        return listed;
    auto* p = new ParameterProperty();
    p->setup(row);
    owned_.push_back(p);
    AddProperty(p);
    return p;
}

ParameterProperty* CPropertyManager::CreateProperty(const ParameterProperty* source)
{
    if (!source)
        return nullptr;
    auto* p = new ParameterProperty();
    *p = *source;
    owned_.push_back(p);
    AddProperty(p);
    return p;
}

ParameterProperty* CPropertyManager::getProperty(int index) const
{
    if (index < 0 || index >= getPropertyCount())
        return nullptr;
    return parameters_[static_cast<size_t>(index)];
}

ParameterProperty* CPropertyManager::getPropertyByID(long number)
{
    for (ParameterProperty* p : parameters_)
        if (p->getParameterNumber() == number)
            return p;
    return nullptr;
}

ParameterProperty* CPropertyManager::getProperty(const char* id)
{
    if (!id)
        return nullptr;
    // Ids compare on at most 63 characters, so longer ids that share those characters count as
    // equal.
    for (ParameterProperty* p : parameters_)
        if (std::strncmp(p->getID(), id, 63) == 0)
            return p;
    return nullptr;
}

ParameterProperty* CPropertyManager::getProperty_automateable(int index)
{
    if (index < 0 || index >= getAutomateAblePropertyCount())
        return nullptr;
    return automatable_[static_cast<size_t>(index)];
}

long CPropertyManager::getChunk(char** out)
{
    // The buffer returned through out belongs to lastChunk_ and stays valid only until the next
    // getChunk.
    lastChunk_.clear();
    lastChunk_.shrink_to_fit();
    const size_t count = parameters_.size();
    const size_t raw = count * kRecordSize;
    lastChunk_.assign(raw + 60, 0);
    unsigned char* chunk = lastChunk_.data();

    std::memcpy(chunk, identifier_, sizeof identifier_);
    putLE32(chunk + 20, kHeaderSize);
    putLE32(chunk + 24, kChunkVersion);
    putLE32(chunk + 28, compress_ ? 1 : 0);
    // Offset 32 holds the stored body size and offset 36 the raw size. Both start as raw, and 32
    // is replaced after compression.
    putLE32(chunk + 32, static_cast<uint32_t>(raw));
    putLE32(chunk + 36, static_cast<uint32_t>(raw));
    putLE32(chunk + 40, kRecordSize);
    putLE32(chunk + 44, static_cast<uint32_t>(count));

    std::vector<unsigned char> records(raw + 1, 0);
    for (size_t i = 0; i < count; ++i) {
        ParameterProperty* p = parameters_[i];
        unsigned char* rec = records.data() + i * kRecordSize;
        const char* id = p->getID();
        // Ids are cut to kRecordIDSize - 1 bytes, and the zeroed record supplies the terminator
        // that setChunk reads back.
        const size_t n = strnlen(id, kRecordIDSize - 1);
        std::memcpy(rec, id, n);
        putFloat(rec + 52, p->getCurrentValue());
        putFloat(rec + 56, p->getMin());
        putFloat(rec + 60, p->getMax());
    }

    // compress2 may write at most raw bytes. If the compressed form does not fit, or compression
    // fails, no chunk is returned (0).
    uLongf stored = raw;
    if (compress_) {
        if (compress2(chunk + kHeaderSize, &stored, records.data(), raw, 9) != Z_OK)
            return 0;
        putLE32(chunk + 32, static_cast<uint32_t>(stored));
    } else if (raw) {
        std::memcpy(chunk + kHeaderSize, records.data(), raw);
    }
    if (out)
        *out = reinterpret_cast<char*>(chunk);
    return static_cast<long>(kHeaderSize + stored);
}

bool CPropertyManager::setChunkWithConverter(char* data, unsigned long length, IIDConverter* converter)
{
    return setChunk(data, length, -1, std::vector<long>(), converter);
}

void CPropertyManager::replaceFirstNumber(const char* id, int slot, char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return;
    out[0] = 0;
    if (!id)
        return;
    char src[256];
    const size_t len = strnlen(id, sizeof src - 1);
    std::memcpy(src, id, len);
    src[len] = 0;

    // This renumbers the first digit run that holds a non-zero digit, together with any sign in
    // front of it. With slot 5, "osc0_gain2" becomes "osc0_gain5" and "a-3" becomes "a5"; without
    // such a run the id is copied unchanged.
    for (size_t i = 0; i < len; ++i) {
        size_t j = i;
        if (src[j] == '+' || src[j] == '-')
            ++j;
        if (src[j] < '0' || src[j] > '9')
            continue;
        bool nonZero = false;
        while (src[j] >= '0' && src[j] <= '9') {
            nonZero = nonZero || src[j] != '0';
            ++j;
        }
        if (!nonZero)
            continue;
        std::snprintf(out, outSize, "%.*s%d%s", static_cast<int>(i), src, slot, src + j);
        return;
    }
    std::snprintf(out, outSize, "%s", src);
}

bool CPropertyManager::decodeChunk(const char* data, unsigned long length, std::vector<unsigned char>& body,
                                   uint64_t& count) const
{
    if (!data)
        return false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    const uint64_t total = length;
    const size_t idLen = strnlen(identifier_, sizeof identifier_ - 1);

    // The identifier and its terminating zero must lie inside the data.
    uint64_t at = 0;
    bool found = false;
    // The identifier may sit anywhere in the data, and the bytes before it are skipped.
    for (; at + idLen + 1 <= total; ++at) {
        if (std::memcmp(bytes + at, identifier_, idLen + 1) == 0) {
            found = true;
            break;
        }
    }
    if (!found)
        return false;

    const uint64_t rest = total - at;
    if (rest < kHeaderSize)
        return false;
    const unsigned char* header = bytes + at;
    const uint64_t headerSize = getLE32(header + 20);
    const int64_t version = static_cast<int32_t>(getLE32(header + 24));
    const uint32_t compressed = getLE32(header + 28);
    const uint64_t stored = getLE32(header + 32);
    const uint64_t raw = getLE32(header + 36);
    const uint64_t recordSize = getLE32(header + 40);
    count = getLE32(header + 44);

    // Header and record sizes must match this build exactly, and the count is capped, so raw is
    // bounded by kMaxRecords records.
    if (headerSize != kHeaderSize || recordSize != kRecordSize || count > kMaxRecords)
        return false;
    if (recordSize * count != raw)
        return false;
    if (headerSize + stored > rest)
        return false;
    // The version range is enforced only when checkVersion_ is set.
    if (checkVersion_ && (version < lowestVersion_ || version > highestVersion_))
        return false;

    body.assign(static_cast<size_t>(raw) + 12, 0);
    const unsigned char* source = header + headerSize;
    if (compressed) {
        uLongf produced = static_cast<uLongf>(raw);
        // Decompression must yield exactly raw bytes, and an uncompressed body must be stored at
        // exactly raw bytes.
        if (uncompress(body.data(), &produced, source, static_cast<uLong>(stored)) != Z_OK || produced != raw)
            return false;
    } else {
        if (stored != raw)
            return false;
        if (raw)
            std::memcpy(body.data(), source, static_cast<size_t>(raw));
    }
    return true;
}

bool CPropertyManager::isReadableChunk(const char* data, unsigned long length) const
{
    std::vector<unsigned char> body;
    uint64_t count = 0;
    return decodeChunk(data, length, body, count);
}

bool CPropertyManager::setChunk(char* data, unsigned long length, int slot, const std::vector<long>& excluded,
                                IIDConverter* converter)
{
    std::vector<unsigned char> body;
    uint64_t count = 0;
    if (!decodeChunk(data, length, body, count))
        return false;

    for (uint64_t r = 0; r < count; ++r) {
        const unsigned char* rec = body.data() + r * kRecordSize;
        char storedID[kRecordIDSize];
        const size_t n = strnlen(reinterpret_cast<const char*>(rec), kRecordIDSize - 1);
        std::memcpy(storedID, rec, n);
        storedID[n] = 0;

        char slotted[256];
        const char* lookup = storedID;
        // A converter takes precedence over a slot; with neither, the stored id is looked up as it
        // is. Records whose id maps to nothing, matches no parameter or belongs to an excluded
        // parameter number are skipped.
        if (converter)
            lookup = converter->convertID(storedID);
        else if (slot >= 0) {
            replaceFirstNumber(storedID, slot, slotted, sizeof slotted);
            lookup = slotted;
        }
        if (!lookup || !lookup[0])
            continue;
        ParameterProperty* p = getProperty(lookup);
        if (!p)
            continue;
        if (std::find(excluded.begin(), excluded.end(), p->getParameterNumber()) != excluded.end())
            continue;
        // Only the value is restored; the stored min and max are never read. The result is true
        // whenever the chunk decodes, even if no record matched.
        p->setValue(getFloat(rec + 52));
    }
    return true;
}

void CPropertyManager::beginSetProgram()
{
    // Notifications stay off until endSetProgram, which then notifies each parameter once after
    // every value is set.
    for (ParameterProperty* p : parameters_)
        p->setNotificationsEnabled(false);
}

void CPropertyManager::endSetProgram()
{
    for (ParameterProperty* p : parameters_) {
        p->setNotificationsEnabled(true);
        p->notifyListeners();
    }
}

void CPropertyManager::setAllParamsToDefault()
{
    for (ParameterProperty* p : parameters_)
        p->setValueToDefault();
}

} // namespace Zentil
