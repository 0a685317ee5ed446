#include "gui/drawing/PNGStreams.h"

#include <png.h>

#include <atomic>
#include <cstring>

namespace Ambri {

namespace {
std::atomic<IBitmapResources*> gBitmapResources{nullptr};
}

void setBitmapResources(IBitmapResources* resources)
{
    gBitmapResources.store(resources);
}

IBitmapResources* getBitmapResources()
{
    return gBitmapResources.load();
}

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
    if (!data_ || length > size_ || position_ > size_ - length)
        return false;
    std::memcpy(buffer, data_ + position_, length);
    position_ += length;
    return true;
}

PNGNewResourceStream::~PNGNewResourceStream()
{
    if (source_)
        source_->closeResource(data_);
}

bool PNGNewResourceStream::open(const char* name)
{
    source_ = getBitmapResources();
    if (!source_ || !name)
        return false;
    const unsigned char* data = nullptr;
    size_t size = 0;
    if (!source_->getResource(name, data, size))
        data = nullptr;
    data_ = data;
    size_ = data ? size : 0;
    position_ = 0;
    return data_ && size_ > 0;
}

} // namespace Ambri
