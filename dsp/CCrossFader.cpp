/*
 * Stores the crossfade value as given, without clamping or smoothing.
 */
#include "dsp/CCrossFader.h"

namespace DSP {

void CCrossFader::setCrossFade(float value)
{
    crossFade_ = value;
}

} // namespace DSP
