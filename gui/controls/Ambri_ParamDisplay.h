#pragma once
// Shows the current value of one parameter as text, formatted by the framework, on an optional filled
// background, with the unit on the same line or on a second line. It never edits the value.
//
// Threads: user-interface thread, except parameterChanged, which may run on whichever thread set the
// parameter: it only marks the text stale and the view dirty (atomics); the text is rendered on the
// user-interface thread before it is drawn or read.

#include "gui/controls/CParamDisplay.h"

#include <atomic>
#include <string>

namespace Ambri {

class Ambri_ParamDisplay : public CParamDisplay {
public:
    Ambri_ParamDisplay(const CRect& size, CBitmap* background = nullptr, long style = 0);
    // The copy listens to no parameter.
    Ambri_ParamDisplay(const Ambri_ParamDisplay& other);
    ~Ambri_ParamDisplay() override;

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    const char* getClassName() const override { return "Ambri_ParamDisplay"; }
    void setAttachedProperty(Zentil::ParameterProperty* parameter) override;
    void parameterChanged(Zentil::ParameterProperty* parameter) override;

    // Take effect at the next parameter change (the layout flag at the next draw).
    virtual void setRenderUnitsInSecondLine(bool second) { unitsInSecondLine_ = second; }
    virtual void setRenderUnits(bool render) { renderUnits_ = render; }

    // The rendered value text (brought up to date first).
    const char* getText();
    void setFine(bool fine) { fine_ = fine; }

private:
    void renderText(bool markDirty);

    std::string string_;
    char text_[256] = {};
    bool fine_ = true;
    bool unitsInSecondLine_ = false;
    bool renderUnits_ = true;
    std::atomic<bool> stale_{false};
};

} // namespace Ambri
