/*
 * Hosts one VST 2 effect for tests. loadModule or useEntry supplies the entry point, create calls
 * it with the static callback, start sends open, rate, block size and resume, and close suspends
 * and closes; the destructor closes before unloading the module. Every call the plug-in makes back
 * lands in callback, which finds the host through effect->user, or through gCreating while the
 * entry point is still running, and hands it to answer. answer records the call under mutex_ and
 * replies from the public fields, and the accessors copy the records under the same lock.
 */
#include "tools/vst2_testhost/Vst2TestHost.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

using namespace Vst2;

namespace {
// The host being created: the plug-in calls back before the host can mark the record as its own.
Vst2TestHost* gCreating = nullptr;
} // namespace

Vst2TestHost::Vst2TestHost()
{
    // Recording on the audio thread must not allocate where a test counts the plug-in's allocations.
    calls_.reserve(kRecordCapacity);
    // With 8192 slots reserved, push_back only reallocates after 8192 records of one kind.
    automations_.reserve(kRecordCapacity);
    // Defaults for time; start overwrites sampleRate with the rate it is given.
    time.sampleRate = 44100.0;
    time.tempo = 120.0;
    time.timeSigNumerator = 4;
    time.timeSigDenominator = 4;
    time.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;
}

Vst2TestHost::~Vst2TestHost()
{
    // The effect's code lives in the module, so it is closed before dlclose.
    close();
    if (module_)
        dlclose(module_);
}

bool Vst2TestHost::loadModule(const std::string& path, std::string& error)
{
    // RTLD_NOW resolves every symbol now, so a missing one fails here rather than mid-test;
    // RTLD_LOCAL keeps the module's symbols from binding other modules.
    module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module_) {
        const char* message = dlerror();
        error = message ? message : "dlopen failed";
        return false;
    }
    auto entry = reinterpret_cast<EntryProc>(dlsym(module_, "VSTPluginMain"));
    // main is looked up even when VSTPluginMain exists, so legacyEntry() can offer it on its own.
    legacyEntry_ = reinterpret_cast<EntryProc>(dlsym(module_, "main"));
    if (!entry)
        entry = legacyEntry_;
    entry_ = entry;
    if (!entry) {
        error = "no VST 2 entry point in " + path;
        return false;
    }
    return true;
}

AEffect* Vst2TestHost::create()
{
    if (!entry_)
        return nullptr;
    // The plug-in may call back from inside the entry point before user points here; callback
    // falls back to gCreating only for that span.
    gCreating = this;
    effect_ = entry_(&Vst2TestHost::callback);
    gCreating = nullptr;
    // From now on callback routes by effect->user. A null return leaves effect_ null, and start
    // then fails.
    if (effect_)
        effect_->user = this;
    return effect_;
}

bool Vst2TestHost::start(float rate, int32_t block)
{
    if (!effect_ && !create())
        return false;
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    dispatch(effSetBlockSize, 0, block);
    // Value 1 resumes; close sends 0 before effClose.
    dispatch(effMainsChanged, 0, 1);
    // audioMasterGetSampleRate answers this truncated: 44100.5 gives 44100.
    time.sampleRate = rate;
    return true;
}

void Vst2TestHost::close()
{
    if (!effect_)
        return;
    dispatch(effMainsChanged, 0, 0);
    dispatch(effClose);
    // The plug-in deletes itself at effClose, so the pointer is dropped and a second close does
    // nothing.
    effect_ = nullptr;
}

intptr_t Vst2TestHost::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // Needs an effect; effect_ is used without a check.
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string Vst2TestHost::text(int32_t opcode, int32_t index, size_t bufferSize)
{
    // Fill with a marker so a test sees how far the plug-in wrote.
    std::vector<char> buffer(bufferSize, '#');
    // The result runs to the first zero, or the whole buffer without one: "Gain\0" in 256 '#'
    // gives "Gain", and no writing at all gives 256 '#'.
    dispatch(opcode, index, 0, buffer.data());
    const auto end = std::find(buffer.begin(), buffer.end(), '\0');
    return std::string(buffer.begin(), end);
}

intptr_t Vst2TestHost::sendMidi(const std::vector<std::pair<int32_t, std::vector<uint8_t>>>& messages)
{
    // One buffer holds the VstEvents header, a pointer array of at least two slots, then the
    // events: 3 messages give header + 3 pointers + 3 events; 0 messages give header + 2 zero
    // pointers with numEvents 0.
    const size_t header = offsetof(VstEvents, events);
    eventStorage_.assign(header + sizeof(VstEvent*) * std::max<size_t>(2, messages.size()) +
                             sizeof(VstMidiEvent) * messages.size(),
                         0);
    auto* list = reinterpret_cast<VstEvents*>(eventStorage_.data());
    auto* events = reinterpret_cast<VstMidiEvent*>(eventStorage_.data() + header +
                                                    sizeof(VstEvent*) * std::max<size_t>(2, messages.size()));
    list->numEvents = static_cast<int32_t>(messages.size());
    for (size_t i = 0; i < messages.size(); ++i) {
        VstMidiEvent& e = events[i];
        e.type = kVstMidiType;
        e.byteSize = sizeof(VstMidiEvent);
        e.deltaFrames = messages[i].first;
        // Only the first three bytes are copied; shorter messages keep the zeros from assign,
        // longer ones are cut.
        for (size_t b = 0; b < std::min<size_t>(3, messages[i].second.size()); ++b)
            e.midiData[b] = static_cast<char>(messages[i].second[b]);
        // The pointers stay valid until the next sendMidi reassigns eventStorage_.
        list->events[i] = reinterpret_cast<VstEvent*>(&e);
    }
    return dispatch(effProcessEvents, 0, 0, list);
}

std::vector<Vst2TestHost::Automation> Vst2TestHost::automations() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A copy, so the test can read while the plug-in keeps recording.
    return automations_;
}

std::vector<Vst2TestHost::Call> Vst2TestHost::calls() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

int Vst2TestHost::count(int32_t hostOpcode) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.opcode == hostOpcode; }));
}

std::string Vst2TestHost::callLog() const
{
    std::string log;
    char line[96];
    // calls() copies under the lock, and formatting then runs unlocked.
    for (const Call& c : calls()) {
        switch (c.opcode) {
        case audioMasterAutomate: std::snprintf(line, sizeof line, "automate %d %g\n", c.index, double(c.opt)); break;
        case audioMasterBeginEdit: std::snprintf(line, sizeof line, "begin %d\n", c.index); break;
        case audioMasterEndEdit: std::snprintf(line, sizeof line, "end %d\n", c.index); break;
        case audioMasterIOChanged: std::snprintf(line, sizeof line, "ioChanged\n"); break;
        case audioMasterUpdateDisplay: std::snprintf(line, sizeof line, "updateDisplay\n"); break;
        // The value of a getTime call is printed in hex.
        case audioMasterGetTime: std::snprintf(line, sizeof line, "getTime 0x%lx\n", long(c.value)); break;
        // %.60s caps the asked string so the line fits the 96-byte buffer.
        case audioMasterCanDo: std::snprintf(line, sizeof line, "canDo %.60s\n", c.text.c_str()); break;
        default: std::snprintf(line, sizeof line, "opcode %d\n", c.opcode); break;
        }
        log += line;
    }
    return log;
}

void Vst2TestHost::clearRecords()
{
    std::lock_guard<std::mutex> lock(mutex_);
    automations_.clear();
    calls_.clear();
}

intptr_t Vst2TestHost::callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // An effect with user set routes to its host; otherwise the host being created answers; with
    // neither, every call answers 0.
    Vst2TestHost* host = effect && effect->user ? static_cast<Vst2TestHost*>(effect->user) : gCreating;
    return host ? host->answer(opcode, index, value, ptr, opt) : 0;
}

intptr_t Vst2TestHost::answer(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only canDo calls record text; all others record an empty string.
        const char* asked = opcode == audioMasterCanDo && ptr ? static_cast<const char*>(ptr) : "";
        calls_.push_back(Call{opcode, index, value, opt, asked});
        if (opcode == audioMasterAutomate)
            automations_.push_back({index, opt, std::this_thread::get_id()});
    }
    switch (opcode) {
    case audioMasterAutomate:
        if (onAutomate)
            onAutomate(index, opt);
        return 0;
    case audioMasterVersion: return version;
    case audioMasterCurrentId: return currentId;
    // With giveTime false it answers 0, as a host without time information does.
    case audioMasterGetTime: return giveTime ? reinterpret_cast<intptr_t>(&time) : 0;
    case audioMasterGetVendorString:
        std::snprintf(static_cast<char*>(ptr), kMaxVendorStrLen, "%s", vendor.c_str());
        return 1;
    case audioMasterGetProductString:
        std::snprintf(static_cast<char*>(ptr), kMaxProductStrLen, "%s", product.c_str());
        return 1;
    case audioMasterGetVendorVersion: return vendorVersion;
    case audioMasterCanDo: {
        const char* asked = static_cast<const char*>(ptr);
        // Exact string match against canDo; a null question answers 0.
        return asked && std::find(canDo.begin(), canDo.end(), asked) != canDo.end() ? 1 : 0;
    }
    case audioMasterGetSampleRate: return static_cast<intptr_t>(time.sampleRate);
    default: return 0;
    }
}
