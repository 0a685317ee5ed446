/*
 * Implements the plug-in side of the VST 2.4 binary interface. The constructor fills the AEffect
 * record with static entry functions and a back-pointer to this object. The host calls those
 * entries with the record, and fromAeffect checks the magic number before recovering the object.
 * Each entry catches every exception, so none reach the host. dispatch maps opcodes onto virtual
 * hooks and passes unmatched ones to dispatchEditor; effClose deletes the object. Calls to the
 * host go through callHost, which answers 0 when there is no host callback. Text is written with
 * copyToHostField, which truncates and always NUL-terminates.
 */
#include "platform/vst2/AudioEffectX.h"

#include "platform/vst2/AEffEditor.h"

#include <cstring>

namespace Vst2 {

void copyToHostField(char* field, size_t size, const char* text)
{
    if (!field || size == 0)
        return;
    // At most size - 1 bytes are copied, so the NUL always fits: size 8 with "Resonator" gives
    // "Resonat". A null text gives an empty string.
    const size_t n = text ? strnlen(text, size - 1) : 0;
    if (n)
        std::memcpy(field, text, n);
    field[n] = 0;
}

AudioEffectX::AudioEffectX(HostCallback host, int32_t programs, int32_t parameters) : host_(host)
{
    // fromAeffect refuses any record without this magic number.
    effect_.magic = kEffectMagic;
    effect_.dispatcher = &dispatchEntry;
    // Old hosts that call the accumulating entry get replacing output, as every current plug-in gives.
    effect_.process = &processReplacingEntry;
    effect_.setParameter = &setParameterEntry;
    effect_.getParameter = &getParameterEntry;
    effect_.numPrograms = programs;
    effect_.numParams = parameters;
    // The record declares one input and two outputs.
    effect_.numInputs = 1;
    effect_.numOutputs = 2;
    effect_.flags = effFlagsCanReplacing;
    effect_.ioRatio = 1.0f;
    // The back-pointer that fromAeffect casts to recover this object.
    effect_.object = this;
    effect_.version = 1;
    effect_.processReplacing = &processReplacingEntry;
    effect_.processDoubleReplacing = nullptr;
}

AudioEffectX::~AudioEffectX() = default;

AudioEffectX* AudioEffectX::fromAeffect(AEffect* effect)
{
    if (!effect || effect->magic != kEffectMagic)
        return nullptr;
    // The magic check is the only test made; the object pointer is then taken to be an
    // AudioEffectX.
    return static_cast<AudioEffectX*>(effect->object);
}

// The default text answers are empty strings, truncated to the host's field.
void AudioEffectX::getParameterName(int32_t, char* text, size_t size) { copyToHostField(text, size, ""); }
void AudioEffectX::getParameterLabel(int32_t, char* text, size_t size) { copyToHostField(text, size, ""); }
void AudioEffectX::getParameterDisplay(int32_t, char* text, size_t size) { copyToHostField(text, size, ""); }
void AudioEffectX::getProgramName(char* text, size_t size) { copyToHostField(text, size, ""); }

// The default has no chunk: a null data pointer and a size of 0.
int32_t AudioEffectX::getChunk(void** data, bool)
{
    if (data)
        *data = nullptr;
    return 0;
}

int32_t AudioEffectX::getNextShellPlugin(char* name, size_t size)
{
    copyToHostField(name, size, "");
    return 0;
}

void AudioEffectX::editorIdleCall()
{
    if (editor_)
        editor_->idle();
}

void AudioEffectX::setEditor(AEffEditor* editor)
{
    editor_ = editor;
    // The editor flag follows whether an editor is set, so clearing the editor also clears the
    // flag.
    setFlag(effFlagsHasEditor, editor != nullptr);
}

// ---- host calls -------------------------------------------------------------------------------------

intptr_t AudioEffectX::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) const
{
    // With no host callback every query answers 0; getMasterVersion substitutes 1 for that case.
    if (!host_)
        return 0;
    // The callback takes a non-const record, hence the const_cast in this const method.
    return host_(const_cast<AEffect*>(&effect_), opcode, index, value, ptr, opt);
}

int32_t AudioEffectX::getMasterVersion() const
{
    return host_ ? static_cast<int32_t>(callHost(audioMasterVersion)) : 1;
}

int32_t AudioEffectX::getCurrentUniqueId() const
{
    return static_cast<int32_t>(callHost(audioMasterCurrentId));
}

VstTimeInfo* AudioEffectX::getTimeInfo(int32_t filter) const
{
    // The host's answer arrives as an intptr_t and is reinterpreted as a pointer; an answer of 0
    // becomes null.
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

bool AudioEffectX::canHostDo(const char* text) const
{
    // Only an answer of exactly 1 counts as yes; 0 and -1 both give false.
    return callHost(audioMasterCanDo, 0, 0, const_cast<char*>(text)) == 1;
}

namespace {
// Hosts write up to a 64-byte field; give them more room than that and copy what fits the caller.
bool askHostText(const AudioEffectX& effect, int32_t opcode, char* text, size_t size)
{
    // The zeroed buffer is larger than the host's field; the last byte is forced to NUL below in
    // case the host fills all of it.
    char buffer[256] = {};
    const bool answered = effect.callHost(opcode, 0, 0, buffer) != 0;
    buffer[sizeof buffer - 1] = 0;
    // When the host gives no answer, the caller's field gets an empty string.
    copyToHostField(text, size, answered ? buffer : "");
    return answered;
}
} // namespace

bool AudioEffectX::getHostVendorString(char* text, size_t size) const
{
    return askHostText(*this, audioMasterGetVendorString, text, size);
}

bool AudioEffectX::getHostProductString(char* text, size_t size) const
{
    return askHostText(*this, audioMasterGetProductString, text, size);
}

int32_t AudioEffectX::getHostVendorVersion() const
{
    return static_cast<int32_t>(callHost(audioMasterGetVendorVersion));
}

void AudioEffectX::hostAutomate(int32_t index, float value) const
{
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

bool AudioEffectX::beginEdit(int32_t index) const { return callHost(audioMasterBeginEdit, index) != 0; }
bool AudioEffectX::endEdit(int32_t index) const { return callHost(audioMasterEndEdit, index) != 0; }
bool AudioEffectX::ioChanged() const { return callHost(audioMasterIOChanged) != 0; }
bool AudioEffectX::updateDisplay() const { return callHost(audioMasterUpdateDisplay) != 0; }
void AudioEffectX::masterIdle() const { callHost(audioMasterIdle); }

// ---- entry points -----------------------------------------------------------------------------------

intptr_t AudioEffectX::dispatchEntry(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                     float opt)
{
    AudioEffectX* self = fromAeffect(effect);
    if (!self)
        return 0;
    // Exceptions from close are swallowed so that the delete still runs; the record must not be
    // used after this returns 1.
    if (opcode == effClose) {
        try {
            self->close();
        } catch (...) {
        }
        delete self;
        return 1;
    }
    try {
        // An exception from any hook answers 0 to the host.
        return self->dispatch(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

void AudioEffectX::processReplacingEntry(AEffect* effect, float** inputs, float** outputs, int32_t frames)
{
    AudioEffectX* self = fromAeffect(effect);
    // Non-positive frame counts never reach processReplacing.
    if (!self || frames <= 0)
        return;
    try {
        self->processReplacing(inputs, outputs, frames);
    } catch (...) {
    }
}

void AudioEffectX::setParameterEntry(AEffect* effect, int32_t index, float value)
{
    AudioEffectX* self = fromAeffect(effect);
    if (!self)
        return;
    try {
        self->setParameter(index, value);
    } catch (...) {
    }
}

float AudioEffectX::getParameterEntry(AEffect* effect, int32_t index)
{
    AudioEffectX* self = fromAeffect(effect);
    if (!self)
        return 0.0f;
    try {
        return self->getParameter(index);
    } catch (...) {
        return 0.0f;
    }
}

intptr_t AudioEffectX::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // String opcodes read ptr as the host's character field.
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case effOpen: open(); return 0;
    case effSetProgram: setProgram(static_cast<int32_t>(value)); return 0;
    case effGetProgram: return getProgram();
    case effSetProgramName:
        if (text) {
            // The host's name is copied into a bounded local buffer, so setProgramName always gets
            // a terminated string of at most kMaxProgNameLen - 1 characters.
            char name[kMaxProgNameLen];
            copyToHostField(name, sizeof name, text);
            setProgramName(name);
        }
        return 0;
    case effGetProgramName:
        if (text)
            getProgramName(text, kMaxProgNameLen);
        return 0;
    case effGetParamLabel:
        if (text)
            getParameterLabel(index, text, kMaxParamStrLen);
        return 0;
    case effGetParamDisplay:
        if (text)
            getParameterDisplay(index, text, kMaxParamStrLen);
        return 0;
    case effGetParamName:
        if (text)
            getParameterName(index, text, kMaxParamNameLen);
        return 0;
    case effSetSampleRate: setSampleRate(opt); return 0;
    case effSetBlockSize: setBlockSize(static_cast<int32_t>(value)); return 0;
    case effMainsChanged:
        // A non-zero value resumes processing; zero suspends it.
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effIdentify: return fourCC('N', 'v', 'E', 'f');
    // A non-zero index is passed as true in the second argument.
    case effGetChunk: return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
        // The chunk size must be positive and fit in int32_t before it is narrowed.
        if (!ptr || value <= 0 || value > INT32_MAX)
            return 0;
        return setChunk(ptr, static_cast<int32_t>(value), index != 0);
    case effProcessEvents: return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated: return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter: return text && string2parameter(index, text) ? 1 : 0;
    case effGetProgramNameIndexed:
        return text && getProgramNameIndexed(static_cast<int32_t>(value), index, text, kMaxProgNameLen) ? 1 : 0;
    case effGetInputProperties:
        return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory: return getPlugCategory();
    case effSetSpeakerArrangement:
        // value carries a pointer here, passed as the first arrangement, with ptr as the second.
        return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                     static_cast<VstSpeakerArrangement*>(ptr))
                   ? 1
                   : 0;
    case effSetBypass: return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName: return text && getEffectName(text, kMaxEffectNameLen) ? 1 : 0;
    case effGetVendorString: return text && getVendorString(text, kMaxVendorStrLen) ? 1 : 0;
    case effGetProductString: return text && getProductString(text, kMaxProductStrLen) ? 1 : 0;
    case effGetVendorVersion: return getVendorVersion();
    case effVendorSpecific: return vendorSpecific(index, value, ptr, opt);
    case effCanDo: return text ? canDo(text) : 0;
    case effGetParameterProperties:
        return ptr && getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1 : 0;
    case effGetVstVersion: return kVstVersion;
    case effShellGetNextPlugin: return text ? getNextShellPlugin(text, kMaxNameLen) : 0;
    case effBeginLoadBank: return beginLoadBank();
    case effBeginLoadProgram: return beginLoadProgram();
    case effGetNumMidiInputChannels: return getNumMidiInputChannels();
    case effGetNumMidiOutputChannels: return getNumMidiOutputChannels();
    // Every opcode not matched above goes to the editor dispatch.
    default: return dispatchEditor(opcode, index, value, ptr, opt);
    }
}

intptr_t AudioEffectX::dispatchEditor(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    AEffEditor* editor = getEditor();
    // Without an editor, every editor opcode answers 0.
    if (!editor)
        return 0;
    switch (opcode) {
    case effEditGetRect:
        // getRect writes through ptr, so a null ptr answers 0 without calling the editor.
        if (!ptr)
            return 0;
        return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen: return editor->open(ptr) ? 1 : 0;
    case effEditClose: editor->close(); return 1;
    // Idle goes through editorIdleCall, the same path as calls made from inside the plug-in.
    case effEditIdle: editorIdleCall(); return 1;
    case effEditDraw: editor->draw(static_cast<ERect*>(ptr)); return 0;
    case effEditMouse: return editor->mouse(index, static_cast<int32_t>(value));
    case effEditKeyDown:
    case effEditKeyUp: {
        // The key record is built from index (the character), value (the virtual key) and opt (the
        // modifiers), with opt truncated to an integer and then to its low byte.
        VstKeyCode key{};
        key.character = index;
        key.virt = static_cast<uint8_t>(value);
        key.modifier = static_cast<uint8_t>(static_cast<int32_t>(opt));
        const bool taken = opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
        return taken ? 1 : 0;
    }
    default: return 0;
    }
}

} // namespace Vst2
