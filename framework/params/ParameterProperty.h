#pragma once
// One float parameter: identity, range, curve, default, unit, listeners and display hooks. Its plain value
// is written by the main thread and by the audio thread (automation), so the value and range live in
// relaxed atomics: a write is one store and a reader sees either value.

#include "SDKs/CORE/CString.h"
#include "framework/params/IPluginParameter.h"
#include "framework/params/ParameterListenerList.h"

#include <atomic>
#include <cstddef>

namespace Zentil {

class ParameterChangeListener;
struct ParameterPropertySetup;

enum ParameterUnitType : int {
    kUnitMilliseconds = 0,
    kUnitPercentOfRange = 1,
    kUnitPercent = 2,
    kUnitGainDecibels = 3,
    kUnitDecibels = 4,
    kUnitHertz = 5,
    kUnitSignedPercent = 6,
    kUnitSemitones = 7,
    kUnitOnOff = 8,
    kUnitPan = 9,
    kUnitNumber = 10,
    kUnitText = 11,
    kUnitNoteName = 12,
    kUnitSteps = 13,
    kUnitRatio = 14,
};

// Flags of getStringFromValue.
constexpr long kRenderWithUnit = 1;
constexpr long kRenderWithName = 2;
constexpr long kRenderCoarse = 4;

// Every display text this system renders fits this size.
constexpr size_t kParameterTextSize = 256;

class ParameterProperty;

// Render hooks write at most textSize bytes, terminator included.
using PlainRenderHook = void (*)(char* text, size_t textSize, float value, bool withUnit);
using ParameterRenderHook = void (*)(ParameterProperty* parameter, float value, char* text, size_t textSize,
                                     bool withUnit, void* data);

class ParameterRenderObject {
public:
    virtual void render(char* text, size_t textSize, bool withUnit, float value) = 0;

protected:
    ~ParameterRenderObject() = default;
};

// The curve law: normalised position to the fraction of the range, and back.
float curveToPlainFraction(float normalized, float curve);
float curveToNormalized(float plainFraction, float curve);

class ParameterProperty : public IPluginParameter {
public:
    ParameterProperty();
    virtual ~ParameterProperty();
    // Copies identity, range, unit, curve, automatable flag and default, then sets the value (notifying).
    // Listeners, hooks, data pointer, automation index and the notification flag stay this object's own.
    ParameterProperty& operator=(const ParameterProperty& other);
    ParameterProperty(const ParameterProperty&) = delete;

    // Host view.
    const Core::IString* getParameterID() const override { return &id_; }
    const Core::IString* getParameterName() const override { return &longName_; }
    const Core::IString* getScaleUnit() const override { return &unitText_; }
    double getNormalized() const override;
    void setNormalized(double value) override;
    void getStringFromValue(double value, Core::IString* out) override;
    void setValueFromString(const Core::IString* text) override;
    double normalize(double plain) const override;
    double denormalize(double normalized) const override;
    double getDefaultValueNormalized() const override;

    virtual void setParamLongName(const char* name);
    // The char* getters copy the text and its terminator (at most 128 bytes for the long name, 64 for the
    // others).
    virtual void getParamLongName(char* out);
    virtual const char* getParamLongName();
    virtual void setParamShortName(const char* name);
    virtual void getParamShortName(char* out);
    virtual const char* getParamShortName();
    virtual void setID(const char* id);
    virtual const char* getID();
    virtual void getUnitName(char* out);
    virtual const char* getUnitName() const;
    virtual void setUnitType(ParameterUnitType type);
    virtual ParameterUnitType getUnitType();
    virtual float getMin();
    virtual float getMax();
    virtual void setMin(float minimum);
    virtual void setMax(float maximum);

    virtual void AddListener(ParameterChangeListener* listener, bool notifyNow);
    virtual void ForgetListener(ParameterChangeListener* listener);

    virtual void setValue_Normalized(float normalized);
    virtual void setValue_Normalized(ParameterChangeListener* origin, float normalized);
    // The plain value setValue_Normalized stores for a finite normalised value.
    float plainForNormalized(float normalized) const;
    // Non-finite values are refused: the old value stays and nobody is told.
    virtual void setValue(float value);
    virtual void setValue(ParameterChangeListener* origin, float value);
    // Text entry in the display units of the unit type.
    virtual void setValue(const char* text);
    virtual void setValueToDefault();
    virtual void setDefaultValue(float value);
    virtual float getDefaultValue_normalized();
    virtual float getDefaultValue_normalized() const;
    virtual float getDefaultValue();
    virtual void setCurve(float curve);
    virtual float getCurve();
    virtual int getCurrentValue_asINT() const;
    virtual bool getCurrentValue_asBOOL() const;
    virtual float getCurrentValue_normalized() const;
    virtual float getCurrentValue() const;
    virtual void setAutomationAllowed(bool allowed);
    virtual bool isAutomateable();
    virtual void setup(const ParameterPropertySetup* row);
    virtual void* getDataPointer();
    // Writes at most outSize bytes, terminator included.
    virtual void getStringFromValue(float value, char* out, size_t outSize, long flags);

    // Array form: the bound comes from the array.
    template <size_t N>
    void getStringFromValue(float value, char (&out)[N], long flags)
    {
        getStringFromValue(value, out, N, flags);
    }

    float getCurrentValueModified(float modulation);

    // Owner-written fields.
    long getParameterNumber() const { return number_; }
    void setParameterNumber(long number) { number_ = number; }
    long getAutomationIndex() const { return automationIndex_; }
    void setAutomationIndex(long index) { automationIndex_ = index; }
    PlainRenderHook getPlainRenderHook() const { return plainHook_; }
    void setPlainRenderHook(PlainRenderHook hook) { plainHook_ = hook; }
    ParameterRenderHook getParameterRenderHook() const { return parameterHook_; }
    void setParameterRenderHook(ParameterRenderHook hook) { parameterHook_ = hook; }
    ParameterRenderObject* getRenderObject() const { return renderObject_; }
    void setRenderObject(ParameterRenderObject* object) { renderObject_ = object; }
    // For a text parameter the data is its text buffer of dataSize bytes; text entry never writes more.
    void setDataPointer(void* data, size_t dataSize)
    {
        data_ = data;
        dataSize_ = data ? dataSize : 0;
    }
    size_t getDataSize() const { return dataSize_; }

    // Bulk changes: while disabled, value changes tell nobody.
    bool getNotificationsEnabled() const { return notify_.load(std::memory_order_acquire); }
    void setNotificationsEnabled(bool enabled) { notify_.store(enabled, std::memory_order_release); }
    // Calls every listener once, last added first, skipping origin.
    void notifyListeners(ParameterChangeListener* origin = nullptr);
    int getListenerCount() const { return listeners_.size(); }

protected:
    // Clamps a finite value into the range (given in either order).
    float clampToRange(float value);

private:
    long number_ = 0;
    long automationIndex_ = -1;
    PlainRenderHook plainHook_ = nullptr;
    ParameterRenderHook parameterHook_ = nullptr;
    ParameterRenderObject* renderObject_ = nullptr;
    Core::CStringBufferd<64> id_;
    Core::CStringBufferd<128> longName_;
    Core::CStringBufferd<64> shortName_;
    Core::CStringBufferd<64> unitText_{"%"};
    ParameterUnitType unitType_ = kUnitPercentOfRange;
    std::atomic<float> min_{0.0f};
    std::atomic<float> max_{1.0f};
    std::atomic<float> default_{0.0f};
    std::atomic<float> value_{0.0f};
    std::atomic<float> curve_{0.0f};
    ParameterListenerList listeners_;
    bool automatable_ = true;
    void* data_ = nullptr;
    size_t dataSize_ = 0;
    std::atomic<bool> notify_{true};
};

// The text of a parameter value. Flags as the switches say: first false puts the long name and ": " in
// front, second true appends the unit, third true selects fine precision. A null parameter leaves out alone.
void renderPropertyTextValue(ParameterProperty* p, float value, char* out, size_t outSize, bool first,
                             bool second, bool third);
void renderPropertyText(ParameterProperty* p, char* out, size_t outSize, bool first, bool second, bool third);

template <size_t N>
void renderPropertyTextValue(ParameterProperty* p, float value, char (&out)[N], bool first, bool second, bool third)
{
    renderPropertyTextValue(p, value, out, N, first, second, third);
}
template <size_t N>
void renderPropertyText(ParameterProperty* p, char (&out)[N], bool first, bool second, bool third)
{
    renderPropertyText(p, out, N, first, second, third);
}

} // namespace Zentil
