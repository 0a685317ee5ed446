#include "framework/presets/CFileFormat.h"

#include <cstdio>
#include <memory>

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
    File file(std::fopen(path, "rb"));
    if (!file)
        return false;
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    std::unique_ptr<char[]> bytes(new char[static_cast<size_t>(size) + 1]);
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
    File file(std::fopen(path, "wb"));
    if (!file)
        return false;
    if (length > 0 && std::fwrite(data, 1, static_cast<size_t>(length), file.get()) != static_cast<size_t>(length))
        return false;
    return std::fclose(file.release()) == 0;
}

void CFileFormat::releaseBuffer(char* buffer)
{
    delete[] buffer;
}

} // namespace Zentil
