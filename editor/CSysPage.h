#pragma once
// The system page that the gear button swaps in for the effect panel: the preset-folder box, the output
// limiter box with its release dial and gain-reduction bar, the effect's additional settings and the
// credits. Presses and moves on the page never reach the hidden panel behind it.
//
// Threads: user-interface thread, except setLimiterGR: the editor window hands it the limiter gain it
// stored from the audio thread; it only stores the shown gain and marks the limiter box dirty.

#include "gui/controls/Ambri_AnimKnob.h"
#include "gui/views/CControlListener.h"
#include "gui/views/CViewContainer.h"
#include "SDKs/CORE/WubrinString.h"

#include <atomic>

namespace Zentil {
class ParameterProperty;
}

namespace Ambri {

class CCreditsView : public CView {
public:
    explicit CCreditsView(const CRect& size);
    ~CCreditsView() override;
    void draw(CDrawContext* context) override;
    const char* getVersionLine() const { return versionLine_.c_str(); }

private:
    CRect lines_[5];
    Wubrin::String versionLine_;
};

class CLimiterView : public CView {
public:
    class CCircDial : public Ambri_AnimKnob {
    public:
        CCircDial(const CRect& size, Zentil::ParameterProperty* parameter);
        ~CCircDial() override;
        void draw(CDrawContext* context) override;
    };

    CLimiterView(const CRect& size, Zentil::ParameterProperty* release);
    ~CLimiterView() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;
    void setFrame(CFrame* frame) override;
    // The dial's value set on another thread (the host's, a load): the box draws it again.
    void applyDirtyFromAnyThread() override;

    // s jumps down to g at once and recovers by 30 percent of the gap per call.
    void setShownGain(float gain);
    float getShownGain() const { return shownGain_.load(std::memory_order_relaxed); }
    CCircDial* getDial() const { return dial_; }
    const CRect& getBarRect() const { return barRect_; }

private:
    Zentil::ParameterProperty* release_;
    std::atomic<float> shownGain_{1.0f};
    CRect titleRect_;
    CRect barRect_;
    CRect labelRect_;
    CCircDial* dial_ = nullptr;
};

class CSysPage : public CViewContainer, public CControlListener {
public:
    CSysPage(const CRect& size, CFrame* frame, Zentil::ParameterProperty* limiterRelease, const char* effectName);
    ~CSysPage() override;

    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    void drawBackgroundRect(CDrawContext* context, CRect& update) override;
    void valueChanged(CControl*) override {}

    void setLimiterGR(float gain);
    CLimiterView* getLimiterView() const { return limiterView_; }

private:
    CLimiterView* limiterView_ = nullptr;
};

} // namespace Ambri
