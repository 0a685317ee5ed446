// Host state chunks as hosts hand them back: whatever the bytes, the load stays inside them, refuses what
// holds no effect state, leaves every parameter finite and in range, and a state it accepted saves and
// loads back to the same bytes.
#include "effect/CDiruvudev_ZentilPlugin.h"
#include "framework/ZentilPluginList.h"
#include "framework/params/ParameterProperty.h"
#include "tests/support/PrivateHome.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

CDiruvudev_ZentilPlugin& plugin()
{
    // The plug-in reads preferences and its default preset from a private home, removed at exit.
    static TestSupport::PrivateHome home;
    // Made once and kept for the whole run; its files live in the home above.
    static CDiruvudev_ZentilPlugin* shell = static_cast<CDiruvudev_ZentilPlugin*>(createZentilInstance(nullptr, 0));
    return *shell;
}

std::vector<char> save(CDiruvudev_ZentilPlugin& p)
{
    char* chunk = nullptr;
    const long length = p.getDataChunk(&chunk);
    check(length > 0 && chunk);
    return std::vector<char>(chunk, chunk + length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDiruvudev_ZentilPlugin& p = plugin();
    std::unique_ptr<char[]> exact(new char[size ? size : 1]);
    if (size)
        std::memcpy(exact.get(), data, size);

    const bool applied = p.applyDataChunk(exact.get(), static_cast<long>(size));
    for (int i = 0; i < p.getParameterCount(); ++i) {
        Zentil::ParameterProperty* q = p.getParameterProperty(i);
        const float v = q->getCurrentValue();
        check(std::isfinite(v));
        check(v >= std::fmin(q->getMin(), q->getMax()) && v <= std::fmax(q->getMin(), q->getMax()));
    }
    if (applied) {
        const std::vector<char> first = save(p);
        check(p.applyDataChunk(first.data(), static_cast<long>(first.size())));
        check(save(p) == first);
    }
    return 0;
}
