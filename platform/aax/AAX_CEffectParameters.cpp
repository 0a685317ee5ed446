/*
 * Implements the host-facing parameter side of an effect: parameters are looked up by identifier
 * in the order they were added, value changes are clamped by the parameter and reported to the
 * controller, and state travels in one own chunk. ownChunk builds that chunk fresh on each request
 * as a run of 40-byte records, each holding a zero-padded identifier and the normalised value as a
 * double. GetChunkSize, GetChunk and CompareActiveChunk each rebuild it, so they agree only while
 * no value changes between the calls.
 */
#include "platform/aax/AAX_CEffectParameters.h"

#include <cstring>

namespace AAX {

namespace {

// Each chunk record holds 32 identifier bytes and then the 8-byte double, 40 bytes in all.
constexpr size_t kIdBytes = 32;
constexpr size_t kRecordBytes = kIdBytes + sizeof(double);

} // namespace

// Copies at most capacity - 1 bytes and always writes the terminator, so with capacity 5
// "MasterBypassID" becomes "Mast". A null text gives an empty string, and a null buffer or a
// capacity below 1 writes nothing.
void copyText(char* out, int32_t capacity, const char* text)
{
    if (!out || capacity < 1)
        return;
    const size_t n = text ? std::min(std::strlen(text), size_t(capacity - 1)) : 0;
    if (n)
        std::memcpy(out, text, n);
    out[n] = '\0';
}

Result CEffectParameters::Initialize(IController* controller)
{
    controller_ = controller;
    return EffectInit();
}

// Linear search by exact identifier; with duplicate identifiers the first one added wins.
IParameter* CEffectParameters::findParameter(const char* id) const
{
    if (!id)
        return nullptr;
    for (const auto& p : parameters_)
        if (p->Identifier() == id)
            return p.get();
    return nullptr;
}

Result CEffectParameters::GetNumberOfParameters(int32_t* count) const
{
    if (!count)
        return kErrorNullObject;
    *count = static_cast<int32_t>(parameters_.size());
    return kSuccess;
}

Result CEffectParameters::GetParameterIDFromIndex(int32_t index, char* id, int32_t capacity) const
{
    if (index < 0 || size_t(index) >= parameters_.size())
        return kErrorUnknownParameter;
    copyText(id, capacity, parameters_[size_t(index)]->Identifier().c_str());
    return kSuccess;
}

Result CEffectParameters::GetParameterNormalizedValue(const char* id, double* value) const
{
    IParameter* p = findParameter(id);
    if (!p || !value)
        return kErrorUnknownParameter;
    *value = p->GetNormalizedValue();
    return kSuccess;
}

Result CEffectParameters::SetParameterNormalizedValue(const char* id, double value)
{
    IParameter* p = findParameter(id);
    if (!p)
        return kErrorUnknownParameter;
    // The parameter clamps to [0, 1], so the controller and the update below both see the clamped
    // value: 1.7 is reported as 1.
    p->SetNormalizedValue(value);
    if (controller_)
        controller_->ParameterChanged(p->Identifier().c_str(), p->GetNormalizedValue());
    return UpdateParameterNormalizedValue(id, p->GetNormalizedValue(), kUpdateSourceParameter);
}

Result CEffectParameters::UpdateParameterNormalizedValue(const char* id, double value, int32_t)
{
    IParameter* p = findParameter(id);
    if (!p)
        return kErrorUnknownParameter;
    p->SetNormalizedValue(value);
    return kSuccess;
}

Result CEffectParameters::GetMasterBypassParameter(char* id, int32_t capacity) const
{
    copyText(id, capacity, kMasterBypassID);
    return kSuccess;
}

// Zeroes the whole buffer whatever the field index is; a null buffer or a zero size is left
// untouched.
Result CEffectParameters::ResetFieldData(CFieldIndex, void* data, uint32_t size) const
{
    if (data && size)
        std::memset(data, 0, size);
    return kSuccess;
}

Result CEffectParameters::GetNumberOfChunks(int32_t* count) const
{
    if (!count)
        return kErrorNullObject;
    *count = 1;
    return kSuccess;
}

Result CEffectParameters::GetChunkIDFromIndex(int32_t index, CTypeID* id) const
{
    if (!id || index != 0)
        return kErrorInvalidChunkID;
    *id = kOwnChunkID;
    return kSuccess;
}

std::vector<char> CEffectParameters::ownChunk() const
{
    std::vector<char> bytes;
    for (const auto& p : parameters_) {
        // Filtered identifiers are left out, so three parameters with one filtered give an 80-byte
        // chunk.
        if (filtered_.count(p->Identifier()))
            continue;
        char record[kRecordBytes] = {};
        // The record starts zeroed, so the identifier is always terminated and padded with zeros.
        std::memcpy(record, p->Identifier().data(), std::min(kIdBytes - 1, p->Identifier().size()));
        const double v = p->GetNormalizedValue();
        std::memcpy(record + kIdBytes, &v, sizeof v);
        bytes.insert(bytes.end(), record, record + kRecordBytes);
    }
    return bytes;
}

Result CEffectParameters::GetChunkSize(CTypeID id, uint32_t* size) const
{
    if (id != kOwnChunkID || !size)
        return kErrorInvalidChunkID;
    *size = static_cast<uint32_t>(ownChunk().size());
    return kSuccess;
}

Result CEffectParameters::GetChunk(CTypeID id, SPlugInChunk* chunk) const
{
    if (id != kOwnChunkID || !chunk)
        return kErrorInvalidChunkID;
    const std::vector<char> bytes = ownChunk();
    // Only the header is cleared; the caller's buffer must hold the header plus GetChunkSize bytes
    // of data.
    std::memset(static_cast<SPlugInChunkHeader*>(chunk), 0, sizeof(SPlugInChunkHeader));
    chunk->fSize = static_cast<int32_t>(bytes.size());
    chunk->fVersion = 1;
    chunk->fChunkID = kOwnChunkID;
    if (!bytes.empty())
        std::memcpy(chunk->fData, bytes.data(), bytes.size());
    return kSuccess;
}

Result CEffectParameters::SetChunk(CTypeID id, const SPlugInChunk* chunk)
{
    if (id != kOwnChunkID || !chunk)
        return kErrorInvalidChunkID;
    // A size that is not a whole number of records is refused before any value changes: 41 bytes
    // fails, while 0 bytes succeeds and changes nothing.
    if (chunk->fSize < 0 || size_t(chunk->fSize) % kRecordBytes != 0)
        return kErrorInvalidChunkData;
    for (size_t at = 0; at < size_t(chunk->fSize); at += kRecordBytes) {
        char name[kIdBytes];
        std::memcpy(name, chunk->fData + at, kIdBytes);
        // Forces a terminator even when the stored name fills all 32 bytes.
        name[kIdBytes - 1] = '\0';
        double v = 0.0;
        std::memcpy(&v, chunk->fData + at + kIdBytes, sizeof v);
        // Records that name an unknown parameter are skipped without an error.
        if (IParameter* p = findParameter(name)) {
            p->SetNormalizedValue(v);
            UpdateParameterNormalizedValue(name, p->GetNormalizedValue(), kUpdateSourceChunk);
        }
    }
    return kSuccess;
}

Result CEffectParameters::CompareActiveChunk(const SPlugInChunk* chunk, bool* isEqual) const
{
    if (!chunk || !isEqual)
        return kErrorNullObject;
    if (chunk->fChunkID != kOwnChunkID) {
        *isEqual = false;
        return kSuccess;
    }
    // Equal only when the size and every data byte match; apart from the chunk ID, the header is
    // not compared.
    const std::vector<char> bytes = ownChunk();
    *isEqual = chunk->fSize == static_cast<int32_t>(bytes.size()) &&
               (bytes.empty() || std::memcmp(chunk->fData, bytes.data(), bytes.size()) == 0);
    return kSuccess;
}

Result CEffectParameters::GetNumberOfChanges(int32_t* changes) const
{
    if (!changes)
        return kErrorNullObject;
    *changes = 0;
    return kSuccess;
}

Result CEffectParameters::TouchParameter(const char* id)
{
    // Forwards the gesture only when a controller is present and the parameter is known; otherwise
    // it answers kErrorUnknownParameter.
    return controller_ && findParameter(id) ? controller_->TouchParameter(id) : kErrorUnknownParameter;
}

Result CEffectParameters::ReleaseParameter(const char* id)
{
    return controller_ && findParameter(id) ? controller_->ReleaseParameter(id) : kErrorUnknownParameter;
}

} // namespace AAX
