// AAX plug-in chunks as a host hands them back: whatever the header and data, the load stays inside the
// chunk, a refused chunk changes nothing, and an accepted one leaves the host's values equal to the plug-in's.
#include "adapters/aax/Zentil_AAX_Wrapper.h"
#include "adapters/aax/ZentilAAXDescriptions.h"
#include "framework/ZentilOS.h"
#include "framework/params/ParameterProperty.h"
#include "tests/support/PluginState.h"
#include "tests/support/PrivateHome.h"
#include "tools/aax_testhost/AaxTestHost.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Host {
    Host()
    {
        GetEffectDescriptions(&collection);
        instance = std::make_unique<AaxTestHost::Instance>(collection.effects.at(0), controller);
    }
    ~Host()
    {
        instance.reset();
    }
    // A private home: the plug-in reads preferences and its default preset from there.
    TestSupport::PrivateHome home;
    AaxTestHost::Collection collection;
    AaxTestHost::Controller controller;
    std::unique_ptr<AaxTestHost::Instance> instance;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static Host host;
    auto* wrapper = static_cast<Zentil_AAX_Wrapper*>(host.instance->parameters());
    Zentil::ZentilOS* plugin = wrapper->getPlugin();

    // The header as given; the data exactly what follows it, as a host's buffer would hold.
    std::vector<char> chunk(size_t(AAX::kChunkHeaderSize) + (size > size_t(AAX::kChunkHeaderSize) ? size - size_t(AAX::kChunkHeaderSize) : 0) + 1, 0);
    if (size)
        std::memcpy(chunk.data(), bytes, size);
    auto* header = reinterpret_cast<AAX::SPlugInChunkHeader*>(chunk.data());
    const int32_t available = static_cast<int32_t>(chunk.size() - size_t(AAX::kChunkHeaderSize) - 1);
    if (header->fSize < 0 || header->fSize > available)
        header->fSize = available;

    const std::vector<char> before = TestSupport::stateOf(plugin);
    const AAX::Result result =
        wrapper->SetChunk(Zentil_AAX_Wrapper::kChunkID, reinterpret_cast<const AAX::SPlugInChunk*>(chunk.data()));
    if (result != AAX::kSuccess) {
        check(TestSupport::stateOf(plugin) == before);
        return 0;
    }
    for (int i = 0; i < plugin->getParameterCount_automateable(); ++i) {
        Zentil::ParameterProperty* p = plugin->getParameterProperty_automateable(i);
        double published = -1.0;
        check(wrapper->GetParameterNormalizedValue(p->getID(), &published) == AAX::kSuccess);
        const float v = p->getCurrentValue_normalized();
        check(std::isfinite(v) && v >= 0.0f && v <= 1.0f);
        check(std::fabs(published - v) < 1e-6);
    }
    return 0;
}
