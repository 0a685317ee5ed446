/*
 * Checks the audio bus record, its stereo buses, the channel buffer, the atomic counter helpers
 * and the host time record through their public fields and calls. AudioBusInformation pairs
 * consecutive host channel pointers into stereo buses and caps or floors the bus counts. Each
 * advance moves the pointers of external buses, while a bus with its own buffer keeps its pointers
 * through setBuffers and advance. CNChannelBuffer copies only the channels and frames both sides
 * have. CHostTimeInfo::advance moves the beat position only with a usable tempo and rate.
 */
#include "framework/AtomicCounter.h"
#include "framework/AudioBusInformation.h"
#include "framework/CNChannelBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Zentil;

TEST(AudioBuses, RecordAdvancesOnlyTheBusesInUse)
{
    // Four 256-sample channels in one block, so each pointer check reads as an index into mem:
    // inputs at 0 and 256, outputs at 512 and 768.
    std::vector<float> mem(4 * 256, 0.0f);
    float* in[2] = {&mem[0], &mem[256]};
    float* out[2] = {&mem[512], &mem[768]};
    // Counts are in stereo buses: the one input bus takes in[0] as left and in[1] as right.
    AudioBusInformation info(in, 1, out, 1, 256);
    EXPECT_EQ(info.inputCount, 1);
    EXPECT_EQ(info.samples, 256);
    EXPECT_EQ(info.inputs[0].ownership, AudioStereoBus::kExternal);
    EXPECT_EQ(info.inputs[1].ownership, AudioStereoBus::kEmpty);
    // Advancing inputs by 64 moves both input channels, 0 to 64 and 256 to 320, and leaves the
    // outputs at 512.
    info.advanceInput(64);
    EXPECT_EQ(info.inputs[0].left, &mem[64]);
    EXPECT_EQ(info.inputs[0].right, &mem[320]);
    EXPECT_EQ(info.outputs[0].left, &mem[512]);
    // Outputs advance on their own: the right output moves from 768 to 778.
    info.advanceOutput(10);
    EXPECT_EQ(info.outputs[0].right, &mem[778]);
    // The unused second bus stays null through both advances.
    EXPECT_EQ(info.inputs[1].left, nullptr);

    std::vector<float*> many(48, &mem[0]);
    // 99 requested input buses are capped at 24, exactly the 48 pointers supplied, and a negative
    // output count becomes 0.
    AudioBusInformation capped(many.data(), 99, out, -3, 16);
    EXPECT_EQ(capped.inputCount, 24);
    EXPECT_EQ(capped.outputCount, 0);
}

// A record built once is pointed at each block's channels: counts, lengths and pointers follow the block,
// buses that own their channels keep them, and a length out of range leaves the bus empty.
TEST(AudioBuses, RecordBuiltOnceIsPointedPerBlock)
{
    std::vector<float> mem(8 * 64, 0.0f);
    float* first[4] = {&mem[0], &mem[64], &mem[128], &mem[192]};
    float* second[2] = {&mem[256], &mem[320]};
    AudioBusInformation info;
    // Output bus 1 owns a 16-sample buffer before any block arrives, and every later setBuffers
    // call must leave it in place.
    info.outputs[1].createBusWithOwnBuffer(16);
    float* owned = info.outputs[1].left;

    // Two buses from four pointers: bus 1 gets mem[128] and mem[192], and its byte length is 64
    // floats × 4 = 256.
    info.setBuffers(first, 2, first, 2, 64);
    EXPECT_EQ(info.inputCount, 2);
    EXPECT_EQ(info.samples, 64);
    EXPECT_EQ(info.inputs[1].right, &mem[192]);
    EXPECT_EQ(info.inputs[1].lengthInBytes, 256);
    EXPECT_EQ(info.outputs[1].left, owned); // not repointed, not freed
    EXPECT_EQ(info.outputs[1].ownership, AudioStereoBus::kOwned);
    info.advanceInput(8);
    EXPECT_EQ(info.inputs[0].left, &mem[8]);

    // A null output array with count 1 yields no output buses, while the sample count and bus
    // length follow the new 32-sample block.
    info.setBuffers(second, 1, nullptr, 1, 32);
    EXPECT_EQ(info.inputCount, 1);
    EXPECT_EQ(info.outputCount, 0);
    EXPECT_EQ(info.samples, 32);
    EXPECT_EQ(info.inputs[0].left, &mem[256]);
    EXPECT_EQ(info.inputs[0].length, 32);

    // A negative length empties the repointed input bus, but the owned output bus still survives.
    info.setBuffers(second, 1, second, 1, -5);
    EXPECT_EQ(info.inputs[0].left, nullptr);
    EXPECT_EQ(info.inputs[0].ownership, AudioStereoBus::kEmpty);
    EXPECT_EQ(info.outputs[1].left, owned);
}

TEST(AudioBuses, OwnBuffersClearAndDoNotAdvance)
{
    AudioStereoBus bus;
    // 256 floats per channel, so lengthInBytes is 1024.
    bus.createBusWithOwnBuffer(256);
    EXPECT_EQ(bus.length, 256);
    EXPECT_EQ(bus.lengthInBytes, 1024);
    EXPECT_EQ(bus.ownership, AudioStereoBus::kOwned);
    for (int i = 0; i < 256; ++i)
        bus.left[i] = bus.right[i] = 1.0f;
    float* before = bus.left;
    // Advancing an owned bus does not move its pointer.
    bus.advanceBuffer(10);
    EXPECT_EQ(bus.left, before);
    // clear(0) zeroes all 256 samples of both channels.
    bus.clear(0);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(bus.left[i] + bus.right[i], 0.0f);
    bus.left[5] = 2.0f;
    bus.clear(100000); // never beyond the bus
    EXPECT_EQ(bus.left[5], 0.0f);
}

TEST(ChannelBuffer, CopiesTheCommonChannelsAndFrames)
{
    CNChannelBuffer buffer;
    ASSERT_TRUE(buffer.alloc(128, 4));
    // Reallocating replaces the 4 × 128 layout with 2 × 512, and the new memory reads as zero.
    ASSERT_TRUE(buffer.alloc(512, 2));
    EXPECT_EQ(buffer.getChannelCount(), 2u);
    EXPECT_EQ(buffer.getFrames(), 512u);
    for (unsigned long c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(buffer.getChannel(c)[i], 0.0f);

    // Marks channel 1 so the one-channel copy below can be shown not to touch it.
    buffer.getChannel(1)[0] = 7.0f;
    std::vector<float> src(600, 3.0f);
    float* one[1] = {src.data()};
    // Only channel 0 receives data, and only 512 of the 600 source samples are taken.
    buffer.copy_from(one, 1, 512);
    EXPECT_EQ(buffer.getChannel(0)[511], 3.0f);
    EXPECT_EQ(buffer.getChannel(1)[0], 7.0f);

    std::vector<float> a(512, 0.0f), b(512, 0.0f), c(512, 0.0f);
    float* three[3] = {a.data(), b.data(), c.data()};
    // Three destinations but two channels: a and b receive them, and c stays at 0.
    buffer.copy_to(three, 3, 512);
    EXPECT_EQ(a[100], 3.0f);
    EXPECT_EQ(b[0], 7.0f);
    EXPECT_EQ(c[0], 0.0f);

    // More frames than the buffer holds are cut to its size.
    std::vector<float> big(2048, 1.0f);
    float* bigs[2] = {big.data(), big.data()};
    buffer.copy_from(bigs, 2, 2048);
    EXPECT_EQ(buffer.getChannel(1)[511], 1.0f);
    // A zero-frame allocation fails and leaves no channels; the following copy_from then runs
    // against that empty buffer.
    EXPECT_FALSE(buffer.alloc(0, 2));
    EXPECT_EQ(buffer.getChannelCount(), 0u);
    buffer.copy_from(bigs, 2, 16);
}

TEST(AtomicCounter, ReturnsTheValueBefore)
{
    volatile int counter = 1;
    // Both helpers return the value held before the change, 1, while the counter becomes 2 or 0.
    EXPECT_EQ(AtomicIncrement(counter), 1);
    EXPECT_EQ(counter, 2);
    counter = 1;
    EXPECT_EQ(AtomicDecrement(counter), 1);
    EXPECT_EQ(counter, 0);
}

TEST(HostTime, AdvanceMovesPositionsAndIgnoresUnusableTempo)
{
    struct Case {
        float tempo;
        double rate;
        double ppqAfter;
    };
    // 120 BPM at 48 kHz is 24000 samples per beat, so 12000 samples add 0.5 beat. A zero, negative
    // or NaN tempo, or a zero rate, leaves the beat position at 0.
    const Case cases[] = {{120.0f, 48000.0, 0.5}, {0.0f, 48000.0, 0.0}, {-5.0f, 48000.0, 0.0}, {NAN, 48000.0, 0.0},
                          {120.0f, 0.0, 0.0}};
    for (const Case& c : cases) {
        CHostTimeInfo t;
        t.tempo = c.tempo;
        t.samplesToNextBeat = 30000;
        // samplesToNextBeat drops by the advance in every row, 30000 − 12000 = 18000, even where
        // the beat position stays put.
        t.advance(12000, c.rate);
        EXPECT_DOUBLE_EQ(t.samplePosition, 12000.0);
        EXPECT_DOUBLE_EQ(t.ppqPosition, c.ppqAfter) << c.tempo << " " << c.rate;
        EXPECT_EQ(t.samplesToNextBeat, 18000);
    }
}
