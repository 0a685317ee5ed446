#pragma once
// The pulsing red "Update available" badge in the window's top-left corner; a click opens the offer.
// User-interface thread only.

#include "gui/views/CTimerObject.h"
#include "gui/views/CView.h"

namespace Obrevo {

class CUpdateNotification;

class CUpdateInfoIcon : public Ambri::CView {
public:
    static constexpr int32_t kPulseMs = 500;

    CUpdateInfoIcon(const Ambri::CRect& size, CUpdateNotification* notifier);

    void draw(Ambri::CDrawContext* context) override;
    Ambri::CMouseEventResult onMouseDown(Ambri::CPoint& where, const long& buttons) override;
    Ambri::CMouseEventResult onMouseMoved(Ambri::CPoint& where, const long& buttons) override;
    Ambri::CMouseEventResult onMouseExited(Ambri::CPoint& where, const long& buttons) override;

    bool isMouseOver() const { return mouseOver_; }

private:
    bool mouseOver_ = false;
    CUpdateNotification* notifier_;
    Ambri::Ambri_Animation pulse_;
};

} // namespace Obrevo
