// Real-time factor of the tape-stop effect per stereo instance, its varispeed read against libsamplerate
// doing the same ramp on the same input, and the accuracy of both readers: the signal-to-noise ratio of a
// sine read at a fixed speed against the exact resampled sine. Inputs are made before timing starts.

#include <benchmark/benchmark.h>

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/PrivateHome.h"
#include "effect/CFXVorlane.h"
#include "effect/CSincInterpolator.h"
#include "effect/CVorlaneEngine.h"
#include "framework/CHostTimeInfo.h"
#include "framework/params/ParameterProperty.h"

namespace {

constexpr long kBlock = 512;

// The effect reads its default preset from the preset folder; keep the user's folder out of the figures.
TestSupport::PrivateHome gHome;

std::vector<float> testSignal(size_t n, double rate)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = float(0.4 * std::sin(2 * M_PI * 220.0 * double(i) / rate) + 0.2 * std::sin(2 * M_PI * 3150.0 * double(i) / rate));
    return v;
}

void set(CFXVorlane& fx, int number, float value)
{
    fx.getParameterProperty(number)->setValue(value);
}

enum Scenario { kIdle, kPowerDowns, kSequencer };

// Runs the effect per 512-sample stereo block; the counter "rtf" is seconds of audio per second.
void runEffect(benchmark::State& state, Scenario scenario, float rate, int taps)
{
    CFXVorlane fx;
    fx.setSampleRate(rate);
    fx.setBlockSize(kBlock);
    fx.setNumSincTaps(taps);
    Zentil::CHostTimeInfo time;
    time.tempo = 120.0f;
    time.playing = true;
    if (scenario == kPowerDowns) {
        set(fx, kVorPowerDownLength, 5000.0f);
        set(fx, kVorPowerUpLength, 0.0f);
        set(fx, kVorStop, 1.0f);
    } else if (scenario == kSequencer) {
        set(fx, kVorSeqResolution, 0.0f);  // 32nd notes
        set(fx, kVorSeqLength, 15.0f);
        set(fx, kVorPowerDownLength, 40.0f);
        set(fx, kVorPowerUpLength, 40.0f);
        int32_t pattern[64];
        for (int i = 0; i < 64; ++i)
            pattern[i] = i % 2;
        fx.setPattern(pattern);
        set(fx, kVorSeqOnOff, 1.0f);
    }
    const std::vector<float> signal = testSignal(size_t(rate), rate);
    std::vector<float> ol(kBlock), orr(kBlock), l(kBlock), r(kBlock);
    size_t offset = 0;
    long blocks = 0;
    const long blocksPerStop = long(4.5 * rate / kBlock);
    for (auto _ : state) {
        if (offset + kBlock > signal.size())
            offset = 0;
        std::copy_n(signal.begin() + long(offset), kBlock, l.begin());
        std::copy_n(signal.begin() + long(offset), kBlock, r.begin());
        float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), orr.data()};
        fx.process(in, out, time, kBlock);
        benchmark::DoNotOptimize(ol.data());
        time.samplePosition += kBlock;
        offset += kBlock;
        if (scenario == kPowerDowns) {
            // Restart the stop before the tape stands still, so nearly every block reads the ring;
            // the release needs a block of its own (with Power Up 0 it returns within a sample).
            ++blocks;
            if (blocks % blocksPerStop == 0)
                set(fx, kVorStop, 0.0f);
            else if (blocks % blocksPerStop == 1)
                set(fx, kVorStop, 1.0f);
        }
    }
    state.counters["rtf"] = benchmark::Counter(double(state.iterations()) * kBlock / rate, benchmark::Counter::kIsRate);
}

void BM_EffectIdle(benchmark::State& state)
{
    runEffect(state, kIdle, float(state.range(0)), 16);
}
BENCHMARK(BM_EffectIdle)->Arg(44100)->Arg(96000);

void BM_EffectPowerDown(benchmark::State& state)
{
    runEffect(state, kPowerDowns, float(state.range(0)), int(state.range(1)));
}
BENCHMARK(BM_EffectPowerDown)->ArgsProduct({{44100, 96000}, {4, 8, 16}});

void BM_EffectSequencer32nd(benchmark::State& state)
{
    runEffect(state, kSequencer, float(state.range(0)), 16);
}
BENCHMARK(BM_EffectSequencer32nd)->Arg(44100)->Arg(96000);

// The same linear varispeed ramp (speed 1 to 0 over five seconds, restarted) for both readers;
// the counter "frames" is stereo output frames per second.
constexpr double kRampSeconds = 5.0;

void BM_VarispeedEngine(benchmark::State& state)
{
    const float rate = float(state.range(0));
    CVorlaneEngine engine;
    engine.setSampleRate(rate);
    engine.setNumSincTaps(int(state.range(1)));
    engine.state.powerDownMs = float(kRampSeconds * 1000.0);
    engine.state.range = 1.0f;
    engine.recomputeDerivedLengths();
    engine.switchStopState(true);
    const std::vector<float> signal = testSignal(size_t(rate), rate);
    std::vector<float> ol(kBlock), orr(kBlock), l(kBlock), r(kBlock);
    size_t offset = 0;
    const long rampBlocks = long(kRampSeconds * 0.9 * rate / kBlock);
    long blocks = 0;
    for (auto _ : state) {
        if (offset + kBlock > signal.size())
            offset = 0;
        std::copy_n(signal.begin() + long(offset), kBlock, l.begin());
        std::copy_n(signal.begin() + long(offset), kBlock, r.begin());
        float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), orr.data()};
        engine.fx_process(in, out, kBlock);
        benchmark::DoNotOptimize(ol.data());
        offset += kBlock;
        if (++blocks % rampBlocks == 0) {
            engine.state.envelope = 0.0;
            engine.switchStopState(false);
            engine.switchStopState(true);
        }
    }
    state.counters["frames"] = benchmark::Counter(double(state.iterations()) * kBlock, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VarispeedEngine)->ArgsProduct({{44100, 96000}, {4, 8, 16}});

void BM_VarispeedLibsamplerate(benchmark::State& state)
{
    const double rate = double(state.range(0));
    int error = 0;
    SRC_STATE* src = src_new(SRC_SINC_FASTEST, 2, &error);
    if (!src) {
        state.SkipWithError("src_new failed");
        return;
    }
    const std::vector<float> mono = testSignal(size_t(rate) * 2, rate);
    std::vector<float> interleaved(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i)
        interleaved[2 * i] = interleaved[2 * i + 1] = mono[i];
    std::vector<float> out(kBlock * 2);
    const double rampFrames = kRampSeconds * 0.9 * rate;
    double produced = 0;  // output frames into the current ramp
    size_t inPos = 0;
    long frames = 0;
    for (auto _ : state) {
        // Speed falls linearly as in the engine: v = 1 - t / T; the ratio is 1 / v (at most 256).
        const double speed = std::max(1.0 - produced / (kRampSeconds * rate), 1.0 / 256.0);
        SRC_DATA data{};
        if (inPos + kBlock * 2 > mono.size())
            inPos = 0;
        data.data_in = interleaved.data() + inPos * 2;
        data.input_frames = long(mono.size() - inPos);
        data.data_out = out.data();
        data.output_frames = kBlock;
        data.src_ratio = 1.0 / speed;
        src_process(src, &data);
        benchmark::DoNotOptimize(out.data());
        inPos += size_t(data.input_frames_used);
        produced += double(data.output_frames_gen);
        frames += data.output_frames_gen;
        if (produced >= rampFrames) {
            produced = 0;
            src_reset(src);
        }
    }
    src_delete(src);
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VarispeedLibsamplerate)->Arg(44100)->Arg(96000);

// A sine of f Hz at 48 kHz read at a fixed speed by the windowed sinc (taps per side) or, for taps 0, by
// libsamplerate's SRC_SINC_FASTEST. Each iteration reads one block; "snr_db" compares every read with the
// exact sine at its input position, "frames" is the read rate.
void BM_ReadSnr(benchmark::State& state)
{
    constexpr double kRate = 48000.0;
    const int taps = int(state.range(0));
    const double frequency = double(state.range(1));
    const double speed = double(state.range(2)) / 100.0;
    const size_t inputFrames = size_t(kRate) * 4;
    std::vector<float> sine(inputFrames);
    for (size_t i = 0; i < inputFrames; ++i)
        sine[i] = float(0.5 * std::sin(2.0 * M_PI * frequency * double(i) / kRate));
    const auto exact = [&](double position) { return 0.5 * std::sin(2.0 * M_PI * frequency * position / kRate); };

    double signal = 0.0, noise = 0.0;
    long frames = 0;
    std::vector<float> out(kBlock), outR(kBlock);
    if (taps > 0) {
        CSincInterpolator sinc;
        sinc.setTapsPerSide(taps);
        std::vector<double> position(kBlock);
        std::vector<float> gain(kBlock, 1.0f), zero(kBlock, 0.0f);
        double p = 64.0;
        for (auto _ : state) {
            if (p + double(kBlock) * speed + 64.0 > double(inputFrames))
                p = 64.0;
            for (long i = 0; i < kBlock; ++i, p += speed)
                position[size_t(i)] = p;
            sinc.readRun(sine.data(), sine.data(), position.data(), int(kBlock), gain.data(), zero.data(), zero.data(),
                         out.data(), outR.data());
            benchmark::DoNotOptimize(out.data());
            for (long i = 0; i < kBlock; ++i) {
                const double want = exact(position[size_t(i)]);
                signal += want * want;
                noise += (out[size_t(i)] - want) * (out[size_t(i)] - want);
            }
            frames += kBlock;
        }
    } else {
        int error = 0;
        SRC_STATE* src = src_new(SRC_SINC_FASTEST, 1, &error);
        if (!src) {
            state.SkipWithError("src_new failed");
            return;
        }
        size_t inPos = 0;
        long produced = 0;  // output frames since the last reset
        for (auto _ : state) {
            if (inPos + size_t(kBlock) + 64 > inputFrames) {
                inPos = 0;
                produced = 0;
                src_reset(src);
            }
            SRC_DATA data{};
            data.data_in = sine.data() + inPos;
            data.input_frames = long(inputFrames - inPos);
            data.data_out = out.data();
            data.output_frames = kBlock;
            data.src_ratio = 1.0 / speed;
            src_process(src, &data);
            benchmark::DoNotOptimize(out.data());
            // Output k of a run that started at input 0 stands for input k x speed; the first outputs of a
            // run carry the converter's start-up and are left out.
            for (long i = 0; i < data.output_frames_gen; ++i) {
                const long k = produced + i;
                if (k < 256)
                    continue;
                const double want = exact(double(k) * speed);
                signal += want * want;
                noise += (out[size_t(i)] - want) * (out[size_t(i)] - want);
            }
            inPos += size_t(data.input_frames_used);
            produced += data.output_frames_gen;
            frames += data.output_frames_gen;
        }
        src_delete(src);
    }
    state.counters["snr_db"] = noise > 0.0 ? 10.0 * std::log10(signal / noise) : 999.0;
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadSnr)->ArgsProduct({{4, 8, 16, 0}, {1000, 15000}, {90, 50, 25}});

} // namespace

BENCHMARK_MAIN();
