#pragma once

namespace Zentil {

// One row of a static parameter table.
struct ParameterPropertySetup {
    const char* idTemplate;  // printf template; the pad and effect slot are formatted in later
    const char* longName;
    const char* shortName;
    float minimum;
    float maximum;
    float initialValue;
    float defaultValue;
    bool automatable;
    float curve;
    int unitType;            // a ParameterUnitType value
    int parameterNumber;
};

} // namespace Zentil
