#pragma once
// Helpers of the factory preset tests: the "presets/" entries of the linked factory container, a private
// preset folder restored from it, and a host that renders audio through the plug-in object.

#include "effect/CDiruvudev_ZentilPlugin.h"
#include "effect/CFXVorlane.h"
#include "framework/AudioBusInformation.h"
#include "framework/ZentilCallback.h"
#include "framework/ZentilPluginList.h"
#include "framework/params/ParameterProperty.h"
#include "framework/presets/CSingleFXPresetInterface.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceData.h"
#include "platform/alerts/AlertPresenter.h"
#include "tests/core/TempHome.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace PresetTest {

constexpr float kRate = 44100.0f;
constexpr float kTempo = 120.0f;
constexpr double kPi = 3.14159265358979323846;
constexpr char kEntryPrefix[] = "presets/";

// The "presets/" entry names of the linked factory container, in container order.
inline std::vector<std::string> factoryEntryNames()
{
    std::vector<std::string> names;
    SetResourcePtr(kResource, kResource_size);
    for (int i = 0; i < GetNumberOfResources(); ++i) {
        const char* name = GetResourceName(i);
        if (name && std::strncmp(name, kEntryPrefix, std::strlen(kEntryPrefix)) == 0)
            names.push_back(name);
    }
    FreeResources();
    return names;
}

// "presets/Gate/Gatorpitch.fxPreset" -> category "Gate", name "Gatorpitch".
struct EntryName {
    std::string category;
    std::string name;
};
inline EntryName splitEntry(const std::string& entry)
{
    std::string path = entry.substr(std::strlen(kEntryPrefix));
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos)
        path.erase(dot);
    const size_t slash = path.find('/');
    if (slash == std::string::npos)
        return {std::string(), path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

struct LatencyCallback : Zentil::ZentilCallback {
    bool CB_setOutputLatency(int samples) override
    {
        latency = samples;
        return true;
    }
    int latency = -1;
};

// The plug-in object with its effect's preset back end, over a private home whose preset folder holds the
// restored factory presets.
class FactoryPlugin {
public:
    FactoryPlugin()
    {
        Platform::setAlertPresenter(&mAlerts);
        mPlugin.reset(static_cast<CDiruvudev_ZentilPlugin*>(createZentilInstance(&mCallback, 0)));
        mBackEnd.reset(new Ambri::CSingleFXPresetInterface(mPlugin->getEffect(), nullptr));
        // The linked factory container, handed over as the effect's panel hands it to its own back end.
        mBackEnd->setFactoryContainer(kResource, kResource_size);
        mAlerts.pushAnswer("Ok");
        mBackEnd->restoreFactory();
        mBackEnd->refresh_list();
        mPlugin->suspend();
        mPlugin->setSampleRate(kRate);
        mPlugin->setBlockSize(512);
        mPlugin->resume();
    }
    ~FactoryPlugin()
    {
        mBackEnd.reset();
        mPlugin.reset();
        Platform::setAlertPresenter(nullptr);
    }
    FactoryPlugin(const FactoryPlugin&) = delete;
    FactoryPlugin& operator=(const FactoryPlugin&) = delete;

    CDiruvudev_ZentilPlugin& plugin() { return *mPlugin; }
    CFXVorlane& effect() { return *dynamic_cast<CFXVorlane*>(mPlugin->getEffect()); }
    Ambri::CSingleFXPresetInterface& backEnd() { return *mBackEnd; }
    const std::string& home() const { return mHome.root(); }
    int latency() const { return mCallback.latency; }

    // The list position of a category preset, or -1.
    int indexOf(const std::string& category, const std::string& name)
    {
        for (int i = 0; i < mBackEnd->getNumPresets(); ++i) {
            const IPresetBrowserInterface::PRESET_INFO* info = mBackEnd->getPresetInfo(i);
            if (info && info->category && category == info->category && name == info->name)
                return i;
        }
        return -1;
    }

    // One effect parameter by ID suffix, or a plug-in parameter by its full ID.
    Zentil::ParameterProperty* param(const char* idOrSuffix)
    {
        if (Zentil::ParameterProperty* p = mPlugin->getParameterProperty(idOrSuffix))
            return p;
        return mPlugin->getParameterProperty((std::string("#FX#kPad1FX0_") + idOrSuffix).c_str());
    }
    float value(const char* idOrSuffix) { return param(idOrSuffix)->getCurrentValue(); }

private:
    TestSupport::TempHome mHome;  // first: everything below reads preferences and folders from it
    Platform::QueuedAlertPresenter mAlerts;
    LatencyCallback mCallback;
    std::unique_ptr<CDiruvudev_ZentilPlugin> mPlugin;
    std::unique_ptr<Ambri::CSingleFXPresetInterface> mBackEnd;
};

// A steady two-tone stereo signal that never rests near zero for long.
inline float testSignal(long i, int channel)
{
    const double t = double(i) / kRate;
    const double a = channel == 0 ? 441.0 : 523.0;
    return float(0.4 * std::sin(2.0 * kPi * a * t) + 0.2 * std::cos(2.0 * kPi * 1.37 * a * t));
}

// Renders through the plug-in object as a host does: host time moves on with every block.
class Renderer {
public:
    explicit Renderer(CDiruvudev_ZentilPlugin& plugin, bool playing) : mPlugin(plugin)
    {
        mTime.tempo = kTempo;
        mTime.playing = playing;
    }

    // Plays this audio (looped) instead of the steady test signal.
    void setInput(const std::vector<float>* l, const std::vector<float>* r)
    {
        mInputL = l;
        mInputR = r;
    }

    // Appends n samples of output, in blocks of blockSize.
    void run(long n, long blockSize = 512)
    {
        const size_t frames = static_cast<size_t>(blockSize);
        std::vector<float> inL(frames), inR(frames), outL(frames), outR(frames);
        for (long done = 0; done < n;) {
            const long m = std::min(blockSize, n - done);
            for (long i = 0; i < m; ++i) {
                if (mInputL && mInputR && !mInputL->empty() && mInputL->size() == mInputR->size()) {
                    const size_t at = size_t(mPosition + i) % mInputL->size();
                    inL[size_t(i)] = (*mInputL)[at];
                    inR[size_t(i)] = (*mInputR)[at];
                } else {
                    inL[size_t(i)] = testSignal(mPosition + i, 0);
                    inR[size_t(i)] = testSignal(mPosition + i, 1);
                }
            }
            float* ins[2] = {inL.data(), inR.data()};
            float* outs[2] = {outL.data(), outR.data()};
            Zentil::AudioBusInformation bus(ins, 1, outs, 1, m);
            bus.time = mTime;
            mPlugin.processAudio(bus);
            left.insert(left.end(), outL.begin(), outL.begin() + m);
            right.insert(right.end(), outR.begin(), outR.begin() + m);
            mPosition += m;
            done += m;
            mTime.samplePosition += double(m);
            mTime.ppqPosition += double(m) * kTempo / (60.0 * kRate);
        }
    }

    long position() const { return mPosition; }

    std::vector<float> left, right;

private:
    CDiruvudev_ZentilPlugin& mPlugin;
    Zentil::CHostTimeInfo mTime;
    long mPosition = 0;
    const std::vector<float>* mInputL = nullptr;
    const std::vector<float>* mInputR = nullptr;
};

// Runs of samples where both channels stay below the threshold, at least minLength long: [start, end).
struct Run {
    long start;
    long end;
};
inline std::vector<Run> silentRuns(const std::vector<float>& l, const std::vector<float>& r, long from,
                                   long minLength, float threshold = 1e-4f)
{
    std::vector<Run> runs;
    long start = -1;
    const long n = long(l.size());
    for (long i = from; i <= n; ++i) {
        const bool quiet = i < n && std::fabs(l[size_t(i)]) < threshold && std::fabs(r[size_t(i)]) < threshold;
        if (quiet && start < 0)
            start = i;
        if (!quiet && start >= 0) {
            if (i - start >= minLength)
                runs.push_back({start, i});
            start = -1;
        }
    }
    return runs;
}

} // namespace PresetTest
