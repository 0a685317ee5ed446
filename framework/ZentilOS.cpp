/*
 * Gives ZentilOS its default behaviour: host-facing calls forward to the ZentilCallback when one
 * is set and do nothing without it. The automation sync queue carries parameter changes onto the
 * audio thread. Changes enter the incoming queue through addSyncParameterSetEvent, and
 * prepareSyncParameterSet moves them into the per-block pending list and gives them sample
 * offsets. syncSetParameters then cuts the block at each offset and applies the changes that are
 * due, so prepare runs once per block before the sub-block loop.
 */
#include "framework/ZentilOS.h"

#include "framework/CHostTimeInfo.h"
#include "framework/ZentilCallback.h"
#include "framework/ZentilHelpers.h"
#include "framework/ZentilMidiEvent.h"
#include "framework/params/ParameterProperty.h"

#include <algorithm>
#include <cmath>

namespace Zentil {

ZentilOS::ZentilOS(ZentilCallback* callback) : callback_(callback) {}

ZentilOS::~ZentilOS()
{
    destroyEditor();
}

void ZentilOS::destroyEditor()
{
    if (editor_ && editorDeleter_)
        editorDeleter_(editor_);
    editor_ = nullptr;
    editorDeleter_ = nullptr;
}

bool ZentilOS::getProgramName(char* out)
{
    if (out)
        out[0] = 0;
    return false;
}

int ZentilOS::getAutomationIndex(ParameterProperty* parameter)
{
    if (!parameter)
        return -1;
    // This searches indices up to getParameterCount, not the automatable count, and matches by
    // parameter number; it returns -1 for null or no match.
    const int n = getParameterCount();
    for (int i = 0; i < n; ++i) {
        ParameterProperty* p = getParameterProperty_automateable(i);
        if (p && p->getParameterNumber() == parameter->getParameterNumber())
            return i;
    }
    return -1;
}

void ZentilOS::processMidiEventList(std::vector<ZentilMidiEvent>& events)
{
    decodeMidiEvents(events);
    for (ZentilMidiEvent& e : events)
        processMidiEvent(&e);
}

bool ZentilOS::setOutputLatency(int samples)
{
    outputLatency_ = samples;
    // The latency is stored even when there is no callback or the host refuses it.
    return callback_ ? callback_->CB_setOutputLatency(samples) : false;
}

void ZentilOS::beginEdit(int index)
{
    if (callback_)
        callback_->CB_beginEdit(index);
}

void ZentilOS::endEdit(int index)
{
    if (callback_)
        callback_->CB_endEdit(index);
}

void ZentilOS::performEdit(int index, float normalized)
{
    if (callback_)
        callback_->CB_performEdit(index, normalized);
}

void ZentilOS::beginEdit(ParameterProperty* p)
{
    if (p && callback_ && p->isAutomateable())
        callback_->CB_beginEdit(static_cast<int>(p->getAutomationIndex()));
}

void ZentilOS::endEdit(ParameterProperty* p)
{
    if (p && callback_ && p->isAutomateable())
        callback_->CB_endEdit(static_cast<int>(p->getAutomationIndex()));
}

void ZentilOS::performEdit(ParameterProperty* p)
{
    if (p && callback_ && p->isAutomateable())
        callback_->CB_performEdit(static_cast<int>(p->getAutomationIndex()), p->getCurrentValue_normalized());
}

void ZentilOS::notifyHostParameterValuesChanged()
{
    if (callback_)
        callback_->CB_parameterValuesChanged();
}

void ZentilOS::notifyHostStateDirty()
{
    if (callback_)
        callback_->CB_setDirty();
}

void ZentilOS::setBypass(bool bypass)
{
    bypass_ = bypass;
    // Bypass works only through suspend and resume, which do nothing by default.
    if (bypass)
        suspend();
    else
        resume();
}

void ZentilOS::setNumInputBuses(int n)
{
    inputBuses_ = n;
    if (callback_)
        callback_->CB_setNumStereoInputs(n);
}

void ZentilOS::setNumOutputBuses(int n)
{
    outputBuses_ = n;
    if (callback_)
        callback_->CB_setNumStereoOutputs(n);
}

void ZentilOS::giveHostIdleTime()
{
    if (callback_)
        callback_->CB_giveHostIdleTime();
}

float ZentilOS::getCurrentHostTempo()
{
    return callback_ ? callback_->CB_getHostTempo() : 10.0f;
}

const char* ZentilOS::getHostedPluginType() const
{
    static const char* const kNames[] = {"-", "VST2", "VST3", "RTAS", "AU", "AAX", "Zentil"};
    if (!callback_)
        return "NO_CALLBACK";
    const int type = callback_->CB_getHostedPluginType();
    return type >= 0 && type < 7 ? kNames[type] : "";
}

void ZentilOS::setAutomationSyncResolution(AutomationSyncResolution resolution)
{
    // Only the three grid resolutions pass, and anything else is stored as off. The value lives in
    // gAutomationSync rather than in the object, so every instance shares it.
    switch (resolution) {
    case kAutomationSync32:
    case kAutomationSync16:
    case kAutomationSync8: break;
    default: resolution = kAutomationSyncOff; break;
    }
    gAutomationSync.store(resolution, std::memory_order_relaxed);
}

AutomationSyncResolution ZentilOS::getAutomationSyncResoltution() const
{
    return gAutomationSync.load(std::memory_order_relaxed);
}

// ---- automation sync queue -----------------------------------------------------------------------

bool ZentilOS::addSyncParameterSetEvent(ParameterProperty* p, float normalized, int offset)
{
    // The return reports the sync state even when the change is dropped for a null parameter or a
    // non-finite value.
    const bool syncOn = gAutomationSync.load(std::memory_order_relaxed) != kAutomationSyncOff;
    if (!p || !std::isfinite(normalized))
        return syncOn;
    // Only a parameter beyond the last free slot is set at once rather than lost.
    if (!incoming_.push(p, normalized, offset))
        p->setValue(static_cast<float>(p->denormalize(normalized)));
    return syncOn;
}

void ZentilOS::applyEvent(ParameterSetEvent& e)
{
    // The plug-in's automation path gets the normalized value first. The default returns false, so
    // the plain value is then set directly.
    if (!setParameterByAutomation(static_cast<int>(e.parameter->getAutomationIndex()), e.normalizedValue))
        e.parameter->setValue(e.plainValue);
    // A null parameter marks the event as applied, so syncSetParameters skips it from then on.
    e.parameter = nullptr;
}

void ZentilOS::prepareSyncParameterSet(CHostTimeInfo& time, int n)
{
    incoming_.drain([this](ParameterProperty* p, float normalized, int offset) {
        ParameterSetEvent e;
        e.sampleOffset = offset;
        e.normalizedValue = normalized;
        e.plainValue = static_cast<float>(p->denormalize(normalized));
        e.parameter = p;
        // A change that does not fit in this block's list is applied at once instead of being
        // lost.
        if (!pendingEvents_.addEvent(e)) {
            e.sampleOffset = 0;
            applyEvent(e);
        }
    });
    const int count = pendingEvents_.getNumEvents();
    if (count == 0)
        return;
    const bool sync = gAutomationSync.load(std::memory_order_relaxed) != kAutomationSyncOff;
    for (int i = 0; i < count; ++i) {
        ParameterSetEvent& e = pendingEvents_.getEvent(i);
        // Offsets are clamped into the block: -3 becomes 0, and 600 in a 512-sample block becomes
        // 511.
        const int64_t own = std::min<int64_t>(std::max<int64_t>(e.sampleOffset, 0), n > 0 ? n - 1 : 0);
        if (!sync) {
            e.sampleOffset = own;
            continue;
        }
        // While the transport is stopped, every change applies at the block start.
        if (!time.playing) {
            e.sampleOffset = 0;
            continue;
        }
        // Each change moves to the first grid point at or after its own time; one whose grid point lies
        // past the block keeps its own time rather than landing before it.
        const int64_t at = own + getSamplesToSyncPoint(time.samplePosition + double(own), time.tempo);
        e.sampleOffset = at < n ? at : own;
    }
}

int64_t ZentilOS::getSamplesToSyncPoint(double samplePosition, double tempo)
{
    Helpers::eBeatResolution grid = Helpers::kBeatRes1;
    // Sync 32, 16 and 8 map to eighth, quarter and half beat grids. Off gives 0, so the change
    // lands where it was asked.
    switch (gAutomationSync.load(std::memory_order_relaxed)) {
    case kAutomationSync32: grid = Helpers::kBeatRes1_8; break;
    case kAutomationSync16: grid = Helpers::kBeatRes1_4; break;
    case kAutomationSync8: grid = Helpers::kBeatRes1_2; break;
    default: return 0;
    }
    return Helpers::getSamplesToNexBeat(samplePosition, tempo, getSampleRate(), grid);
}

void ZentilOS::syncSetParameters(int& length)
{
    const int count = pendingEvents_.getNumEvents();
    if (count == 0)
        return;
    int64_t first = -1;
    // This finds the earliest unapplied change inside the current sub-block, and the sub-block is
    // cut to end just before it. A change at 0 gives a one-sample sub-block, so the caller's loop
    // always advances.
    for (int i = 0; i < count; ++i) {
        const ParameterSetEvent& e = pendingEvents_.getEvent(i);
        if (e.parameter && e.sampleOffset >= 0 && e.sampleOffset < length && (first < 0 || e.sampleOffset < first))
            first = e.sampleOffset;
    }
    if (first >= 0) {
        length = static_cast<int>(first);
        if (length < 1)
            length = 1;
    }
    // Changes whose offset has reached 0 or gone past it are applied now.
    for (int i = 0; i < count; ++i) {
        ParameterSetEvent& e = pendingEvents_.getEvent(i);
        if (e.parameter && e.sampleOffset <= 0)
            applyEvent(e);
    }
    // Every offset, applied or not, moves back by the sub-block length, so the next call measures
    // from the next sub-block. For example, offsets 0 and 300 in 512 samples give sub-blocks of 1
    // and 299 samples, then one starting at 300.
    for (int i = 0; i < count; ++i)
        pendingEvents_.getEvent(i).sampleOffset -= length;
}

void ZentilOS::clearSyncSetEvents()
{
    pendingEvents_.clear(true);
}

} // namespace Zentil
