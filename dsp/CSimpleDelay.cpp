#include "dsp/CSimpleDelay.h"

#include "platform/ipp/ipps.h"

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
    float* ringL = left_.get();
    float* ringR = right_.get();
    int pos = position_;
    for (int i = 0; i < n; ++i) {
        // Read before write so that in-place buffers work.
        const float l = inL[i];
        const float r = inR[i];
        outL[i] = ringL[pos];
        outR[i] = ringR[pos];
        ringL[pos] = l;
        ringR[pos] = r;
        if (++pos >= delay_)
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
    int pos = position_;
    for (int i = 0; i < n; ++i) {
        ringL[pos] = inL[i];
        ringR[pos] = inR[i];
        if (++pos >= delay_)
            pos = 0;
    }
    position_ = pos;
}
