/*
 * Implements the Audio Unit base for plug-ins. Host calls enter through ComponentEntryDispatch,
 * which unpacks ComponentParameters and routes to initialisation, the property and parameter
 * dispatchers, DoRender or the MIDI hook. Each element keeps its own stream format, and input and
 * output elements also own float buffers. DoInitialize sizes those buffers to the maximum frames
 * per slice, and DoRender later points buffer lists at that memory without allocating. The
 * notification functions deliver events to the listener stored in the component instance record.
 */
#include "platform/au/AUBase.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Highest frame count accepted for MaximumFramesPerSlice (65536); values above it are rejected
// before any buffer is sized.
constexpr uint32_t kMaxFramesLimit = 1u << 16;
// Status returned by the entry for any selector its switch does not handle, open included.
constexpr OSStatus kUnimplemented = -4;
// Status returned when the host tries to change the maximum frames per slice after the unit is
// initialised.
constexpr OSStatus kAlreadyInitialized = -10849;

// Format every element starts with: 44.1 kHz stereo 32-bit float, non-interleaved. Bytes per frame
// is 4 rather than 8 because each buffer holds one channel.
AudioStreamBasicDescription defaultFormat()
{
    AudioStreamBasicDescription f{};
    f.mSampleRate = 44100.0;
    f.mFormatID = kAudioFormatLinearPCM;
    f.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
    f.mBytesPerPacket = 4;
    f.mFramesPerPacket = 1;
    f.mBytesPerFrame = 4;
    f.mChannelsPerFrame = 2;
    f.mBitsPerChannel = 32;
    return f;
}

// Gate for every stream format the base accepts. It requires linear PCM with the float and
// non-interleaved flags and 32 bits per channel, 1 to 8 channels, and a sample rate strictly
// between 0 and 1e7. The packed flag is optional. For example, 48 kHz mono float non-interleaved
// passes, while the same format without the non-interleaved flag fails.
bool usable(const AudioStreamBasicDescription& f)
{
    const uint32_t flags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsNonInterleaved;
    return f.mFormatID == kAudioFormatLinearPCM && (f.mFormatFlags & flags) == flags && f.mBitsPerChannel == 32 &&
           f.mChannelsPerFrame >= 1 && f.mChannelsPerFrame <= 8 && f.mSampleRate > 0.0 && f.mSampleRate < 1.0e7;
}

} // namespace

AUElement::AUElement() : format_(defaultFormat()) {}

// Unusable formats leave the stored format unchanged.
OSStatus AUElement::SetStreamFormat(const AudioStreamBasicDescription& format)
{
    if (!usable(format))
        return kAudioUnitErr_FormatNotSupported;
    format_ = format;
    return noErr;
}

// When buffers already exist, they are resized to the new channel count while keeping the same
// frame capacity. This keeps buffer memory matched to NumberChannels for the render path.
OSStatus AUIOElement::SetStreamFormat(const AudioStreamBasicDescription& format)
{
    const OSStatus status = AUElement::SetStreamFormat(format);
    if (status == noErr && allocated_ > 0)
        AllocateBuffer(allocated_);
    return status;
}

// Lays out one contiguous, zeroed run of maxFrames floats per channel. Channel c starts at offset
// c * maxFrames.
void AUIOElement::AllocateBuffer(uint32_t maxFrames)
{
    const uint32_t channels = NumberChannels();
    allocated_ = maxFrames;
    memory_.assign(size_t(channels) * maxFrames, 0.0f);
    // The list is kept as raw bytes so it can hold a buffer record for each channel beyond the one
    // AudioBufferList declares.
    listBytes_.assign(sizeof(AudioBufferList) + sizeof(AudioBuffer) * channels, 0);
    // Leaves the list describing zero frames until a render prepares it with a real count.
    PrepareBuffer(0);
}

// Repoints each buffer at its channel's run and sets the byte size. Frames are clamped to the
// allocation: with 512 allocated and 1024 asked, each buffer gets 512 * 4 = 2048 bytes.
AudioBufferList& AUIOElement::PrepareBuffer(uint32_t frames)
{
    // Before any allocation, a bare header is still needed so the returned reference is valid. It
    // then reports zero buffers.
    if (listBytes_.empty())
        listBytes_.assign(sizeof(AudioBufferList), 0);
    AudioBufferList* l = list();
    const uint32_t n = std::min(frames, allocated_);
    l->mNumberBuffers = allocated_ ? NumberChannels() : 0;
    for (uint32_t c = 0; c < l->mNumberBuffers; ++c) {
        l->mBuffers[c].mNumberChannels = 1;
        l->mBuffers[c].mDataByteSize = n * sizeof(float);
        l->mBuffers[c].mData = memory_.data() + size_t(c) * allocated_;
    }
    return *l;
}

// Hands the host's callback this element's prepared list, so the host writes input straight into
// the element's memory.
OSStatus AUInputElement::PullInput(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time,
                                   AudioUnitElement element, uint32_t frames)
{
    if (!callback_.inputProc)
        return kAudioUnitErr_NoConnection;
    // The frame count is checked against the allocation before preparing, so the callback never
    // sees a list larger than the memory behind it.
    if (frames > AllocatedFrames())
        return kAudioUnitErr_TooManyFramesToProcess;
    AudioBufferList& l = PrepareBuffer(frames);
    return callback_.inputProc(callback_.inputProcRefCon, &flags, &time, element, frames, &l);
}

AUBase::AUBase(ComponentInstance instance, uint32_t inputs, uint32_t outputs, uint32_t)
    : instance_(instance), inputCount_(inputs), outputCount_(outputs)
{
}

AUBase::~AUBase() = default;

// Builds the elements from the counts given to the constructor. Until this runs, GetInput and
// GetOutput return null.
void AUBase::CreateElements()
{
    SetBusCount(kAudioUnitScope_Input, inputCount_);
    SetBusCount(kAudioUnitScope_Output, outputCount_);
}

// Growing keeps existing elements and their formats, and fills new slots with default elements.
// Shrinking destroys the trailing ones. Scopes other than input and output are ignored.
void AUBase::SetBusCount(AudioUnitScope scope, uint32_t count)
{
    if (scope == kAudioUnitScope_Input) {
        inputCount_ = count;
        inputs_.resize(count);
        for (auto& e : inputs_)
            if (!e)
                e = std::make_unique<AUInputElement>();
    } else if (scope == kAudioUnitScope_Output) {
        outputCount_ = count;
        outputs_.resize(count);
        for (auto& e : outputs_)
            if (!e)
                e = std::make_unique<AUOutputElement>();
    }
}

// The global scope has a single element, 0. Any other element or an unknown scope gives null,
// which callers turn into kAudioUnitErr_InvalidElement.
AUElement* AUBase::GetElement(AudioUnitScope scope, AudioUnitElement element)
{
    switch (scope) {
    case kAudioUnitScope_Global: return element == 0 ? &global_ : nullptr;
    case kAudioUnitScope_Input: return GetInput(element);
    case kAudioUnitScope_Output: return GetOutput(element);
    default: return nullptr;
    }
}

// Builds a property-change event for this instance and passes it through AUEventListenerNotify,
// which reaches the instance's host listener if one is set.
void AUBase::PropertyChanged(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element)
{
    AudioUnitEvent e{};
    e.mEventType = kAudioUnitEvent_PropertyChange;
    e.mArgument.mProperty = AudioUnitProperty{instance_, id, scope, element};
    AUEventListenerNotify(nullptr, nullptr, &e);
}

// Calling this again after success does nothing. The Initialize hook runs first, and initialized_
// is set only after it succeeds and every element has buffers for maxFrames_.
OSStatus AUBase::DoInitialize()
{
    if (initialized_)
        return noErr;
    const OSStatus status = Initialize();
    if (status != noErr)
        return status;
    // Buffers are sized here, on the main thread, because DoRender must not allocate.
    for (auto& e : inputs_)
        e->AllocateBuffer(maxFrames_);
    for (auto& e : outputs_)
        e->AllocateBuffer(maxFrames_);
    initialized_ = true;
    return noErr;
}

// Runs the Cleanup hook only if initialisation succeeded. Element buffers stay allocated.
void AUBase::DoCleanup()
{
    if (initialized_)
        Cleanup();
    initialized_ = false;
}

// The first row with a matching ID decides the result. A global-only row asked in another scope
// returns false at once, without looking at later rows.
bool findPropertyShape(const AUPropertyShape* table, size_t count, AudioUnitPropertyID id, AudioUnitScope scope,
                       uint32_t& size, bool& writable)
{
    for (size_t i = 0; i < count; ++i) {
        const AUPropertyShape& row = table[i];
        if (row.id != id)
            continue;
        if (row.globalOnly && scope != kAudioUnitScope_Global)
            return false;
        size = row.size;
        writable = row.writable;
        return true;
    }
    return false;
}

// Reports size and writability without reading data. Fixed-shape properties come from the table,
// base-handled ones from the switch, and anything else from the GetPropertyInfo hook. The entry
// relies on this size to check the host's buffer before DispatchGetProperty writes.
OSStatus AUBase::DispatchGetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                         uint32_t& size, bool& writable)
{
    static const AUPropertyShape kFixed[] = {
        {kAudioUnitProperty_ClassInfo, sizeof(CFPropertyListRef), true, false},
        {kAudioUnitProperty_ParameterInfo, sizeof(AudioUnitParameterInfo), false, false},
        {kAudioUnitProperty_MaximumFramesPerSlice, sizeof(uint32_t), true, false},
        {kAudioUnitProperty_HostCallbacks, sizeof(HostCallbackInfo), true, false},
    };
    // Reset first because most switch cases below never set writable; they are reported read-only.
    writable = false;
    if (findPropertyShape(kFixed, id, scope, size, writable))
        return noErr;
    switch (id) {
    case kAudioUnitProperty_ParameterList: {
        // A null list asks the hook only for the count. For example, 5 parameters give a size of 5
        // * 4 = 20 bytes.
        uint32_t count = 0;
        const OSStatus status = GetParameterList(scope, nullptr, count);
        size = count * sizeof(AudioUnitParameterID);
        return status;
    }
    case kAudioUnitProperty_StreamFormat:
        // Stream formats live only on input and output elements, so the global scope is rejected
        // even though it has an element 0.
        if (scope == kAudioUnitScope_Global || !GetElement(scope, element))
            return kAudioUnitErr_InvalidElement;
        size = sizeof(AudioStreamBasicDescription);
        writable = StreamFormatWritable(scope, element);
        return noErr;
    case kAudioUnitProperty_ElementCount:
        size = sizeof(uint32_t);
        writable = BusCountWritable(scope);
        return noErr;
    case kAudioUnitProperty_Latency:
        size = sizeof(double);
        // The size is filled in even when the scope is refused.
        return scope == kAudioUnitScope_Global ? noErr : kAudioUnitErr_InvalidScope;
    case kAudioUnitProperty_TailTime:
        size = sizeof(double);
        return SupportsTail() ? noErr : kAudioUnitErr_InvalidProperty;
    case kAudioUnitProperty_SupportedNumChannels: {
        const uint32_t n = SupportedNumChannels(nullptr);
        size = n * sizeof(AUChannelInfo);
        // A unit with no channel table reports the property as absent.
        return n ? noErr : kAudioUnitErr_InvalidProperty;
    }
    case kAudioUnitProperty_SetRenderCallback:
        if (scope != kAudioUnitScope_Input || !GetInput(element))
            return kAudioUnitErr_InvalidElement;
        size = sizeof(AURenderCallbackStruct);
        writable = true;
        return noErr;
    default:
        return GetPropertyInfo(id, scope, element, size, writable);
    }
}

// Writes the value into data, which the entry has already checked holds at least the size reported
// by DispatchGetPropertyInfo. Unhandled IDs go to the GetProperty hook.
OSStatus AUBase::DispatchGetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data)
{
    switch (id) {
    case kAudioUnitProperty_ClassInfo:
        return SaveState(static_cast<CFPropertyListRef*>(data));
    case kAudioUnitProperty_ParameterList: {
        // Counts first, then fills, so the hook is given the same count that
        // DispatchGetPropertyInfo used to size the host's buffer.
        uint32_t count = 0;
        GetParameterList(scope, nullptr, count);
        return GetParameterList(scope, static_cast<AudioUnitParameterID*>(data), count);
    }
    case kAudioUnitProperty_ParameterInfo: {
        auto* info = static_cast<AudioUnitParameterInfo*>(data);
        // Zeroed first so fields the hook leaves unset read as zero or null. The element argument
        // carries the parameter ID here.
        std::memset(info, 0, sizeof *info);
        return GetParameterInfo(scope, element, *info);
    }
    case kAudioUnitProperty_StreamFormat: {
        AUElement* e = scope == kAudioUnitScope_Global ? nullptr : GetElement(scope, element);
        if (!e)
            return kAudioUnitErr_InvalidElement;
        std::memcpy(data, &e->GetStreamFormat(), sizeof(AudioStreamBasicDescription));
        return noErr;
    }
    case kAudioUnitProperty_ElementCount: {
        // The global scope, or any other scope, reports a count of 1.
        const uint32_t n = scope == kAudioUnitScope_Input ? InputCount() : scope == kAudioUnitScope_Output ? OutputCount() : 1;
        std::memcpy(data, &n, sizeof n);
        return noErr;
    }
    case kAudioUnitProperty_Latency: {
        const double v = GetLatency();
        std::memcpy(data, &v, sizeof v);
        return noErr;
    }
    case kAudioUnitProperty_TailTime: {
        const double v = GetTailTime();
        std::memcpy(data, &v, sizeof v);
        return noErr;
    }
    case kAudioUnitProperty_SupportedNumChannels: {
        const AUChannelInfo* table = nullptr;
        const uint32_t n = SupportedNumChannels(&table);
        // Without a table, nothing is written, yet the call still succeeds.
        if (n && table)
            std::memcpy(data, table, n * sizeof(AUChannelInfo));
        return noErr;
    }
    case kAudioUnitProperty_MaximumFramesPerSlice:
        std::memcpy(data, &maxFrames_, sizeof maxFrames_);
        return noErr;
    case kAudioUnitProperty_HostCallbacks:
        std::memcpy(data, &hostCallbacks_, sizeof hostCallbacks_);
        return noErr;
    default:
        return GetProperty(id, scope, element, data);
    }
}

// Validates the host's data and size, then applies the change. Unhandled IDs go to the SetProperty
// hook.
OSStatus AUBase::DispatchSetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     const void* data, uint32_t size)
{
    switch (id) {
    case kAudioUnitProperty_ClassInfo:
        if (!data || size < sizeof(CFPropertyListRef))
            return kAudioUnitErr_InvalidPropertyValue;
        return RestoreState(*static_cast<const CFPropertyListRef*>(data));
    // Checks run in order: element, data size, writability, then format. The old format is copied
    // before the ChangeStreamFormat hook because the element overwrites it on success.
    case kAudioUnitProperty_StreamFormat: {
        AUElement* e = scope == kAudioUnitScope_Global ? nullptr : GetElement(scope, element);
        if (!e)
            return kAudioUnitErr_InvalidElement;
        if (!data || size < sizeof(AudioStreamBasicDescription))
            return kAudioUnitErr_InvalidPropertyValue;
        if (!StreamFormatWritable(scope, element))
            return kAudioUnitErr_PropertyNotWritable;
        AudioStreamBasicDescription format;
        std::memcpy(&format, data, sizeof format);
        if (!usable(format))
            return kAudioUnitErr_FormatNotSupported;
        const AudioStreamBasicDescription old = e->GetStreamFormat();
        return ChangeStreamFormat(scope, element, old, format);
    }
    case kAudioUnitProperty_MaximumFramesPerSlice: {
        if (!data || size < sizeof(uint32_t))
            return kAudioUnitErr_InvalidPropertyValue;
        // Buffers are sized from this value only in DoInitialize, so changing it afterwards would
        // make it disagree with the allocations.
        if (initialized_)
            return kAlreadyInitialized;
        uint32_t n;
        std::memcpy(&n, data, sizeof n);
        if (n < 1 || n > kMaxFramesLimit)
            return kAudioUnitErr_InvalidPropertyValue;
        SetMaxFramesPerSlice(n);
        return noErr;
    }
    case kAudioUnitProperty_SetRenderCallback: {
        // A callback with a null inputProc disconnects the input; PullInput then returns
        // kAudioUnitErr_NoConnection.
        AUInputElement* in = scope == kAudioUnitScope_Input ? GetInput(element) : nullptr;
        if (!in)
            return kAudioUnitErr_InvalidElement;
        if (!data || size < sizeof(AURenderCallbackStruct))
            return kAudioUnitErr_InvalidPropertyValue;
        AURenderCallbackStruct callback;
        std::memcpy(&callback, data, sizeof callback);
        in->SetRenderCallback(callback);
        return noErr;
    }
    case kAudioUnitProperty_HostCallbacks:
        if (!data)
            return kAudioUnitErr_InvalidPropertyValue;
        // Cleared before a possibly short copy so that fields the host did not supply stay null.
        // With 16 bytes on a 64-bit build, only hostUserData and beatAndTempoProc are taken.
        hostCallbacks_ = HostCallbackInfo{nullptr, nullptr, nullptr, nullptr};
        std::memcpy(&hostCallbacks_, data, std::min<size_t>(size, sizeof hostCallbacks_));
        return noErr;
    case kAudioUnitProperty_ElementCount:
        return kAudioUnitErr_PropertyNotWritable;
    default:
        return SetProperty(id, scope, element, data, size);
    }
}

// The default ignores the old format and lets the element validate and store the new one. For I/O
// elements, that also resizes any existing buffers.
OSStatus AUBase::ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element, const AudioStreamBasicDescription&,
                                    const AudioStreamBasicDescription& format)
{
    AUElement* e = GetElement(scope, element);
    return e ? e->SetStreamFormat(format) : kAudioUnitErr_InvalidElement;
}

// Only records the value; the next DoInitialize allocates with it.
void AUBase::SetMaxFramesPerSlice(uint32_t frames)
{
    maxFrames_ = frames;
}

// Reads the per-element map filled by SetParameter. An ID that was never set gives
// kAudioUnitErr_InvalidParameter.
OSStatus AUBase::GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                              AudioUnitParameterValue& value)
{
    AUElement* e = GetElement(scope, element);
    if (!e)
        return kAudioUnitErr_InvalidElement;
    const auto it = e->parameters.find(id);
    if (it == e->parameters.end())
        return kAudioUnitErr_InvalidParameter;
    value = it->second;
    return noErr;
}

OSStatus AUBase::SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                              AudioUnitParameterValue value, uint32_t)
{
    AUElement* e = GetElement(scope, element);
    if (!e)
        return kAudioUnitErr_InvalidElement;
    // Any ID is accepted and inserted on first use. The buffer offset is not used by the base.
    e->parameters[id] = value;
    return noErr;
}

// Runs on the audio thread and allocates nothing. It validates the request, prepares every
// output's buffers, runs the Render hook, then delivers the requested bus to the host's list.
OSStatus AUBase::DoRender(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time, uint32_t bus,
                          uint32_t frames, AudioBufferList& io)
{
    if (!initialized_)
        return kAudioUnitErr_Uninitialized;
    if (frames > maxFrames_)
        return kAudioUnitErr_TooManyFramesToProcess;
    AUOutputElement* out = GetOutput(bus);
    if (!out)
        return kAudioUnitErr_InvalidElement;
    // The host's list must have one buffer per channel of the bus, and the bus must have room for
    // the frames.
    if (io.mNumberBuffers != out->NumberChannels() || out->AllocatedFrames() < frames)
        return kAudioUnitErr_FormatNotSupported;
    // Only buffers the host supplies memory for are size-checked; null ones will be given the
    // unit's memory.
    for (uint32_t c = 0; c < io.mNumberBuffers; ++c)
        if (io.mBuffers[c].mData && io.mBuffers[c].mDataByteSize < frames * sizeof(float))
            return kAudioUnitErr_InvalidPropertyValue;
    // Every output is prepared, not just the requested bus, so Render can write any bus at this
    // frame count.
    for (auto& o : outputs_)
        o->PrepareBuffer(frames);
    const OSStatus status = Render(flags, time, frames);
    if (status != noErr)
        return status;
    AudioBufferList& own = out->GetBufferList();
    // A null host buffer is pointed at the unit's memory. A different pointer receives a copy. The
    // unit's own pointer needs nothing. In every case the size becomes frames * 4, for example
    // 1024 bytes for 256 frames.
    for (uint32_t c = 0; c < io.mNumberBuffers; ++c) {
        if (!io.mBuffers[c].mData)
            io.mBuffers[c].mData = own.mBuffers[c].mData;
        else if (io.mBuffers[c].mData != own.mBuffers[c].mData)
            std::memcpy(io.mBuffers[c].mData, own.mBuffers[c].mData, frames * sizeof(float));
        io.mBuffers[c].mDataByteSize = frames * sizeof(float);
    }
    return noErr;
}

// ---- component entry ------------------------------------------------------------------------------------

namespace {

// Reads a call parameter as a pointer; the entry stores pointers in the intptr_t slots.
template <class T>
T arg(const ComponentParameters& p, int i)
{
    return reinterpret_cast<T>(p.params[i]);
}

// Reads a call parameter as a number, truncated to the target type.
template <class T>
T number(const ComponentParameters& p, int i)
{
    return static_cast<T>(p.params[i]);
}

// A float argument travels as its bit pattern in the slot's low 32 bits. Copying those bits back
// gives the value; for example, 0x3F800000 yields 1.0f.
float floatArg(const ComponentParameters& p, int i)
{
    float f;
    const uint32_t bits = static_cast<uint32_t>(p.params[i]);
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

} // namespace

// Parameters for property calls are ID, scope, element, data, then size. For render they are
// flags, time stamp, bus, frames, then buffer list.
OSStatus MusicDeviceBase::ComponentEntryDispatch(ComponentParameters* p, MusicDeviceBase* unit)
{
    if (!p || !unit)
        return kAudioUnitErr_InvalidPropertyValue;
    switch (p->what) {
    // The instance is read before the unit is deleted. Clearing storage afterwards makes
    // AudioUnitGetProperty refuse the closed instance.
    case kComponentCloseSelect: {
        ComponentInstance instance = unit->GetComponentInstance();
        delete unit;
        if (instance)
            instance->storage = nullptr;
        return noErr;
    }
    case kAudioUnitInitializeSelect:
        return unit->DoInitialize();
    case kAudioUnitUninitializeSelect:
        unit->DoCleanup();
        return noErr;
    case kAudioUnitGetPropertyInfoSelect: {
        uint32_t size = 0;
        bool writable = false;
        const OSStatus status = unit->DispatchGetPropertyInfo(number<AudioUnitPropertyID>(*p, 0),
                                                              number<AudioUnitScope>(*p, 1),
                                                              number<AudioUnitElement>(*p, 2), size, writable);
        // Outputs are written only on success, and either output pointer may be null.
        if (status == noErr) {
            if (auto* s = arg<uint32_t*>(*p, 3))
                *s = size;
            if (auto* w = arg<bool*>(*p, 4))
                *w = writable;
        }
        return status;
    }
    case kAudioUnitGetPropertySelect: {
        const auto id = number<AudioUnitPropertyID>(*p, 0);
        const auto scope = number<AudioUnitScope>(*p, 1);
        const auto element = number<AudioUnitElement>(*p, 2);
        void* data = arg<void*>(*p, 3);
        auto* ioSize = arg<uint32_t*>(*p, 4);
        uint32_t size = 0;
        bool writable = false;
        // Info comes first, to learn the size and to reject unknown properties before touching
        // data.
        OSStatus status = unit->DispatchGetPropertyInfo(id, scope, element, size, writable);
        if (status != noErr)
            return status;
        if (!ioSize)
            return kAudioUnitErr_InvalidPropertyValue;
        // A null data pointer is a size query: the size is reported and nothing is read.
        if (!data) {
            *ioSize = size;
            return noErr;
        }
        // A buffer smaller than the reported size is refused, so DispatchGetProperty never writes
        // past the host's buffer.
        if (*ioSize < size)
            return kAudioUnitErr_InvalidPropertyValue;
        status = unit->DispatchGetProperty(id, scope, element, data);
        if (status == noErr)
            *ioSize = size;
        return status;
    }
    case kAudioUnitSetPropertySelect:
        return unit->DispatchSetProperty(number<AudioUnitPropertyID>(*p, 0), number<AudioUnitScope>(*p, 1),
                                         number<AudioUnitElement>(*p, 2), arg<const void*>(*p, 3),
                                         number<uint32_t>(*p, 4));
    case kAudioUnitGetParameterSelect: {
        // The value pointer is in slot 3 after ID, scope and element.
        auto* out = arg<AudioUnitParameterValue*>(*p, 3);
        if (!out)
            return kAudioUnitErr_InvalidPropertyValue;
        return unit->GetParameter(number<AudioUnitParameterID>(*p, 0), number<AudioUnitScope>(*p, 1),
                                  number<AudioUnitElement>(*p, 2), *out);
    }
    // Slot 3 holds the float's bits and slot 4 the buffer offset.
    case kAudioUnitSetParameterSelect:
        return unit->SetParameter(number<AudioUnitParameterID>(*p, 0), number<AudioUnitScope>(*p, 1),
                                  number<AudioUnitElement>(*p, 2), floatArg(*p, 3), number<uint32_t>(*p, 4));
    case kAudioUnitResetSelect:
        return unit->Reset(number<AudioUnitScope>(*p, 0), number<AudioUnitElement>(*p, 1));
    case kAudioUnitRenderSelect: {
        auto* flags = arg<AudioUnitRenderActionFlags*>(*p, 0);
        auto* time = arg<const AudioTimeStamp*>(*p, 1);
        auto* io = arg<AudioBufferList*>(*p, 4);
        if (!flags || !time || !io)
            return kAudioUnitErr_InvalidPropertyValue;
        return unit->DoRender(*flags, *time, number<uint32_t>(*p, 2), number<uint32_t>(*p, 3), *io);
    }
    case kMusicDeviceMIDIEventSelect:
        // Passes status, the two data bytes and the sample offset. MIDIEvent splits the status
        // into kind and channel.
        return unit->MIDIEvent(number<uint32_t>(*p, 0), number<uint32_t>(*p, 1), number<uint32_t>(*p, 2),
                               number<uint32_t>(*p, 3));
    default:
        return kUnimplemented;
    }
}

// ---- AudioToolbox notifications ----------------------------------------------------------------------------

OSStatus AUEventListenerNotify(void*, void*, const AudioUnitEvent* event)
{
    if (!event)
        return kAudioUnitErr_InvalidPropertyValue;
    // Property events take the unit from the property record, and every other event type from the
    // parameter record.
    const AudioUnit unit = event->mEventType == kAudioUnitEvent_PropertyChange ? event->mArgument.mProperty.mAudioUnit
                                                                                : event->mArgument.mParameter.mAudioUnit;
    // With no unit or no listener, the event is dropped and the call still succeeds.
    if (unit && unit->listener)
        unit->listener->event(*event);
    return noErr;
}

// Same delivery as events: parameter notifications reach the listener of the parameter's unit, or
// are dropped if there is none.
OSStatus AUParameterListenerNotify(void*, void*, const AudioUnitParameter* parameter)
{
    if (!parameter)
        return kAudioUnitErr_InvalidPropertyValue;
    if (parameter->mAudioUnit && parameter->mAudioUnit->listener)
        parameter->mAudioUnit->listener->parameterNotified(*parameter);
    return noErr;
}

// Goes through the component entry rather than calling the unit directly, so it gets the same size
// query and buffer-size checks as a host call.
OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                              void* data, uint32_t* size)
{
    if (!unit || !unit->storage)
        return kAudioUnitErr_InvalidPropertyValue;
    // Slots not set stay zero; only the what field and the first five parameters are read for this
    // selector.
    ComponentParameters p{};
    p.what = kAudioUnitGetPropertySelect;
    p.params[0] = id;
    p.params[1] = scope;
    p.params[2] = element;
    p.params[3] = reinterpret_cast<intptr_t>(data);
    p.params[4] = reinterpret_cast<intptr_t>(size);
    return MusicDeviceBase::ComponentEntryDispatch(&p, static_cast<MusicDeviceBase*>(unit->storage));
}
