#pragma once
// Base of a format that is read and written as one whole file.

namespace Zentil {

class CFileFormat {
public:
    // Reads the whole file into a new buffer (released with releaseBuffer). When the path is not a regular
    // file or cannot be read, buffer and length are left as they were and the answer is false.
    virtual bool loadFromFile(const char* path, char** buffer, long& length);
    // Replaces the file with the bytes (whole, through a temporary file); false when that fails, and always
    // for a name that holds something other than a regular file.
    virtual bool saveToFile(const char* path, const char* data, long length);
    virtual const char* getFileExt() const { return ".none"; }
    virtual void releaseBuffer(char* buffer);

protected:
    ~CFileFormat() = default;  // held by value, never deleted through the base
};

} // namespace Zentil
