/*
 * Implements the PNG byte sources. libpng's read callback finds the stream through its io pointer
 * and forwards each request; a stream must fill the whole request or the decode is aborted by
 * png_error, which does not return. The file stream owns its FILE handle and closes any earlier
 * one on reopen. The memory stream moves a position over a borrowed buffer. The resource stream
 * resets all of that state, fetches a named entry and passes the previous entry to closeResource
 * on reopen and on destruction.
 */
#include "gui/drawing/PNGStreams.h"

#include "framework/resources/ResourceAccess.h"

#include <png.h>

#include <cstring>

namespace Ambri {

void IAmbriPNGStream::readCallback(png_struct_def* png, unsigned char* buffer, size_t length)
{
    auto* stream = static_cast<IAmbriPNGStream*>(png_get_io_ptr(png));
    // Never leave stale bytes behind: a read that cannot be filled fails the decode.
    if (!stream || !stream->read(buffer, static_cast<unsigned long>(length)))
        png_error(png, "short read");
}

PNGFileStream::~PNGFileStream()
{
    if (file_)
        std::fclose(file_);
}

bool PNGFileStream::open(const char* path)
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!path)
        return false;
    file_ = std::fopen(path, "rb");
    return file_ != nullptr;
}

bool PNGFileStream::read(unsigned char* buffer, unsigned long length)
{
    if (!file_)
        return false;
    return std::fread(buffer, 1, length, file_) == length;
}

bool PNGMemoryStream::read(unsigned char* buffer, unsigned long length)
{
    // The check length > size_ comes before the subtraction, so size_ - length cannot wrap. For
    // example, with size 10 and position 8, a read of 3 fails and a read of 2 succeeds.
    if (!data_ || length > size_ || position_ > size_ - length)
        return false;
    std::memcpy(buffer, data_ + position_, length);
    position_ += length;
    return true;
}

PNGNewResourceStream::~PNGNewResourceStream()
{
    closeResource(entry_);
}

bool PNGNewResourceStream::open(const char* name)
{
    closeResource(entry_);
    entry_ = nullptr;
    data_ = nullptr;
    size_ = 0;
    position_ = 0;
    if (!name)
        return false;
    unsigned long size = 0;
    entry_ = GetResource(name, size);
    data_ = reinterpret_cast<const unsigned char*>(entry_);
    size_ = entry_ ? size : 0;
    return entry_ && size_ > 0;
}

} // namespace Ambri
