/*
 * A minimal insert effect for fuzz targets. Its constructor registers both rows of kRows with the
 * inherited property manager, and its overrides report the resulting count, a fixed name and the
 * rows by index. Every modulation lookup returns the address of the same zero-initialised float,
 * whatever index is asked for.
 */
#pragma once
// A small effect with two parameters for the preset and ID fuzz targets.

#include "framework/CInsertFX.h"
#include "framework/params/ParameterProperty.h"
#include "framework/params/ParameterPropertySetup.h"

namespace FuzzSupport {

inline const Zentil::ParameterPropertySetup kRows[] = {
    {"#FX#kPad%iFX%i_Stop", "Stop", "Stop", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, Zentil::kUnitOnOff, 0},
    {"#FX#kPad%iFX%i_Range", "Range", "Rng", 0.0f, 100.0f, 25.0f, 25.0f, true, 0.0f, Zentil::kUnitNumber, 1},
};

class FuzzEffect : public CInsertFX {
public:
    FuzzEffect()
    {
        for (const auto& row : kRows)
            mPropertyManager.CreateProperty(&row);
        attachParameterToSlot(0, 0);
    }
    int getParameterCount() const override { return mPropertyManager.getPropertyCount(); }
    const char* getEffectName() const override { return "Vorlane"; }
    float* getModValuePRT(int) override { return &mMod; }
    const Zentil::ParameterPropertySetup* getPPSetup(int number) override
    {
        // Indices outside 0..1 give null, matching the two rows of kRows.
        return number >= 0 && number < 2 ? &kRows[number] : nullptr;
    }

private:
    float mMod = 0.0f;
};

} // namespace FuzzSupport
