// Reads arbitrary text as a factory preset source. Whatever is accepted must be something the generator
// can write safely: portable names, values within their parameter's range, a pattern of stops and plays.
#include "effect/VorlaneParams.h"
#include "tools/presetgen/FactoryPresetSource.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// One plain folder entry: no separator, no "." or "..", no control character, fits a preset file's header.
bool staysInItsFolder(const std::string& name)
{
    if (name.empty() || name.size() > 127 || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    PresetGen::FactoryPresetSource source;
    std::string error;
    if (!source.parse(text, error)) {
        if (error.empty())
            std::abort();  // a refusal always says why
        return 0;
    }
    if (source.presets().empty())
        std::abort();
    for (const PresetGen::FactoryPreset& preset : source.presets()) {
        if (!staysInItsFolder(preset.name) || (!preset.category.empty() && !staysInItsFolder(preset.category)))
            std::abort();
        for (const auto& value : preset.values) {
            if (value.first < 0 || value.first >= kVorlaneParamCount)
                std::abort();
            const Zentil::ParameterPropertySetup& row = gVorlaneParams[value.first];
            if (!(value.second >= row.minimum && value.second <= row.maximum))
                std::abort();
        }
        for (int32_t step : preset.pattern)
            if (step != 0 && step != 1)
                std::abort();
    }
    return 0;
}
