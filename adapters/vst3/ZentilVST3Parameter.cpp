/*
 * Wraps a framework parameter property as a VST 3 parameter. The constructor fills the parameter
 * info and listens to the property; the destructor stops listening. A host's value is clamped,
 * passed to the property and kept exactly. A property notice stores the property's value unless
 * the kept value already maps to it; with a watch present, it also records whether the audio block
 * thread or the host's set call made the change. Conversion and text methods go through the
 * property's normalize and denormalize without setting anything.
 */
#include "adapters/vst3/ZentilVST3Parameter.h"

#include "framework/params/ParameterProperty.h"
#include "platform/vst3/Vst3Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

ZentilVST3Parameter::ZentilVST3Parameter(Zentil::ParameterProperty* parameter, ParamID id, bool isProgramChange,
                                         int32 stepCount, bool isBypass)
    : property_(parameter), programChange_(isProgramChange)
{
    info_.id = id;
    vst3CopyUtf16(info_.title, parameter->getParamLongName());
    vst3CopyUtf16(info_.shortTitle, parameter->getParamShortName());
    info_.stepCount = stepCount;
    // Program change and bypass default to 0, not to the property's default.
    info_.defaultNormalizedValue =
        (isProgramChange || isBypass) ? 0.0 : static_cast<double>(parameter->getDefaultValue_normalized());
    info_.unitId = kRootUnitId;
    if (isProgramChange) {
        // Program change takes these flags in place of the automation flag, so it never gets
        // kCanAutomate.
        info_.flags = ParameterInfo::kIsProgramChange | ParameterInfo::kIsList;
    } else {
        info_.flags = parameter->isAutomateable() ? ParameterInfo::kCanAutomate : 0;
        if (isBypass)
            info_.flags |= ParameterInfo::kIsBypass;
    }
    parameter->AddListener(this, true);
}

ZentilVST3Parameter::~ZentilVST3Parameter()
{
    property_->ForgetListener(this);
}

double ZentilVST3Parameter::getFrameworkNormalized() const
{
    return static_cast<double>(property_->getCurrentValue_normalized());
}

bool ZentilVST3Parameter::holds(ParamValue value) const
{
    // Compares plain values, so two normalized values that map to the same plain value count as
    // held. NaN and infinities never count.
    return std::isfinite(value) &&
           property_->plainForNormalized(static_cast<float>(value)) == property_->getCurrentValue();
}

void ZentilVST3Parameter::parameterChanged(Zentil::ParameterProperty* parameter)
{
    if (parameter != property_)
        return;
    // A notice without a new value (a tempo change re-renders the lengths) must not replace the host's exact
    // value with the float read back, nor count as a change.
    const ParamValue before = getNormalized();
    if (holds(before))
        return;
    storeNormalized(static_cast<double>(parameter->getCurrentValue_normalized()));
    if (!watch_)
        return;
    const std::thread::id self = std::this_thread::get_id();
    if (watch_->blockThread.load(std::memory_order_acquire) == self) {
        // Keeps the value from before the first change in a block; later changes in the same block
        // leave it.
        if (!changedInBlock_.load(std::memory_order_acquire))
            beforeBlock_ = before;
        changedInBlock_.store(true, std::memory_order_release);
    } else if (watch_->hostSetThread.load(std::memory_order_acquire) == self) {
        changedByHostSet_.store(true, std::memory_order_release);
    }
}

bool ZentilVST3Parameter::setNormalized(ParamValue value)
{
    // While the parameter is being edited, host values are ignored yet reported as taken.
    if (isEditing())
        return true;
    // NaN is refused, while infinities are clamped below to 0 or 1.
    if (std::isnan(value))
        return false;
    // Read back as the parameter holds it: a host sending 1.5 finds 1, not its own out-of-range value.
    value = std::min(1.0, std::max(0.0, value));
    property_->setValue_Normalized(this, static_cast<float>(value));
    // The property gets a float, but the clamped double is kept, so the host reads back the exact
    // value it sent.
    storeNormalized(value);
    return true;
}

ParamValue ZentilVST3Parameter::toPlain(ParamValue valueNormalized) const
{
    return property_->denormalize(static_cast<float>(valueNormalized));
}

ParamValue ZentilVST3Parameter::toNormalized(ParamValue plainValue) const
{
    return property_->normalize(static_cast<float>(plainValue));
}

void ZentilVST3Parameter::toString(ParamValue valueNormalized, String128 text) const
{
    char buffer[128];
    std::memset(buffer, 0, sizeof(buffer));
    Zentil::renderPropertyTextValue(property_, static_cast<float>(toPlain(valueNormalized)), buffer, true, true, true);
    vst3CopyUtf16(text, 128, buffer);
}

bool ZentilVST3Parameter::fromString(const TChar* text, ParamValue& valueNormalized) const
{
    double number = 0.0;
    if (!vst3ScanNumber(text, number))
        return false;
    // Conversion only: the host asks what a text means, it does not set the parameter.
    const double v = property_->normalize(number);
    // The normalized answer is clamped, so a result of 1.2 becomes 1.0 and one of -0.3 becomes
    // 0.0.
    valueNormalized = v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v;
    return true;
}
