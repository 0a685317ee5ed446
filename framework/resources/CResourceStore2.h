#pragma once
// Reader of one "RESOURCE2" container: a header, a zlib-compressed table of named entries and the entry data.
// The container bytes are not copied; they must outlive the store. Every count, offset and size read from the
// container is checked against the container and the table before it is used.

#include <cstdint>
#include <vector>

class CResourceStore2 {
public:
    struct RESOURCE_TABLE_ENTRY {
        char name[256];      // NUL-terminated relative path, '/' separated
        int32_t size;        // decoded size
        int32_t storedSize;  // zlib stream size; below 1 means the scrambled form
        int32_t offset;      // from the start of the data area
    };
    static_assert(sizeof(RESOURCE_TABLE_ENTRY) == 268, "table entries are 268 bytes");

    static constexpr long kEntrySize = 268;
    static constexpr long kHeaderSize = 20;

    CResourceStore2(const char* data, long size);
    ~CResourceStore2();
    CResourceStore2(const CResourceStore2&) = delete;
    CResourceStore2& operator=(const CResourceStore2&) = delete;

    int getNumResources() const { return static_cast<int>(table_.size()); }
    const char* getResourceName(int index) const;

    // A new buffer with the decoded entry, owned by the store until freeResource or the store's end;
    // null with size 0 when the entry is missing, scrambled or does not decode.
    char* getResource(const char* name, long& size);
    // Buffers the store did not hand out are ignored.
    void freeResource(const char* buffer);
    bool ownsBuffer(const char* buffer) const;

    const char* getContainer() const { return container_; }
    long getContainerSize() const { return containerSize_; }

    // Takes over the buffers another store handed out, so they stay valid after that store is gone.
    void adoptBuffers(CResourceStore2& other);

private:
    std::vector<RESOURCE_TABLE_ENTRY> table_;
    const char* dataArea_ = nullptr;   // null when the table did not read
    uint64_t dataAreaSize_ = 0;
    const char* container_;
    long containerSize_;
    std::vector<char*> handedOut_;
};
