#pragma once
// The algorithm context the host fills before each call of a process procedure: one pointer-sized field per
// field index.

#include <cstdint>

namespace AAX {
class IMIDINode;
}
class Zentil_AAX_Wrapper;

struct ZENTIL_AAX_PROCESS_CONTEXT {
    enum Field : int32_t {
        kBypassPort = 0,
        kAudioIn = 1,
        kAudioOut = 2,
        kSideChain = 3,
        kBufferLength = 4,
        kSampleRate = 5,
        kMidiIn = 6,
        kTransport = 7,
        kWrapper = 8,
        kFieldCount = 9,
    };

    void* bypassPackets;           // 0: bypass packets; not read
    float** inputs;                // 1
    float** outputs;               // 2
    int32_t* sideChainChannel;     // 3
    int32_t* bufferLength;         // 4
    float* sampleRate;             // 5
    AAX::IMIDINode* midiIn;        // 6
    AAX::IMIDINode* transportNode; // 7
    Zentil_AAX_Wrapper** wrapper;  // 8: private data holding the instance's wrapper
};
static_assert(sizeof(ZENTIL_AAX_PROCESS_CONTEXT) == 9 * sizeof(void*), "one pointer per field");
