#pragma once
// The effect's box on the system page: two arc dials for the fade parameters, a menu for the process-wide
// quantisation of host automation and a menu for the interpolation quality. The dials and menus are not
// in the view tree: the view draws them, hands them the mouse events that fall on their areas (edges
// included) and shows a dial's parameter text in the window's read-out line while it is hovered or
// dragged. Menus are built with the values current when the view is made. A fade value set from another
// side (the host, a load) redraws the view at the next idle, and the read-out line when it still shows it.
//
// Threads: user-interface thread only; the dials' parameter notifications only mark the view.

#include "gui/controls/Ambri_AnimKnob.h"
#include "gui/views/CControlListener.h"
#include "gui/views/CView.h"

class CFXVorlane;

namespace Ambri {

class COptionMenu;

constexpr long kTagAutomationSync = ('S' << 24) | ('S' << 16) | ('P' << 8) | 'R';
constexpr long kTagSincTaps = ('S' << 24) | ('I' << 16) | ('N' << 8) | 'C';

class CAdditionalSystemPageView : public CView, public CControlListener {
public:
    // An arc dial without film strip or frame: its drags write the parameter without host gestures.
    class CCircDial : public Ambri_AnimKnob {
    public:
        CCircDial(const CRect& area, Zentil::ParameterProperty* parameter);
        ~CCircDial() override;
        void draw(CDrawContext* context) override;
    };

    // frame: the panel's frame (may be null; then the automation menu shows "No Sync").
    CAdditionalSystemPageView(const CRect& size, CFXVorlane* effect, CFrame* frame);
    ~CAdditionalSystemPageView() override;
    CAdditionalSystemPageView(const CAdditionalSystemPageView&) = delete;
    CAdditionalSystemPageView& operator=(const CAdditionalSystemPageView&) = delete;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    void valueChanged(CControl* control) override;
    void applyDirtyFromAnyThread() override;

    COptionMenu* getAutomationMenu() const { return automationMenu_; }
    COptionMenu* getQualityMenu() const { return qualityMenu_; }
    CCircDial* getCrossFadeDial() const { return crossFadeDial_; }
    CCircDial* getFadeInDial() const { return fadeInDial_; }
    const CRect& getCrossFadeDialArea() const { return crossFadeDialArea_; }
    const CRect& getFadeInDialArea() const { return fadeInDialArea_; }
    const CRect& getAutomationMenuArea() const { return automationMenuArea_; }
    const CRect& getQualityMenuArea() const { return qualityMenuArea_; }

private:
    void showReadout(Zentil::ParameterProperty* parameter);
    COptionMenu* makeMenu(const CRect& area, long tag);

    CFXVorlane* effect_;
    CRect crossFadeLabel_;
    CRect fadeInLabel_;
    CRect automationLabel_;
    CRect quantizeLabel_;
    CRect qualityLabel_;
    CRect crossFadeDialArea_;
    CRect fadeInDialArea_;
    CRect automationMenuArea_;
    CRect qualityMenuArea_;
    Zentil::ParameterProperty* crossFadeParameter_ = nullptr;
    Zentil::ParameterProperty* fadeInParameter_ = nullptr;
    Zentil::ParameterProperty* trackedParameter_ = nullptr;
    // The parameter whose text this view last put on the read-out line, and that text.
    Zentil::ParameterProperty* shownParameter_ = nullptr;
    char shownText_[64] = {};
    COptionMenu* automationMenu_ = nullptr;
    COptionMenu* qualityMenu_ = nullptr;
    CCircDial* crossFadeDial_ = nullptr;
    CCircDial* fadeInDial_ = nullptr;
};

} // namespace Ambri
