/*
 * Defines the parameters an effect publishes. IParameter keeps the identifier, the clamped
 * normalised value and its default. CParameter pairs a taper, which converts between the real and
 * the normalised value, with a display that formats the real value. The typed value is always
 * derived from the stored normalised one, so the value string follows each SetNormalizedValue.
 */
#pragma once
// Parameters an effect publishes to the host: a value kept normalised, a taper between the real and the
// normalised value, and a display. Main thread only.

#include <cstdio>
#include <string>

namespace AAX {

enum ParameterType { kParameterContinuous = 0, kParameterDiscrete = 1 };

class IParameter {
public:
    virtual ~IParameter() = default;
    const std::string& Identifier() const { return id_; }
    const std::string& Name() const { return name_; }
    double GetNormalizedValue() const { return normalized_; }
    // Clamps to [0, 1], so -0.2 stores 0 and 1.3 stores 1.
    void SetNormalizedValue(double v) { normalized_ = v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }
    double GetNormalizedDefault() const { return default_; }
    bool Automatable() const { return automatable_; }
    int32_t GetNumberOfSteps() const { return steps_; }
    ParameterType GetType() const { return type_; }
    virtual std::string GetValueString() const = 0;

protected:
    // Identifiers are cut to 31 characters, and a null id or name becomes empty; the starting
    // value equals the default.
    IParameter(const char* id, const char* name, double normalizedDefault, bool automatable, int32_t steps,
               ParameterType type)
        : id_(std::string(id ? id : "").substr(0, 31)), name_(name ? name : ""), normalized_(normalizedDefault),
          default_(normalizedDefault), automatable_(automatable), steps_(steps), type_(type)
    {
    }

private:
    std::string id_;
    std::string name_;
    double normalized_;
    double default_;
    bool automatable_;
    int32_t steps_;
    ParameterType type_;
};

struct LinearTaper {
    double min, max;
    // With min -60 and max 0, -30 normalises to 0.5 and real(0.5) gives -30 back. A range whose
    // max is not above its min normalises every value to 0.
    double normalize(double v) const { return max > min ? (v - min) / (max - min) : 0.0; }
    double real(double n) const { return min + n * (max - min); }
};
struct TwoStateTaper {
    double normalize(bool v) const { return v ? 1.0 : 0.0; }
    // Values from 0.5 upwards read as on.
    bool real(double n) const { return n >= 0.5; }
};
struct NumberDisplay {
    int decimals;
    std::string text(double v) const
    {
        char s[64];
        // decimals sets the number of digits after the point, so with 2 the value 0.5 shows as
        // "0.50".
        std::snprintf(s, sizeof s, "%.*f", decimals, v);
        return s;
    }
};
struct TwoStateDisplay {
    const char* off;
    const char* on;
    std::string text(bool v) const { return v ? on : off; }
};

template <class T, class Taper, class Display>
class CParameter : public IParameter {
public:
    CParameter(const char* id, const char* name, T defaultValue, Taper taper, Display display, bool automatable,
               int32_t steps = 0, ParameterType type = kParameterContinuous)
        : IParameter(id, name, taper.normalize(defaultValue), automatable, steps, type), taper_(taper),
          display_(display)
    {
    }
    T GetValue() const { return static_cast<T>(taper_.real(GetNormalizedValue())); }
    std::string GetValueString() const override { return display_.text(GetValue()); }

private:
    Taper taper_;
    Display display_;
};

using CFloatParameter = CParameter<float, LinearTaper, NumberDisplay>;
using CBoolParameter = CParameter<bool, TwoStateTaper, TwoStateDisplay>;

} // namespace AAX
