/*
 * Tests the beat maths in Helpers and the MIDI decoder against tables of ordinary and degenerate
 * inputs. getSamplesToNextBeat takes a tempo, a beat position and a sample rate.
 * getSamplesToNexBeat takes a sample position and a grid resolution instead. decodeMidiEvents
 * fills each event's kind, channel, note, controller, velocity and value from its status and data
 * bytes, or from a kind set beforehand. It also reorders events that share a sample offset.
 */
#include "framework/ZentilHelpers.h"
#include "framework/ZentilMidiEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Zentil;
using namespace Zentil::Helpers;

namespace {
// NaN and infinity feed the degenerate tempo, position and rate rows below.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(BeatMaths, SamplesToNextBeat)
{
    struct Case {
        double tempo, ppq, rate;
        int64_t expected;
    };
    // At 120 BPM and 48 kHz a beat is 24000 samples, so position 1.25 leaves 0.75 beat, which is
    // 18000 samples. A position exactly on a beat gives a full 24000 rather than 0. An infinite
    // tempo, NaN position, zero or NaN rate, or a position too large to split into beats gives 0.
    const Case cases[] = {
        {120, 1.25, 48000, 18000}, {120, 1.0, 48000, 24000}, {120, 0.0, 48000, 24000},
        {5, 0.5, 48000, 144000},   // tempo below 10 counts as 10: 288000 per beat
        {0, 0.5, 48000, 144000},   {-120, 0.5, 48000, 144000}, {kNaN, 0.5, 48000, 144000},
        {kInf, 0.5, 48000, 0},     {120, kNaN, 48000, 0},     {120, 0.5, 0, 0}, {120, 0.5, kNaN, 0},
        {120, -0.25, 48000, 30000}, // remainder keeps the sign of the position
        {120, 1e300, 48000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getSamplesToNextBeat(c.tempo, c.ppq, c.rate), c.expected)
            << c.tempo << " " << c.ppq << " " << c.rate;
}

TEST(BeatMaths, SamplesToNextGridPoint)
{
    struct Case {
        double position, tempo, rate;
        eBeatResolution grid;
        int64_t expected;
    };
    // The 1/4 grid at 120 BPM and 48 kHz spaces points 6000 samples apart, so 11000 is 1000 short
    // of 12000. Unlike the beat function, a position on a point gives 0. Spacing scales with the
    // grid: kBeatRes4 is 96000 (100000 to 192000 leaves 92000) and kBeatRes1 is 24000. The
    // unlisted value 9 behaves like kBeatRes1, and an unusable tempo, rate or position gives 0.
    const Case cases[] = {
        {11000, 120, 48000, kBeatRes1_4, 1000}, {12000, 120, 48000, kBeatRes1_4, 0},
        {0, 120, 48000, kBeatRes1_4, 0},        {1, 120, 48000, kBeatRes1_4, 5999},
        {11000, 120, 48000, kBeatRes1_8, 1000}, {11000, 120, 48000, kBeatRes1_2, 1000},
        {100000, 120, 48000, kBeatRes4, 92000}, {50000, 120, 48000, kBeatRes2, 46000},
        {30000, 120, 48000, kBeatRes1, 18000},  {30000, 120, 48000, static_cast<eBeatResolution>(9), 18000},
        {-1000, 120, 48000, kBeatRes1_4, 1000}, // before the timeline start: distance to the grid point at 0
        {11000, 0, 48000, kBeatRes1_4, 0},      {11000, -5, 48000, kBeatRes1_4, 0},
        {11000, kNaN, 48000, kBeatRes1_4, 0},   {11000, 120, 0, kBeatRes1_4, 0},
        {kNaN, 120, 48000, kBeatRes1_4, 0},     {11000, 1e-300, 48000, kBeatRes1_4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getSamplesToNexBeat(c.position, c.tempo, c.rate, c.grid), c.expected)
            << c.position << " " << c.tempo << " grid " << c.grid;
}

TEST(MidiDecode, Table)
{
    struct Case {
        uint8_t status, d1, d2;
        int32_t presetKind;
        float presetVelocity;
        int32_t kind;
        uint8_t channel, statusAfter;
        int32_t note, controller;
        float velocity, value;
    };
    // Note-on rows take the channel from the status low nibble and scale velocity by 127. Velocity
    // 0 turns a note-on into kind 128 with status 0x80, dropping the channel from the status byte.
    // Pitch-bend rows build a 14-bit value around the centre 8192: bytes 127,127 give 16383, read
    // as 8191/8152; bytes 0,0 read as −1; one step above centre reads as 0 and two steps as
    // 2/8152. Controllers 123 and 120 get kinds 0xFF01 and 0xFF02.
    const Case cases[] = {
        {0x93, 60, 127, 0, 0, 144, 3, 0x93, 60, 0, 1.0f, 0},
        {0x90, 60, 0, 0, 0, 128, 0, 0x80, 60, 0, 0.0f, 0},
        {0x95, 61, 0, 0, 0, 128, 5, 0x80, 61, 0, 0.0f, 0},   // channel kept in its field only
        {0x81, 62, 64, 0, 0, 128, 1, 0x81, 62, 0, 64 / 127.0f, 0},
        {0x90, 0xBC, 0xFF, 0, 0, 144, 0, 0x90, 60, 0, 1.0f, 0}, // data bytes masked to 7 bits
        {0xE0, 127, 127, 0, 0, 224, 0, 0xE0, 0, 0, 0, 8191 / 8152.0f},
        {0xE0, 1, 64, 0, 0, 224, 0, 0xE0, 0, 0, 0, 0.0f},
        {0xE0, 0, 0, 0, 0, 224, 0, 0xE0, 0, 0, 0, -1.0f},
        {0xE0, 0xFF, 0xFF, 0, 0, 224, 0, 0xE0, 0, 0, 0, 8191 / 8152.0f},
        {0xE2, 2, 64, 0, 0, 224, 2, 0xE2, 0, 0, 0, 2 / 8152.0f},
        {0xB4, 7, 127, 0, 0, 176, 4, 0xB4, 0, 7, 0, 1.0f},
        {0xB0, 123, 0, 0, 0, 0xFF01, 0, 0xB0, 0, 123, 0, 0},
        {0xB0, 120, 0, 0, 0, 0xFF02, 0, 0xB0, 0, 120, 0, 0},
        {0xB0, 0xFB, 0, 0, 0, 0xFF01, 0, 0xB0, 0, 123, 0, 0}, // 0xFB & 0x7F = 123
        {0x07, 123, 0, 176, 0, 0xFF01, 7, 0x07, 0, 0, 0, 0},   // adapter-filled controller kind
        {0x02, 0, 0, 144, 0.0f, 128, 2, 0x80, 0, 0, 0, 0},     // adapter-filled note with zero velocity
        {0x04, 0, 0, 144, 0.5f, 144, 4, 0x04, 0, 0, 0.5f, 0},  // adapter-filled note that sounds
        {0xF8, 1, 2, 0, 0, 0, 8, 0xF8, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<ZentilMidiEvent> events(1);
        events[0].status = c.status;
        events[0].data1 = c.d1;
        events[0].data2 = c.d2;
        // A preset kind stands in for an event whose status is below 0x80. The decoder keeps that
        // kind and takes the channel from the status low four bits, as the rows with statuses
        // 0x07, 0x02 and 0x04 show.
        events[0].kind = c.presetKind;
        events[0].velocity = c.presetVelocity;
        decodeMidiEvents(events);
        const ZentilMidiEvent& e = events[0];
        SCOPED_TRACE(testing::Message() << std::hex << int(c.status) << " " << int(c.d1) << " " << int(c.d2));
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.channel, c.channel);
        EXPECT_EQ(e.status, c.statusAfter);
        EXPECT_EQ(e.note, c.note);
        EXPECT_EQ(e.controller, c.controller);
        EXPECT_FLOAT_EQ(e.velocity, c.velocity);
        EXPECT_NEAR(e.value, c.value, 1e-6);
    }
}

TEST(MidiDecode, AllNotesOffMovesInFrontOfItsOffset)
{
    std::vector<ZentilMidiEvent> events(5);
    const uint8_t status[] = {0x90, 0x90, 0x90, 0xB0, 0x90};
    const uint8_t d1[] = {1, 2, 3, 123, 4};
    // Offsets 2, 5, 5, 5, 9: the controller-123 event at index 3 shares offset 5 with notes 2 and
    // 3.
    const int32_t offsets[] = {2, 5, 5, 5, 9};
    for (size_t i = 0; i < 5; ++i) {
        events[i].status = status[i];
        events[i].data1 = d1[i];
        events[i].data2 = 100;
        events[i].sampleOffset = offsets[i];
    }
    decodeMidiEvents(events);
    // After decoding it sits at index 1, ahead of those notes, while every other event keeps its
    // order.
    const int32_t expectedKind[] = {144, 0xFF01, 144, 144, 144};
    const int32_t expectedNote[] = {1, 0, 2, 3, 4};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(events[i].kind, expectedKind[i]) << i;
        EXPECT_EQ(events[i].note, expectedNote[i]) << i;
    }
}
