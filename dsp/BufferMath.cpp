#include "dsp/BufferMath.h"

#include "platform/ipp/ipps.h"

#include <climits>

namespace DSP {
namespace BufferMath {

void copyStereoBuffer(float** destination, float** source, long n)
{
    if (!destination || !source || n < 1)
        return;
    const int len = n > INT_MAX ? INT_MAX : static_cast<int>(n);
    for (int ch = 0; ch < 2; ++ch)
        ippsCopy_32f(source[ch], destination[ch], len);
}

} // namespace BufferMath
} // namespace DSP
