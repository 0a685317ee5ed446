#include "dsp/CCrossFader.h"

namespace DSP {

void CCrossFader::setCrossFade(float value)
{
    crossFade_ = value;
    (void)second_;
}

} // namespace DSP
