#pragma once
// The step sequencer's resolution menu: an option menu on the resolution parameter, drawn as a bar with
// the current entry and the caption "Resolut." under it.
//
// Threads: as COptionMenu.

#include "gui/controls/COptionMenu.h"

namespace Ambri {

class CStepSequencerDropdown : public COptionMenu {
public:
    CStepSequencerDropdown(const CRect& size, Zentil::ParameterProperty* parameter, const char** titles, int count);
    void draw(CDrawContext* context) override;

private:
    const char* caption_ = "Resolut.";
    CRect rect_;
};

} // namespace Ambri
