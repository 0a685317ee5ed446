#pragma once
// The scope behind the curves: a millisecond grid with labels and, over it, the effect's recent output
// as a band drawn by a CNewScopeRenderer on the effect's scope data provider. The provider lives in the
// effect and outlives every window; the view only tries its lock.
//
// Threads: user-interface thread. The effect's audio thread feeds the provider; the editor's idle turns
// its report of new points into a redraw of this view.

#include "editor/CNewScopeRenderer.h"
#include "gui/views/CView.h"

class CFXVorlane;

namespace Ambri {

class CMultiLayerScopeDataProvider;

class CCurvesDisplayScopeRenderer : public CView {
public:
    // Without an effect there is no provider: only the grid is drawn.
    CCurvesDisplayScopeRenderer(const CRect& size, CFXVorlane* effect);
    // On a provider of the caller's (which must outlive the view).
    CCurvesDisplayScopeRenderer(const CRect& size, CMultiLayerScopeDataProvider* provider);

    void draw(CDrawContext* context) override;
    const char* getClassName() const override { return "CCurvesDisplayScopeRenderer"; }

    // Milliseconds the view covers, also handed to the provider; NaN and values off 1 ... 60000 are
    // clamped so the grid walk stays bounded.
    void setVisibleTime(float ms);
    float getVisibleTime() const { return visibleTime_; }
    CMultiLayerScopeDataProvider* getProvider() const { return provider_; }
    CNewScopeRenderer& getRenderer() { return renderer_; }

    // The grid step in ms for a visible time and a width (the first step at least 25 pixels apart).
    static float gridStep(float visibleTime, double width);
    // Pixel spacing of s ms.
    static int pixels(float s, float visibleTime, double width);

private:
    void setUp();

    CFXVorlane* effect_ = nullptr;
    CNewScopeRenderer renderer_;
    CMultiLayerScopeDataProvider* provider_ = nullptr;
    float visibleTime_ = 400.0f;
};

} // namespace Ambri
