#pragma once
// The action button whose off image fades out while the on image fades in.
//
// Threads: as Ambri_ActionButton.

#include "gui/controls/Ambri_ActionButton.h"

namespace Ambri {

class CActionButton : public Ambri_ActionButton {
public:
    using Ambri_ActionButton::Ambri_ActionButton;
    ~CActionButton() override;

    void draw(CDrawContext* context) override;
};

} // namespace Ambri
