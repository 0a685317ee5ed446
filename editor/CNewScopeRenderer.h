#pragma once
// Copies the (minimum, maximum) points of a multi-layer scope data provider and draws each layer as a
// filled band, one point per pixel column, full scale at +-1. The copy is taken only when the provider's
// lock can be had at once; otherwise the previous copy is drawn again, so drawing never waits for the
// audio thread.
//
// Threads: user-interface thread. initialize sizes the provider's rings and must run before the audio
// thread feeds the provider.

#include "effect/IScopeDataProvider.h"
#include "gui/drawing/CColor.h"
#include "gui/CRect.h"

#include <memory>
#include <vector>

namespace Ambri {

class CDrawContext;

class CNewScopeRenderer {
public:
    struct layer_style_t {
        CColor frameColor;
        CColor fillColor;
        CColor gradientTop;
        CColor gradientMiddle;
        CColor gradientBottom;
        float lineWidth;
        int drawStyle;  // CDrawStyle
    };
    // White outline, dark grey fill, no width, outline only.
    static const layer_style_t& defaultStyle();

    CNewScopeRenderer() = default;
    virtual ~CNewScopeRenderer() = default;
    CNewScopeRenderer(const CNewScopeRenderer&) = delete;
    CNewScopeRenderer& operator=(const CNewScopeRenderer&) = delete;

    // styles: one per layer, or null for the default style. Without a provider there are no layers.
    void initialize(IScopeDataProvider* provider, int points, const layer_style_t* styles);
    void renderScope(CDrawContext* context, const CRect& area);
    virtual void drawLayer(CDrawContext* context, const CRect& area, int layer);

    int getNumLayers() const { return int(layers_.size()); }
    int getNumPoints() const { return points_; }
    const IScopeDataProvider::scope_data_point_t* getPoints(int layer) const;
    void setLayerEnabled(int layer, bool enabled);

private:
    struct Layer {
        std::unique_ptr<IScopeDataProvider::scope_data_point_t[]> buffer;
        layer_style_t style;
        bool enabled = true;
    };

    int points_ = 0;
    IScopeDataProvider* provider_ = nullptr;
    std::vector<Layer> layers_;
};

} // namespace Ambri
