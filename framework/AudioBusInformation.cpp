/*
 * Fills and moves on the per-block bus record. The host's channel arrays are read as left/right
 * pairs, so bus j takes entries 2j and 2j+1, and the advance calls move every bus in use forward
 * after a sub-block.
 */
#include "framework/AudioBusInformation.h"

namespace Zentil {

namespace {

int capped(int n)
{
    // Clamps a bus count into 0..kMaxBuses, so -3 gives 0 and 30 gives 24.
    return n < 0 ? 0 : (n > AudioBusInformation::kMaxBuses ? AudioBusInformation::kMaxBuses : n);
}

} // namespace

AudioBusInformation::AudioBusInformation(float** in, int inCount, float** out, int outCount, int n)
{
    setBuffers(in, inCount, out, outCount, n);
}

void AudioBusInformation::setBuffers(float** in, int inCount, float** out, int outCount, int n)
{
    // A null channel array means no buses on that side, whatever count is passed.
    inputCount = in ? capped(inCount) : 0;
    outputCount = out ? capped(outCount) : 0;
    samples = n;
    for (int j = 0; j < inputCount; ++j)
        inputs[j].pointAt(in[2 * j], in[2 * j + 1], n);
    for (int j = 0; j < outputCount; ++j)
        outputs[j].pointAt(out[2 * j], out[2 * j + 1], n);
}

void AudioBusInformation::advanceInput(int n)
{
    for (int j = 0; j < inputCount; ++j)
        inputs[j].advanceBuffer(n);
}

void AudioBusInformation::advanceOutput(int n)
{
    for (int j = 0; j < outputCount; ++j)
        outputs[j].advanceBuffer(n);
}

} // namespace Zentil
