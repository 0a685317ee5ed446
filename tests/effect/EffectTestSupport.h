#pragma once
// A private home for the effect tests (the effect looks for its default preset there) and a small
// host that drives the effect block by block.

#include <string>
#include <vector>

#include "tests/support/PrivateHome.h"
#include "effect/CFXVorlane.h"
#include "framework/CHostTimeInfo.h"
#include "framework/params/ParameterProperty.h"

namespace VorlaneTest {

using TestSupport::PrivateHome;

inline void setParam(CFXVorlane& fx, int number, float value)
{
    fx.getParameterProperty(number)->setValue(value);
}

struct Host {
    explicit Host(CFXVorlane& effect, float rate = 44100.0f, long block = 512) : fx(effect)
    {
        fx.setSampleRate(rate);
        fx.setBlockSize(block);
        time.tempo = 120.0f;
        time.playing = true;
    }

    // Processes a mono signal (both channels) in blocks, advancing the host position.
    std::vector<float> run(const std::vector<float>& input, long block)
    {
        std::vector<float> l(input), r(input), ol(input.size()), orr(input.size());
        for (size_t pos = 0; pos < input.size(); pos += size_t(block)) {
            const long n = long(std::min<size_t>(size_t(block), input.size() - pos));
            float* in[2] = {l.data() + pos, r.data() + pos};
            float* out[2] = {ol.data() + pos, orr.data() + pos};
            fx.process(in, out, time, n);
            time.samplePosition += double(n);
        }
        return ol;
    }

    CFXVorlane& fx;
    Zentil::CHostTimeInfo time;
};

} // namespace VorlaneTest
