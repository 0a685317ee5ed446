#pragma once
// The host side of the VST 3 interface as a test host needs it: a memory stream, parameter-change lists,
// an event list, a recording component handler and a plug frame with a manual run loop. Objects live on
// the host's stack or in its members; their reference counts are not used for lifetime.
//
// Threads: one thread (the test's); process-time lists are filled before a block and read during it.

#include "platform/vst3/IAudioProcessor.h"
#include "platform/vst3/IBStream.h"
#include "platform/vst3/IEditController.h"
#include "platform/vst3/IPlugView.h"
#include "platform/vst3/IUnitInfo.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vst3host {

using namespace Steinberg;

// Reference counting that never deletes: the owner decides.
template <class... Faces>
class HostObject : public Faces... {
public:
    uint32 addRef() override { return ++refs_; }
    uint32 release() override { return --refs_; }
    uint32 references() const { return refs_; }

protected:
    ~HostObject() = default;
    uint32 refs_ = 1;
};

class MemoryStream final : public HostObject<IBStream> {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<char> bytes) : bytes_(std::move(bytes)) {}
    tresult queryInterface(const TUID iid, void** obj) override;
    tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override;
    tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
    tresult seek(int64 pos, int32 mode, int64* result) override;
    tresult tell(int64* pos) override;

    const std::vector<char>& bytes() const { return bytes_; }
    void rewind() { position_ = 0; }
    // Reads are never longer than this (a host that hands over state in small pieces).
    void setMaxRead(int32 n) { maxRead_ = n; }

private:
    std::vector<char> bytes_;
    size_t position_ = 0;
    int32 maxRead_ = 0x7FFFFFFF;
};

class ParamQueue final : public HostObject<Vst::IParamValueQueue> {
public:
    explicit ParamQueue(Vst::ParamID id) : id_(id) {}
    tresult queryInterface(const TUID, void** obj) override;
    Vst::ParamID getParameterId() override { return id_; }
    int32 getPointCount() override { return static_cast<int32>(points_.size()); }
    tresult getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value) override;
    tresult addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index) override;

private:
    Vst::ParamID id_;
    std::vector<std::pair<int32, Vst::ParamValue>> points_;
};

class ParameterChanges final : public HostObject<Vst::IParameterChanges> {
public:
    ParameterChanges();
    ~ParameterChanges();
    tresult queryInterface(const TUID, void** obj) override;
    int32 getParameterCount() override { return static_cast<int32>(queues_.size()); }
    Vst::IParamValueQueue* getParameterData(int32 index) override;
    Vst::IParamValueQueue* addParameterData(const Vst::ParamID& id, int32& index) override;
    // Adds a point to the parameter's queue.
    void add(Vst::ParamID id, int32 offset, double value);
    void clear();

private:
    std::vector<ParamQueue*> queues_;
};

class EventList final : public HostObject<Vst::IEventList> {
public:
    tresult queryInterface(const TUID, void** obj) override;
    int32 getEventCount() override { return static_cast<int32>(events_.size()); }
    tresult getEvent(int32 index, Vst::Event& e) override;
    tresult addEvent(Vst::Event& e) override;
    void clear() { events_.clear(); }

private:
    std::vector<Vst::Event> events_;
};

// The host's own copy of the parameter values, kept as a host keeps it: the values it sets itself, the
// edits the plug-in performs, all of them re-read on a restart for new values, and a block's output changes.
class HostValueCopy {
public:
    // Reads every parameter the controller publishes.
    explicit HostValueCopy(Vst::IEditController* controller);
    // Sets the value through the controller and keeps it.
    tresult set(Vst::ParamID id, Vst::ParamValue value);
    void refresh();
    // Takes the last point of each queue.
    void take(Vst::IParameterChanges& outputChanges);
    void keep(Vst::ParamID id, Vst::ParamValue value) { values_[id] = value; }
    Vst::ParamValue operator[](Vst::ParamID id) const;

private:
    Vst::IEditController* controller_;
    std::map<Vst::ParamID, Vst::ParamValue> values_;
};

// Records every call the plug-in makes on its host's handler: edits (with their values), restarts, unit
// notifications and the modified mark. A host without the second handler interface is a switch away. Like a
// host that holds a lock across some of its own calls which its handler takes too, it also records each call
// made while one of those is under way (HostCallUnderLock), as a freeze in such a host.
class ComponentHandler final
    : public HostObject<Vst::IComponentHandler, Vst::IUnitHandler, Vst::IComponentHandler2> {
public:
    struct Edit {
        Vst::ParamID id;
        Vst::ParamValue value;
    };

    tresult queryInterface(const TUID iid, void** obj) override;
    tresult beginEdit(Vst::ParamID id) override;
    tresult performEdit(Vst::ParamID id, Vst::ParamValue valueNormalized) override;
    tresult endEdit(Vst::ParamID id) override;
    tresult restartComponent(int32 flags) override;
    tresult notifyUnitSelection(Vst::UnitID unitId) override;
    tresult notifyProgramListChange(Vst::ProgramListID listId, int32 programIndex) override;
    tresult setDirty(TBool state) override;
    tresult requestOpenEditor(FIDString name) override;
    tresult startGroupEdit() override;
    tresult finishGroupEdit() override;

    // How many calls of this text the log holds ("restart 4", "dirty 1", ...).
    int count(const std::string& call) const;
    void clear();
    // From now on each restart also records what the controller answers for these parameters at that
    // moment (a host re-reads them there), into restartValues.
    void watchValues(Vst::IEditController* controller, std::vector<Vst::ParamID> ids);
    // From now on edits and restarts keep this copy up to date.
    void keepCopy(HostValueCopy* copy) { copy_ = copy; }

    // "begin ID", "perform ID", "end ID", "restart FLAGS", "unit ID", "programs LIST INDEX", "dirty 0|1",
    // "open NAME", "group start", "group finish", in call order.
    std::vector<std::string> calls;
    // The perform calls with their values.
    std::vector<Edit> performed;
    // Whether queryInterface offers IComponentHandler2.
    bool offersHandler2 = true;
    // Per restart, the watched parameters' values in watchValues order.
    std::vector<std::vector<Vst::ParamValue>> restartValues;
    // The host's own call under way while its lock is held ("" for none), and every call made meanwhile, as
    // "CALL inside HOST CALL".
    std::string lockedBy;
    std::vector<std::string> callsUnderLock;

private:
    void record(std::string call);

    Vst::IEditController* watched_ = nullptr;
    std::vector<Vst::ParamID> watchedIds_;
    HostValueCopy* copy_ = nullptr;
};

// A host call made with the handler's lock held, for the scope.
class HostCallUnderLock {
public:
    HostCallUnderLock(ComponentHandler& handler, const char* call) : handler_(handler)
    {
        handler_.lockedBy = call;
    }
    ~HostCallUnderLock() { handler_.lockedBy.clear(); }
    HostCallUnderLock(const HostCallUnderLock&) = delete;
    HostCallUnderLock& operator=(const HostCallUnderLock&) = delete;

private:
    ComponentHandler& handler_;
};

// A plug frame whose run loop the test steps by hand: it records registrations and fires them on request.
class PlugFrame final : public HostObject<IPlugFrame, Linux::IRunLoop> {
public:
    tresult queryInterface(const TUID iid, void** obj) override;
    tresult resizeView(IPlugView* view, ViewRect* newSize) override;
    tresult registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override;
    tresult unregisterEventHandler(Linux::IEventHandler* handler) override;
    tresult registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override;
    tresult unregisterTimer(Linux::ITimerHandler* handler) override;

    // Calls every registered timer, and every handler as if its descriptor were readable.
    void step();

    std::vector<std::pair<Linux::IEventHandler*, int>> handlers;
    std::vector<std::pair<Linux::ITimerHandler*, uint64>> timers;
};

} // namespace vst3host
