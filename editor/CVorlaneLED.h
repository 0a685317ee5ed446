#pragma once
// An LED image added onto the window while its on/off parameter is on ("Sequencer On/Off").
//
// Threads: user-interface thread, except parameterChanged, which may run on whichever thread set the
// parameter (host automation on the audio thread): it only stores the lit flag and asks for a redraw
// through the view's atomic mark.

#include "framework/params/ParameterChangeListener.h"
#include "gui/views/CView.h"

#include <atomic>

namespace Zentil {
class ParameterProperty;
}

namespace Ambri {

class CVorlaneLED : public CView, public Zentil::ParameterChangeListener {
public:
    // Listens to the parameter (when given) with immediate notification, so lit is right at once.
    CVorlaneLED(const CRect& size, CBitmap* bitmap, Zentil::ParameterProperty* parameter);
    ~CVorlaneLED() override;
    CVorlaneLED(const CVorlaneLED&) = delete;
    CVorlaneLED& operator=(const CVorlaneLED&) = delete;

    void draw(CDrawContext* context) override;
    void parameterChanged(Zentil::ParameterProperty* parameter) override;
    bool isLit() const { return lit_.load(std::memory_order_relaxed); }

private:
    CBitmap* bitmap_;
    std::atomic<bool> lit_{false};
    Zentil::ParameterProperty* parameter_;
};

} // namespace Ambri
