#pragma once
// The output limiter's gain-reduction meter: a CLEDVUMeter whose level is the reduction in dB (0 none,
// negative deeper) and whose column grows downwards from its top edge; the peak holds the deepest value.
//
// Threads: as CLEDVUMeter.

#include "editor/CLEDVUMeter.h"

namespace Ambri {

class CLimiterGainReductionVU : public CLEDVUMeter {
public:
    CLimiterGainReductionVU(const CRect& size, int channels, int step, int marginStart, int marginEnd,
                            CBitmap* bitmap, CBitmap* bitmap2);

    void drawVU_Vert(CDrawContext* context, VU_INFO* info) override;

protected:
    void updateLevel(VU_INFO& info, int64_t now, float step) override;
    // The reduction from the top: 0 dB lights nothing, -range lights the whole column.
    void scalePositions(const VU_INFO& info, float& pos, bool& bottom, float& peakPos, bool& peakBottom) const override;
};

} // namespace Ambri
