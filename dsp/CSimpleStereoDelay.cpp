#include "dsp/CSimpleStereoDelay.h"

namespace DSP {
namespace DELAY {

void CSimpleStereoDelay::process(float** in, float** out, long n)
{
    if (!in || !out || !in[0] || !in[1] || !out[0] || !out[1])
        return;
    for (long i = 0; i < n; ++i) {
        out[0][i] = left_.processReplace(in[0][i]);
        out[1][i] = right_.processReplace(in[1][i]);
    }
}

} // namespace DELAY
} // namespace DSP
