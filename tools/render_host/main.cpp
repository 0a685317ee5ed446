// orl_render: renders audio through the whole plug-in object as a host would, offline.
//
// Without --at, and unless the step sequencer plays, it demonstrates a tape stop: the built-in loop (or the
// input file) plays, the tape powers down at 3/8 of the way through and powers back up at 5/8 (over two
// beats and one beat, unless a state, a preset or --set gives the lengths).

#include "effect/CDiruvudev_ZentilPlugin.h"
#include "framework/ZentilOS.h"
#include "framework/ZentilPluginList.h"
#include "framework/params/ParameterProperty.h"
#include "tools/render_host/AudioFile.h"
#include "tools/render_host/LoopGenerator.h"
#include "tools/render_host/RenderHost.h"
#include "tools/render_host/RenderOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "orl_render: %s\n", message.c_str());
    return 1;
}

bool userSet(const RenderOptions& options, const char* id)
{
    return std::any_of(options.settings.begin(), options.settings.end(),
                       [&](const ParameterSetting& s) { return s.id == id; });
}

const char* syncText(Zentil::AutomationSyncResolution r)
{
    switch (r) {
    case Zentil::kAutomationSync32: return "on, 1/32 note grid";
    case Zentil::kAutomationSync16: return "on, 1/16 note grid";
    case Zentil::kAutomationSync8: return "on, 1/8 note grid";
    default: return "off";
    }
}

float peakOf(const StereoAudio& audio)
{
    float peak = 0.0f;
    for (size_t i = 0; i < audio.frames(); ++i)
        peak = std::max({peak, std::fabs(audio.left[i]), std::fabs(audio.right[i])});
    return peak;
}

} // namespace

int main(int argc, char** argv)
{
    RenderOptions options;
    std::string error;
    if (!parseRenderOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "orl_render: %s\n%s", error.c_str(), renderUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(renderUsage(), stdout);
        return 0;
    }

    RenderHost host;

    // Input first: a file decides the sample rate.
    StereoAudio input;
    if (!options.inFile.empty()) {
        if (!readAudioFile(options.inFile, input, error))
            return fail(error);
        if (input.sampleRate < 8000.0 || input.sampleRate > 384000.0)
            return fail("the input's sample rate is outside 8000 ... 384000 Hz");
    } else if (!options.listParams) {
        input = generateLoop(options.rate, options.tempo, options.bars);
    } else {
        input.sampleRate = options.rate;
    }
    host.prepare(input.sampleRate, options.block, options.tempo);

    if (!options.stateIn.empty() && !host.loadState(options.stateIn, error))
        return fail(error);
    if (!options.preset.empty()) {
        std::string from;
        if (!host.loadPreset(options.preset, error, from))
            return fail(error);
        std::printf("preset: %s\n", from.c_str());
    }

    for (const ParameterSetting& s : options.settings)
        if (!host.setParameter(s, error))
            return fail("--set " + error);

    // The demonstration, unless the user brought automation of their own or the sequencer plays: a stop and
    // a restart. Lengths of two beats down and one beat up, unless a state, a preset or --set chose them.
    std::vector<ParameterSetting> automation = options.automation;
    const bool sequencer = host.findParameter("SeqOnOff")->getCurrentValue() > 0.5f;
    const bool demo = automation.empty() && !sequencer && !options.listParams;
    const bool ownLengths = !options.stateIn.empty() || !options.preset.empty();
    const double duration = double(input.frames()) / input.sampleRate;
    const double beatMs = 60000.0 / options.tempo;
    if (demo) {
        std::vector<ParameterSetting> defaults;
        if (!ownLengths && !userSet(options, "P.DWNLength"))
            defaults.push_back({"P.DWNLength", std::min(5000.0, 2.0 * beatMs), 0.0});
        if (!ownLengths && !userSet(options, "P.UPLength"))
            defaults.push_back({"P.UPLength", std::min(5000.0, beatMs), 0.0});
        for (const ParameterSetting& s : defaults)
            if (!host.setParameter(s, error))
                return fail(error);
        automation.push_back({"Stop", 1.0, duration * 0.375});
        automation.push_back({"Stop", 0.0, duration * 0.625});
    }
    for (const ParameterSetting& s : automation) {
        Zentil::ParameterProperty* p = host.findParameter(s.id);
        if (!p)
            return fail("--at: unknown parameter: " + s.id + " (see --list-params)");
        if (s.value < std::min(p->getMin(), p->getMax()) || s.value > std::max(p->getMin(), p->getMax()))
            return fail("--at: " + s.id + " value out of range");
    }

    const Zentil::ZentilPluginList list = getZentilPluginList();
    std::printf("%s %s by %s\n", list[0].name, list[0].versionText, list[0].vendor);
    if (options.listParams) {
        host.listParameters(stdout);
        return 0;
    }

    const StereoAudio output = host.render(input, automation);

    std::printf("input: %s, %.2f s at %.0f Hz\n", options.inFile.empty() ? "built-in loop" : options.inFile.c_str(),
                duration, input.sampleRate);
    std::printf("host: blocks of %d, %.1f BPM, transport playing; %d sub-blocks processed\n", options.block,
                options.tempo, host.getSubBlocks());
    std::printf("latency: %ld samples (%.2f ms), compensated in the output\n", host.getLatency(),
                1000.0 * double(host.getLatency()) / input.sampleRate);
    std::printf("automation: %d events through the sync queue (automation sync %s)\n", host.getAppliedAutomation(),
                syncText(host.plugin().getAutomationSyncResoltution()));
    for (const ParameterSetting& s : automation)
        std::printf("  %8.3f s  %s = %g\n", s.seconds, s.id.c_str(), s.value);
    if (demo)
        std::printf("demo: tape stop at %.2f s (power down %.0f ms), restart at %.2f s (power up %.0f ms)\n",
                    duration * 0.375, double(host.findParameter("P.DWNLength")->getCurrentValue()),
                    duration * 0.625, double(host.findParameter("P.UPLength")->getCurrentValue()));
    else if (sequencer && options.automation.empty())
        std::printf("the step sequencer plays the preset's pattern\n");
    std::printf("output: %zu frames, peak %.3f (%.1f dBFS)\n", output.frames(), double(peakOf(output)),
                20.0 * std::log10(std::max(1e-9f, peakOf(output))));

    if (!options.outFile.empty()) {
        if (!writeAudioFile(options.outFile, output, error))
            return fail(error);
        std::printf("wrote %s\n", options.outFile.c_str());
    }
    if (!options.stateOut.empty()) {
        if (!host.saveState(options.stateOut, error))
            return fail(error);
        std::printf("state saved to %s\n", options.stateOut.c_str());
    }
    return 0;
}
