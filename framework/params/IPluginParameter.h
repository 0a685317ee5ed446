/*
 * Abstract interface that reads and writes a parameter through normalised values and text and
 * gives its ID, name and unit. The destructor is protected and not virtual, so an object can never
 * be deleted through a pointer to this interface.
 */
#pragma once

namespace Core {
class IString;
}

namespace Zentil {

// The normalised view of a parameter that hosts and controls use.
class IPluginParameter {
public:
    virtual const Core::IString* getParameterID() const = 0;
    virtual const Core::IString* getParameterName() const = 0;
    virtual const Core::IString* getScaleUnit() const = 0;
    virtual double getNormalized() const = 0;
    virtual void setNormalized(double value) = 0;
    virtual void getStringFromValue(double value, Core::IString* out) = 0;
    virtual void setValueFromString(const Core::IString* text) = 0;
    virtual double normalize(double plain) const = 0;
    virtual double denormalize(double normalized) const = 0;
    // An implementation that does not override this reports no flags.
    virtual int getParameterFlags() const { return 0; }
    virtual double getDefaultValueNormalized() const = 0;

protected:
    ~IPluginParameter() = default;
};

} // namespace Zentil
