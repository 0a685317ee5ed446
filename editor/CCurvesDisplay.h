#pragma once
// The curves display of the effect panel: the effect's output as a scrolling scope and, over it, one of
// three editable envelope curves (pitch, filter, volume), chosen by three small buttons, with a "Zoom"
// dial for the time the scope covers. The zoom and the curve choice live in four parameters of the
// display's own; the host never sees them and each new display starts at zoom 0.65 (1763 ms) with the
// pitch curve.
//
// Threads: user-interface thread, except setEnvelopePosition and updateScope, which may be called from
// the audio thread: they only store atomics and mark views with markDirtyFromAnyThread; the frame's idle
// turns the marks into redraws (the scope only while it is visible).

#include "framework/params/ParameterChangeListener.h"
#include "framework/params/ParameterProperty.h"
#include "gui/views/CViewContainer.h"

#include <atomic>

class CFXVorlane;

namespace Ambri {

class CCurvesDisplayButton;
class CCurvesDisplayCurve;
class CCurvesDisplayDial;
class CCurvesDisplayScopeRenderer;

// Parameter numbers of the display's own parameters (their four-character codes).
constexpr long kCurvesZoom = ('Z' << 24) | ('O' << 16) | ('O' << 8) | 'M';
constexpr long kCurvesPitch = ('P' << 24) | ('W' << 16) | ('D' << 8) | 'N';
constexpr long kCurvesFilter = ('F' << 24) | ('R' << 16) | ('C' << 8) | 'V';
constexpr long kCurvesVolume = ('V' << 24) | ('O' << 16) | ('C' << 8) | 'V';

class CCurvesDisplay : public CViewContainer, public Zentil::ParameterChangeListener {
public:
    // effect may be null: the scope then has no provider and the curve views no parameters.
    CCurvesDisplay(const CRect& size, CFXVorlane* effect, CFrame* frame);
    ~CCurvesDisplay() override;
    CCurvesDisplay(const CCurvesDisplay&) = delete;
    CCurvesDisplay& operator=(const CCurvesDisplay&) = delete;

    // Every child takes the visibility; the chosen curve view stays the only one shown.
    void setVisible(bool visible) override;
    // The zoom sets the scope's visible time; a selector turned on chooses its curve.
    void parameterChanged(Zentil::ParameterProperty* parameter) override;
    // A mark from updateScope redraws the scope when it is visible at that moment.
    void applyDirtyFromAnyThread() override;

    // Any thread: 0 (normal speed) ... 1 (stopped), stored into all three curve views.
    void setEnvelopePosition(float position);
    // Any thread: new scope points are ready.
    void updateScope();

    // The visible time in ms for a zoom value (0 ... 1): 5000 at 0 down to 20 at 1.
    static float visibleTimeForZoom(float zoom);

    CCurvesDisplayScopeRenderer* getScope() const { return scope_; }
    CCurvesDisplayCurve* getPitchCurve() const { return pitchCurve_; }
    CCurvesDisplayCurve* getFilterCurve() const { return filterCurve_; }
    CCurvesDisplayCurve* getVolumeCurve() const { return volumeCurve_; }
    CCurvesDisplayButton* getPitchButton() const { return pitchButton_; }
    CCurvesDisplayButton* getFilterButton() const { return filterButton_; }
    CCurvesDisplayButton* getVolumeButton() const { return volumeButton_; }
    CCurvesDisplayDial* getZoomDial() const { return zoomDial_; }
    Zentil::ParameterProperty& getZoom() { return zoom_; }
    Zentil::ParameterProperty& getPitchSelector() { return pitchSelector_; }
    Zentil::ParameterProperty& getFilterSelector() { return filterSelector_; }
    Zentil::ParameterProperty& getVolumeSelector() { return volumeSelector_; }
    Zentil::ParameterProperty* getSelected() const { return selected_; }

private:
    void createControls();
    CCurvesDisplayButton* addSelectorButton(const CRect& rect, const char* label, long tag,
                                            Zentil::ParameterProperty* selector);

    CFXVorlane* effect_;
    CCurvesDisplayScopeRenderer* scope_ = nullptr;
    CCurvesDisplayCurve* pitchCurve_ = nullptr;
    CCurvesDisplayCurve* filterCurve_ = nullptr;
    CCurvesDisplayCurve* volumeCurve_ = nullptr;
    Zentil::ParameterProperty zoom_;
    Zentil::ParameterProperty pitchSelector_;
    Zentil::ParameterProperty filterSelector_;
    Zentil::ParameterProperty volumeSelector_;
    Zentil::ParameterProperty* selected_ = nullptr;
    CCurvesDisplayButton* pitchButton_ = nullptr;
    CCurvesDisplayButton* filterButton_ = nullptr;
    CCurvesDisplayButton* volumeButton_ = nullptr;
    CCurvesDisplayDial* zoomDial_ = nullptr;
    // Set by updateScope, taken by the idle's applyDirtyFromAnyThread.
    std::atomic<bool> scopePending_{false};
};

} // namespace Ambri
