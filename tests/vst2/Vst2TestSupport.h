#pragma once
// Fixtures of the VST 2 tests: the module under test, parameters by name, stereo blocks, and a small fake
// plug-in object for what the real one cannot show (long texts, shells, side-chains, MIDI hand-over).

#include "framework/AudioBusInformation.h"
#include "framework/ZentilCallback.h"
#include "framework/ZentilMidiEvent.h"
#include "framework/ZentilOS.h"
#include "framework/ZentilPluginList.h"
#include "framework/params/ParameterProperty.h"
#include "framework/params/ParameterPropertySetup.h"
#include "tests/support/PrivateHome.h"
#include "tools/vst2_testhost/Vst2TestHost.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Vst2Test {

// Waits for another thread; false only after a hang (seconds).
inline bool waitFor(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The index of the parameter the host lists under this long name, or -1.
inline int32_t parameterIndex(Vst2TestHost& host, const char* longName)
{
    for (int32_t i = 0; i < host.effect()->numParams; ++i) {
        Vst2::VstParameterProperties props{};
        host.dispatch(Vst2::effGetParameterProperties, i, 0, &props);
        if (!std::strcmp(props.label, longName))
            return i;
    }
    return -1;
}

struct Block {
    std::vector<float> l, r, outL, outR;
    float* in[2];
    float* out[2];
    explicit Block(size_t n, float value = 0.25f) : l(n, value), r(n, value), outL(n, -7.0f), outR(n, -7.0f)
    {
        in[0] = l.data();
        in[1] = r.data();
        out[0] = outL.data();
        out[1] = outR.data();
    }
};

// A parameter that lets a test act on the thread writing it, just before the write.
class HookedParameter : public Zentil::ParameterProperty {
public:
    using ParameterProperty::setValue_Normalized;
    void setValue_Normalized(Zentil::ParameterChangeListener* origin, float value) override
    {
        if (beforeWrite)
            beforeWrite(value);
        ParameterProperty::setValue_Normalized(origin, value);
    }
    std::function<void(float)> beforeWrite;
};

// A plug-in object with two parameters of very long texts that records the MIDI it is handed, saves its two
// values as state and lets a test act inside a block and inside a state load.
class FakePlugin : public Zentil::ZentilOS {
public:
    explicit FakePlugin(Zentil::ZentilCallback* callback) : ZentilOS(callback)
    {
        static const Zentil::ParameterPropertySetup rows[2] = {
            {"kLong", "An Extremely Long Parameter Name That No Host Field Could Ever Hold In Full, Really",
             "A Short Name Still Too Long For Its Field", 0.0f, 100.0f, 50.0f, 50.0f, true, 0.0f, Zentil::kUnitPercent, 1},
            {"kOther", "Other", "Other", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, Zentil::kUnitNumber, 2},
        };
        for (int i = 0; i < 2; ++i) {
            params_[i] = std::make_unique<HookedParameter>();
            params_[i]->setup(&rows[i]);
            params_[i]->setAutomationIndex(i);
            params_[i]->setParameterNumber(rows[i].parameterNumber);
        }
        midi.reserve(64);
        pieces.reserve(256);
    }
    Zentil::ParameterProperty* getParameterProperty(int i) override
    {
        return i >= 0 && i < 2 ? params_[i].get() : nullptr;
    }
    int getParameterCount() override { return 2; }
    bool getProgramName(char* out) override
    {
        std::snprintf(out, 200, "%s", "A Program Name Far Longer Than Twenty-Four Characters");
        return true;
    }
    void processMidiEventList(std::vector<Zentil::ZentilMidiEvent>& events) override
    {
        for (const auto& e : events)
            if (midi.size() < midi.capacity())
                midi.push_back(e);
    }
    void processAudio(Zentil::AudioBusInformation& bus) override
    {
        ++blocks;
        if (pieces.size() < pieces.capacity())
            pieces.push_back({bus.samples, params_[1]->getCurrentValue_normalized()});
        if (onBlock)
            onBlock();
    }

    // State: the two normalised values. A chunk of any other size is refused.
    long getDataChunk(char** out) override
    {
        const float values[2] = {params_[0]->getCurrentValue_normalized(), params_[1]->getCurrentValue_normalized()};
        std::memcpy(chunk_, values, sizeof chunk_);
        *out = chunk_;
        return sizeof chunk_;
    }
    // Applies the second value first; onLoad runs after it, or before a refusal, on the loading thread.
    bool applyDataChunk(const char* data, long length) override
    {
        if (length != static_cast<long>(sizeof chunk_)) {
            if (onLoad)
                onLoad();
            return false;
        }
        float values[2];
        std::memcpy(values, data, sizeof values);
        params_[1]->setValue_Normalized(values[1]);
        if (onLoad)
            onLoad();
        params_[0]->setValue_Normalized(values[0]);
        return true;
    }
    HookedParameter* hooked(int i) { return params_[i].get(); }

    struct Piece {
        int samples;
        float other; // the second parameter's value while it ran
    };

    std::vector<Zentil::ZentilMidiEvent> midi;
    std::vector<Piece> pieces;
    int blocks = 0;
    // Called inside each block, on the audio thread.
    std::function<void()> onBlock;
    std::function<void()> onLoad;

private:
    std::unique_ptr<HookedParameter> params_[2];
    char chunk_[2 * sizeof(float)] = {};
};

inline Zentil::ZentilOS* createFake(Zentil::ZentilCallback* callback, long)
{
    return new FakePlugin(callback);
}

inline Zentil::ZentilFX_Description fakeDescription(int64_t id, const char* name)
{
    Zentil::ZentilFX_Description d;
    d.pluginId = id;
    d.name = name;
    d.family = "A Family Name That Runs On And On Well Past Sixty-Four Characters Of Host Field";
    d.vendor = "A Vendor Name That Runs On And On Well Past Sixty-Four Characters Of Host Field";
    d.stereoInputs = 1;
    d.stereoOutputs = 1;
    d.programs = 1;
    return d;
}

} // namespace Vst2Test
