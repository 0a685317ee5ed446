#pragma once
// Helpers shared by the engine tests: an engine set up like the effect's defaults, block runners and
// an independent model of the envelope and speed maths written from the formulas, not the engine.

#include <cmath>
#include <vector>

#include "effect/CVorlaneEngine.h"

namespace VorlaneTest {

struct Settings {
    float rate = 44100.0f;
    float powerDownMs = 150.0f;
    float powerUpMs = 1.0f;
    float downCurve = 0.0f;  // parameter value -1 ... 1
    float upCurve = 0.0f;
    float range = 1.0f;
    float volumeModifier = 0.0f;
    float volumeCurve = 0.0f;
    float stepSize = 0.0f;
    float fadeInMs = 3.0f;
    float xFade = 1.0f;
    float slipDepth = 0.0f;
    float slipRate = 10.0f;
    float filterAmount = 0.0f;
    int taps = 16;
};

inline void apply(CVorlaneEngine& e, const Settings& s)
{
    e.setSampleRate(s.rate);
    e.state.powerDownMs = s.powerDownMs;
    e.state.powerDownNorm = CVorlaneEngine::powerDownNormalised(s.powerDownMs);
    e.state.powerUpMs = s.powerUpMs;
    e.state.downCurve = 7.0f * s.downCurve;
    e.state.upCurve = -7.0f * s.upCurve;
    e.state.range = s.range;
    e.state.volumeModifier = s.volumeModifier;
    e.state.fadeInMs = s.fadeInMs;
    e.state.xFadeAmount = s.xFade;
    e.volumeCurve = 7.0f * s.volumeCurve;
    e.slipDepth = s.slipDepth;
    e.slipRate = s.slipRate;
    e.filterAmount = s.filterAmount;
    e.setNumSincTaps(s.taps);
    e.recomputeDerivedLengths();
    e.recomputeQuantiser(s.stepSize);
}

// Runs a mono signal (copied to both channels) through the engine in blocks; returns the left output.
inline std::vector<float> run(CVorlaneEngine& e, const std::vector<float>& input, long block = 64)
{
    std::vector<float> l(input), r(input), ol(input.size()), orr(input.size());
    for (size_t pos = 0; pos < input.size(); pos += size_t(block)) {
        const long n = long(std::min<size_t>(size_t(block), input.size() - pos));
        float* in[2] = {l.data() + pos, r.data() + pos};
        float* out[2] = {ol.data() + pos, orr.data() + pos};
        e.fx_process(in, out, n);
    }
    return ol;
}

inline std::vector<float> sine(size_t n, double freq, double rate, double amp = 0.5, size_t offset = 0)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = float(amp * std::sin(2.0 * M_PI * freq * double(i + offset) / rate));
    return v;
}

// Reference model: the shaping law and the stepped speed, from their formulas.
inline double refCurve(double x, double k)
{
    if (k < 0)
        return (1 - k) * x / (1 - k * x);
    return 1 - (1 + k) * (1 - x) / (k * (1 - x) + 1);
}

inline double refQuantiserFor(double stepSize, double powerDownMs)
{
    if (stepSize <= 0.01)
        return 0.0;
    const double u = (powerDownMs - 5) / 4995;
    const double norm = 21 * u / (1 + 20 * u);
    const double b = std::max(0.0, 0.98 - 0.98 * norm);
    return (b + (1 - b) * stepSize) * 0.1 * 0.8 + 0.9;
}

inline double refQuantise(double x, double q)
{
    if (q == 0)
        return x;
    const double levels = (1 - q) * 255;
    const double h = std::floor(x * levels) / levels;
    return (h == 0 && x > 0) ? 1.0 / 255 : h;
}

// Speeds of a whole power down from normal speed: sample i has E = (i + 1) / PD.
inline std::vector<double> refDownSpeeds(int pd, double curveParam, double range, double q)
{
    std::vector<double> v;
    for (int i = 0; i < pd; ++i) {
        const double E = double(i + 1) / pd;
        if (E >= 1.0)
            break;
        v.push_back(1.0 - range * refQuantise(refCurve(E, 7 * curveParam), q));
    }
    return v;
}

} // namespace VorlaneTest
