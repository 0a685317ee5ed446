// VST 3 state streams as hosts hand them over: whatever the bytes and however the stream splits its reads,
// the reader stays inside them, a refused state changes nothing, and an accepted one saves back loadable.
#include "adapters/vst3/Vst3StateStream.h"
#include "adapters/vst3/Zentil_VST3.h"
#include "framework/ZentilPluginList.h"
#include "tests/support/PrivateHome.h"
#include "tools/vst3_host/Vst3HostObjects.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Steinberg;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

Zentil_VST3& adapter()
{
    // The plug-in reads preferences and its default preset from a private home, removed at exit.
    static TestSupport::PrivateHome home;
    static Zentil_VST3* vst = [] {
        const Zentil::ZentilPluginList list = getZentilPluginList();
        auto* made = new Zentil_VST3(0, list[0], &createZentilInstance);
        made->initialize(nullptr);
        return made;
    }();
    return *vst;
}

std::vector<char> saved(Zentil_VST3& vst)
{
    vst3host::MemoryStream out;
    check(vst.getState(&out) == kResultOk);
    return out.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Zentil_VST3& vst = adapter();
    std::vector<char> bytes(data, data + size);
    // The first byte picks how many bytes each read may return, as hosts' streams differ.
    const int32_t piece = size > 0 ? 1 + data[0] % 64 : 1;

    vst3host::MemoryStream stream(bytes);
    stream.setMaxRead(piece);
    const std::vector<char> before = saved(vst);
    const tresult result = vst.setState(&stream);
    if (result != kResultOk) {
        check(saved(vst) == before);
        return 0;
    }
    const std::vector<char> after = saved(vst);
    vst3host::MemoryStream again(after);
    check(vst.setState(&again) == kResultOk);
    check(saved(vst) == after);
    return 0;
}
