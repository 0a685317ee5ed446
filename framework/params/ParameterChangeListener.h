#pragma once

namespace Zentil {

class ParameterProperty;

// Told about every value change of the parameters it listens to, on the thread that made the change.
class ParameterChangeListener {
public:
    virtual ~ParameterChangeListener() = default;
    virtual void parameterChanged(ParameterProperty* parameter) = 0;
};

} // namespace Zentil
