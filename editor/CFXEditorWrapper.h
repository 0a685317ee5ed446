#pragma once
// The plug-in's editor object: one per plug-in instance, owned by the plug-in object and handed to hosts as
// its editor. Each window opening builds a CReadoutFrame and fills it: the effect panel (the effect's,
// reused), meters, gain dials and displays, bypass and limiter buttons, the read-out line, the system page
// behind the gear button, the preset-name field with the preset bar, and the update notifier.
//
// Threads: user-interface thread for everything, except notifyProcessedSamples (the audio thread), which
// only counts samples and stores the shell's meter values and atomic flags; the idle tick hands them to
// the views. setBypassState only stores too. Closing clears the open flag before any view goes, then the
// base leaves the idle list and releases the frame; the views of a menu, panel or question that is still
// up keep themselves alive until they return.

#include "SDKs/obrevo/CObrevoSession.h"
#include "effect/IShellEditor.h"
#include "framework/params/ParameterProperty.h"
#include "gui/views/CAmbriselEditor.h"
#include "gui/views/CControlListener.h"
#include "gui/views/CFrame.h"

#include <atomic>

namespace Ambri {
class Ambri_ActionButton;
class Ambri_AnimKnob;
class Ambri_ParamDisplay;
class Ambri_TextEdit;
class CBitmap;
class CFXGenericEditor;
class CSysPage;
class CLEDVUMeter;
class CLimiterGainReductionVU;
class CTextLabel;
} // namespace Ambri
class CDiruvudev_ZentilPlugin;
class CPresetBrowser;

// The window's images, shared by every editor object of the process.
extern Ambri::CBitmap* gBackground;
extern Ambri::CBitmap* gLeftVU;
extern Ambri::CBitmap* gRightVU;
extern Ambri::CBitmap* gGainDial;
extern Ambri::CBitmap* gBypass;
extern Ambri::CBitmap* gGearWheel;
extern Ambri::CBitmap* gLimiterBtn;
extern Ambri::CBitmap* gSysPage;
extern Ambri::CBitmap* gArrowDwn;
extern Ambri::CBitmap* gArrowLeft;
extern Ambri::CBitmap* gArrowRight;
extern Ambri::CBitmap* gLimiterVU;

constexpr long kTagBypass = ('B' << 24) | ('Y' << 16) | ('P' << 8) | 'S';
constexpr long kTagSystemPage = ('S' << 24) | ('Y' << 16) | ('S' << 8) | 'P';

// The window's frame: controls' read-out texts go to the editor's read-out label; text is auto-hinted.
class CReadoutFrame : public Ambri::CFrame {
public:
    CReadoutFrame(const Ambri::CRect& size, void* hostWindow, Ambri::CAmbriselEditor* editor, Ambri::CTextLabel* label);
    ~CReadoutFrame() override;
    void draw(Ambri::CDrawContext* context) override;
    void setDataReadOutText(const char* text) override;
    const char* getDataReadOutText() const override;

private:
    Ambri::CTextLabel* label_;
};

class CFXEditorWrapper : public Ambri::CAmbriselEditor, public CControlListener, public IShellEditor {
public:
    explicit CFXEditorWrapper(Zentil::ZentilOS* plugin);
    ~CFXEditorWrapper() override;

    void close() override;
    void onIdle() override;
    void notifyProcessedSamples(long sampleCount, float sampleRate) override;
    void prepeareGUI(Ambri::CFrame* frame) override;
    Ambri::CFrame* getNewCreateFrame(const Ambri::CRect& size, void* hostWindow, Ambri::CAmbriselEditor* editor) override;
    // True from the end of prepeareGUI to the start of close; any thread.
    bool isOpen() const override { return open_.load(std::memory_order_acquire); }
    // Without a window (the shell's tests): lets the audio side count as if a window were open.
    void setOpen(bool open) { open_.store(open, std::memory_order_release); }

    void valueChanged(Ambri::CControl* control) override;
    // Main thread, on every bypass change: stored, applied at the next idle tick.
    void setBypassState(bool on) override;
    void updateData() override {}

    Ambri::CFXGenericEditor* getPanel() const { return panel_; }

    // What the audio side stored for the idle tick (the take* calls clear their flag).
    float getInputLevel(int channel) const { return input_[channel & 1].load(std::memory_order_relaxed); }
    float getOutputLevel(int channel) const { return output_[channel & 1].load(std::memory_order_relaxed); }
    float getLimiterGain() const { return limiterGain_.load(std::memory_order_relaxed); }
    bool takeMetersDirty() { return metersDirty_.exchange(false, std::memory_order_acq_rel); }
    int getBypassButton() const { return bypassButton_.load(std::memory_order_relaxed); }
    bool takeBypassDirty() { return bypassDirty_.exchange(false, std::memory_order_acq_rel); }
    // Meter refreshes since construction (one per 25 ms of audio while open).
    long getMeterRefreshCount() const { return refreshes_.load(std::memory_order_relaxed); }

    // The window's views while open (null otherwise), for tests and the screenshot tool.
    Ambri::CSysPage* getSystemPage() const { return sysPage_; }
    CPresetBrowser* getPresetBar() const { return presetBar_; }
    Ambri::Ambri_TextEdit* getNameField() const { return nameField_; }
    Ambri::Ambri_ActionButton* getGearButton() const { return gearButton_; }
    Ambri::Ambri_ActionButton* getBypassButtonView() const { return bypassButton_view_; }
    Ambri::CTextLabel* getReadoutLabel() const { return readoutLabel_; }
    Ambri::CLEDVUMeter* getInputMeter() const { return inputMeter_; }
    Ambri::CLEDVUMeter* getOutputMeter() const { return outputMeter_; }
    Ambri::CLimiterGainReductionVU* getGainReductionMeter() const { return grMeter_; }
    Zentil::ParameterProperty* getPresetNameProperty() { return &presetNameProperty_; }
    Obrevo::CObrevoSession& getUpdateSession() { return session_; }

private:
    // The steps of prepeareGUI, in the order the views are added (back to front).
    void addPanel(Ambri::CFrame* frame);
    void addMeters(Ambri::CFrame* frame, int dx);
    void addGainControls(Ambri::CFrame* frame, int dx);
    void addSwitches(Ambri::CFrame* frame);  // bypass and limiter buttons
    void addReadout(Ambri::CFrame* frame);
    void addSystemPage(Ambri::CFrame* frame, int dx);  // the page behind the gear button, and the gear
    void addPresetControls(Ambri::CFrame* frame);  // name field, preset bar, back-end hookup
    // The shell's parameter with this ID, or null without a shell.
    Zentil::ParameterProperty* shellParameter(const char* id) const;

    CDiruvudev_ZentilPlugin* shell_;
    Ambri::CTextLabel* readoutLabel_ = nullptr;
    Ambri::CFXGenericEditor* panel_ = nullptr;
    Ambri::CLEDVUMeter* inputMeter_ = nullptr;
    Ambri::CLEDVUMeter* outputMeter_ = nullptr;
    Ambri::CLimiterGainReductionVU* grMeter_ = nullptr;
    Ambri::CSysPage* sysPage_ = nullptr;
    Ambri::CRect panelRect_;
    Ambri::Ambri_ActionButton* bypassButton_view_ = nullptr;
    Ambri::Ambri_ActionButton* limiterButton_ = nullptr;
    Ambri::Ambri_ActionButton* gearButton_ = nullptr;
    Ambri::Ambri_AnimKnob* inputDial_ = nullptr;
    Ambri::Ambri_ParamDisplay* inputDisplay_ = nullptr;
    Ambri::Ambri_AnimKnob* outputDial_ = nullptr;
    Ambri::Ambri_ParamDisplay* outputDisplay_ = nullptr;
    CPresetBrowser* presetBar_ = nullptr;
    Ambri::Ambri_TextEdit* nameField_ = nullptr;
    Zentil::ParameterProperty presetNameProperty_;
    char shownPresetName_[128] = {};  // what the name field was last told
    Obrevo::CObrevoSession session_{Obrevo::CObrevoSession::kModeDownload};

    std::atomic<bool> open_{false};
    std::atomic<bool> pageShown_{false};
    int32_t sampleCounter_ = 0;  // audio thread only
    std::atomic<float> input_[2];
    std::atomic<float> output_[2];
    std::atomic<float> limiterGain_{1.0f};
    std::atomic<bool> metersDirty_{false};
    std::atomic<bool> levelsDirty_{false};
    std::atomic<long> refreshes_{0};
    std::atomic<int> bypassButton_{-1};
    std::atomic<bool> bypassDirty_{false};
};
