/*
 * Runs one render from parsed options. It first checks that the two outputs are distinct, then
 * opens the input (a file or the built-in loop) and restores state, preset and settings into the
 * host. When nothing else drives the effect, it adds the demonstration's stop and restart. It then
 * checks every timed change, opens the outputs, renders through the host and prints a report
 * before committing the audio file and saving the state. Each failure prints one message to
 * standard error and returns 1; only the clash of outputs returns 2.
 */
#include "tools/render_host/RenderCommand.h"

#include "effect/CDiruvudev_ZentilPlugin.h"
#include "framework/ZentilOS.h"
#include "framework/ZentilPluginList.h"
#include "framework/params/ParameterProperty.h"
#include "platform/files/AtomicFile.h"
#include "tools/render_host/AudioFileReader.h"
#include "tools/render_host/AudioFileWriter.h"
#include "tools/render_host/InterruptCleanup.h"
#include "tools/render_host/LoopGenerator.h"
#include "tools/render_host/RenderHost.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

// Returns 1 so callers can write return fail(...).
int fail(const std::string& message)
{
    std::fprintf(stderr, "orl_render: %s\n", message.c_str());
    return 1;
}

// Ids are compared exactly, as spelled on the command line.
bool userSet(const RenderOptions& options, const char* id)
{
    return std::any_of(options.settings.begin(), options.settings.end(),
                       [&](const ParameterSetting& s) { return s.id == id; });
}

// Any other resolution reads as off.
const char* syncText(Zentil::AutomationSyncResolution r)
{
    switch (r) {
    case Zentil::kAutomationSync32: return "on, 1/32 note grid";
    case Zentil::kAutomationSync16: return "on, 1/16 note grid";
    case Zentil::kAutomationSync8: return "on, 1/8 note grid";
    default: return "off";
    }
}

// Accepts every block, so a render without an output file still runs, reports and can save the
// state.
struct NoSink : AudioSink {
    bool write(const float*, const float*, size_t) override { return true; }
};

// The state file's folder must exist and the file be new, regular, or a link to a regular file.
bool checkStateOut(const std::string& path, std::string& error)
{
    // stat follows links, so a link to a regular file passes here.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode))
            return true;
        error = "--state-out " + path + " is not a regular file";
        return false;
    }
    // When stat fails, a link that leads nowhere included, only the folder of the name as given is
    // checked.
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "--state-out " + path + ": no folder " + folder;
        return false;
    }
    return true;
}

// Whether two outputs end in one file: links followed as the writers follow them, an existing file known by
// device and inode (a hard link is the same file), a new one by its folder's device and inode and its name.
bool sameOutputFile(const std::string& a, const std::string& b)
{
    struct Place {
        dev_t device = 0;
        ino_t inode = 0;
        std::string name;
    };
    auto locate = [](const std::string& path, Place& place) {
        std::string target;
        if (!Platform::resolveWriteTarget(path, target))
            return false;
        struct stat st;
        if (::stat(target.c_str(), &st) == 0) {
            // An existing file keeps an empty name, so two hard links to it compare equal.
            place = {st.st_dev, st.st_ino, {}};
            return true;
        }
        const auto slash = target.find_last_of('/');
        const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
        if (::stat(folder.c_str(), &st) != 0)
            return false;
        // A new file is known by its folder's identity plus its base name, so two spellings of one
        // folder with the same name match.
        place = {st.st_dev, st.st_ino, slash == std::string::npos ? target : target.substr(slash + 1)};
        return true;
    };
    Place first, second;
    if (!locate(a, first) || !locate(b, second))
        return a == b; // the writers refuse both later; only the same spelling is sure to be one file
    return first.device == second.device && first.inode == second.inode && first.name == second.name;
}

} // namespace

int runRenderCommand(const RenderOptions& options)
{
    // Checked before anything else: written one after the other, the second would replace the first.
    const bool bothOutputs = !options.outFile.empty() && !options.stateOut.empty();
    // Returns 2, unlike fail, before anything is opened or created.
    if (bothOutputs && sameOutputFile(options.outFile, options.stateOut)) {
        std::fprintf(stderr, "orl_render: --out %s and --state-out %s lead to the same file; give each its own\n",
                     options.outFile.c_str(), options.stateOut.c_str());
        return 2;
    }

    std::string error;
    RenderHost host;

    // Input first: a file decides the sample rate. Only its header is read now.
    std::unique_ptr<AudioSource> source;
    AudioFileReader* reader = nullptr;
    // The option's rate holds only for the built-in loop; an input file replaces it below.
    double rate = options.rate;
    double claimedFrames = 0.0;
    if (!options.inFile.empty()) {
        auto file = std::make_unique<AudioFileReader>();
        if (!file->open(options.inFile, error))
            return fail(error);
        rate = file->getSampleRate();
        if (rate < 8000.0 || rate > 384000.0)
            return fail("the input's sample rate is outside 8000 ... 384000 Hz");
        claimedFrames = double(file->getClaimedFrames());
        reader = file.get();
        source = std::move(file);
    } else if (!options.listParams) {
        auto loop = std::make_unique<LoopGenerator>(rate, options.tempo, options.bars);
        claimedFrames = double(loop->getFrames());
        source = std::move(loop);
    }
    // Based on the header's claim. 441000 claimed frames at 44100 Hz give 10 s; with no source, 0
    // frames give 0 s.
    const double duration = claimedFrames / rate;

    // What the host restores before processing starts.
    if (!options.stateIn.empty() && !host.loadState(options.stateIn, error))
        return fail("--state-in " + error);
    if (!options.preset.empty()) {
        std::string from;
        if (!host.loadPreset(options.preset, error, from))
            return fail(error);
        std::printf("preset: %s\n", from.c_str());
    }
    // Applied after the state and preset, so a --set overrides both.
    for (const ParameterSetting& s : options.settings)
        if (!host.setParameter(s, error))
            return fail("--set " + error);

    // The demonstration, for the built-in loop (or --demo) when the user brought no automation and the
    // sequencer is off: a stop and a restart. Lengths of two beats down and one beat up, unless a state, a
    // preset or --set chose them.
    std::vector<ParameterSetting> automation = options.automation;
    // Read after state, preset and settings, so any of them can switch the sequencer on and
    // suppress the demonstration.
    const bool sequencer = host.findParameter("SeqOnOff")->getCurrentValue() > 0.5f;
    const bool demo = automation.empty() && !sequencer && !options.listParams &&
                      (options.inFile.empty() || options.demo);
    const bool ownLengths = !options.stateIn.empty() || !options.preset.empty();
    // At 120 BPM a beat is 500 ms, so the defaults are 1000 ms down and 500 ms up. At 20 BPM the
    // down length of 6000 ms is capped to 5000.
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
        // The stop lands at 37.5% and the restart at 62.5% of the claimed length: 3.0 s and 5.0 s
        // for an 8 s loop.
        automation.push_back({"Stop", 1.0, duration * 0.375});
        automation.push_back({"Stop", 0.0, duration * 0.625});
    }
    for (const ParameterSetting& s : automation) {
        Zentil::ParameterProperty* p = host.findParameter(s.id);
        if (!p)
            return fail("--at: unknown parameter: " + s.id + " (see --list-params)");
        // min and max are taken both ways, so a range stored high-to-low still accepts values
        // between its ends.
        if (s.value < std::min(p->getMin(), p->getMax()) || s.value > std::max(p->getMin(), p->getMax()))
            return fail("--at: " + s.id + " value out of range");
        // At 44100 Hz with 441000 claimed frames, a change at 10.0 s gives 441000 and is refused.
        // When listing parameters the input length does not matter, so the check is skipped.
        if (!options.listParams && s.seconds * rate >= claimedFrames) {
            char text[160];
            std::snprintf(text, sizeof text, "--at %.3f s lies at or past the end of the input (%.3f s)", s.seconds,
                          duration);
            return fail(text);
        }
    }

    const Zentil::ZentilPluginList list = getZentilPluginList();
    // The first entry of the plug-in list names the effect being rendered.
    std::printf("%s %s by %s\n", list[0].name, list[0].versionText, list[0].vendor);
    if (options.listParams) {
        host.listParameters(stdout);
        return 0;
    }

    // Where the results go, checked before the render so a bad path fails at once.
    AudioFileWriter writer;
    // Opened before the render, so a bad path fails before any time is spent; this already creates
    // the temporary file.
    if (!options.outFile.empty() && !writer.open(options.outFile, rate, error))
        return fail(error);
    if (!options.stateOut.empty() && !checkStateOut(options.stateOut, error))
        return fail(error);

    // Set-up and activation after the values: they hold from the first sample.
    if (!host.prepare(rate, options.block, options.tempo))
        return fail("the plug-in refused the sample rate or block size");
    NoSink discard;
    // Without --out, the blocks go to NoSink, and the writer stays unopened.
    AudioSink& sink = options.outFile.empty() ? static_cast<AudioSink&>(discard) : writer;
    // A failed render is reported with the writer's last error.
    if (!host.render(*source, sink, automation))
        return fail("cannot write \"" + options.outFile + "\": " + writer.getError());
    // The reader treats a read error like the end of the input, so the render finishes and the
    // error is reported only afterwards.
    if (reader && !reader->getError().empty())
        return fail(reader->getError());

    // Uses the frames the host actually rendered, not the header's claim.
    const double rendered = double(host.getFramesRendered()) / rate;
    std::printf("input: %s, %.2f s at %.0f Hz\n", options.inFile.empty() ? "built-in loop" : options.inFile.c_str(),
                rendered, rate);
    if (reader && reader->isTruncated())
        std::fprintf(stderr, "orl_render: warning: %s ends after %lld of the %lld frames its header states\n",
                     options.inFile.c_str(), static_cast<long long>(reader->getFramesRead()),
                     static_cast<long long>(reader->getClaimedFrames()));
    std::printf("host: blocks of up to %d (a new one at each change), %.2f BPM, transport playing; "
                "%d sub-blocks processed\n",
                options.block, options.tempo, host.getSubBlocks());
    std::printf("latency: %ld samples (%.2f ms), compensated in the output\n", host.getLatency(),
                1000.0 * double(host.getLatency()) / rate);
    std::printf("automation: %d events through the sync queue (automation sync %s)\n", host.getAppliedAutomation(),
                syncText(host.plugin().getAutomationSyncResoltution()));
    for (const ParameterSetting& s : automation) {
        const int64_t landed = host.landingSample(s.seconds);
        std::printf("  %8.3f s  %s = %g", s.seconds, s.id.c_str(), s.value);
        // A landing point is shown only when it moves the change by half a millisecond or more.
        if (std::fabs(double(landed) / rate - s.seconds) >= 0.0005)
            std::printf("  (on the grid at %.3f s)", double(landed) / rate);
        std::printf("\n");
    }
    if (host.getUnappliedAutomation() > 0)
        std::fprintf(stderr, "orl_render: warning: %d automation events fell after the end of the input\n",
                     host.getUnappliedAutomation());
    // The reported lengths are the parameters' current values, which a state, a preset or --set
    // may have chosen instead of the defaults.
    if (demo)
        std::printf("demo: tape stop at %.2f s (power down %.0f ms), restart at %.2f s (power up %.0f ms)\n",
                    duration * 0.375, double(host.findParameter("P.DWNLength")->getCurrentValue()),
                    duration * 0.625, double(host.findParameter("P.UPLength")->getCurrentValue()));
    else if (sequencer && options.automation.empty())
        std::printf("the step sequencer plays the preset's pattern\n");
    else if (options.automation.empty())
        std::printf("no automation: the input is processed with the settings given (--demo adds a stop)\n");
    const float peak = host.getPeak();
    std::printf("output: %llu frames, peak %.3f (%.1f dBFS)\n",
                static_cast<unsigned long long>(host.getFramesRendered()), double(peak),
                20.0 * std::log10(std::max(1e-9f, peak)));

    if (!options.outFile.empty()) {
        // Committed only after the report; on an earlier failed return, the writer's destructor
        // removes the temporary file and leaves any old output untouched.
        if (!writer.commit(error))
            return fail(error);
        if (writer.getClippedSamples() > 0)
            std::printf("clipped %lld samples at full scale (the output format holds integers)\n",
                        static_cast<long long>(writer.getClippedSamples()));
        std::printf("wrote %s\n", options.outFile.c_str());
    }
    if (!options.stateOut.empty()) {
        // A signal waits for the short state write, so it cannot leave that temporary file behind.
        const InterruptCleanup::Deferral deferral;
        // The audio file is already in place here, so a failed state save returns 1 with the audio
        // written.
        if (!host.saveState(options.stateOut, error))
            return fail(error);
        std::printf("state saved to %s\n", options.stateOut.c_str());
    }
    return 0;
}
