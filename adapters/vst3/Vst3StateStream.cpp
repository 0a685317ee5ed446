/*
 * Reads and writes the stored state as an 8-byte little-endian header and the chunk. readExactly
 * loops over short reads, so a source that delivers in pieces still fills the buffer. The chunk is
 * built in a local vector and swapped into the state only on success.
 */
#include "adapters/vst3/Vst3StateStream.h"

#include "framework/ByteOrder.h"

#include <algorithm>

static bool readExactly(Vst3ByteSource& source, char* to, int32_t n)
{
    int32_t done = 0;
    while (done < n) {
        const int32_t got = source.read(to + done, n - done);
        // End of stream (0), an error (negative) or more bytes than were asked for all end the
        // read, so done never passes n.
        if (got <= 0 || got > n - done)
            return false;
        done += got;
    }
    return true;
}

Vst3StateResult readVst3State(Vst3ByteSource& source, Vst3State& state)
{
    state.program = 0;
    state.chunk.clear();
    unsigned char header[8];
    if (!readExactly(source, reinterpret_cast<char*>(header), 8))
        return Vst3StateResult::kNoHeader;
    const auto size = static_cast<int32_t>(Zentil::getLE32(header));
    const auto program = static_cast<int32_t>(Zentil::getLE32(header + 4));
    // Zero and negative sizes are refused: header bytes FF FF FF FF read as -1.
    if (size <= 0 || size > kMaxVst3StateChunk)
        return Vst3StateResult::kBadSize;
    // Grow with what really arrives, so a size that lies costs no more memory than the stream holds.
    constexpr int32_t kPiece = 64 * 1024;
    std::vector<char> chunk;
    while (static_cast<int32_t>(chunk.size()) < size) {
        // A size of 100000 reads one piece of 65536 and then one of 34464.
        const int32_t want = std::min(kPiece, size - static_cast<int32_t>(chunk.size()));
        const size_t at = chunk.size();
        chunk.resize(at + static_cast<size_t>(want));
        if (!readExactly(source, chunk.data() + at, want))
            return Vst3StateResult::kShortData;
    }
    state.program = program;
    state.chunk.swap(chunk);
    return Vst3StateResult::kOk;
}

bool writeVst3State(Vst3ByteSink& sink, int32_t program, const char* chunk, int32_t size)
{
    if (!chunk || size <= 0)
        return false;
    unsigned char header[8];
    Zentil::putLE32(header, static_cast<uint32_t>(size));
    Zentil::putLE32(header + 4, static_cast<uint32_t>(program));
    // The chunk is not written when the header fails, and any partial write answers false.
    return sink.write(header, 8) == 8 && sink.write(chunk, size) == size;
}
