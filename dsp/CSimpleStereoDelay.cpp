#include "dsp/CSimpleStereoDelay.h"

namespace DSP {
namespace DELAY {

void CSimpleStereoDelay::process(float** in, float** out, long n)
{
    if (!in || !out || !in[0] || !in[1] || !out[0] || !out[1])
        return;
    // Whole blocks per channel: the channels never meet, so this is the same as sample by sample.
    left_.process(in[0], out[0], n);
    right_.process(in[1], out[1], n);
}

} // namespace DELAY
} // namespace DSP
