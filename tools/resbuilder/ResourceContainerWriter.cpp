/*
 * Packs named byte blobs into one container. buildContainer checks each name, deflates each entry
 * on its own into a data area, and writes one fixed-size table row per entry. It then deflates the
 * whole table and puts a header and a table block in front of it. readEntryList turns a
 * tab-separated list file into the Entry vector that buildContainer takes. Multi-byte fields are
 * written low byte first, and container is only assigned once every entry and the table have been
 * stored.
 */
#include "tools/resbuilder/ResourceContainerWriter.h"

#include "framework/ByteOrder.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>

namespace ResBuilder {
namespace {

// A row holds the name, zero-padded in 256 bytes, then the original size at 256, the stored size
// at 260 and the data-area offset at 264: 256 + 3 * 4 = 268.
constexpr size_t kEntrySize = 268;
// Length of the file header, and so the offset of the table block, which the header records at
// byte 12.
constexpr uint32_t kTableBlock = 20;

void putU16(std::vector<unsigned char>& out, size_t at, uint16_t v)
{
    out[at] = static_cast<unsigned char>(v);
    out[at + 1] = static_cast<unsigned char>(v >> 8);
}

void putU32(unsigned char* p, uint32_t v)
{
    Zentil::putLE32(p, v);
}

bool deflateAll(const std::vector<unsigned char>& in, std::vector<unsigned char>& out)
{
    // compressBound is the worst case for in.size(), so compress2 cannot run out of room; it then
    // returns the real length in capacity, which trims out.
    uLongf capacity = compressBound(static_cast<uLong>(in.size()));
    out.resize(capacity);
    if (compress2(out.data(), &capacity, in.data(), static_cast<uLong>(in.size()), 9) != Z_OK)
        return false;
    out.resize(capacity);
    return true;
}

} // namespace

bool buildContainer(const std::vector<Entry>& entries, std::vector<unsigned char>& container, std::string& error)
{
    // Every size and offset must fit a signed 32-bit value, although rows store them as uint32.
    constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    std::set<std::string> names;
    std::vector<unsigned char> table(entries.size() * kEntrySize, 0);
    std::vector<unsigned char> dataArea;

    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // A 256-byte name would fill its slot with no zero after it, and the zero padding marks
        // where a name ends, so an embedded zero would cut it short.
        if (e.name.empty() || e.name.size() > 255 || e.name.find('\0') != std::string::npos) {
            error = "entry name must be 1 to 255 bytes: '" + e.name + "'";
            return false;
        }
        if (!names.insert(e.name).second) {
            error = "duplicate entry name: '" + e.name + "'";
            return false;
        }
        std::vector<unsigned char> stored;
        if (e.bytes.size() > kLimit || !deflateAll(e.bytes, stored)) {
            error = "cannot store entry '" + e.name + "'";
            return false;
        }
        // Checked before appending: with 2 GiB minus 10 bytes already stored, a 20-byte stream
        // fails.
        if (dataArea.size() + stored.size() > kLimit) {
            error = "container exceeds 2 GiB";
            return false;
        }
        unsigned char* row = table.data() + i * kEntrySize;
        std::memcpy(row, e.name.data(), e.name.size());
        putU32(row + 256, static_cast<uint32_t>(e.bytes.size()));
        putU32(row + 260, static_cast<uint32_t>(stored.size()));
        // Offsets count from the start of the data area, which lands at kTableBlock + blockSize in
        // the container.
        putU32(row + 264, static_cast<uint32_t>(dataArea.size()));
        dataArea.insert(dataArea.end(), stored.begin(), stored.end());
    }

    std::vector<unsigned char> packedTable;
    if (table.size() > kLimit || !deflateAll(table, packedTable)) {
        error = "cannot store the table";
        return false;
    }

    // A 20-byte block header followed by the packed table.
    const size_t blockSize = 20 + packedTable.size();
    container.assign(kTableBlock + blockSize, 0);
    // Ten bytes: the nine letters and their terminating zero.
    std::memcpy(container.data(), "RESOURCE2", 10);
    putU16(container, 10, 0);
    putU32(container.data() + 12, kTableBlock);
    putU32(container.data() + 16, 8192);
    unsigned char* block = container.data() + kTableBlock;
    putU32(block + 0, 0);
    putU32(block + 4, static_cast<uint32_t>(blockSize));
    putU32(block + 8, static_cast<uint32_t>(table.size()));
    putU32(block + 12, static_cast<uint32_t>(packedTable.size()));
    putU32(block + 16, static_cast<uint32_t>(entries.size()));
    std::memcpy(block + 20, packedTable.data(), packedTable.size());
    container.insert(container.end(), dataArea.begin(), dataArea.end());
    return true;
}

bool readEntryList(const std::string& listPath, std::vector<Entry>& entries, std::string& error)
{
    std::ifstream list(listPath);
    if (!list) {
        error = "cannot open list " + listPath;
        return false;
    }
    std::string line;
    while (std::getline(list, line)) {
        // Drops the carriage return of CRLF list files.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        // Only the first tab splits; any later tabs stay in the path. Name checks wait for
        // buildContainer.
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            error = "list line without a tab: " + line;
            return false;
        }
        Entry e;
        e.name = line.substr(0, tab);
        const std::string path = line.substr(tab + 1);
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "cannot read " + path;
            return false;
        }
        // The whole file is read raw. On an error, entries already pushed stay in the vector.
        e.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        entries.push_back(std::move(e));
    }
    return true;
}

} // namespace ResBuilder
