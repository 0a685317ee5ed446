#pragma once
// The readable source of the factory presets: blocks of "[Category/Name]" (or "[Name]" outside the
// categories), "ID = value" lines by parameter ID suffix with plain values, and an optional 64-step
// "pattern" line of 'X' (stop) and '.' (play), blanks ignored. '#' starts a comment line.
//
// Everything that could not become a preset file the plug-in lists and loads is refused with the line it
// was found on: unknown IDs, values outside the parameter's range, malformed patterns, names that are not
// portable file names, and names that collide: a preset name used twice, in any category, or categories that
// differ only in letter case (they would be one folder on a case-insensitive disk).

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace PresetGen {

struct FactoryPreset {
    static constexpr int kSteps = 64;

    std::string category;  // empty for a preset directly in the preset folder
    std::string name;
    int line = 0;          // of the "[...]" header
    std::vector<std::pair<int, float>> values;  // (parameter number, plain value) in source order
    bool hasPattern = false;
    int32_t pattern[kSteps] = {};  // 1 = stop

    // "Category/Name" or "Name": the path below the preset folder, without extension.
    std::string relativePath() const { return category.empty() ? name : category + "/" + name; }
};

class FactoryPresetSource {
public:
    // Longest preset name: the preset-name field of a preset file's header.
    static constexpr size_t kMaxNameLength = 127;
    // Longest container entry name ("presets/<Category>/<Name>.fxPreset").
    static constexpr size_t kMaxEntryLength = 255;

    // Parses the whole text; false with a message ("line N: ...") at the first fault.
    bool parse(const std::string& text, std::string& error);
    // Reads and parses a file.
    bool load(const std::string& path, std::string& error);

    const std::vector<FactoryPreset>& presets() const { return mPresets; }

    // A category or preset name that can be a file or folder name on every disk the plug-in runs on.
    static bool isPortableName(const std::string& name);
    // The parameter number of an ID suffix ("P.DWNLength"), or -1.
    static int parameterNumber(const std::string& suffix);

private:
    bool parseHeader(const std::string& inner, int line, std::string& error);
    bool parseValue(const std::string& key, const std::string& value, int line, std::string& error);
    bool parsePattern(const std::string& value, int line, std::string& error);

    std::vector<FactoryPreset> mPresets;
};

} // namespace PresetGen
