/*
 * Supplies a parameter's default conversions and a list variant. The base class stores a clamped
 * normalised value, shows the plain value as text with three decimals, and parses numbers from
 * UTF-16 text. StringListParameter maps its entries onto evenly spaced normalised values and
 * matches text against the entry strings. Text is converted through vst3Utf8 and vst3CopyUtf16
 * with a limit of 128 units.
 */
#include "platform/vst3/Parameter.h"

#include "platform/vst3/Vst3Text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Steinberg {
namespace Vst {

Parameter::Parameter()
{
    // Zeroes every field, so title, units, stepCount, default and flags start empty; the stored
    // value starts at 0.0.
    std::memset(&info_, 0, sizeof(info_));
}

Parameter::Parameter(const ParameterInfo& info) : info_(info)
{
    // The default is stored as given, without the clamp and NaN check of setNormalized.
    storeNormalized(info.defaultNormalizedValue);
}

Parameter::~Parameter() = default;

bool Parameter::setNormalized(ParamValue value)
{
    // NaN is refused; infinities pass this check and clamp to 0 or 1.
    if (std::isnan(value))
        return false;
    storeNormalized(value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value);
    return true;
}

void Parameter::toString(ParamValue valueNormalized, String128 text) const
{
    char buffer[64];
    // E.g. a continuous parameter at 0.25 shows "0.250".
    std::snprintf(buffer, sizeof(buffer), "%.3f", toPlain(valueNormalized));
    vst3CopyUtf16(text, 128, buffer);
}

bool vst3ScanNumber(const TChar* text, double& out)
{
    if (!text)
        return false;
    const std::string utf8 = vst3Utf8(text, 128);
    const char* start = utf8.c_str();
    char* end = nullptr;
    // strtod skips leading white space and stops at the first character that is not part of a
    // number, so "12 dB" reads as 12 while "abc" leaves end at start.
    const double v = std::strtod(start, &end);
    // Rejects "inf", "nan" and overflow, which strtod returns as infinity.
    if (end == start || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool Parameter::fromString(const TChar* text, ParamValue& valueNormalized) const
{
    double plain = 0.0;
    if (!vst3ScanNumber(text, plain))
        return false;
    // The result is not clamped, so text outside the range gives a normalised value outside 0 to
    // 1.
    valueNormalized = toNormalized(plain);
    return true;
}

ParamValue Parameter::toPlain(ParamValue valueNormalized) const
{
    if (info_.stepCount > 0)
        return std::fmin(static_cast<double>(info_.stepCount), std::floor(valueNormalized * (info_.stepCount + 1)));
    return valueNormalized;
}

ParamValue Parameter::toNormalized(ParamValue plainValue) const
{
    if (info_.stepCount > 0)
        return plainValue / info_.stepCount;
    return plainValue;
}

struct StringListParameter::Entries {
    std::vector<std::string> texts;
};

StringListParameter::StringListParameter(const char* title, ParamID id, const char* units, int32 flags, UnitID unitId)
    : entries_(new Entries)
{
    info_.id = id;
    vst3CopyUtf16(info_.title, title);
    vst3CopyUtf16(info_.units, units);
    info_.flags = flags;
    info_.unitId = unitId;
    // -1 means no entries yet, so toPlain and toNormalized return 0 until appendString runs.
    info_.stepCount = -1;
}

StringListParameter::~StringListParameter()
{
    // entries_ is owned here; copying is deleted in the base, so no two objects share it.
    delete entries_;
}

void StringListParameter::appendString(const char* text)
{
    // A null text is kept as an empty entry, so indices still match the order of appending.
    entries_->texts.emplace_back(text ? text : "");
    // The last entry's index becomes the step count; with a single entry it is 0, and both
    // conversions then return 0.
    info_.stepCount = static_cast<int32>(entries_->texts.size()) - 1;
}

ParamValue StringListParameter::toPlain(ParamValue valueNormalized) const
{
    if (info_.stepCount <= 0)
        return 0.0;
    const double v = valueNormalized < 0.0 ? 0.0 : valueNormalized > 1.0 ? 1.0 : valueNormalized;
    // Rounds to the nearest entry; e.g. three entries (stepCount 2) at 0.7 give floor(1.9) = 1,
    // and at 0.8 give 2.
    return std::floor(v * info_.stepCount + 0.5);
}

ParamValue StringListParameter::toNormalized(ParamValue plainValue) const
{
    if (info_.stepCount <= 0)
        return 0.0;
    return plainValue / info_.stepCount;
}

void StringListParameter::toString(ParamValue valueNormalized, String128 text) const
{
    // toPlain clamps to 0 through stepCount, so the index is never negative.
    const auto index = static_cast<size_t>(toPlain(valueNormalized));
    // With no entries the index is out of range and the text is empty.
    vst3CopyUtf16(text, 128, index < entries_->texts.size() ? entries_->texts[index].c_str() : "");
}

bool StringListParameter::fromString(const TChar* text, ParamValue& valueNormalized) const
{
    if (!text)
        return false;
    const std::string wanted = vst3Utf8(text, 128);
    // Exact, case-sensitive byte comparison in UTF-8; when entries repeat, the first match wins.
    for (size_t i = 0; i < entries_->texts.size(); ++i) {
        if (entries_->texts[i] == wanted) {
            valueNormalized = toNormalized(static_cast<double>(i));
            return true;
        }
    }
    return false;
}

} // namespace Vst
} // namespace Steinberg
