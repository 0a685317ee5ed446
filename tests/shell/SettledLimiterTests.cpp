// The limiter's settled path inside the whole plug-in, against the sample-by-sample path. The binary's
// private home is ShellTests.cpp's.

#include "tests/shell/ShellTestSupport.h"

#include "framework/ZentilPluginList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace ShellTest;

namespace {

struct Change {
    float seconds;
    const char* id;
    float value;
};

struct ChainCase {
    const char* name;
    float rate;
    int block;
    float seconds;
    std::vector<Change> settings; // before the first block
    std::vector<Change> changes;  // between blocks, as a host's automation lands
    float (*level)(float seconds);
    bool limits;
};

// Music-like stereo: a few partials under the case's level curve.
Stereo chainInput(const ChainCase& c)
{
    Stereo s(size_t(c.seconds * c.rate));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / c.rate;
        const float a = c.level(t);
        const float w = 6.2831853f * t;
        s.l[i] = a * (0.5f * std::sin(w * 110.0f) + 0.3f * std::sin(w * 331.0f + 1.0f) + 0.2f * std::sin(w * 1213.0f));
        s.r[i] = a * (0.6f * std::sin(w * 147.0f + 2.0f) + 0.4f * std::sin(w * 523.0f));
    }
    return s;
}

class SettledLimiterInTheChain : public ::testing::TestWithParam<ChainCase> {};

} // namespace

// The whole plug-in with the limiter's settled path gives bit for bit what it gives with every sample through
// the sample-by-sample path: idle, power downs and ups, the limiter working hard, switches and bypass.
TEST_P(SettledLimiterInTheChain, OutputMatchesTheSampleBySampleLimiterBitForBit)
{
    const ChainCase& c = GetParam();
    std::unique_ptr<CDiruvudev_ZentilPlugin> fast(static_cast<CDiruvudev_ZentilPlugin*>(createZentilInstance(nullptr, 0)));
    std::unique_ptr<CDiruvudev_ZentilPlugin> reference(
        static_cast<CDiruvudev_ZentilPlugin*>(createZentilInstance(nullptr, 0)));
    reference->getLimiter().setSettledPathEnabled(false);
    Driver fastHost(*fast, c.rate, c.block), referenceHost(*reference, c.rate, c.block);
    for (const Change& s : c.settings) {
        set(*fast, s.id, s.value);
        set(*reference, s.id, s.value);
    }
    // set-up again, so the settings act from the first sample
    fastHost.prepare(c.rate, c.block);
    referenceHost.prepare(c.rate, c.block);

    Stereo in = chainInput(c);
    Stereo a(in.size()), b(in.size());
    size_t nextChange = 0;
    float lowestGain = 1.0f;
    for (size_t pos = 0; pos < in.size(); pos += size_t(c.block)) {
        while (nextChange < c.changes.size() && float(pos) >= c.changes[nextChange].seconds * c.rate) {
            set(*fast, c.changes[nextChange].id, c.changes[nextChange].value);
            set(*reference, c.changes[nextChange].id, c.changes[nextChange].value);
            ++nextChange;
        }
        const int n = int(std::min<size_t>(size_t(c.block), in.size() - pos));
        fastHost.block(in.l.data() + pos, in.r.data() + pos, a.l.data() + pos, a.r.data() + pos, n);
        referenceHost.block(in.l.data() + pos, in.r.data() + pos, b.l.data() + pos, b.r.data() + pos, n);
        float gain = 1.0f;
        fast->getLimiterGR(gain);
        lowestGain = std::min(lowestGain, gain);
    }
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a.l[i], b.l[i]) << c.name << " left " << i;
        ASSERT_EQ(a.r[i], b.r[i]) << c.name << " right " << i;
    }
    // Both paths really ran, and the output is not silence.
    EXPECT_GT(fast->getLimiter().getSettledSampleCount(), (long long)(in.size() / 4)) << c.name;
    EXPECT_GT(*std::max_element(a.l.begin(), a.l.end()), 0.05f) << c.name;
    if (c.limits) {
        EXPECT_LT(lowestGain, 0.7f) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, SettledLimiterInTheChain,
    ::testing::Values(
        // Idle: quiet, a swell far into the limiter and back, digital silence, quiet again.
        ChainCase{"idleSwell", 48000.0f, 64, 4.0f,
                  {{0, "_kInputGain", 1.3f}, {0, "_kOutputGain", 0.8f}, {0, "_kLimiterRelease", 20.0f}},
                  {},
                  [](float t) {
                      if (t < 3.0f)
                          return 0.05f + 2.45f * (1.0f - std::fabs(t / 1.5f - 1.0f));
                      return t < 3.5f ? 0.0f : 0.3f;
                  },
                  true},
        // Power downs and ups, the automatic release, input gain pushing the limiter now and then.
        ChainCase{"powerDowns", 44100.0f, 100, 3.0f,
                  {{0, "P.DWNLength", 350.0f}, {0, "P.UPLength", 250.0f}, {0, "_kInputGain", 1.8f},
                   {0, "_kLimiterRelease", 0.9f}},
                  {{0.5f, "Stop", 1.0f}, {1.2f, "Stop", 0.0f}, {2.0f, "Stop", 1.0f}, {2.3f, "Stop", 0.0f}},
                  [](float t) { return 0.5f + 0.35f * std::sin(2.0f * t); },
                  true},
        // The limiter switched off and on, the output gain jumping, bypass in and out.
        ChainCase{"switches", 96000.0f, 128, 2.5f,
                  {{0, "_kLimiterRelease", 120.0f}},
                  {{0.5f, "_kLimiterEnable", 0.0f}, {0.9f, "_kLimiterEnable", 1.0f}, {1.0f, "_kOutputGain", 1.7f},
                   {1.3f, "kBypass", 1.0f}, {1.6f, "kBypass", 0.0f}},
                  [](float t) { return t < 1.8f ? 0.9f : 1.8f; },
                  true}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });
