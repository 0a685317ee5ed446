// Reads arbitrary bytes as a ".fxPreset" file into a small effect.
#include "FuzzEffect.h"
#include "framework/presets/CSinglePresetFile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzSupport::FuzzEffect effect;
    std::vector<char> bytes(data, data + size);
    bytes.push_back(0);  // fmemopen wants a non-empty buffer
    FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!file)
        return 0;
    Ambri::CSinglePresetFile preset;
    if (preset.loadFromStream(&effect, file, size)) {
        volatile size_t nameLength = std::strlen(preset.getPresetName());
        (void)nameLength;
    }
    std::fclose(file);
    return 0;
}
