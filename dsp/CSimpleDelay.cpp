#include "dsp/CSimpleDelay.h"

#include "platform/ipp/ipps.h"

#include <algorithm>
#include <cstring>

namespace {

// out = ring, ring = in over n slots; in may be out (read before write).
void exchange(float* ring, const float* in, float* out, int n)
{
    if (in == out) {
        for (int i = 0; i < n; ++i) {
            const float x = in[i];
            out[i] = ring[i];
            ring[i] = x;
        }
        return;
    }
    std::memcpy(out, ring, sizeof(float) * static_cast<size_t>(n));
    std::memcpy(ring, in, sizeof(float) * static_cast<size_t>(n));
}

} // namespace

CSimpleDelay::CSimpleDelay(int maximum)
    : maximum_(maximum < 0 ? 0 : maximum)
{
    left_.reset(new float[static_cast<size_t>(maximum_) + 4]());
    right_.reset(new float[static_cast<size_t>(maximum_) + 4]());
}

void CSimpleDelay::setDelay(int samples)
{
    if (samples < 0)
        return;
    delay_ = samples < maximum_ ? samples : maximum_;
    position_ = 0;
}

void CSimpleDelay::process(float* inL, float* inR, float* outL, float* outR, int n)
{
    if (n < 1)
        return;
    if (delay_ < 1) {
        if (inL != outL)
            ippsCopy_32f(inL, outL, n);
        if (inR != outR)
            ippsCopy_32f(inR, outR, n);
        return;
    }
    if (!inL || !inR || !outL || !outR)
        return;
    // Runs up to the ring's end, then on from its start: each slot is visited once per run, so a run is a
    // block exchange, and a later run reads what an earlier one wrote.
    float* ringL = left_.get();
    float* ringR = right_.get();
    int pos = position_ < delay_ ? position_ : 0;
    for (int done = 0; done < n;) {
        const int run = std::min(n - done, delay_ - pos);
        exchange(ringL + pos, inL + done, outL + done, run);
        exchange(ringR + pos, inR + done, outR + done, run);
        done += run;
        pos += run;
        if (pos >= delay_)
            pos = 0;
    }
    position_ = pos;
}

void CSimpleDelay::process_no_output(float* inL, float* inR, int n)
{
    if (n < 1 || !inL || !inR)
        return;
    if (delay_ < 1)
        return;
    float* ringL = left_.get();
    float* ringR = right_.get();
    int pos = position_ < delay_ ? position_ : 0;
    for (int done = 0; done < n;) {
        const int run = std::min(n - done, delay_ - pos);
        std::memcpy(ringL + pos, inL + done, sizeof(float) * static_cast<size_t>(run));
        std::memcpy(ringR + pos, inR + done, sizeof(float) * static_cast<size_t>(run));
        done += run;
        pos += run;
        if (pos >= delay_)
            pos = 0;
    }
    position_ = pos;
}
