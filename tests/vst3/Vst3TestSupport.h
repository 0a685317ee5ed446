#pragma once
// Shared fixtures of the VST 3 tests: the built bundle loaded through the test host, one initialised
// instance with stereo processing, and parameter lookups by title.

#include "platform/vst3/Vst3Text.h"
#include "tools/vst3_host/Vst3Module.h"
#include "tools/vst3_host/Vst3Processing.h"

#include <gtest/gtest.h>

#include <string>

namespace vst3test {

using namespace Steinberg;
using namespace Steinberg::Vst;

inline const char* bundlePath()
{
    return ORL_VST3_BUNDLE;
}

// The module's first class created, initialised and connected to the handler; false, with a failure, if not.
inline bool createFirstClass(vst3host::Vst3Module& module, vst3host::Vst3Instance& instance,
                             vst3host::ComponentHandler& handler)
{
    std::string error;
    PClassInfo info{};
    const bool created = module.factory() && module.factory()->getClassInfo(0, &info) == kResultOk &&
                         instance.create(module.factory(), info.cid, error);
    EXPECT_TRUE(created) << error;
    if (!created)
        return false;
    EXPECT_EQ(instance.component->initialize(nullptr), kResultOk);
    instance.initialized = true;
    instance.controller->setComponentHandler(&handler);
    return true;
}

// The bundle's one class, created, initialised and connected to a recording handler.
struct LoadedPlugin {
    explicit LoadedPlugin(bool prepare = true, double rate = 48000.0, int32 maxBlock = 256)
    {
        std::string error;
        loaded = module.load(bundlePath(), error);
        EXPECT_TRUE(loaded) << error;
        if (!loaded)
            return;
        created = createFirstClass(module, instance, handler);
        if (!created)
            return;
        if (prepare) {
            EXPECT_EQ(vst3host::prepareStereo(instance.component, instance.processor, rate, maxBlock), kResultOk);
        }
    }
    ~LoadedPlugin() { instance.release(); }

    // The ID of the parameter with this title, or -1.
    int64_t idOf(const char* title) const
    {
        for (int32 i = 0; i < instance.controller->getParameterCount(); ++i) {
            ParameterInfo p{};
            instance.controller->getParameterInfo(i, p);
            if (vst3Utf8(p.title, 128) == title)
                return p.id;
        }
        return -1;
    }
    std::vector<char> state() const
    {
        vst3host::MemoryStream s;
        EXPECT_EQ(instance.component->getState(&s), kResultOk);
        return s.bytes();
    }

    vst3host::Vst3Module module;
    vst3host::Vst3Instance instance;
    vst3host::ComponentHandler handler;
    bool loaded = false;
    bool created = false;
};

} // namespace vst3test
