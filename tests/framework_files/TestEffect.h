/*
 * A CInsertFX test effect with two parameters. The constructor registers both rows of kTestRows in
 * order, so property 0 is the Stop row and property 1 the Range row, binds parameter 0 to slot 0
 * and, when asked, builds a generic editor panel that it owns. The overrides answer from those
 * same rows, and reset only counts its calls in resets.
 */
#pragma once
// A two-parameter effect over the insert-effect base, with an optional panel, for the preset tests.

#include "editor/CFXGenericEditor.h"
#include "framework/CInsertFX.h"
#include "framework/params/ParameterProperty.h"
#include "framework/params/ParameterPropertySetup.h"

#include <memory>

namespace TestSupport {

inline const Zentil::ParameterPropertySetup kTestRows[] = {
    {"#FX#kPad%iFX%i_Stop", "Stop %i", "Stop", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, Zentil::kUnitOnOff, 0},
    {"#FX#kPad%iFX%i_Range", "Range", "Rng", 0.0f, 100.0f, 25.0f, 25.0f, true, 0.0f, Zentil::kUnitNumber, 1},
};

class TestEffect : public CInsertFX {
public:
    explicit TestEffect(const char* name = "Vorlane", bool withPanel = false) : mName(name)
    {
        for (const auto& row : kTestRows)
            mPropertyManager.CreateProperty(&row);
        attachParameterToSlot(0, 0);
        if (withPanel)
            mPanel = std::make_unique<Ambri::CFXGenericEditor>(this);
    }
    ~TestEffect() override = default;

    int getParameterCount() const override { return mPropertyManager.getPropertyCount(); }
    const char* getEffectName() const override { return mName; }
    // Every parameter shares the one modulation value.
    float* getModValuePRT(int) override { return &mMod; }
    const Zentil::ParameterPropertySetup* getPPSetup(int number) override
    {
        return number >= 0 && number < 2 ? &kTestRows[number] : nullptr;
    }
    Ambri::CFXGenericEditor* getEditor() override { return mPanel.get(); }
    void reset() override { ++resets; }

    Zentil::ParameterProperty* stop() { return mPropertyManager.getProperty(0); }
    Zentil::ParameterProperty* range() { return mPropertyManager.getProperty(1); }

    int resets = 0;

private:
    // Only the pointer is kept, so the name string must outlive the effect.
    const char* mName;
    float mMod = 0.0f;
    std::unique_ptr<Ambri::CFXGenericEditor> mPanel;
};

} // namespace TestSupport
