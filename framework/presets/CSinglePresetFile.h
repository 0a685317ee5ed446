#pragma once
// One ".fxPreset" file: a 200-byte header (effect name, preset name, chunk length) and the effect's chunk.
//
//   0   64  effect name, zero-padded (64 characters fill it without a terminator)
//   64   1  reserved, zero
//   65 127  preset name, zero-padded (127 characters fill it without a terminator)
//   192  4  reserved, zero
//   196  4  chunk length, signed 32-bit little-endian
//   200     the chunk, handed to the effect's setDataChunk unchanged

#include "framework/presets/CFileFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

class CInsertFX;

namespace Ambri {

class CSinglePresetFile : public Zentil::CFileFormat {
public:
    static constexpr size_t kHeaderSize = 200;
    static constexpr size_t kEffectNameSize = 64;
    static constexpr size_t kPresetNameSize = 127;

    CSinglePresetFile();

    // The longest chunk a file may state: the largest settings chunk the effect's reader takes.
    static const uint64_t kMaxChunkLength;

    // Applies the file's chunk to the effect between beginSetPreset and endSetPreset. True only when the chunk
    // was applied: false without an effect, for a path that is not a regular file or cannot be opened, a file
    // shorter than its header, one that names another effect, states a chunk length that is not positive,
    // above kMaxChunkLength or past the end of the file, or whose chunk the effect refuses (which changes
    // nothing). The header record takes the file's header only when the answer is true.
    bool loadFromFile(CInsertFX* effect, const char* path);
    using Zentil::CFileFormat::loadFromFile;
    // The same from an open stream positioned at the header, `fileSize` bytes long from there.
    bool loadFromStream(CInsertFX* effect, FILE* file, uint64_t fileSize);

    // The preset name as text (at most 127 characters); the buffer is the header's name field.
    const char* getPresetName() const { return mPresetName; }
    char* getPresetNameBuffer() { return mPresetName; }
    static constexpr size_t kPresetNameBufferSize = kPresetNameSize + 1;
    void setPresetName(const char* name);
    const char* getEffectName() const { return mEffectName; }
    void setEffectName(const char* name);
    int32_t getChunkLength() const { return mChunkLength; }
    void setChunkLength(int32_t length) { mChunkLength = length; }

    void clear();
    // The 200 header bytes as they go into a file.
    void toBytes(unsigned char* header) const;
    // Takes the fields of 200 header bytes (names read within their fields).
    void fromBytes(const unsigned char* header);

private:
    char mEffectName[kEffectNameSize + 1];
    char mPresetName[kPresetNameSize + 1];
    int32_t mChunkLength = 0;
};

} // namespace Ambri
