/*
 * Host-side VST 3 objects that a test hands to a plug-in. MemoryStream holds state bytes,
 * ParameterChanges with its ParamQueues and EventList carry a process call's input and output,
 * ComponentHandler records each callback as a text line, and HostValueCopy keeps the host's own
 * view of normalized parameter values. PlugFrame collects the run-loop timers and fd handlers that
 * a test fires with step. ComponentHandler passes performEdit values to a linked HostValueCopy,
 * and on restartComponent it refreshes that copy and samples watched controller values. The queue,
 * change list and event list answer no interface, so a plug-in uses them only through the pointers
 * it is given.
 */
#include "tools/vst3_host/Vst3HostObjects.h"

#include <algorithm>
#include <cstring>

namespace vst3host {

tresult MemoryStream::queryInterface(const TUID iid, void** obj)
{
    if (vst3Offer<IBStream>(iid, obj, this) || vst3Offer<FUnknown>(iid, obj, this))
        return kResultOk;
    *obj = nullptr;
    return kNoInterface;
}

// Reads from position_ at most numBytes, what is left and maxRead_, which lets a test force short
// reads: 10 bytes at position 8 with 5 asked give 2, and the position becomes 10. At the end it
// reads 0 bytes and still answers kResultOk.
tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (numBytes < 0 || (!buffer && numBytes > 0))
        return kInvalidArgument;
    // seek may leave position_ past the end; the min keeps left at 0 there instead of wrapping.
    const size_t left = bytes_.size() - std::min(position_, bytes_.size());
    const auto n = std::min({static_cast<size_t>(numBytes), left, static_cast<size_t>(maxRead_)});
    if (n > 0)
        std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    if (numBytesRead)
        *numBytesRead = static_cast<int32>(n);
    return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytes < 0 || (!buffer && numBytes > 0))
        return kInvalidArgument;
    const auto n = static_cast<size_t>(numBytes);
    // A write past the end grows the buffer with zeros in the gap: size 4, position 10 and 2 bytes
    // give size 12, with bytes 4 to 9 zero.
    if (bytes_.size() < position_ + n)
        bytes_.resize(position_ + n);
    if (n > 0)
        std::memcpy(bytes_.data() + position_, buffer, n);
    position_ += n;
    // Always reports the full count.
    if (numBytesWritten)
        *numBytesWritten = numBytes;
    return kResultOk;
}

tresult MemoryStream::seek(int64 pos, int32 mode, int64* result)
{
    // Any mode other than set or current counts from the end. Only a negative result is refused; a
    // position past the end is allowed.
    int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? static_cast<int64>(position_)
                                                              : static_cast<int64>(bytes_.size());
    if (base + pos < 0)
        return kInvalidArgument;
    position_ = static_cast<size_t>(base + pos);
    if (result)
        *result = static_cast<int64>(position_);
    return kResultOk;
}

tresult MemoryStream::tell(int64* pos)
{
    if (!pos)
        return kInvalidArgument;
    *pos = static_cast<int64>(position_);
    return kResultOk;
}

tresult ParamQueue::queryInterface(const TUID, void** obj)
{
    *obj = nullptr;
    return kNoInterface;
}

tresult ParamQueue::getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    // Points come back in the order they were added; addPoint neither sorts nor merges.
    if (index < 0 || static_cast<size_t>(index) >= points_.size())
        return kResultFalse;
    sampleOffset = points_[static_cast<size_t>(index)].first;
    value = points_[static_cast<size_t>(index)].second;
    return kResultOk;
}

tresult ParamQueue::addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    // The new point's index is the size before the append.
    index = static_cast<int32>(points_.size());
    points_.emplace_back(sampleOffset, value);
    return kResultOk;
}

ParameterChanges::ParameterChanges() = default;

ParameterChanges::~ParameterChanges()
{
    clear();
}

tresult ParameterChanges::queryInterface(const TUID, void** obj)
{
    *obj = nullptr;
    return kNoInterface;
}

Vst::IParamValueQueue* ParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || static_cast<size_t>(index) >= queues_.size())
        return nullptr;
    return queues_[static_cast<size_t>(index)];
}

Vst::IParamValueQueue* ParameterChanges::addParameterData(const Vst::ParamID& id, int32& index)
{
    // One queue per parameter ID, found by a linear scan, so repeated adds for one ID extend the
    // same queue.
    for (size_t i = 0; i < queues_.size(); ++i) {
        if (queues_[i]->getParameterId() == id) {
            index = static_cast<int32>(i);
            return queues_[i];
        }
    }
    index = static_cast<int32>(queues_.size());
    // Queues belong to this object and are deleted by clear and the destructor; pointers handed
    // out are invalid after either.
    queues_.push_back(new ParamQueue(id));
    return queues_.back();
}

void ParameterChanges::add(Vst::ParamID id, int32 offset, double value)
{
    int32 index = 0;
    // index first receives the queue's index, then the point's index, and both are discarded.
    addParameterData(id, index)->addPoint(offset, value, index);
}

void ParameterChanges::clear()
{
    for (ParamQueue* q : queues_)
        delete q;
    queues_.clear();
}

tresult EventList::queryInterface(const TUID, void** obj)
{
    *obj = nullptr;
    return kNoInterface;
}

tresult EventList::getEvent(int32 index, Vst::Event& e)
{
    if (index < 0 || static_cast<size_t>(index) >= events_.size())
        return kResultFalse;
    e = events_[static_cast<size_t>(index)];
    return kResultOk;
}

tresult EventList::addEvent(Vst::Event& e)
{
    // The event is copied, so the caller's Event may change afterwards.
    events_.push_back(e);
    return kResultOk;
}

tresult ComponentHandler::queryInterface(const TUID iid, void** obj)
{
    // IComponentHandler2 is offered only while offersHandler2 is set. The cast picks one base, so
    // the FUnknown pointer is unambiguous.
    if (vst3Offer<Vst::IComponentHandler>(iid, obj, this) || vst3Offer<Vst::IUnitHandler>(iid, obj, this) ||
        (offersHandler2 && vst3Offer<Vst::IComponentHandler2>(iid, obj, this)) ||
        vst3Offer<FUnknown>(iid, obj, static_cast<Vst::IComponentHandler*>(this)))
        return kResultOk;
    *obj = nullptr;
    return kNoInterface;
}

tresult ComponentHandler::beginEdit(Vst::ParamID id)
{
    record("begin " + std::to_string(id));
    return kResultOk;
}

tresult ComponentHandler::performEdit(Vst::ParamID id, Vst::ParamValue valueNormalized)
{
    record("perform " + std::to_string(id));
    // performed keeps the values; calls keeps only the IDs.
    performed.push_back(Edit{id, valueNormalized});
    // A linked HostValueCopy follows edits as a host's own copy would.
    if (copy_)
        copy_->keep(id, valueNormalized);
    return kResultOk;
}

tresult ComponentHandler::endEdit(Vst::ParamID id)
{
    record("end " + std::to_string(id));
    return kResultOk;
}

tresult ComponentHandler::restartComponent(int32 flags)
{
    record("restart " + std::to_string(flags));
    // The copy is reread only when the flags carry kParamValuesChanged.
    if (copy_ && (flags & Vst::kParamValuesChanged))
        copy_->refresh();
    // One vector per restart, holding the watched IDs' values in watchedIds_ order at that moment.
    if (watched_) {
        std::vector<Vst::ParamValue> values;
        for (Vst::ParamID id : watchedIds_)
            values.push_back(watched_->getParamNormalized(id));
        restartValues.push_back(values);
    }
    return kResultOk;
}

tresult ComponentHandler::notifyUnitSelection(Vst::UnitID unitId)
{
    record("unit " + std::to_string(unitId));
    return kResultOk;
}

tresult ComponentHandler::notifyProgramListChange(Vst::ProgramListID listId, int32 programIndex)
{
    record("programs " + std::to_string(listId) + " " + std::to_string(programIndex));
    return kResultOk;
}

tresult ComponentHandler::setDirty(TBool state)
{
    record(std::string("dirty ") + (state ? "1" : "0"));
    return kResultOk;
}

tresult ComponentHandler::requestOpenEditor(FIDString name)
{
    record(std::string("open ") + (name ? name : ""));
    return kResultOk;
}

tresult ComponentHandler::startGroupEdit()
{
    record("group start");
    return kResultOk;
}

tresult ComponentHandler::finishGroupEdit()
{
    record("group finish");
    return kResultOk;
}

void ComponentHandler::record(std::string call)
{
    // While a test has set lockedBy, each call is also logged with it in callsUnderLock, showing
    // which callbacks came during the span it marked.
    if (!lockedBy.empty())
        callsUnderLock.push_back(call + " inside " + lockedBy);
    calls.push_back(std::move(call));
}

int ComponentHandler::count(const std::string& call) const
{
    // Counts exact lines, such as count("begin 3").
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void ComponentHandler::clear()
{
    // callsUnderLock is kept.
    calls.clear();
    performed.clear();
    restartValues.clear();
}

HostValueCopy::HostValueCopy(Vst::IEditController* controller) : controller_(controller)
{
    // Reads every value once at construction.
    refresh();
}

tresult HostValueCopy::set(Vst::ParamID id, Vst::ParamValue value)
{
    // The copy takes the value even if the controller refuses it; the controller's result is
    // returned.
    values_[id] = value;
    return controller_->setParamNormalized(id, value);
}

void HostValueCopy::refresh()
{
    // Parameters whose info fails are skipped, and values of IDs the controller no longer lists
    // stay.
    for (int32 i = 0; i < controller_->getParameterCount(); ++i) {
        Vst::ParameterInfo info{};
        if (controller_->getParameterInfo(i, info) == kResultOk)
            values_[info.id] = controller_->getParamNormalized(info.id);
    }
}

void HostValueCopy::take(Vst::IParameterChanges& outputChanges)
{
    for (int32 q = 0; q < outputChanges.getParameterCount(); ++q) {
        Vst::IParamValueQueue* queue = outputChanges.getParameterData(q);
        int32 offset = 0;
        Vst::ParamValue value = 0.0;
        // Only each queue's last point counts, as the value at the block's end: 0.2 at 0 and 0.7
        // at 128 leave 0.7.
        if (queue && queue->getPointCount() > 0 && queue->getPoint(queue->getPointCount() - 1, offset, value) == kResultOk)
            values_[queue->getParameterId()] = value;
    }
}

Vst::ParamValue HostValueCopy::operator[](Vst::ParamID id) const
{
    const auto found = values_.find(id);
    // -1.0 for an unknown ID, outside the normalized range 0 to 1.
    return found == values_.end() ? -1.0 : found->second;
}

void ComponentHandler::watchValues(Vst::IEditController* controller, std::vector<Vst::ParamID> ids)
{
    // Held as a raw pointer and called from restartComponent, so the controller must stay valid
    // while watched.
    watched_ = controller;
    watchedIds_ = std::move(ids);
}

tresult PlugFrame::queryInterface(const TUID iid, void** obj)
{
    if (vst3Offer<IPlugFrame>(iid, obj, this) || vst3Offer<Linux::IRunLoop>(iid, obj, this) ||
        vst3Offer<FUnknown>(iid, obj, static_cast<IPlugFrame*>(this)))
        return kResultOk;
    *obj = nullptr;
    return kNoInterface;
}

tresult PlugFrame::resizeView(IPlugView*, ViewRect*)
{
    // Accepts any size and changes nothing.
    return kResultOk;
}

tresult PlugFrame::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    handlers.emplace_back(handler, fd);
    return kResultOk;
}

tresult PlugFrame::unregisterEventHandler(Linux::IEventHandler* handler)
{
    // Removes every registration of that handler, and answers kInvalidArgument when there was
    // none.
    const auto before = handlers.size();
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(), [&](auto& h) { return h.first == handler; }),
                   handlers.end());
    return handlers.size() < before ? kResultOk : kInvalidArgument;
}

tresult PlugFrame::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    timers.emplace_back(handler, milliseconds);
    return kResultOk;
}

tresult PlugFrame::unregisterTimer(Linux::ITimerHandler* handler)
{
    const auto before = timers.size();
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](auto& t) { return t.first == handler; }),
                 timers.end());
    return timers.size() < before ? kResultOk : kInvalidArgument;
}

void PlugFrame::step()
{
    // Loops over copies, so a handler may unregister itself or others inside its callback. Each
    // timer fires once per step whatever its interval, and each descriptor is reported as set
    // whether or not it is ready.
    for (auto t : std::vector<std::pair<Linux::ITimerHandler*, uint64>>(timers))
        t.first->onTimer();
    for (auto h : std::vector<std::pair<Linux::IEventHandler*, int>>(handlers))
        h.first->onFDIsSet(h.second);
}

} // namespace vst3host
