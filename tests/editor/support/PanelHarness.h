#pragma once
// The effect's panel in an open editor on the headless frame, 700 x 500, over the window background, as
// the editor window places it; the panel stays the effect's (the frame holds one reference of its own).

#include "ControlHarness.h"

#include "editor/CFXVorlaneEditor.h"
#include "effect/CFXVorlane.h"

#include <memory>

namespace EditorTest {

class PanelHarness {
public:
    PanelHarness();
    ~PanelHarness();
    PanelHarness(const PanelHarness&) = delete;
    PanelHarness& operator=(const PanelHarness&) = delete;

    Zentil::ParameterProperty* p(int row) { return effect->getParameterProperty(row); }
    // Idle ticks until the eased dials have settled.
    void settle();

    std::unique_ptr<CFXVorlane> effect;
    Ambri::CFXVorlaneEditor* panel = nullptr;
    std::unique_ptr<ControlTest::Harness> window;
};

} // namespace EditorTest
