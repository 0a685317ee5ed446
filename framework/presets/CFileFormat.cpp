#include "framework/presets/CFileFormat.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/RegularFile.h"

#include <cstdio>
#include <memory>
#include <new>

namespace Zentil {

namespace {
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;
} // namespace

bool CFileFormat::loadFromFile(const char* path, char** buffer, long& length)
{
    if (!path || !buffer)
        return false;
    // Only a regular file: a FIFO or device under the name must neither block nor be read without end.
    File file(Platform::openRegularFileStream(path));
    if (!file)
        return false;
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[static_cast<size_t>(size) + 1]);
    if (!bytes)
        return false;
    if (size > 0 && std::fread(bytes.get(), 1, static_cast<size_t>(size), file.get()) != static_cast<size_t>(size))
        return false;
    *buffer = bytes.release();
    length = size;
    return true;
}

bool CFileFormat::saveToFile(const char* path, const char* data, long length)
{
    if (!path || length < 0 || (length > 0 && !data))
        return false;
    // Replaced whole through a temporary file, and only when the name holds a regular file or nothing.
    return Platform::replaceFileContents(path, data, static_cast<size_t>(length));
}

void CFileFormat::releaseBuffer(char* buffer)
{
    delete[] buffer;
}

} // namespace Zentil
