// Per-sample cost of the limiter and of the filter as the effect drives it, in time per stereo sample.

#include "dsp/CFilter_StateVariable.h"
#include "dsp/FXLimiter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Samples per channel in one timed iteration; the counter below divides the time by this count.
constexpr long kBlock = 512;
constexpr float kRate = 48000.0f;

void perStereoSample(benchmark::State& state, long samplesPerIteration)
{
    // Iterations times samples as a rate gives samples per second, and kInvert turns it into
    // seconds per stereo sample: 1000 iterations of 512 in 10 ms is 51.2 million per second, about
    // 19.5 ns each.
    state.counters["per_stereo_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(samplesPerIteration),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<float> noise(size_t n, float amplitude, unsigned seed)
{
    std::vector<float> v(n);
    for (float& x : v) {
        // Unsigned arithmetic wraps modulo 2^32, so the same seed always gives the same sequence.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits (0 to 16777215) over 2^23 span 0 to under 2, so after subtracting 1 each
        // value lies in [-1, 1) times amplitude; 12582912 gives 0.5.
        x = (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f) * amplitude;
    }
    return v;
}

void limiterBench(benchmark::State& state, float amplitude, float releaseMs)
{
    FXLimiter lim;
    lim.setSampleRate(44100.0f);
    lim.setLookAhead(2.0f);
    lim.setBlocksize(kBlock);
    lim.setSampleRate(kRate);
    lim.reset();
    lim.setParameter(FXLimiter::kRelease, releaseMs);
    const std::vector<float> srcL = noise(kBlock, amplitude, 1), srcR = noise(kBlock, amplitude, 2);
    std::vector<float> l(kBlock), r(kBlock);
    for (auto _ : state) {
        // Fresh input each block (the copy costs well under 0.1 ns per sample).
        l = srcL;
        r = srcR;
        lim.process(l.data(), r.data(), kBlock);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
    }
    perStereoSample(state, kBlock);
}

void BM_LimiterQuiet(benchmark::State& state)
{
    limiterBench(state, 0.3f, 50.0f);
}

void BM_LimiterAboveThreshold(benchmark::State& state)
{
    limiterBench(state, 3.0f, 50.0f);
}

void BM_LimiterAutoRelease(benchmark::State& state)
{
    limiterBench(state, 3.0f, 0.5f);
}

void BM_FilterEffectPath(benchmark::State& state)
{
    // One call per stereo sample with fresh controls, as the tape-stop engine drives it.
    DSP::Filter::CFilter_StateVariable filter;
    filter.mode = 1;
    filter.setSamplerate(kRate);
    const std::vector<float> src = noise(kBlock, 0.8f, 3);
    std::vector<float> l(src), r(src);
    float P = 1.0f;
    for (auto _ : state) {
        for (long i = 0; i < kBlock; ++i) {
            // Steps down 0.0005 per sample and wraps to 1 once at or below 0.001, a sweep of about
            // 1998 samples, nearly four blocks.
            P = P > 0.001f ? P - 0.0005f : 1.0f;
            // Maps P from 1 down to 0.001 onto 1.0 down to about 0.051, so parameter 0 never
            // reaches zero.
            filter.setParameter(0, P * 0.95f + 0.05f);
            filter.setParameter(1, 1.0f - P);
            filter.update(0);
            // Points at one sample per channel, so the loop filters the block in place and later
            // iterations filter earlier output.
            float* buffers[2] = {&l[static_cast<size_t>(i)], &r[static_cast<size_t>(i)]};
            filter.process(buffers, 1, 0);
        }
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
    }
    perStereoSample(state, kBlock);
}

} // namespace

BENCHMARK(BM_LimiterQuiet);
BENCHMARK(BM_LimiterAboveThreshold);
BENCHMARK(BM_LimiterAutoRelease);
BENCHMARK(BM_FilterEffectPath);

BENCHMARK_MAIN();
