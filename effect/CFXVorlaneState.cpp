// The effect's state chunk: interpolation taps, the step pattern and the parameter chunk, as records of a
// settings chunk. Host state and preset files carry it.

#include "effect/CFXVorlane.h"

#include "effect/IVorlanePanel.h"
#include "framework/ByteOrder.h"
#include "framework/params/CPropertyManager.h"

#include <cstring>

namespace {

constexpr const char* kTapsRecord = "SINC_NUM_TAPS";
constexpr const char* kPatternRecord = "STEPSEQUENCER_PATTERN";
constexpr const char* kParametersRecord = "PP_DATA";
constexpr long kTapsSize = 4;
constexpr long kPatternSize = CFXVorlane::kMaxSteps * 4;

void putLE32(unsigned char* at, int32_t value)
{
    Zentil::putLE32(at, static_cast<uint32_t>(value));
}

int32_t getLE32(const unsigned char* at)
{
    return static_cast<int32_t>(Zentil::getLE32(at));
}

// A record's payload, but only when it has exactly the expected size.
const unsigned char* exactRecord(CSettingStore& store, const char* name, long expected)
{
    void* data = nullptr;
    long size = 0;
    store.getData(name, &data, size);
    return data && size == expected ? static_cast<const unsigned char*>(data) : nullptr;
}

} // namespace

void CFXVorlane::getDataChunk(char** chunk, long& length)
{
    if (chunk)
        *chunk = nullptr;
    length = 0;
    mSettings.clearChunks();

    unsigned char taps[kTapsSize];
    putLE32(taps, getNumSincTaps());
    mSettings.addData(kTapsRecord, taps, kTapsSize);

    int32_t pattern[kMaxSteps];
    getPattern(pattern);
    unsigned char patternBytes[kPatternSize];
    for (int i = 0; i < kMaxSteps; ++i)
        putLE32(patternBytes + 4 * i, pattern[i]);
    mSettings.addData(kPatternRecord, patternBytes, kPatternSize);

    char* parameters = nullptr;
    long parametersLength = 0;
    CInsertFX::getDataChunk(&parameters, parametersLength);
    if (parameters && parametersLength > 0)
        mSettings.addData(kParametersRecord, parameters, parametersLength);

    char* out = nullptr;
    long outLength = 0;
    mSettings.getSettings(&out, outLength);
    if (out && outLength > 0) {
        if (chunk)
            *chunk = out;
        length = outLength;
    }
}

void CFXVorlane::setDataChunk(char* chunk, long length)
{
    applyDataChunk(chunk, length);
}

bool CFXVorlane::applyDataChunk(const char* chunk, long length)
{
    if (!chunk || length <= 0)
        return false;
    // Parsed into a store of its own: the chunk may be the buffer the last getDataChunk handed out, which
    // the effect's store owns.
    CSettingStore incoming;
    if (!incoming.setSettings(const_cast<char*>(chunk), length))
        return false; // not a settings chunk, or a damaged one: keep the current state rather than half of another
    // Everything is checked before anything changes: a chunk with none of our records, or with a parameter
    // record that does not read, is not an effect state.
    const unsigned char* taps = exactRecord(incoming, kTapsRecord, kTapsSize);
    const unsigned char* patternBytes = exactRecord(incoming, kPatternRecord, kPatternSize);
    void* parameters = nullptr;
    long parametersLength = 0;
    incoming.getData(kParametersRecord, &parameters, parametersLength);
    if (parametersLength <= 0)
        parameters = nullptr;
    if (!taps && !patternBytes && !parameters)
        return false;
    if (parameters &&
        !mPropertyManager.isReadableChunk(static_cast<const char*>(parameters), static_cast<unsigned long>(parametersLength)))
        return false;

    // The audio thread passes blocks dry while the load holds the lock.
    mLock.enter();

    const bool presetLoad = isLoadingPreset();
    mPropertyManager.beginSetProgram();
    if (!presetLoad) {
        mPropertyManager.setAllParamsToDefault();
        setNumSincTaps(taps ? getLE32(taps) : 16);
    }

    if (patternBytes) {
        int32_t pattern[kMaxSteps];
        for (int i = 0; i < kMaxSteps; ++i)
            pattern[i] = getLE32(patternBytes + 4 * i);
        setPattern(pattern);
    }

    if (parameters) {
        CInserFXPPIDConverter converter(mEffectSlot, mPadIndex, presetLoad);
        mPropertyManager.setChunkWithConverter(static_cast<char*>(parameters),
                                               static_cast<unsigned long>(parametersLength), &converter);
    }

    resetEngine();
    // Every listener hears the loaded values once; the engine takes them at once, from the reset state.
    mRestoringState.store(true, std::memory_order_release);
    mPropertyManager.endSetProgram();
    mRestoringState.store(false, std::memory_order_release);
    applyPendingChanges();

    IVorlanePanel* panel = getPanel();
    if (panel && panel->isOpen())
        panel->showLoadedState();
    mLock.leave();
    notifyParametersReloaded();
    return true;
}
