#pragma once
// Named byte records serialised as one settings chunk (optionally zlib-compressed); the container of host
// state, effect state and presets. Integers in the chunk are little-endian.

#include <cstdint>
#include <memory>
#include <vector>

extern const char gStoredSettingsChunkIdentifier[32];

class CSettingStore {
public:
    static constexpr uint32_t kChunkHeaderSize = 52;
    static constexpr uint32_t kRecordHeadSize = 84;
    static constexpr uint32_t kNameFieldSize = 64;
    static constexpr uint32_t kCompressionSlack = 128;
    // Far above any state this system writes; bounds what a chunk can make the reader allocate.
    static constexpr uint64_t kMaxRawSize = 64ull * 1024 * 1024;

    CSettingStore();
    virtual ~CSettingStore();
    CSettingStore(const CSettingStore&) = delete;
    CSettingStore& operator=(const CSettingStore&) = delete;

    void addData(const char* name, const void* data, long size);
    void addString(const char* name, const char* text);
    void addInt32(const char* name, int value);

    void getData(const char* name, void** data, long& size);
    // Null when the record is missing or its payload holds no terminated text.
    const char* getString(const char* name);
    int getInt32(const char* name);
    bool checkSetting(const char* name);

    void getSettings(char** chunk, long& length);
    // Replaces all records with those of the chunk. Returns false when the chunk was malformed; the records
    // read before the fault are kept.
    bool setSettings(char* chunk, long length);
    void clearChunks();

    int getRecordCount() const { return static_cast<int>(records_.size()); }

private:
    struct Record {
        std::unique_ptr<unsigned char[]> bytes;
        uint32_t size = 0;
    };

    void addRecord(const char* name, const void* payload, uint64_t payloadSize);
    bool appendRecordCopy(const unsigned char* record, uint32_t size);
    const Record* find(const char* name) const;

    char tag_[4];
    std::vector<Record> records_;
    std::unique_ptr<unsigned char[]> chunk_;
};
