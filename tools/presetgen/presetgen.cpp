// Generates the factory presets through the effect: presetgen <source.txt> <output folder>
// Writes <output folder>/presets/Default Preset.fxPreset and <output folder>/presets/<Category>/<Name>.fxPreset.
// Any fault in the source stops the run with a message and a non-zero exit before a file is written.
#include "tools/presetgen/FactoryPresetSource.h"
#include "tools/presetgen/FactoryPresetWriter.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The effect reads preferences and a start-up preset from the user's folders when it is built; a build must
// neither depend on nor touch them, so the tool gets a home of its own below the output folder.
void useOwnHome(const std::string& outputFolder)
{
    std::string absolute = outputFolder;
    if (absolute.empty() || absolute[0] != '/') {
        char* cwd = ::realpath(".", nullptr);
        absolute = std::string(cwd ? cwd : "") + "/" + absolute;
        std::free(cwd);
    }
    const std::string home = absolute + "/.home";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: presetgen <preset source> <output folder>\n");
        return 2;
    }
    PresetGen::FactoryPresetSource source;
    std::string error;
    if (!source.load(argv[1], error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    useOwnHome(argv[2]);

    PresetGen::FactoryPresetWriter writer(argv[2]);
    for (const PresetGen::FactoryPreset& preset : source.presets()) {
        if (!writer.write(preset, error)) {
            std::fprintf(stderr, "%s:%d: %s\n", argv[1], preset.line, error.c_str());
            return 1;
        }
    }
    std::printf("presetgen: %zu presets -> %s/presets\n", source.presets().size(), argv[2]);
    return 0;
}
