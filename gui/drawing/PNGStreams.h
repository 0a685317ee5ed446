#pragma once
// Byte sources the PNG decoder reads from: a file, or a named entry of the current resource container.

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct png_struct_def;

namespace Ambri {

struct CResourceDescription {
    long id = 0;
};

class IAmbriPNGStream {
public:
    virtual ~IAmbriPNGStream() = default;
    // Fills exactly length bytes, or answers false (a short read is an error).
    virtual bool read(unsigned char* buffer, unsigned long length) = 0;
    static void readCallback(png_struct_def* png, unsigned char* buffer, size_t length);
};

class PNGFileStream : public IAmbriPNGStream {
public:
    PNGFileStream() = default;
    ~PNGFileStream() override;
    PNGFileStream(const PNGFileStream&) = delete;
    PNGFileStream& operator=(const PNGFileStream&) = delete;
    bool open(const char* path);
    bool read(unsigned char* buffer, unsigned long length) override;

private:
    FILE* file_ = nullptr;
};

// Reads from bytes in memory; the base of the resource streams.
class PNGMemoryStream : public IAmbriPNGStream {
public:
    PNGMemoryStream() = default;
    PNGMemoryStream(const unsigned char* data, size_t size) : data_(data), size_(size) {}
    bool read(unsigned char* buffer, unsigned long length) override;

protected:
    const unsigned char* data_ = nullptr;
    size_t position_ = 0;
    size_t size_ = 0;
};

// An entry of the current resource container; the entry's buffer goes back to the container at the end.
class PNGNewResourceStream : public PNGMemoryStream {
public:
    PNGNewResourceStream() = default;
    ~PNGNewResourceStream() override;
    PNGNewResourceStream(const PNGNewResourceStream&) = delete;
    PNGNewResourceStream& operator=(const PNGNewResourceStream&) = delete;
    bool open(const char* name);

private:
    char* entry_ = nullptr;
};

class PNGResourceStream : public PNGMemoryStream {
public:
    // Legacy resource descriptions hold nothing to read.
    bool open(const CResourceDescription&) { return false; }
};

} // namespace Ambri
