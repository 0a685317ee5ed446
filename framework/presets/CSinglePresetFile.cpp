/*
 * Reads and writes the 200-byte header of a preset file and loads a file's chunk into an effect.
 * copyField and readField move names between the terminated member arrays and the fixed header
 * fields without splitting a UTF-8 character, and toBytes and fromBytes convert the whole header.
 * loadFromStream checks a header in a scratch record, reads the chunk and hands it to the effect.
 * The scratch record is copied into this one only after the effect accepts the chunk. loadFromFile
 * opens the path as a regular file and passes its size on.
 */
#include "framework/presets/CSinglePresetFile.h"

#include "SDKs/CORE/BoundedText.h"
#include "framework/ByteOrder.h"
#include "framework/CInsertFX.h"
#include "framework/CSettingStore.h"
#include "platform/files/RegularFile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>

namespace Ambri {

// Built from the settings store's own limits, so the bound follows them when they change.
const uint64_t CSinglePresetFile::kMaxChunkLength =
    CSettingStore::kChunkHeaderSize + CSettingStore::kMaxRawSize + CSettingStore::kCompressionSlack;

namespace {
// Lets the unique_ptr close the stream on every return path of loadFromFile.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Cut to the field at a character boundary, never inside a UTF-8 character.
void copyField(char* out, size_t fieldSize, const char* text)
{
    // The member arrays are fieldSize + 1 bytes, so clearing all of them leaves a terminator even
    // when the name fills the field.
    std::memset(out, 0, fieldSize + 1);
    if (text)
        std::memcpy(out, text, Core::Text::utf8CutLength(text, strnlen(text, fieldSize + 1), fieldSize));
}

// A field filled to its width by another writer may end in a cut character; that part is dropped.
void readField(char* out, const unsigned char* field, size_t fieldSize)
{
    // A field with no zero inside its width gives length == fieldSize, and only then is a trailing
    // partial character trimmed. A shorter name is copied as stored.
    const char* text = reinterpret_cast<const char*>(field);
    const size_t length = strnlen(text, fieldSize);
    std::memset(out, 0, fieldSize + 1);
    std::memcpy(out, text, length == fieldSize ? Core::Text::utf8CompleteLength(text, length) : length);
}
} // namespace

// Clearing first zeroes the effect name and chunk length, because only the preset name is set
// here.
CSinglePresetFile::CSinglePresetFile()
{
    clear();
    setPresetName("Default Preset");
}

void CSinglePresetFile::clear()
{
    std::memset(mEffectName, 0, sizeof mEffectName);
    std::memset(mPresetName, 0, sizeof mPresetName);
    mChunkLength = 0;
}

void CSinglePresetFile::setPresetName(const char* name)
{
    // Handed its own buffer (getPresetNameBuffer), copyField would clear the source before copying
    // it, so that case returns at once.
    if (name == mPresetName)
        return;
    copyField(mPresetName, kPresetNameSize, name);
}

void CSinglePresetFile::setEffectName(const char* name)
{
    copyField(mEffectName, kEffectNameSize, name);
}

void CSinglePresetFile::toBytes(unsigned char* header) const
{
    // Zeroing first leaves the reserved bytes 64 and 192–195 and the padding after each name at
    // zero. The names are copied without their terminators.
    std::memset(header, 0, kHeaderSize);
    std::memcpy(header, mEffectName, std::strlen(mEffectName));
    std::memcpy(header + 65, mPresetName, std::strlen(mPresetName));
    Zentil::putLE32(header + 196, static_cast<uint32_t>(mChunkLength));
}

void CSinglePresetFile::fromBytes(const unsigned char* header)
{
    clear();
    // Copied whole and unchecked for UTF-8. The member's extra byte stays zero from clear, so a
    // 64-character name is still terminated.
    std::memcpy(mEffectName, header, kEffectNameSize);
    readField(mPresetName, header + 65, kPresetNameSize);
    // A stored value above 0x7FFFFFFF turns negative here, and loadFromStream refuses it through
    // its positive-length check.
    mChunkLength = static_cast<int32_t>(Zentil::getLE32(header + 196));
}

bool CSinglePresetFile::loadFromFile(CInsertFX* effect, const char* path)
{
    if (!effect || !path)
        return false;
    // A FIFO or device named like a preset must neither block nor be read.
    struct stat st;
    File file(Platform::openRegularFileStream(path, &st));
    // st is filled by the open. A negative size is refused before the cast to unsigned.
    if (!file || st.st_size < 0)
        return false;
    return loadFromStream(effect, file.get(), static_cast<uint64_t>(st.st_size));
}

bool CSinglePresetFile::loadFromStream(CInsertFX* effect, FILE* file, uint64_t fileSize)
{
    if (!effect || !file)
        return false;
    unsigned char header[kHeaderSize];
    // The size check comes first, so a file shorter than the header fails without being read.
    if (fileSize < kHeaderSize || std::fread(header, 1, kHeaderSize, file) != kHeaderSize)
        return false;
    // This record stays untouched on every failure below because the header goes into a scratch
    // record.
    CSinglePresetFile read;
    read.fromBytes(header);
    if (std::strncmp(read.mEffectName, effect->getEffectName(), kEffectNameSize) != 0)
        return false;
    // Within the file and within what an effect chunk can hold, before anything is allocated.
    if (read.mChunkLength <= 0 || static_cast<uint64_t>(read.mChunkLength) > kMaxChunkLength ||
        static_cast<uint64_t>(read.mChunkLength) > fileSize - kHeaderSize)
        return false;

    const size_t length = static_cast<size_t>(read.mChunkLength);
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[length + 1]());
    // The buffer is one byte longer than the chunk and zero-filled, so the chunk ends in a zero. A
    // failed allocation gives false instead of throwing.
    if (!chunk || std::fread(chunk.get(), 1, length, file) != length)
        return false;

    // The end call follows the begin call even when the effect refuses the chunk.
    effect->beginSetPreset();
    const bool applied = effect->applyDataChunk(chunk.get(), static_cast<long>(length));
    effect->endSetPreset();
    if (!applied)
        return false;
    *this = read;
    return true;
}

} // namespace Ambri
