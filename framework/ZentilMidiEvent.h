#pragma once

#include <cstdint>
#include <vector>

namespace Zentil {

// A MIDI event as adapters queue it before a block; decoding fills the fields below the data bytes.
struct ZentilMidiEvent {
    enum Kind : int32_t {
        kNone = 0,
        kNoteOff = 128,
        kNoteOn = 144,
        kController = 176,
        kPitchBend = 224,
        kAllNotesOff = 0xFF01,
        kAllSoundOff = 0xFF02,
    };

    int32_t sampleOffset = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    int32_t note = 0;
    int32_t kind = kNone;
    float velocity = 0.0f;
    float value = 0.0f;
    int32_t controller = 0;
    uint8_t channel = 0;
};

// Decodes every event in place (data bytes taken as 7-bit values) and moves each all-notes-off in front
// of the earlier events at its offset. Never allocates.
void decodeMidiEvents(std::vector<ZentilMidiEvent>& events);

} // namespace Zentil
