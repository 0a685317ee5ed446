#pragma once
// Command-line options of the render host.

#include <string>
#include <vector>

struct ParameterSetting {
    std::string id;       // an ID suffix such as "Stop" or "P.DWNLength", or a shell ID such as "_kInputGain"
    double value = 0.0;   // plain value
    double seconds = 0.0; // when it applies (0 for --set)
};

struct RenderOptions {
    std::string inFile;
    std::string outFile;
    double rate = 44100.0;
    int block = 512;
    double tempo = 120.0;
    int bars = 4;
    std::vector<ParameterSetting> settings;   // --set
    std::vector<ParameterSetting> automation; // --at, sorted by time
    std::string preset;
    std::string stateIn;
    std::string stateOut;
    bool demo = false;        // --demo: the demonstration stop and restart on --in too
    bool listParams = false;
    bool help = false;
};

// Parses argv; on failure answers false with a message naming the bad argument.
bool parseRenderOptions(int argc, const char* const* argv, RenderOptions& options, std::string& error);

const char* renderUsage();
