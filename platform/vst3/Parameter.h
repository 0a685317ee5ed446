#pragma once
// One published parameter: its information record and stored normalised value, with conversions a subclass
// may replace. The stored value is written by whichever thread changes the parameter (the audio thread
// included) and read by the host's main thread, so it is atomic.

#include "platform/vst3/IEditController.h"

#include <atomic>

namespace Steinberg {
namespace Vst {

class Parameter {
public:
    Parameter();
    explicit Parameter(const ParameterInfo& info);
    virtual ~Parameter();
    Parameter(const Parameter&) = delete;
    Parameter& operator=(const Parameter&) = delete;

    const ParameterInfo& getInfo() const { return info_; }
    ParameterInfo& getInfo() { return info_; }

    // Stores a value clamped to 0 ... 1; false for a value that is not a number.
    virtual bool setNormalized(ParamValue value);
    ParamValue getNormalized() const { return value_.load(std::memory_order_relaxed); }
    // The text of a normalised value (plain number by default).
    virtual void toString(ParamValue valueNormalized, String128 text) const;
    // Converts text into a normalised value; false when it holds no number. Never changes the parameter.
    virtual bool fromString(const TChar* text, ParamValue& valueNormalized) const;
    virtual ParamValue toPlain(ParamValue valueNormalized) const;
    virtual ParamValue toNormalized(ParamValue plainValue) const;

protected:
    void storeNormalized(ParamValue value) { value_.store(value, std::memory_order_relaxed); }
    ParameterInfo info_;

private:
    std::atomic<ParamValue> value_{0.0};
};

// A parameter of named choices: entry k of n stands at k / (n - 1).
class StringListParameter : public Parameter {
public:
    StringListParameter(const char* title, ParamID id, const char* units, int32 flags, UnitID unitId);
    ~StringListParameter() override;

    void appendString(const char* text);
    void toString(ParamValue valueNormalized, String128 text) const override;
    bool fromString(const TChar* text, ParamValue& valueNormalized) const override;
    ParamValue toPlain(ParamValue valueNormalized) const override;
    ParamValue toNormalized(ParamValue plainValue) const override;

private:
    struct Entries;
    Entries* entries_;
};

// Reads a decimal number from UTF-16 text (leading blanks skipped); false when there is none.
bool vst3ScanNumber(const TChar* text, double& out);

} // namespace Vst
} // namespace Steinberg
