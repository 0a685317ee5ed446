// The adapter under hosts that break the threading rules: notices of new parameter values from two threads
// at once (the editor on the UI thread, a state load on a host thread).
#include "adapters/vst3/Zentil_VST3.h"
#include "framework/ZentilPluginList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Counts restarts by their flags; safe from any thread.
class CountingHandler final : public IComponentHandler {
public:
    tresult queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    tresult beginEdit(ParamID) override { return kResultOk; }
    tresult performEdit(ParamID, ParamValue) override { return kResultOk; }
    tresult endEdit(ParamID) override { return kResultOk; }
    tresult restartComponent(int32 flags) override
    {
        if (flags == kParamValuesChanged)
            valueRestarts.fetch_add(1);
        return kResultOk;
    }
    std::atomic<int> valueRestarts{0};
};

Zentil::ZentilFX_Description describe()
{
    Zentil::ZentilFX_Description d;
    d.name = "Test";
    d.vendor = "Maker";
    d.stereoInputs = 1;
    d.stereoOutputs = 1;
    d.programs = 4;
    d.pluginType = Zentil::kPluginTypeEffect;
    return d;
}

TEST(Vst3Threads, ValueNoticesFromTwoThreadsAreAllPassedOn)
{
    // The adapter alone: the notices are what its plug-in object would send.
    Zentil_VST3* vst = new Zentil_VST3(0, describe(), nullptr);
    CountingHandler handler;
    vst->setComponentHandler(&handler);
    constexpr int kEach = 20000;
    std::atomic<bool> go{false};
    auto notify = [&] {
        while (!go.load()) {
        }
        for (int i = 0; i < kEach; ++i)
            vst->CB_parameterValuesChanged();
    };
    std::thread ui(notify);
    std::thread load(notify);
    go.store(true);
    ui.join();
    load.join();
    EXPECT_EQ(handler.valueRestarts.load(), 2 * kEach);
    vst->setComponentHandler(nullptr);
    vst->release();
}

} // namespace
