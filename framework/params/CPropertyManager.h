#pragma once
// Owns the parameters of one effect, finds them by index, number, ID string or automation index, holds
// notifications during bulk changes, and writes and reads the "ppCh" parameter chunk.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zentil {

class ParameterProperty;
struct ParameterPropertySetup;

class CPropertyManager {
public:
    // Maps a stored parameter ID onto the ID to look up; null or empty skips the record.
    class IIDConverter {
    public:
        virtual const char* convertID(const char* storedID) = 0;

    protected:
        ~IIDConverter() = default;
    };

    // Chunk layout.
    static constexpr uint32_t kHeaderSize = 48;
    static constexpr uint32_t kRecordSize = 64;
    static constexpr uint32_t kRecordIDSize = 52;
    static constexpr uint32_t kChunkVersion = 4096;
    // More records than any parameter set will ever have; bounds what a chunk can make us allocate.
    static constexpr uint32_t kMaxRecords = 65536;

    CPropertyManager();
    virtual ~CPropertyManager();
    CPropertyManager(const CPropertyManager&) = delete;
    CPropertyManager& operator=(const CPropertyManager&) = delete;

    void AddProperty(ParameterProperty* parameter);
    ParameterProperty* CreateProperty(const ParameterPropertySetup* row);
    ParameterProperty* CreateProperty(const ParameterProperty* source);

    ParameterProperty* getProperty(int index) const;
    ParameterProperty* getProperty(int index) { return static_cast<const CPropertyManager*>(this)->getProperty(index); }
    ParameterProperty* getPropertyByID(long number);
    ParameterProperty* getProperty(const char* id);
    ParameterProperty* getProperty_automateable(int index);
    int getPropertyCount() const { return static_cast<int>(parameters_.size()); }
    int getAutomateAblePropertyCount() const { return static_cast<int>(automatable_.size()); }

    // Returns the chunk length (0 on failure) and points *out at the manager's buffer, valid until the
    // next call or the manager's end.
    long getChunk(char** out);
    // Applies a chunk; false when it was refused (nothing applied).
    bool setChunkWithConverter(char* data, unsigned long length, IIDConverter* converter);
    // True when setChunk would take the chunk; changes nothing.
    bool isReadableChunk(const char* data, unsigned long length) const;
    bool setChunk(char* data, unsigned long length, int slot, const std::vector<long>& excluded,
                  IIDConverter* converter);

    void beginSetProgram();
    void endSetProgram();
    void setAllParamsToDefault();

    // The stored ID with its first non-zero number replaced by the slot (out holds outSize bytes).
    static void replaceFirstNumber(const char* id, int slot, char* out, size_t outSize);

private:
    // Checks the chunk's header and unpacks its records into body.
    bool decodeChunk(const char* data, unsigned long length, std::vector<unsigned char>& body, uint64_t& count) const;

    char identifier_[20];
    std::vector<ParameterProperty*> parameters_;
    std::vector<ParameterProperty*> automatable_;
    std::vector<ParameterProperty*> owned_;
    std::vector<unsigned char> lastChunk_;
    bool compress_ = true;
    bool checkVersion_ = true;
    int64_t lowestVersion_ = 0;
    int64_t highestVersion_ = 0xFFFFFF;
};

} // namespace Zentil
