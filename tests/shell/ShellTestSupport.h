#pragma once
// A private home for the shell tests and a small host adapter that drives the plug-in object as the
// format adapters do: buses over the host's channels, host time, the sync queue and sub-blocks.

#include "tests/support/PrivateHome.h"
#include "effect/CDiruvudev_ZentilPlugin.h"
#include "framework/AudioBusInformation.h"
#include "framework/HostProcessDriver.h"
#include "framework/ZentilCallback.h"
#include "framework/ZentilOS.h"
#include "framework/params/ParameterProperty.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ShellTest {

using TestSupport::PrivateHome;

struct LatencyCallback : Zentil::ZentilCallback {
    bool CB_setOutputLatency(int samples) override
    {
        reported = samples;
        return true;
    }
    int reported = -1;
};

struct Stereo {
    std::vector<float> l, r;
    explicit Stereo(size_t n = 0, float value = 0.0f) : l(n, value), r(n, value) {}
    size_t size() const { return l.size(); }
};

// Drives one plug-in object block by block through the host-side block driver.
struct Driver {
    explicit Driver(Zentil::ZentilOS& p, float rate = 44100.0f, long block = 512) : plugin(p), host(p)
    {
        prepare(rate, block);
    }

    // Set-up and activation, as a host starts processing.
    void prepare(float rate, long block)
    {
        sampleRate = rate;
        host.setup(rate, static_cast<int>(block));
        host.activate();
        time.tempo = 120.0f;
        time.playing = true;
    }

    // One host block: queued changes, sub-blocks split at the events, time moved on.
    void block(float* inL, float* inR, float* outL, float* outR, int n)
    {
        float* ins[2] = {inL, inR};
        float* outs[2] = {outL, outR};
        Zentil::AudioBusInformation bus(ins, 1, outs, 1, n);
        bus.time = time;
        host.process(bus);
        time.advance(n, sampleRate);
    }

    Stereo run(const Stereo& in, int blockSize)
    {
        Stereo input = in;
        Stereo out(in.size());
        for (size_t pos = 0; pos < in.size(); pos += size_t(blockSize)) {
            const int n = int(std::min<size_t>(size_t(blockSize), in.size() - pos));
            block(input.l.data() + pos, input.r.data() + pos, out.l.data() + pos, out.r.data() + pos, n);
        }
        return out;
    }

    Zentil::ZentilOS& plugin;
    Zentil::HostProcessDriver host;
    Zentil::CHostTimeInfo time;
    float sampleRate = 44100.0f;
};

inline Zentil::ParameterProperty* param(Zentil::ZentilOS& p, const char* idOrSuffix)
{
    if (Zentil::ParameterProperty* q = p.getParameterProperty(idOrSuffix))
        return q;
    return p.getParameterProperty((std::string("#FX#kPad1FX0_") + idOrSuffix).c_str());
}

inline void set(Zentil::ZentilOS& p, const char* id, float value)
{
    param(p, id)->setValue(value);
}

} // namespace ShellTest
