#include "tools/render_host/RenderHost.h"

#include "effect/CDiruvudev_ZentilPlugin.h"
#include "framework/AudioBusInformation.h"
#include "framework/CInsertFX.h"
#include "framework/ContentLocation.h"
#include "framework/ZentilHelpers.h"
#include "framework/ZentilPluginList.h"
#include "framework/params/ParameterProperty.h"
#include "framework/presets/CSinglePresetFile.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr char kEffectIDPrefix[] = "#FX#kPad1FX0_";
constexpr char kPresetExtension[] = ".fxPreset";

struct FileCloser {
    void operator()(std::FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool readFile(const std::string& path, std::vector<char>& bytes, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

RenderHost::RenderHost()
{
    // The adapters read the plug-in list, then create the instance through the factory.
    const Zentil::ZentilPluginList list = getZentilPluginList();
    const long id = list.getCount() > 0 ? static_cast<long>(list[0].pluginId) : 0;
    plugin_.reset(createZentilInstance(this, id));
    shell_ = dynamic_cast<CDiruvudev_ZentilPlugin*>(plugin_.get());
}

RenderHost::~RenderHost() = default;

void RenderHost::prepare(double sampleRate, int blockSize, double tempo)
{
    sampleRate_ = sampleRate;
    blockSize_ = blockSize;
    tempo_ = tempo;
    plugin_->suspend();
    plugin_->setSampleRate(static_cast<float>(sampleRate));
    plugin_->setBlockSize(blockSize);
    plugin_->resume();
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
    const double lo = std::min(p->getMin(), p->getMax());
    const double hi = std::max(p->getMin(), p->getMax());
    if (setting.value < lo || setting.value > hi) {
        char range[96];
        std::snprintf(range, sizeof range, "%g ... %g", lo, hi);
        error = setting.id + " must lie in " + range;
        return false;
    }
    p->setValue(static_cast<float>(setting.value));
    return true;
}

bool RenderHost::loadState(const std::string& path, std::string& error)
{
    std::vector<char> bytes;
    if (!readFile(path, bytes, error))
        return false;
    if (!shell_ || !shell_->applyDataChunk(bytes.data(), static_cast<long>(bytes.size()))) {
        error = path + " holds no state of this plug-in";
        return false;
    }
    return true;
}

bool RenderHost::saveState(const std::string& path, std::string& error)
{
    char* chunk = nullptr;
    const long length = plugin_->getDataChunk(&chunk);
    if (!chunk || length <= 0) {
        error = "the plug-in gave no state";
        return false;
    }
    // Through a temporary file, so a failed write never leaves half a state behind.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(chunk, length);
        if (!out.good()) {
            error = "cannot write " + path;
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path;
        std::remove(temporary.c_str());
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
    Ambri::CSinglePresetFile preset;
    namespace fs = std::filesystem;
    std::error_code ec;

    // A file given by path.
    if (fs::is_regular_file(fileOrName, ec)) {
        if (!preset.loadFromFile(effect, fileOrName.c_str())) {
            error = fileOrName + " is not a preset of this effect";
            return false;
        }
        effect->setPresetName(preset.getPresetName());
        loadedFrom = fileOrName;
        return true;
    }

    // A name from the preset folder (any category).
    const std::string wanted = endsWith(fileOrName, kPresetExtension) ? fileOrName : fileOrName + kPresetExtension;
    const std::string root = getContentLocationRoot(effect->getEffectName());
    if (!root.empty() && fs::is_directory(root, ec)) {
        for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file(ec) && it->path().filename().string() == wanted &&
                preset.loadFromFile(effect, it->path().string().c_str())) {
                effect->setPresetName(preset.getPresetName());
                loadedFrom = it->path().string();
                return true;
            }
        }
    }

    // A name from the factory content linked into the plug-in.
    bool loaded = false;
    SetResourcePtr(kResource, kResource_size);
    const int count = GetNumberOfResources();
    for (int i = 0; !loaded && i < count; ++i) {
        const char* entry = GetResourceName(i);
        if (!entry || std::strncmp(entry, "presets/", 8) != 0)
            continue;
        const std::string name = entry;
        const size_t slash = name.find_last_of('/');
        if (name.substr(slash + 1) != wanted)
            continue;
        unsigned long size = 0;
        char* bytes = GetResource(entry, size);
        if (!bytes)
            continue;
        File stream(fmemopen(bytes, size, "rb"));
        if (stream && preset.loadFromStream(effect, stream.get(), size)) {
            effect->setPresetName(preset.getPresetName());
            loadedFrom = std::string("factory ") + entry;
            loaded = true;
        }
        closeResource(bytes);
    }
    FreeResources();
    if (!loaded)
        error = "no preset file or preset named \"" + fileOrName + "\" in " + (root.empty() ? "(no preset folder)" : root) +
                " or the factory content";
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
        if (id.rfind(kEffectIDPrefix, 0) == 0)
            id = id.substr(sizeof kEffectIDPrefix - 1);
        char text[Zentil::kParameterTextSize];
        p->getStringFromValue(p->getCurrentValue(), text, Zentil::kRenderWithUnit);
        std::fprintf(out, "%-3d %-28s %-28s %10g %10g %10g  %s\n", i, id.c_str(), p->getParamLongName(),
                     double(p->getMin()), double(p->getMax()), double(p->getDefaultValue()), text);
    }
}

void RenderHost::processBlock(float** inputs, float** outputs, int frames)
{
    Zentil::AudioBusInformation bus(inputs, 1, outputs, 1, frames);
    Zentil::CHostTimeInfo& time = bus.time;
    time.samplePosition = samplePosition_;
    time.ppqPosition = samplePosition_ * tempo_ / (60.0 * sampleRate_);
    time.barStartPosition = std::floor(time.ppqPosition / 4.0) * 4.0;
    time.tempo = static_cast<float>(tempo_);
    time.samplesToNextBeat = Zentil::Helpers::getSamplesToNextBeat(tempo_, time.ppqPosition, sampleRate_);
    time.playing = true;
    time.transportChanged = samplePosition_ == 0.0;
    time.timeSigNumerator = 4;
    time.timeSigDenominator = 4;

    plugin_->prepareSyncParameterSet(time, frames);
    // Whole blocks unless the plug-in asks for pieces; then pieces of its size once the block is twice that.
    const long desired = plugin_->getDesiredProcessBlockSize();
    int remaining = frames;
    while (remaining > 0) {
        int piece = remaining;
        if (desired > 0 && remaining >= 2 * desired)
            piece = static_cast<int>(desired);
        bus.samples = piece;
        plugin_->syncSetParameters(bus.samples);
        piece = std::max(1, std::min(bus.samples, remaining));
        bus.samples = piece;
        plugin_->processAudio(bus);
        ++subBlocks_;
        bus.advanceInput(piece);
        bus.advanceOutput(piece);
        time.samplePosition += piece;
        time.ppqPosition += piece * tempo_ / (60.0 * sampleRate_);
        time.samplesToNextBeat -= piece;
        time.transportChanged = false;
        remaining -= piece;
    }
    plugin_->clearSyncSetEvents();
    samplePosition_ += frames;
}

StereoAudio RenderHost::render(const StereoAudio& input, const std::vector<ParameterSetting>& automation)
{
    const long latency = getLatency();
    const size_t frames = input.frames();
    const size_t total = frames + static_cast<size_t>(std::max(0L, latency));

    // The host's own buffers: the input padded with silence for the latency, and the output.
    StereoAudio in;
    in.sampleRate = sampleRate_;
    in.resize(total);
    std::copy(input.left.begin(), input.left.end(), in.left.begin());
    std::copy(input.right.begin(), input.right.end(), in.right.begin());
    StereoAudio out;
    out.sampleRate = sampleRate_;
    out.resize(total);

    size_t nextEvent = 0;
    samplePosition_ = 0.0;
    for (size_t pos = 0; pos < total; pos += static_cast<size_t>(blockSize_)) {
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(blockSize_), total - pos));
        // Automation due in this block goes to the sync queue at its offset; with automation sync on the queue
        // moves it to the next grid point.
        while (nextEvent < automation.size()) {
            const ParameterSetting& e = automation[nextEvent];
            const double at = std::floor(e.seconds * sampleRate_);
            if (at >= static_cast<double>(pos + static_cast<size_t>(n)))
                break;
            if (Zentil::ParameterProperty* p = findParameter(e.id)) {
                const float normalized = static_cast<float>(p->normalize(e.value));
                plugin_->addSyncParameterSetEvent(p, normalized, static_cast<int>(std::max(0.0, at - double(pos))));
                ++appliedAutomation_;
            }
            ++nextEvent;
        }
        float* inputs[2] = {in.left.data() + pos, in.right.data() + pos};
        float* outputs[2] = {out.left.data() + pos, out.right.data() + pos};
        processBlock(inputs, outputs, n);
    }

    StereoAudio result;
    result.sampleRate = sampleRate_;
    const size_t skip = static_cast<size_t>(std::max(0L, latency));
    result.left.assign(out.left.begin() + static_cast<long>(skip), out.left.end());
    result.right.assign(out.right.begin() + static_cast<long>(skip), out.right.end());
    return result;
}
