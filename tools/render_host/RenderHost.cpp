/*
 * Hosts the plug-in offline. The constructor builds the plug-in instance from the factory and
 * wraps it in a host-side process driver. The methods below apply state files, presets and
 * parameter values, and then render streams an AudioSource through the driver block by block into
 * an AudioSink. render finds each automation change's landing sample, sorts the changes and cuts
 * host blocks so that each change starts a block. Output lines up with the input because the first
 * getLatency() samples are dropped and that many samples of silence follow the input. render and
 * processBlock share samplePosition_, which each render resets, while the counters and the peak
 * keep adding up across renders.
 */
#include "tools/render_host/RenderHost.h"

#include "editor/CVorlaneEditorFactory.h"
#include "effect/CDiruvudev_ZentilPlugin.h"
#include "framework/CInsertFX.h"
#include "framework/ContentLocation.h"
#include "framework/IInsertFXPanel.h"
#include "framework/ZentilHelpers.h"
#include "framework/ZentilPluginList.h"
#include "framework/params/ParameterProperty.h"
#include "framework/presets/CSingleFXPresetInterface.h"
#include "framework/presets/CSinglePresetFile.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceData.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace {

// Prefix of the effect's own parameter IDs: findParameter puts it before a bare suffix, and
// listParameters strips it for display.
constexpr char kEffectIDPrefix[] = "#FX#kPad1FX0_";
// loadPreset strips this from a given name and appends it when matching factory resource names.
constexpr char kPresetExtension[] = ".fxPreset";

// Closes the stream when the owning File goes out of scope, so every return path of readFile and
// each pass of the factory preset loop closes what it opened.
struct FileCloser {
    void operator()(std::FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Regular files only, and no more than `limit` bytes: a folder, a FIFO or /dev/zero is refused without
// being opened for long.
bool readFile(const std::string& path, uint64_t limit, std::vector<char>& bytes, std::string& error)
{
    struct stat st;
    File in(Platform::openRegularFileStream(path.c_str(), &st));
    if (!in) {
        // EISDIR and EINVAL are read as a folder or another non-regular file; any other errno is
        // reported with its text.
        error = errno == EISDIR || errno == EINVAL ? path + " is not a regular file"
                                                   : "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // The size is checked before anything is allocated. An empty file passes here, and loadState
    // then rejects it.
    if (static_cast<uint64_t>(st.st_size) > limit) {
        error = path + " is too large for a state file";
        return false;
    }
    bytes.resize(static_cast<size_t>(st.st_size));
    // A read that returns fewer bytes than st_size is a failure, not a shorter buffer.
    if (std::fread(bytes.data(), 1, bytes.size(), in.get()) != bytes.size()) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

// What a file written for the user may replace: nothing yet, a regular file, or a link to one.
bool mayReplace(const std::string& path, std::string& error)
{
    struct stat st;
    // stat follows links, so a missing path or a dangling link counts as replaceable here;
    // saveState explains the dangling-link case when the write then fails with ENOENT.
    if (::stat(path.c_str(), &st) != 0)
        return true;
    // A link to a regular file passes as that file, while folders, devices and FIFOs are refused.
    if (S_ISREG(st.st_mode))
        return true;
    error = "cannot write " + path + ": it is not a regular file";
    return false;
}

// Reads from a StereoAudio held by reference, so the audio must outlive the source. Near the end
// it returns fewer frames than asked, which render takes as the end of the input.
struct MemorySource : AudioSource {
    explicit MemorySource(const StereoAudio& a) : audio(a) {}
    size_t read(float* left, float* right, size_t frames) override
    {
        // Example: with 1000 frames, position 896 and a request for 512, n is 104, and the next
        // read returns 0.
        const size_t n = std::min(frames, audio.frames() - position);
        std::copy_n(audio.left.begin() + static_cast<long>(position), n, left);
        std::copy_n(audio.right.begin() + static_cast<long>(position), n, right);
        position += n;
        return n;
    }
    const StereoAudio& audio;
    size_t position = 0;
};

// Appends every block it is given, so memory grows with the output, unlike a streaming sink; write
// never reports failure.
struct MemorySink : AudioSink {
    bool write(const float* left, const float* right, size_t frames) override
    {
        audio.left.insert(audio.left.end(), left, left + frames);
        audio.right.insert(audio.right.end(), right, right + frames);
        return true;
    }
    StereoAudio audio;
};

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

RenderHost::RenderHost()
{
    // The plug-in as a module assembles it, with its editor; then, as the adapters do, the plug-in list and
    // the instance from the factory.
    installVorlaneEditor();
    const Zentil::ZentilPluginList list = getZentilPluginList();
    // The first entry of the plug-in list gives the ID, or 0 when the list is empty.
    const long id = list.getCount() > 0 ? static_cast<long>(list[0].pluginId) : 0;
    plugin_.reset(createZentilInstance(this, id));
    // shell_ is null when the instance is of another class; loadState and loadPreset then fail
    // with a message, while parameters and saveState go through plugin_.
    shell_ = dynamic_cast<CDiruvudev_ZentilPlugin*>(plugin_.get());
    // The driver is built on *plugin_ and is declared after it, so it is destroyed before the
    // plug-in.
    driver_ = std::make_unique<Zentil::HostProcessDriver>(*plugin_);
}

RenderHost::~RenderHost()
{
    // Runs while plugin_ still exists, before the members are destroyed.
    driver_->deactivate();
}

bool RenderHost::prepare(double sampleRate, int blockSize, double tempo)
{
    // The values are stored even when setup fails, so render can retry setup with them.
    sampleRate_ = sampleRate;
    blockSize_ = blockSize;
    tempo_ = tempo;
    return driver_->setup(sampleRate, blockSize);
}

bool RenderHost::CB_setOutputLatency(int samples)
{
    reportedLatency_ = samples;
    return true;
}

bool RenderHost::CB_getHostVendorString(char* out)
{
    std::strcpy(out, "ORLIMAX");
    return true;
}

bool RenderHost::CB_getHostProductString(char* out)
{
    std::strcpy(out, "orl_render");
    return true;
}

long RenderHost::getLatency() const
{
    return plugin_->getOutputLatency();
}

Zentil::ParameterProperty* RenderHost::findParameter(const std::string& id) const
{
    // The exact ID is tried first, so shell IDs and full effect IDs match; a bare suffix such as
    // "Stop" is then tried under kEffectIDPrefix.
    if (Zentil::ParameterProperty* p = plugin_->getParameterProperty(id.c_str()))
        return p;
    return plugin_->getParameterProperty((kEffectIDPrefix + id).c_str());
}

bool RenderHost::setParameter(const ParameterSetting& setting, std::string& error)
{
    Zentil::ParameterProperty* p = findParameter(setting.id);
    if (!p) {
        error = "unknown parameter: " + setting.id + " (see --list-params)";
        return false;
    }
    // The ends are put in order first, so a parameter whose min exceeds its max still accepts
    // values between them: min 10 and max -10 give lo -10 and hi 10.
    const double lo = std::min(p->getMin(), p->getMax());
    const double hi = std::max(p->getMin(), p->getMax());
    if (setting.value < lo || setting.value > hi) {
        char range[96];
        std::snprintf(range, sizeof range, "%g ... %g", lo, hi);
        error = setting.id + " must lie in " + range;
        return false;
    }
    // The plain value is set at once; render, by contrast, normalizes automation values before
    // queueing them.
    p->setValue(static_cast<float>(setting.value));
    return true;
}

bool RenderHost::loadState(const std::string& path, std::string& error)
{
    std::vector<char> bytes;
    if (!readFile(path, kMaxStateFileSize, bytes, error))
        return false;
    // A plug-in of another class, an empty file and a chunk that applyDataChunk refuses all give
    // the same message.
    if (!shell_ || bytes.empty() || !shell_->applyDataChunk(bytes.data(), static_cast<long>(bytes.size()))) {
        error = path + " holds no state of this plug-in";
        return false;
    }
    return true;
}

bool RenderHost::saveState(const std::string& path, std::string& error)
{
    char* chunk = nullptr;
    const long length = plugin_->getDataChunk(&chunk);
    // A null chunk or a non-positive length means there is nothing to write, and any existing file
    // is left as it is.
    if (!chunk || length <= 0) {
        error = "the plug-in gave no state";
        return false;
    }
    // Checked before writing, so a folder or device at the path is reported instead of replaced.
    if (!mayReplace(path, error))
        return false;
    if (!Platform::replaceFileContents(path, chunk, static_cast<size_t>(length))) {
        // errno is saved at once because the lstat below can overwrite it.
        const int why = errno;
        struct stat st;
        // ENOENT while a link exists at the path means the link's target folder is missing, which
        // strerror alone would not make clear.
        const bool link = why == ENOENT && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        error = "cannot write " + path + ": " + (link ? std::string("the link leads into a missing folder")
                                                       : std::string(std::strerror(why)));
        return false;
    }
    return true;
}

bool RenderHost::loadPreset(const std::string& fileOrName, std::string& error, std::string& loadedFrom)
{
    CInsertFX* effect = shell_ ? shell_->getEffect() : nullptr;
    if (!effect) {
        error = "no effect";
        return false;
    }
    if (fileOrName.empty()) {
        error = "no preset named";
        return false;
    }
    Ambri::CSinglePresetFile preset;

    // A file given by path: only a regular file; a folder or anything else of that name is no preset file,
    // so the name is looked up as the plug-in lists it.
    struct stat st;
    // stat follows links, so a link to a regular preset file loads as a file; anything else falls
    // through to lookup by name.
    if (::stat(fileOrName.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (!preset.loadFromFile(effect, fileOrName.c_str())) {
            error = fileOrName + " is damaged or not a preset of this effect";
            return false;
        }
        // The effect takes the name stored inside the preset, not the file name.
        effect->setPresetName(preset.getPresetName());
        loadedFrom = fileOrName;
        return true;
    }

    // A name ("Name" or "Category/Name") from the preset folder, as the plug-in's own list shows it.
    const std::string wanted =
        endsWith(fileOrName, kPresetExtension) ? fileOrName.substr(0, fileOrName.size() - (sizeof kPresetExtension - 1))
                                               : fileOrName;
    // wanted has the extension stripped, so "Warm/Slow.fxPreset" becomes "Warm/Slow". A slash
    // makes every candidate compare as "category/name", and otherwise only the bare name counts,
    // so the first listed preset of that name wins.
    const bool withCategory = wanted.find('/') != std::string::npos;
    std::string root;
    IInsertFXPanel* panel = shell_->getInsertFXEditor();
    // With no editor panel or preset interface the user folder is skipped, and root stays empty,
    // which the final message reports as no preset folder.
    if (Ambri::CSingleFXPresetInterface* list = panel ? panel->getPresetInterface() : nullptr) {
        root = list->getPresetFolder();
        list->refresh_list();
        for (int i = 0; i < list->getNumPresets(); ++i) {
            const IPresetBrowserInterface::PRESET_INFO* info = list->getPresetInfo(i);
            // Entries without a name or path cannot be matched or loaded; a missing category
            // counts as empty, so "/Name" still matches such an entry.
            if (!info || !info->name || !info->path)
                continue;
            const std::string name =
                withCategory ? std::string(info->category ? info->category : "") + "/" + info->name : info->name;
            if (name != wanted)
                continue;
            // The user's own file of that name: loaded, or reported; never swapped for a factory preset.
            if (!preset.loadFromFile(effect, info->path)) {
                error = std::string("the preset file ") + info->path + " is damaged or not a preset of this effect";
                return false;
            }
            effect->setPresetName(preset.getPresetName());
            loadedFrom = info->path;
            return true;
        }
    }

    // A name from the factory content linked into the plug-in.
    const std::string wantedEntry = "presets/" + wanted + kPresetExtension;
    // With a category the full resource name must equal "presets/Category/Name.fxPreset"; without
    // one, only the part after the last slash must equal "Name.fxPreset", so any category folder
    // matches.
    const std::string wantedFile = wanted + kPresetExtension;
    bool loaded = false;
    // The resource calls below work on the content set here; FreeResources releases it after the
    // loop, whether or not a preset loaded.
    SetResourcePtr(kResource, kResource_size);
    const int count = GetNumberOfResources();
    for (int i = 0; !loaded && i < count; ++i) {
        const char* entry = GetResourceName(i);
        // 8 is the length of "presets/", so only entries under that folder are candidates.
        if (!entry || std::strncmp(entry, "presets/", 8) != 0)
            continue;
        const std::string name = entry;
        const bool match =
            withCategory ? name == wantedEntry : name.substr(name.find_last_of('/') + 1) == wantedFile;
        if (!match)
            continue;
        unsigned long size = 0;
        char* bytes = GetResource(entry, size);
        // A resource that cannot be fetched is skipped, and the search goes on.
        if (!bytes)
            continue;
        File stream(fmemopen(bytes, size, "rb"));
        // fmemopen gives the resource bytes a FILE* for loadFromStream; if the open or load fails,
        // loaded stays false and later matching entries are still tried.
        if (stream && preset.loadFromStream(effect, stream.get(), size)) {
            effect->setPresetName(preset.getPresetName());
            loadedFrom = std::string("factory ") + entry;
            loaded = true;
        }
        // Runs for every fetched entry, whether it loaded or not.
        closeResource(bytes);
    }
    FreeResources();
    if (!loaded)
        error = "no preset file or preset named \"" + fileOrName + "\" in " +
                (root.empty() ? "(no preset folder)" : root) + " or the factory content";
    return loaded;
}

void RenderHost::listParameters(std::FILE* out) const
{
    std::fprintf(out, "%-3s %-28s %-28s %10s %10s %10s  %s\n", "#", "ID", "name", "min", "max", "default", "value");
    for (int i = 0; i < plugin_->getParameterCount(); ++i) {
        Zentil::ParameterProperty* p = plugin_->getParameterProperty(i);
        if (!p)
            continue;
        std::string id = p->getID();
        // rfind at position 0 tests for the prefix; stripping it shows the suffix form that --set
        // and --at accept.
        if (id.rfind(kEffectIDPrefix, 0) == 0)
            id = id.substr(sizeof kEffectIDPrefix - 1);
        char text[Zentil::kParameterTextSize];
        p->getStringFromValue(p->getCurrentValue(), text, Zentil::kRenderWithUnit);
        std::fprintf(out, "%-3d %-28s %-28s %10g %10g %10g  %s\n", i, id.c_str(), p->getParamLongName(),
                     double(p->getMin()), double(p->getMax()), double(p->getDefaultValue()), text);
    }
}

int64_t RenderHost::landingSample(double seconds)
{
    // Negative times clamp to 0. For example, 1.5 s at 44100 Hz gives 66150, and the plug-in's
    // distance to its next sync point is then added.
    const int64_t at = std::llround(std::max(0.0, seconds) * sampleRate_);
    // The host time carries the tempo as a float; the grid is found from the same value.
    return at + plugin_->getSamplesToSyncPoint(double(at), static_cast<float>(tempo_));
}

void RenderHost::processBlock(float** inputs, float** outputs, int frames)
{
    Zentil::CHostTimeInfo time;
    time.samplePosition = samplePosition_;
    // Beats from samples: at 120 BPM and 44100 Hz, sample 44100 is ppq 2.0. The bar start assumes
    // the 4/4 set below, so ppq 6.0 gives a bar start of 4.0.
    time.ppqPosition = samplePosition_ * tempo_ / (60.0 * sampleRate_);
    time.barStartPosition = std::floor(time.ppqPosition / 4.0) * 4.0;
    time.tempo = static_cast<float>(tempo_);
    time.samplesToNextBeat = Zentil::Helpers::getSamplesToNextBeat(tempo_, time.ppqPosition, sampleRate_);
    time.playing = true;
    // Only the first block of a render reports a transport change, because render resets
    // samplePosition_ to 0.
    time.transportChanged = samplePosition_ == 0.0;
    time.timeSigNumerator = 4;
    time.timeSigDenominator = 4;
    // The driver's return value is added into subBlocks_ for getSubBlocks.
    subBlocks_ += driver_->process(inputs, 1, outputs, 1, frames, time);
    samplePosition_ += frames;
}

bool RenderHost::render(AudioSource& source, AudioSink& sink, const std::vector<ParameterSetting>& automation)
{
    // Runs setup with the stored or default rate, block size and tempo when prepare was never
    // called or failed.
    if (!driver_->isSetUp() && !prepare(sampleRate_, blockSize_, tempo_))
        return false;
    // After state, preset and values were applied: the chain starts from them.
    driver_->activate();
    // A negative reported latency counts as none.
    const uint64_t latency = static_cast<uint64_t>(std::max(0L, getLatency()));

    struct Change {
        int64_t at;
        Zentil::ParameterProperty* parameter;
        float normalized;
    };
    std::vector<Change> changes;
    // Changes for IDs that findParameter does not know are dropped without a message; known ones
    // get their landing sample and a normalized value for the sync queue.
    for (const ParameterSetting& e : automation)
        if (Zentil::ParameterProperty* p = findParameter(e.id))
            changes.push_back({landingSample(e.seconds), p, static_cast<float>(p->normalize(e.value))});
    // Landing can move changes, so they are sorted again by sample; stable_sort keeps the given
    // order among changes that land on the same sample.
    std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.at < b.at; });

    const size_t block = static_cast<size_t>(blockSize_);
    std::vector<float> inL(block), inR(block), outL(block), outR(block);
    uint64_t position = 0;
    uint64_t inputFrames = 0;
    // tail counts the silent samples still to feed after the input ends, starting at the latency.
    uint64_t tail = latency;
    bool inputOver = false;
    size_t next = 0;
    samplePosition_ = 0.0;
    for (;;) {
        // Host blocks end where the next change lands, so each change starts a block: two changes of one
        // parameter never share a block (the queue keeps only the later), and none lands early.
        size_t want = block;
        size_t after = next;
        // Steps past changes at or before the current position to find the first that lands later,
        // and the block stops there: block 512, position 1024 and a change at 1300 give want 276.
        while (after < changes.size() && changes[after].at <= static_cast<int64_t>(position))
            ++after;
        if (after < changes.size())
            want = static_cast<size_t>(std::min<int64_t>(int64_t(block), changes[after].at - int64_t(position)));
        size_t n = 0;
        if (!inputOver) {
            n = source.read(inL.data(), inR.data(), want);
            inputFrames += n;
            // A short read marks the end of the input, and the source is not read again.
            inputOver = n < want;
        }
        if (inputOver) {
            // Past the input: silence for as long as the latency, so the last input samples come out.
            const size_t pad = static_cast<size_t>(std::min<uint64_t>(want - n, tail));
            std::fill(inL.begin() + static_cast<long>(n), inL.begin() + static_cast<long>(n + pad), 0.0f);
            std::fill(inR.begin() + static_cast<long>(n), inR.begin() + static_cast<long>(n + pad), 0.0f);
            n += pad;
            tail -= pad;
        }
        if (n == 0)
            break;
        // Changes landing in this block go to the sync queue at their offsets; those after the input's end
        // would change nothing that is written.
        for (; next < changes.size() && changes[next].at < static_cast<int64_t>(position + n); ++next) {
            const Change& c = changes[next];
            // After the input's end, a change at or past inputFrames is left unqueued; the changes
            // are sorted, so every later one is left too.
            if (inputOver && c.at >= static_cast<int64_t>(inputFrames))
                break;
            // The offset is counted from the start of this block.
            plugin_->addSyncParameterSetEvent(c.parameter, c.normalized, static_cast<int>(c.at - int64_t(position)));
            ++appliedAutomation_;
        }
        float* inputs[2] = {inL.data(), inR.data()};
        float* outputs[2] = {outL.data(), outR.data()};
        processBlock(inputs, outputs, static_cast<int>(n));

        // skip is the part of this block still inside the first latency samples: with latency 700
        // and block 512, the first block is dropped whole, and the second drops 188 and writes
        // 324.
        const size_t skip = position < latency ? static_cast<size_t>(std::min<uint64_t>(n, latency - position)) : 0;
        position += n;
        if (n == skip)
            continue;
        for (size_t i = skip; i < n; ++i)
            peak_ = std::max({peak_, std::fabs(outL[i]), std::fabs(outR[i])});
        // A sink failure ends the render at once, before the unapplied count is updated.
        if (!sink.write(outL.data() + skip, outR.data() + skip, n - skip))
            return false;
        framesRendered_ += n - skip;
    }
    // Whatever was never queued landed after the input's end.
    unappliedAutomation_ += static_cast<int>(changes.size() - next);
    return true;
}

StereoAudio RenderHost::render(const StereoAudio& input, const std::vector<ParameterSetting>& automation)
{
    // The source holds input by reference, which stays valid for this call.
    MemorySource source(input);
    MemorySink sink;
    sink.audio.sampleRate = sampleRate_;
    // The result is not checked: MemorySink never fails, and a failed setup leaves the audio
    // empty.
    render(source, sink, automation);
    return std::move(sink.audio);
}
