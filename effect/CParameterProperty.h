#pragma once
// A length parameter of the effect that also accepts note values as text ("1/4", "1/8D", "1/16T"),
// converted to milliseconds at the effect's tempo.

#include "framework/params/ParameterProperty.h"

class CFXVorlane;

class CParameterProperty : public Zentil::ParameterProperty {
public:
    explicit CParameterProperty(CFXVorlane* effect) : mEffect(effect) {}
    ~CParameterProperty() override;

    using Zentil::ParameterProperty::setValue;
    void setValue(const char* text) override;

private:
    CFXVorlane* mEffect;
};
