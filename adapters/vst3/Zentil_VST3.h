#pragma once
// One plug-in instance for a VST 3 host: the single-component effect that owns a framework plug-in object
// and answers the host's component, processor, controller, unit, program-list and MIDI-mapping calls.
// The host entry points convert types and catch exceptions; the plug-in object is driven only through the
// framework's HostProcessDriver.
//
// Threads: process runs on the host's audio thread and neither allocates, locks nor does I/O. Set-up,
// activation, state, parameter publishing, host values set through the controller, views and the plug-in
// object's callbacks run on the host's main thread, except CB_getHostTempo (any thread) and the
// parameters' change notifications (see ZentilVST3Parameter).
//
// Inside a host's state load and its choice of program nothing calls back into the host: a host may hold a
// lock across those calls that its handler takes (Ardour 7.3 does). The host reads the values after such a
// call; a restart they would have sent is owed instead, and an open editor's timer sends it once the call has
// returned.

#include "adapters/vst3/Vst3EditorAccess.h"
#include "adapters/vst3/ZentilVST3Parameter.h"
#include "framework/AudioStereoBus.h"
#include "framework/ZentilCallback.h"
#include "framework/ZentilMidiEvent.h"
#include "framework/ZentilPluginList.h"
#include "framework/params/ParameterChangeListener.h"
#include "framework/params/ParameterProperty.h"
#include "platform/vst3/IUnitInfo.h"
#include "platform/vst3/SingleComponentEffect.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace Zentil {
class HostProcessDriver;
struct CHostTimeInfo;
class ZentilOS;
} // namespace Zentil

class Zentil_VST3_EditorView;

class Zentil_VST3 : public Steinberg::Vst::SingleComponentEffect,
                    public Zentil::ZentilCallback,
                    public Zentil::ParameterChangeListener,
                    public Steinberg::Vst::IUnitInfo,
                    public Steinberg::Vst::IProgramListData,
                    public Steinberg::Vst::IMidiMapping {
public:
    using CreatePlugin = Zentil::ZentilOS* (*)(Zentil::ZentilCallback* callback, long pluginId);

    static constexpr Steinberg::Vst::ParamID kBypassListId = 0x4D427970;   // 'MByp'
    static constexpr Steinberg::Vst::ParamID kProgramListId = 0x506C7374;  // 'Plst'
    static constexpr Steinberg::Vst::ParamID kMidiCCFirstId = 0x43303030;
    static constexpr int kMidiChannels = 16;
    static constexpr int kMidiControllers = 130; // 0-127 control changes, 128 aftertouch, 129 pitch bend
    static constexpr int kScratchSamples = 4096;
    static constexpr int kMaxMidiEvents = 2048;
    static constexpr int kMaxBlockChanges = 4096;
    static constexpr Steinberg::uint32 kTailSamples = 44100;

    // The instance of plug-in list entry listIndex, described by `description`; `create` makes its plug-in
    // object (createZentilInstance in the bundle).
    Zentil_VST3(int listIndex, const Zentil::ZentilFX_Description& description, CreatePlugin create);

    // FUnknown
    Steinberg::tresult queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 addRef() override;
    Steinberg::uint32 release() override;

    // IPluginBase, IComponent
    Steinberg::tresult initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult terminate() override;
    Steinberg::tresult setActive(Steinberg::TBool state) override;
    Steinberg::tresult setState(Steinberg::IBStream* state) override;
    Steinberg::tresult getState(Steinberg::IBStream* state) override;

    // IAudioProcessor
    Steinberg::tresult setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                          Steinberg::Vst::SpeakerArrangement* outputs,
                                          Steinberg::int32 numOuts) override;
    Steinberg::uint32 getLatencySamples() override;
    Steinberg::tresult setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult process(Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 getTailSamples() override;

    // IEditController
    Steinberg::tresult setComponentState(Steinberg::IBStream* state) override;
    Steinberg::tresult getParamStringByValue(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized,
                                             Steinberg::Vst::String128 string) override;
    Steinberg::tresult getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::TChar* string,
                                             Steinberg::Vst::ParamValue& valueNormalized) override;
    Steinberg::tresult setParamNormalized(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::IPlugView* createView(Steinberg::FIDString name) override;

    // IUnitInfo
    Steinberg::int32 getUnitCount() override;
    Steinberg::tresult getUnitInfo(Steinberg::int32 unitIndex, Steinberg::Vst::UnitInfo& info) override;
    Steinberg::int32 getProgramListCount() override;
    Steinberg::tresult getProgramListInfo(Steinberg::int32 listIndex, Steinberg::Vst::ProgramListInfo& info) override;
    Steinberg::tresult getProgramName(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                      Steinberg::Vst::String128 name) override;
    Steinberg::tresult getProgramInfo(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                      Steinberg::CString attributeId, Steinberg::Vst::String128 attributeValue) override;
    Steinberg::tresult hasProgramPitchNames(Steinberg::Vst::ProgramListID listId,
                                            Steinberg::int32 programIndex) override;
    Steinberg::tresult getProgramPitchName(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                           Steinberg::int16 midiPitch, Steinberg::Vst::String128 name) override;
    Steinberg::Vst::UnitID getSelectedUnit() override;
    Steinberg::tresult selectUnit(Steinberg::Vst::UnitID unitId) override;
    Steinberg::tresult getUnitByBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                    Steinberg::int32 busIndex, Steinberg::int32 channel,
                                    Steinberg::Vst::UnitID& unitId) override;
    Steinberg::tresult setUnitProgramData(Steinberg::int32 listOrUnitId, Steinberg::int32 programIndex,
                                          Steinberg::IBStream* data) override;

    // IMidiMapping
    Steinberg::tresult getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                   Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                   Steinberg::Vst::ParamID& id) override;

    // IProgramListData
    Steinberg::tresult programDataSupported(Steinberg::Vst::ProgramListID listId) override;
    Steinberg::tresult getProgramData(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                      Steinberg::IBStream* data) override;
    Steinberg::tresult setProgramData(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                      Steinberg::IBStream* data) override;

    // ParameterChangeListener: nothing to do; the published parameters follow on their own.
    void parameterChanged(Zentil::ParameterProperty*) override {}

    // ZentilCallback (the operations not listed keep the interface's do-nothing answers)
    bool CB_updateHostDisplay() override;
    bool CB_ioChanged() override;
    bool CB_setOutputLatency(int samples) override;
    bool CB_beginEdit(int index) override;
    bool CB_endEdit(int index) override;
    void CB_performEdit(int index, float value) override;
    int CB_getHostedPluginType() const override { return kVST3; }
    float CB_getHostTempo() override { return tempo_.load(std::memory_order_relaxed); }
    void CB_parameterInfoChanged(const char* text) override;
    void CB_parameterValuesChanged() override;
    void CB_setDirty() override;

    // A view's timer on the host's UI thread: sends the restart a state load or program choice owed, once the
    // host's call has returned.
    void sendOwedRestart();

    // For views: the plug-in object (null after terminate) and the register of open views.
    Zentil::ZentilOS* getPlugin() const { return plugin_; }
    void addOpenView(Zentil_VST3_EditorView* view);
    void removeOpenView(Zentil_VST3_EditorView* view);
    int getOpenViewCount() const { return static_cast<int>(openViews_.size()); }
    const Zentil::ZentilFX_Description& getDescription() const { return description_; }
    Steinberg::Vst::ParamID getBypassId() const { return bypassId_; }
    // Where views find the editor (the toolkit's editor in the bundle; a fake in tests).
    void setEditorAccessFactory(Vst3EditorAccessFactory factory) { editorAccess_ = factory; }

protected:
    ~Zentil_VST3() override;

private:
    struct PendingChange {
        Zentil::ParameterProperty* parameter;
        float value;
        Steinberg::int32 offset;
    };

    // Marks the thread for the length of a host call made under a lock the host's handler may take.
    class QuietHostCall {
    public:
        explicit QuietHostCall(Zentil_VST3& vst);
        ~QuietHostCall();
        QuietHostCall(const QuietHostCall&) = delete;
        QuietHostCall& operator=(const QuietHostCall&) = delete;

    private:
        Zentil_VST3& vst_;
        bool nested_;
    };

    bool createPlugin();
    void releasePlugin();
    bool isMidiDriven() const;
    void publishParameters();
    void gatherParameterChanges(Steinberg::Vst::IParameterChanges* changes, Steinberg::int32 blockSamples);
    void gatherEvents(Steinberg::Vst::IEventList* events);
    void fillHostTime(const Steinberg::Vst::ProcessContext* context, Zentil::CHostTimeInfo& time);
    Steinberg::tresult processAudio(Steinberg::Vst::ProcessData& data);
    bool hasAudioToProcess(const Steinberg::Vst::ProcessData& data) const;
    void flushWithoutAudio(Steinberg::Vst::ProcessData& data);
    void deliverMidi(Steinberg::Vst::IEventList* events);
    void processPiece(Steinberg::Vst::ProcessData& data, Steinberg::int32 start, Steinberg::int32 samples,
                      Zentil::CHostTimeInfo& time);
    Steinberg::tresult selectProgram(Steinberg::Vst::ParamValue value);
    Steinberg::tresult loadState(Steinberg::IBStream* state);
    void restart(Steinberg::int32 flags);
    bool insideQuietHostCall() const;
    bool anyViewTicks() const;
    // The text of the program-change parameter: the name of the program a value selects.
    Steinberg::tresult programText(Steinberg::Vst::ParamValue value, Steinberg::Vst::String128 text);
    // The program a value of the program-change parameter selects, or -1 for none.
    int programAt(Steinberg::Vst::ParamValue value);
    void programName(int program, char (&text)[256]);
    // The plug-in's own reactions to a host value: a re-read after a host set, output changes after a block.
    bool takeReactionsToHostSet();
    void reportReactionsInBlock(Steinberg::Vst::ProcessData& data);
    bool editGesture(int index, bool begin);

    std::vector<Zentil_VST3_EditorView*> openViews_;
    Zentil::ZentilOS* plugin_ = nullptr;
    std::unique_ptr<Zentil::HostProcessDriver> driver_;
    Zentil::ZentilFX_Description description_;
    CreatePlugin create_;
    std::vector<Zentil::ZentilMidiEvent> midiEvents_;
    std::vector<PendingChange> pendingChanges_;
    int listIndex_;
    Zentil::ParameterProperty programChange_;
    Steinberg::Vst::ParamID bypassId_ = kBypassListId;
    std::vector<Steinberg::Vst::UnitInfo> units_;
    Steinberg::Vst::UnitID selectedUnit_ = 0;
    std::atomic<long> latency_{0};
    Steinberg::Vst::ParamID midiCCIds_[kMidiChannels][kMidiControllers];
    Zentil::AudioStereoBus scratchIn_;
    Zentil::AudioStereoBus scratchOut_;
    std::atomic<float> tempo_{10.0f};
    // The thread inside a host's state load or program choice, and the restart flags owed for after it.
    std::atomic<std::thread::id> quietThread_{};
    std::atomic<Steinberg::int32> owedRestart_{0};
    Vst3ReactionWatch reactionWatch_;
    // The published parameters bound to the plug-in object's, in publishing order (fixed once published).
    std::vector<ZentilVST3Parameter*> bound_;
    Vst3EditorAccessFactory editorAccess_ = &makeVst3EditorAccess;
};
