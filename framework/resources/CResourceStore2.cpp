/*
 * Parses a "RESOURCE2" container in the constructor. It reads the block offset from the header and
 * the table fields from the block, inflates the table into table_ and records the data area. Any
 * failed check returns early and leaves an empty table and a null data area. getResource finds an
 * entry by exact name and inflates it into a new buffer tracked in handedOut_. That buffer is
 * freed by freeResource, by the destructor, or by whichever store adopts it through adoptBuffers.
 */
#include "framework/resources/CResourceStore2.h"

#include "framework/ByteOrder.h"

#include <zlib.h>

#include <cstring>
#include <memory>

namespace {

uint32_t readU32(const char* p)
{
    return Zentil::getLE32(reinterpret_cast<const unsigned char*>(p));
}

// zlib cannot expand data by more than about 1032:1; anything claiming more is not a zlib stream of that size
// and would only make us allocate on a forged size.
constexpr uint64_t kMaxInflateRatio = 1032;
// Added to each ratio bound, so even a stream of a few bytes may state up to 1024 bytes more than
// the ratio allows.
constexpr uint64_t kInflateSlack = 1024;
constexpr uint64_t kTableSlack = 100;  // the table stream may inflate to a little more than count x 268

} // namespace

CResourceStore2::CResourceStore2(const char* data, long size) : container_(data), containerSize_(size)
{
    // The size check makes the 4 bytes at offset 12 readable. Only the 8-byte prefix "RESOURCE" is
    // compared.
    if (!data || size < kHeaderSize || std::memcmp(data, "RESOURCE", 8) != 0)
        return;
    const uint64_t total = static_cast<uint64_t>(size);
    const uint64_t block = readU32(data + 12);
    // The block's 20-byte header, read at offsets 4 to 16 below, must lie inside the container.
    // The values are 32-bit, so these 64-bit sums cannot overflow.
    if (block + kHeaderSize > total)
        return;
    const char* b = data + block;
    const uint64_t dataOffset = readU32(b + 4);
    const uint64_t tableSize = readU32(b + 8);
    const uint64_t compressedSize = readU32(b + 12);
    const uint64_t count = readU32(b + 16);

    // The compressed table follows the block header and must end inside the container.
    if (block + kHeaderSize + compressedSize > total)
        return;
    // The table must have room for every entry: count 3 needs tableSize of at least 804.
    if (count * kEntrySize > tableSize)
        return;
    // A table of compressedSize 10 may state at most 10 × 1032 + 1024 = 11344 bytes.
    if (tableSize > compressedSize * kMaxInflateRatio + kInflateSlack)
        return;
    if (block + dataOffset > total)
        return;

    const uint64_t capacity = tableSize + kTableSlack;
    std::unique_ptr<unsigned char[]> inflated(new unsigned char[capacity]);
    uLongf produced = static_cast<uLongf>(capacity);
    if (uncompress(inflated.get(), &produced, reinterpret_cast<const Bytef*>(b + kHeaderSize),
                   static_cast<uLong>(compressedSize)) != Z_OK)
        return;
    // uncompress sets produced to the bytes actually written, which may be fewer than tableSize,
    // but they must still cover every entry.
    if (static_cast<uint64_t>(produced) < count * kEntrySize)
        return;

    table_.resize(count);
    for (uint64_t i = 0; i < count; ++i) {
        std::memcpy(&table_[i], inflated.get() + i * kEntrySize, kEntrySize);
        table_[i].name[sizeof table_[i].name - 1] = 0;  // the name field is NUL-terminated, whatever was stored
    }
    // Entry offsets count from here, and the area runs to the end of the container.
    dataArea_ = data + block + dataOffset;
    dataAreaSize_ = total - (block + dataOffset);
}

CResourceStore2::~CResourceStore2()
{
    for (char* buffer : handedOut_)
        delete[] buffer;
}

const char* CResourceStore2::getResourceName(int index) const
{
    // Out of range, negative included, gives null rather than a name.
    if (index < 0 || static_cast<size_t>(index) >= table_.size())
        return nullptr;
    return table_[static_cast<size_t>(index)].name;
}

char* CResourceStore2::getResource(const char* name, long& size)
{
    // Set first, so every null return reports size 0.
    size = 0;
    if (!dataArea_ || !name)
        return nullptr;
    const RESOURCE_TABLE_ENTRY* found = nullptr;
    // The first entry with the exact name wins, and later duplicates are never reached.
    for (const auto& entry : table_) {
        if (std::strcmp(entry.name, name) == 0) {
            found = &entry;
            break;
        }
    }
    if (!found)
        return nullptr;
    // The scrambled form is never written by our builder and is not read.
    if (found->storedSize < 1 || found->size < 0 || found->offset < 0)
        return nullptr;
    const uint64_t stored = static_cast<uint64_t>(found->storedSize);
    const uint64_t offset = static_cast<uint64_t>(found->offset);
    const uint64_t decoded = static_cast<uint64_t>(found->size);
    // Both values come from 32-bit fields, so the sum cannot overflow, and the stored stream must
    // lie inside the data area.
    if (offset + stored > dataAreaSize_)
        return nullptr;
    if (decoded > stored * kMaxInflateRatio + kInflateSlack)
        return nullptr;

    // A stream that decodes to more than this capacity makes uncompress fail. The size handed back
    // is what was actually produced, not the stated size.
    const uint64_t capacity = decoded + 20;
    char* buffer = new char[capacity];
    uLongf produced = static_cast<uLongf>(capacity);
    if (uncompress(reinterpret_cast<Bytef*>(buffer), &produced, reinterpret_cast<const Bytef*>(dataArea_ + offset),
                   static_cast<uLong>(stored)) != Z_OK) {
        delete[] buffer;
        return nullptr;
    }
    // The buffer is recorded before it is returned, so the destructor frees it if the caller never
    // does.
    handedOut_.push_back(buffer);
    size = static_cast<long>(produced);
    return buffer;
}

void CResourceStore2::freeResource(const char* buffer)
{
    // A pointer not in the list is ignored, so a second free of the same buffer does nothing.
    for (auto it = handedOut_.begin(); it != handedOut_.end(); ++it) {
        if (*it == buffer) {
            delete[] *it;
            handedOut_.erase(it);
            return;
        }
    }
}

bool CResourceStore2::ownsBuffer(const char* buffer) const
{
    for (const char* held : handedOut_)
        if (held == buffer)
            return true;
    return false;
}

void CResourceStore2::adoptBuffers(CResourceStore2& other)
{
    // Clearing the other store's list means its destructor frees none of the moved buffers.
    handedOut_.insert(handedOut_.end(), other.handedOut_.begin(), other.handedOut_.end());
    other.handedOut_.clear();
}
