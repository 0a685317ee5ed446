// Reads arbitrary bytes as a ".fxPreset" file into the tape-stop effect itself: the read stays inside the
// bytes, a refused file changes nothing of the effect's state, and an accepted one leaves every parameter
// finite and in its range.
#include "effect/CFXVorlane.h"
#include "framework/params/ParameterProperty.h"
#include "framework/presets/CSinglePresetFile.h"
#include "tests/support/PrivateHome.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

CFXVorlane& effect()
{
    // The effect reads preferences and its default preset from a private home, removed at exit.
    static TestSupport::PrivateHome home;
    static CFXVorlane* fx = new CFXVorlane();
    return *fx;
}

std::vector<char> state(CFXVorlane& fx)
{
    char* chunk = nullptr;
    long length = 0;
    fx.getDataChunk(&chunk, length);
    check(chunk && length > 0);
    return std::vector<char>(chunk, chunk + length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFXVorlane& fx = effect();
    const std::vector<char> before = state(fx);
    std::vector<char> bytes(data, data + size);
    bytes.push_back(0);  // fmemopen wants a non-empty buffer
    FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!file)
        return 0;
    Ambri::CSinglePresetFile preset;
    const bool loaded = preset.loadFromStream(&fx, file, size);
    std::fclose(file);
    if (!loaded) {
        check(state(fx) == before);
        return 0;
    }
    check(std::strlen(preset.getPresetName()) <= Ambri::CSinglePresetFile::kPresetNameSize);
    for (int i = 0; i < fx.getParameterCount(); ++i) {
        Zentil::ParameterProperty* p = fx.getParameterProperty(i);
        const float v = p->getCurrentValue();
        check(std::isfinite(v) && v >= std::fmin(p->getMin(), p->getMax()) && v <= std::fmax(p->getMin(), p->getMax()));
    }
    return 0;
}
