#pragma once
// Base of an effect-parameters object: the parameter manager, the packet dispatcher's registrations, the
// host's controller, and one chunk of its own holding the published parameters not filtered from saving.
//
// Threads: everything on the host's main thread.

#include "platform/aax/AAXInterfaces.h"
#include "platform/aax/AAX_CParameter.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace AAX {

class CEffectParameters : public IEffectParameters {
public:
    static constexpr CTypeID kOwnChunkID = fourCC("elck"); // own

    CEffectParameters() = default;
    ~CEffectParameters() override = default;
    CEffectParameters(const CEffectParameters&) = delete;
    CEffectParameters& operator=(const CEffectParameters&) = delete;

    // Stores the controller and calls EffectInit.
    Result Initialize(IController* controller) override;
    Result Uninitialize() override { return kSuccess; }
    Result GetNumberOfParameters(int32_t* count) const override;
    Result GetParameterIDFromIndex(int32_t index, char* id, int32_t capacity) const override;
    Result GetParameterNormalizedValue(const char* id, double* value) const override;
    // Stores the value, tells the host, and passes the change back through UpdateParameterNormalizedValue as
    // the host would.
    Result SetParameterNormalizedValue(const char* id, double value) override;
    Result UpdateParameterNormalizedValue(const char* id, double value, int32_t source) override;
    Result GetMasterBypassParameter(char* id, int32_t capacity) const override;
    Result ResetFieldData(CFieldIndex field, void* data, uint32_t size) const override;
    Result GetNumberOfChunks(int32_t* count) const override;
    Result GetChunkIDFromIndex(int32_t index, CTypeID* id) const override;
    Result GetChunkSize(CTypeID id, uint32_t* size) const override;
    Result GetChunk(CTypeID id, SPlugInChunk* chunk) const override;
    Result SetChunk(CTypeID id, const SPlugInChunk* chunk) override;
    Result CompareActiveChunk(const SPlugInChunk* chunk, bool* isEqual) const override;
    Result GetNumberOfChanges(int32_t* changes) const override;

    Result TouchParameter(const char* id);
    Result ReleaseParameter(const char* id);

    IParameter* findParameter(const char* id) const;
    const std::vector<std::pair<std::string, CFieldIndex>>& packetRegistrations() const { return packets_; }

protected:
    virtual Result EffectInit() { return kSuccess; }
    IController* Controller() const { return controller_; }
    ITransport* Transport() const { return controller_ ? controller_->GetTransport() : nullptr; }
    void AddParameter(std::unique_ptr<IParameter> parameter) { parameters_.push_back(std::move(parameter)); }
    void FilterParameterIDOnSave(const char* id) { filtered_.insert(id ? id : ""); }
    // The single-value packet generator: the parameter's value is posted to the field's data-in port.
    void RegisterPacket(const char* id, CFieldIndex field) { packets_.emplace_back(id ? id : "", field); }

private:
    std::vector<char> ownChunk() const;

    IController* controller_ = nullptr;
    std::vector<std::unique_ptr<IParameter>> parameters_;
    std::set<std::string> filtered_;
    std::vector<std::pair<std::string, CFieldIndex>> packets_;
};

// Copies text into a host buffer of the given capacity, always terminated.
void copyText(char* out, int32_t capacity, const char* text);

} // namespace AAX
