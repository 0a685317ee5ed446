/*
 * Turns argv into RenderOptions and supplies the usage text. Each option is checked as it is read,
 * and the first bad one stops parsing with a message naming it, leaving earlier values already
 * stored in options. A value option takes the next argument, which must exist and be non-empty.
 * Numbers must parse completely and be finite, then pass that option's range check. --set and --at
 * may repeat and append, and automation is sorted by time once the loop ends.
 */
#include "tools/render_host/RenderOptions.h"

#include "tools/render_host/LoopGenerator.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

bool parseNumber(const std::string& text, double& out)
{
    // strtod on an empty string consumes nothing, and the end test below would accept that as a
    // full parse of 0.
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // errno catches out-of-range values, the end test refuses trailing text such as "12x", and
    // isfinite refuses "inf" and "nan", which strtod accepts.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

bool parseAssignment(const std::string& text, ParameterSetting& setting)
{
    const auto eq = text.find('=');
    // The ID is everything before the first '=', so "=3" and "Stop" fail, and "Stop=1=2" fails in
    // parseNumber on "1=2".
    if (eq == std::string::npos || eq == 0)
        return false;
    setting.id = text.substr(0, eq);
    return parseNumber(text.substr(eq + 1), setting.value);
}

} // namespace

const char* renderUsage()
{
    return "usage: orl_render [options]\n"
           "  --in FILE              input audio (any format libsndfile reads, mono or stereo)\n"
           "  --out FILE             output audio (WAV float unless the extension says flac/aiff/ogg)\n"
           "  --rate HZ              sample rate of the built-in loop, whole Hz (default 44100)\n"
           "  --block N              host block size (default 512)\n"
           "  --tempo BPM            host tempo, 20 ... 999 (default 120)\n"
           "  --bars N               length of the built-in loop in bars (default 4)\n"
           "  --set ID=VALUE         set a parameter before rendering (plain value; ID suffix or shell ID)\n"
           "  --at SECONDS:ID=VALUE  host automation at that time\n"
           "  --preset FILE_OR_NAME  load a preset file, or a factory/user preset by name\n"
           "  --state-in FILE        restore host state from a file\n"
           "  --state-out FILE       save host state after rendering\n"
           "  --demo                 apply the demonstration stop and restart to --in as well\n"
           "  --list-params          list the parameters and exit\n"
           "Without --in and --at the built-in loop gets a demonstration tape stop at 3/8 and a restart at\n"
           "5/8 of its length. A file given with --in is processed with the settings given and no\n"
           "automation of its own, unless --demo asks for the demonstration.\n";
}

bool parseRenderOptions(int argc, const char* const* argv, RenderOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the next argument by advancing i, so the loop resumes after it; a missing or
        // empty value fails with the option's name.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            if (out.empty()) {
                error = arg + " needs a value, got an empty one";
                return false;
            }
            return true;
        };
        std::string v;
        // Flags only set a field, so repeating one has no further effect, while a repeated value
        // option keeps its last value.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--list-params") {
            options.listParams = true;
        } else if (arg == "--in") {
            if (!value(options.inFile))
                return false;
        } else if (arg == "--out") {
            if (!value(options.outFile))
                return false;
        } else if (arg == "--preset") {
            if (!value(options.preset))
                return false;
        } else if (arg == "--state-in") {
            if (!value(options.stateIn))
                return false;
        } else if (arg == "--state-out") {
            if (!value(options.stateOut))
                return false;
        } else if (arg == "--rate" || arg == "--block" || arg == "--tempo" || arg == "--bars") {
            // One number parse serves four options, each with its own range. All but --tempo must
            // be whole, so --block 256.5 is refused.
            double number = 0;
            if (!value(v))
                return false;
            if (!parseNumber(v, number)) {
                error = arg + ": not a number: " + v;
                return false;
            }
            if (arg == "--rate") {
                if (number < 8000 || number > 384000 || number != std::floor(number)) {
                    error = "--rate must be a whole number of Hz in 8000 ... 384000";
                    return false;
                }
                options.rate = number;
            } else if (arg == "--block") {
                if (number < 1 || number > 65536 || number != std::floor(number)) {
                    error = "--block must be a whole number in 1 ... 65536";
                    return false;
                }
                options.block = static_cast<int>(number);
            } else if (arg == "--tempo") {
                // The limits are LoopGenerator's constants, and fractional tempos pass.
                if (number < LoopGenerator::kMinTempo || number > LoopGenerator::kMaxTempo) {
                    error = "--tempo must lie in 20 ... 999";
                    return false;
                }
                options.tempo = number;
            } else {
                if (number < 1 || number > 64 || number != std::floor(number)) {
                    error = "--bars must be a whole number in 1 ... 64";
                    return false;
                }
                options.bars = static_cast<int>(number);
            }
        } else if (arg == "--set") {
            ParameterSetting setting;
            if (!value(v))
                return false;
            if (!parseAssignment(v, setting)) {
                error = "--set expects ID=VALUE, got: " + v;
                return false;
            }
            options.settings.push_back(setting);
        } else if (arg == "--at") {
            ParameterSetting setting;
            if (!value(v))
                return false;
            const auto colon = v.find(':');
            // The first ':' splits the time from the assignment: "1.5:Stop=1" gives seconds 1.5,
            // ID Stop and value 1. Negative times are refused here.
            if (colon == std::string::npos || !parseNumber(v.substr(0, colon), setting.seconds) ||
                setting.seconds < 0 || !parseAssignment(v.substr(colon + 1), setting)) {
                error = "--at expects SECONDS:ID=VALUE, got: " + v;
                return false;
            }
            options.automation.push_back(setting);
        } else {
            error = "unknown option: " + arg;
            return false;
        }
    }
    // The sort runs once every --at entry is in, and it is stable, so equal times keep their
    // command-line order.
    std::stable_sort(options.automation.begin(), options.automation.end(),
                     [](const ParameterSetting& a, const ParameterSetting& b) { return a.seconds < b.seconds; });
    return true;
}
