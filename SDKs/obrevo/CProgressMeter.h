#pragma once
// The download's progress bar and percentage in the window's bottom-right corner; the bar eases towards
// the reported value by 10 % per redraw. User-interface thread only.

#include "gui/views/CView.h"

namespace Obrevo {

class CUpdateNotification;

class CProgressMeter : public Ambri::CView {
public:
    CProgressMeter(const Ambri::CRect& size, CUpdateNotification* notifier);

    void draw(Ambri::CDrawContext* context) override;
    Ambri::CMouseEventResult onMouseMoved(Ambri::CPoint& where, const long& buttons) override;

    void setTargetProgress(float progress) { targetProgress_ = progress; }
    float getTargetProgress() const { return targetProgress_; }
    float getDisplayedProgress() const { return displayedProgress_; }

private:
    CUpdateNotification* notifier_;
    float displayedProgress_ = 0.0f;
    float targetProgress_ = 0.0f;
};

} // namespace Obrevo
