// Opens arbitrary bytes as a resource container and reads every listed entry. The first byte picks the form:
// odd: the rest is the container as it is; even: the rest is a table block (count, table size, raw table)
// and a data area, and the table is compressed here, so the entries' fields get explored past zlib.
#include "framework/resources/ResourceAccess.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

void putU32(std::vector<char>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>(v >> (8 * i));
}

uint32_t getU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Input: u32 count, u32 table size, u16 raw table length, raw table, then the data area.
bool assemble(const uint8_t* data, size_t size, std::vector<char>& container)
{
    if (size < 10)
        return false;
    const uint32_t count = getU32(data);
    const uint32_t tableSize = getU32(data + 4);
    size_t tableLength = static_cast<size_t>(data[8]) | (static_cast<size_t>(data[9]) << 8);
    data += 10;
    size -= 10;
    if (tableLength > size)
        tableLength = size;
    uLongf packedLength = compressBound(static_cast<uLong>(tableLength));
    std::vector<unsigned char> packed(packedLength);
    if (compress2(packed.data(), &packedLength, data, static_cast<uLong>(tableLength), 1) != Z_OK)
        return false;
    container.assign(40, 0);
    std::memcpy(container.data(), "RESOURCE2", 10);
    putU32(container, 12, 20);
    putU32(container, 24, static_cast<uint32_t>(20 + packedLength));
    putU32(container, 28, tableSize);
    putU32(container, 32, static_cast<uint32_t>(packedLength));
    putU32(container, 36, count);
    container.insert(container.end(), packed.begin(), packed.begin() + packedLength);
    container.insert(container.end(), data + tableLength, data + size);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // A private copy, so reads past the container's end show up under ASan.
    std::vector<char> bytes;
    if (data[0] & 1)
        bytes.assign(data + 1, data + size);
    else if (!assemble(data + 1, size - 1, bytes))
        return 0;
    SetResourcePtr(bytes.data(), static_cast<long>(bytes.size()));
    const int count = GetNumberOfResources();
    for (int i = 0; i < count && i < 64; ++i) {
        const char* name = GetResourceName(i);
        if (!name)
            continue;
        const std::string copy(name);
        unsigned long length = 0;
        char* entry = GetResource(copy.c_str(), length);
        if (entry && length > 0) {
            volatile char sink = entry[0] ^ entry[length - 1];
            (void)sink;
        }
        if (i % 2 == 0)
            closeResource(entry);
    }
    FreeResources();
    return 0;
}
