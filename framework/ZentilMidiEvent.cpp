/*
 * Turns the raw status and data bytes of queued MIDI events into a kind, channel, note, velocity,
 * controller or value, then moves each all-notes-off ahead of the events at its sample offset.
 * decodeOne works on one event in place, and decodeMidiEvents runs it over the whole list before
 * the reordering pass, so that pass sees decoded kinds.
 */
#include "framework/ZentilMidiEvent.h"

#include <algorithm>

namespace Zentil {

namespace {

void decodeOne(ZentilMidiEvent& e)
{
    // The low nibble becomes the channel for every status, including those the switch leaves
    // alone.
    e.channel = e.status & 0x0F;
    const int d1 = e.data1 & 0x7F;
    const int d2 = e.data2 & 0x7F;
    switch (e.status & 0xF0) {
    case 0x90:
        e.note = d1;
        e.kind = ZentilMidiEvent::kNoteOn;
        e.velocity = d2 / 127.0f;
        // A note-on with velocity 0 is a note-off by MIDI convention, and its velocity stays 0.
        if (d2 == 0) {
            e.kind = ZentilMidiEvent::kNoteOff;
            e.status = 0x80;  // the channel stays in its own field
        }
        break;
    case 0x80:
        e.note = d1;
        e.kind = ZentilMidiEvent::kNoteOff;
        e.velocity = d2 / 127.0f;
        break;
    case 0xE0: {
        // This is a fourteen-bit bend centred on zero: d1 0 and d2 64 give 8192 - 8192 = 0, and
        // values within one step of the centre also stay 0.
        const int v = d1 + 128 * d2 - 8192;
        float bend = 0.0f;
        if (v >= 2)
            bend = v / 8152.0f;
        else if (v <= -2)
            bend = v / 8192.0f;
        e.kind = ZentilMidiEvent::kPitchBend;
        e.value = bend;
        break;
    }
    case 0xB0:
        e.controller = d1;
        e.value = d2 / 127.0f;
        e.kind = ZentilMidiEvent::kController;
        if (d1 == 123)
            e.kind = ZentilMidiEvent::kAllNotesOff;
        else if (d1 == 120)
            e.kind = ZentilMidiEvent::kAllSoundOff;
        break;
    default:
        // The adapter may have filled the kind itself.
        if (e.kind == ZentilMidiEvent::kNoteOn && e.velocity == 0.0f) {
            e.kind = ZentilMidiEvent::kNoteOff;
            e.status = 0x80;
        } else if (e.kind == ZentilMidiEvent::kController) {
            if (d1 == 123)
                e.kind = ZentilMidiEvent::kAllNotesOff;
            else if (d1 == 120)
                e.kind = ZentilMidiEvent::kAllSoundOff;
        }
        break;
    }
}

} // namespace

void decodeMidiEvents(std::vector<ZentilMidiEvent>& events)
{
    for (ZentilMidiEvent& e : events)
        decodeOne(e);
    // At any offset the all-notes-off is handled before the notes there.
    for (size_t i = 1; i < events.size(); ++i) {
        if (events[i].kind != ZentilMidiEvent::kAllNotesOff)
            continue;
        // Rotating the range from first to i moves the all-notes-off to first and shifts the
        // events between them back by one. For offsets 0, 5, 5, 5 with the last an all-notes-off,
        // first is 1 and the order becomes 0, 5 (off), 5, 5.
        size_t first = i;
        for (size_t j = 0; j < i; ++j)
            if (events[j].sampleOffset == events[i].sampleOffset) {
                first = j;
                break;
            }
        if (first < i)
            std::rotate(events.begin() + static_cast<long>(first), events.begin() + static_cast<long>(i),
                        events.begin() + static_cast<long>(i) + 1);
    }
}

} // namespace Zentil
