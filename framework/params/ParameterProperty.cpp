/*
 * Implements one parameter. Its range, default, current value and curve are held in atomics, and
 * every value write is clamped into the range. Plain values convert to and from normalised
 * positions through a pair of inverse curve functions, and to and from text by unit type. Value
 * and curve changes reach listeners through ParameterListenerList when notifications are enabled.
 * setup(row) fills range, unit, curve and default first and sets the initial value last, so that
 * value is clamped into the new range and announced.
 */
#include "framework/params/ParameterProperty.h"

#include "SDKs/CORE/BoundedText.h"

#include "framework/params/ParameterChangeListener.h"
#include "framework/params/ParameterPropertySetup.h"

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <strings.h>

namespace Zentil {

namespace {

// Unit types without a case here get an empty suffix. Several types share one suffix.
const char* unitTextOf(int type)
{
    switch (type) {
    case kUnitMilliseconds: return "ms";
    case kUnitPercentOfRange:
    case kUnitPercent: return "%";
    case kUnitGainDecibels:
    case kUnitDecibels: return "dB";
    case kUnitHertz: return "Hz";
    default: return "";
    }
}

// A leading decimal number as the C library reads it, independent of the process locale.
struct ParsedNumber {
    double value = 0.0;
    bool finite = true;
};

// Parsing uses a C locale created once on first call, so '.' is always the decimal point. If
// newlocale fails, std::strtod and the process locale are used instead.
ParsedNumber readNumber(const char* text)
{
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    ParsedNumber n;
    if (!text)
        return n;
    char* end = nullptr;
    const double v = cLocale ? strtod_l(text, &end, cLocale) : std::strtod(text, &end);
    // Text with no leading number yields 0 marked finite, so callers treat it as an entry of 0.
    if (end == text)
        return n;
    n.value = v;
    // Overflow comes back as infinity; a value beyond float range is just as unusable.
    n.finite = std::isfinite(v) && std::fabs(v) <= static_cast<double>(FLT_MAX);
    return n;
}

// Saturating conversion for display and rounding; NaN becomes 0.
int toIntSaturated(double v)
{
    // Only NaN compares unequal to itself. Casting an out-of-range double to int is undefined,
    // hence the saturation below.
    if (!(v == v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

// Skips spaces and tabs and reads an optional sign. Text without digits gives 0.
long readOctave(const char* text)
{
    // Signed decimal integer, saturated so the note arithmetic stays finite and exact enough.
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    long n = 0;
    while (*p >= '0' && *p <= '9') {
        // Digits stop accumulating once n reaches 100000000, so at most nine are used:
        // "12345678901" reads as 123456789.
        if (n < 100000000)
            n = n * 10 + (*p - '0');
        ++p;
    }
    return negative ? -n : n;
}

// Bounded appender: never writes more than cap bytes, always terminates.
struct TextWriter {
    char* buf;
    size_t cap;
    size_t len;

    void append(const char* s)
    {
        // A full buffer (only room for the terminator) takes nothing more.
        if (len + 1 >= cap)
            return;
        const size_t room = cap - len - 1;
        size_t n = std::strlen(s);
        if (n > room)
            n = room;
        std::memcpy(buf + len, s, n);
        len += n;
        buf[len] = 0;
    }
    void format(const char* fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        if (len + 1 >= cap)
            return;
        va_list args;
        va_start(args, fmt);
        const int n = std::vsnprintf(buf + len, cap - len, fmt, args);
        va_end(args);
        // vsnprintf returns the untruncated length. When it is truncated, len moves to the last
        // byte before the terminator: with cap 10, len 4 and n 8, vsnprintf writes 5 characters
        // and len becomes 9. A negative (error) result leaves len unchanged.
        if (n > 0)
            len += static_cast<size_t>(n) < cap - len ? static_cast<size_t>(n) : cap - len - 1;
    }
};

// A zero range end gives 0, so a percent display never divides by zero.
double safeRatio(double numerator, double denominator)
{
    return denominator != 0.0 ? numerator / denominator : 0.0;
}

} // namespace

// Maps a normalised x in [0,1] to a fraction of the range, with curve strength k. Both ends stay
// fixed (0→0, 1→1), and k = 0 is the identity. For example, k = 1 maps x = 0.5 to 1/3, and k = -1
// maps it to 2/3.
float curveToPlainFraction(float x, float k)
{
    if (k < 0.0f)
        return (1.0f - k) * x / (1.0f - k * x);
    return 1.0f - (1.0f + k) * (1.0f - x) / (k * (1.0f - x) + 1.0f);
}

// Inverse of curveToPlainFraction for the same k: with k = 1, p = 1/3 gives back 0.5.
float curveToNormalized(float p, float k)
{
    if (k > 0.0f)
        return (1.0f + k) * p / (1.0f + k * p);
    return 1.0f - (1.0f - k) * (1.0f - p) / (1.0f - k * (1.0f - p));
}

ParameterProperty::ParameterProperty() = default;

ParameterProperty::~ParameterProperty() = default;

// Listeners, hooks and the data buffer of this object are left as they were. Only the description
// and value are copied.
ParameterProperty& ParameterProperty::operator=(const ParameterProperty& other)
{
    if (this == &other)
        return *this;
    number_ = other.number_;
    id_ = other.id_;
    longName_ = other.longName_;
    shortName_ = other.shortName_;
    unitText_ = other.unitText_;
    // Range is copied before the value so that setValue clamps against the new range.
    min_.store(other.min_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    max_.store(other.max_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    // Goes through setUnitType so the unit text follows the copied type.
    setUnitType(other.unitType_);
    curve_.store(other.curve_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    automatable_ = other.automatable_;
    default_.store(other.default_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    // The copied value is clamped and announced to this object's listeners when notifications are
    // enabled.
    setValue(other.value_.load(std::memory_order_relaxed));
    return *this;
}

// ---- normalised views ---------------------------------------------------------------------------

double ParameterProperty::normalize(double plain) const
{
    // Example: range 0..10, curve 0, plain 5 gives 0.5. A plain value outside the range is not
    // clamped first.
    const float lo = min_.load(std::memory_order_relaxed);
    const float hi = max_.load(std::memory_order_relaxed);
    const float span = hi - lo;
    // A zero-width range has no position; call it the start.
    const float p = span != 0.0f ? (static_cast<float>(plain) - lo) / span : 0.0f;
    return curveToNormalized(p, curve_.load(std::memory_order_relaxed));
}

// The normalised input is not clamped here. plainForNormalized is the clamped path used for
// writes.
double ParameterProperty::denormalize(double normalized) const
{
    const float lo = min_.load(std::memory_order_relaxed);
    const float hi = max_.load(std::memory_order_relaxed);
    return lo + (hi - lo) * curveToPlainFraction(static_cast<float>(normalized), curve_.load(std::memory_order_relaxed));
}

double ParameterProperty::getNormalized() const
{
    return normalize(getCurrentValue());
}

// Narrows to float and takes the clamped path, notifying every listener (no origin).
void ParameterProperty::setNormalized(double value)
{
    setValue_Normalized(static_cast<float>(value));
}

double ParameterProperty::getDefaultValueNormalized() const
{
    return normalize(default_.load(std::memory_order_relaxed));
}

float ParameterProperty::getDefaultValue_normalized()
{
    return static_cast<float>(normalize(default_.load(std::memory_order_relaxed)));
}

float ParameterProperty::getDefaultValue_normalized() const
{
    return static_cast<float>(normalize(default_.load(std::memory_order_relaxed)));
}

float ParameterProperty::getCurrentValue_normalized() const
{
    return static_cast<float>(normalize(getCurrentValue()));
}

void ParameterProperty::setValueFromString(const Core::IString*)
{
    // Text entry goes through setValue(const char*).
}

// ---- names and unit ------------------------------------------------------------------------------

namespace {
// Copies the text with its terminator and nothing more, so a caller's buffer that fits the text is enough.
void copyText(const Core::CString& text, char* out)
{
    // The length is bounded by capacity()-1, so at most capacity() bytes are copied. A null out
    // does nothing.
    if (out)
        std::memcpy(out, text.get(), strnlen(text.get(), static_cast<size_t>(text.capacity() - 1)) + 1);
}
} // namespace

void ParameterProperty::setParamLongName(const char* name) { longName_.set(name); }
void ParameterProperty::getParamLongName(char* out) { copyText(longName_, out); }
const char* ParameterProperty::getParamLongName() { return longName_.get(); }
void ParameterProperty::setParamShortName(const char* name) { shortName_.set(name); }
void ParameterProperty::getParamShortName(char* out) { copyText(shortName_, out); }
const char* ParameterProperty::getParamShortName() { return shortName_.get(); }
void ParameterProperty::setID(const char* id) { id_.set(id); }
const char* ParameterProperty::getID() { return id_.get(); }
void ParameterProperty::getUnitName(char* out) { copyText(unitText_, out); }
const char* ParameterProperty::getUnitName() const { return unitText_.get(); }

// Unit text is always rederived from the type here.
void ParameterProperty::setUnitType(ParameterUnitType type)
{
    unitType_ = type;
    unitText_.set(unitTextOf(type));
}

ParameterUnitType ParameterProperty::getUnitType() { return unitType_; }

// ---- range and value -----------------------------------------------------------------------------

float ParameterProperty::getMin() { return min_.load(std::memory_order_relaxed); }
float ParameterProperty::getMax() { return max_.load(std::memory_order_relaxed); }

namespace {
// Clamps into the range whichever way round its ends are stored.
template <class T>
T clampBetween(T v, float a, float b)
{
    const T lo = a < b ? a : b;
    const T hi = a < b ? b : a;
    return v < lo ? lo : v > hi ? hi : v;
}
} // namespace

// Uses clampBetween, so a range stored with min above max still clamps.
float ParameterProperty::clampToRange(float v)
{
    return clampBetween(v, getMin(), getMax());
}

// Non-finite or unchanged limits are ignored. The default value is not re-clamped.
void ParameterProperty::setMin(float m)
{
    if (!std::isfinite(m) || m == min_.load(std::memory_order_relaxed))
        return;
    min_.store(m, std::memory_order_relaxed);
    const float v = getCurrentValue();
    const float c = clampToRange(v);
    // The value is rewritten only when it moved, so listeners hear of it only then: value 3 with a
    // new min of 5 becomes 5 and is announced.
    if (c != v)
        setValue(c);
}

void ParameterProperty::setMax(float m)
{
    if (!std::isfinite(m) || m == max_.load(std::memory_order_relaxed))
        return;
    max_.store(m, std::memory_order_relaxed);
    const float v = getCurrentValue();
    const float c = clampToRange(v);
    if (c != v)
        setValue(c);
}

// A null listener is ignored.
void ParameterProperty::AddListener(ParameterChangeListener* listener, bool notifyNow)
{
    if (!listener)
        return;
    listeners_.add(listener);
    // The immediate call goes straight to this listener, even when it was already listed and
    // whether or not notifications are enabled.
    if (notifyNow)
        listener->parameterChanged(this);
}

void ParameterProperty::ForgetListener(ParameterChangeListener* listener)
{
    listeners_.remove(listener);
}

// Notifies without checking whether notifications are enabled.
void ParameterProperty::notifyListeners(ParameterChangeListener* origin)
{
    listeners_.notify(this, origin);
}

void ParameterProperty::setValue_Normalized(float x)
{
    setValue_Normalized(nullptr, x);
}

// Clamps x into [0,1] and clamps the result against float rounding at the range ends. Example:
// range -12..12, curve 0, x 0.25 gives -6.
float ParameterProperty::plainForNormalized(float x) const
{
    if (x < 0.0f)
        x = 0.0f;
    if (x > 1.0f)
        x = 1.0f;
    const float lo = min_.load(std::memory_order_relaxed);
    const float hi = max_.load(std::memory_order_relaxed);
    return clampBetween(lo + (hi - lo) * curveToPlainFraction(x, curve_.load(std::memory_order_relaxed)), lo, hi);
}

// Non-finite input is ignored. Both branches end in setValue(origin, plain), because
// setValue(float) passes a null origin.
void ParameterProperty::setValue_Normalized(ParameterChangeListener* origin, float x)
{
    if (!std::isfinite(x))
        return;
    const float plain = plainForNormalized(x);
    if (origin)
        setValue(origin, plain);
    else
        setValue(plain);
}

void ParameterProperty::setValue(float v)
{
    setValue(nullptr, v);
}

// Non-finite values are ignored.
void ParameterProperty::setValue(ParameterChangeListener* origin, float v)
{
    if (!std::isfinite(v))
        return;
    // The store is relaxed, so it gives no ordering with the other fields.
    value_.store(clampToRange(v), std::memory_order_relaxed);
    // Listeners are told on the calling thread even when the value did not change, and the origin
    // is skipped.
    if (getNotificationsEnabled())
        listeners_.notify(this, origin);
}

// Parses the leading number, converts it by unit type and clamps the result.
void ParameterProperty::setValue(const char* text)
{
    if (!text)
        return;
    const ParsedNumber number = readNumber(text);
    double v = number.value;
    bool finite = number.finite;

    // Unit types without a case keep the parsed number as it is.
    switch (getUnitType()) {
    case kUnitPercentOfRange:
    case kUnitPan:
        // A display in hundredths: "50" becomes 0.5.
        v /= 100.0;
        break;
    case kUnitGainDecibels:
        // Decibels to linear gain: "-6" becomes about 0.501.
        v = std::pow(10.0, v * 0.05);
        break;
    // The text itself goes into the data buffer, cut to dataSize_-1 bytes. Without a buffer
    // nothing is stored.
    case kUnitText: {
        if (char* buffer = static_cast<char*>(getDataPointer())) {
            if (dataSize_ > 0) {
                // Cut at a character boundary, never inside a UTF-8 character.
                const size_t n = Core::Text::utf8CutLength(text, std::strlen(text), dataSize_ - 1);
                std::memmove(buffer, text, n);
                buffer[n] = 0;
            }
        }
        // The stored value becomes 0, clamped into the range.
        v = 0.0;
        finite = true;
        break;
    }
    // Text shorter than two characters keeps the parsed number. Otherwise spaces are dropped (at
    // most 63 characters are kept), the first character is the note letter with an optional '#',
    // and the rest is the octave.
    case kUnitNoteName: {
        if (std::strlen(text) < 2)
            break;
        char compact[64];
        size_t n = 0;
        for (const char* p = text; *p && n + 1 < sizeof compact; ++p)
            if (*p != ' ')
                compact[n++] = *p;
        compact[n] = 0;
        char note[3] = {compact[0], 0, 0};
        // All-space text leaves compact empty, so the note matches nothing and the octave reads as
        // 0.
        const char* rest = compact[0] ? compact + 1 : compact;
        if (compact[0] && compact[1] == '#') {
            note[1] = '#';
            ++rest;
        }
        // An unknown note name counts as C (index 0).
        static const char* const kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
        int index = 0;
        for (int i = 0; i < 12; ++i)
            if (strcasecmp(note, kNames[i]) == 0) {
                index = i;
                break;
            }
        const long octave = readOctave(rest);
        // "A3" gives (3+2)*12+9+0.02 = 69.02. The 0.02 keeps the display's floor above the
        // semitone boundary, so 69.02 renders back as "A 3".
        v = static_cast<double>(octave + 2) * 12.0 + index + 0.02;
        finite = true;
        break;
    }
    // Reads the number after ": ", or else after a bare ':'. Without a colon the leading number
    // stays.
    case kUnitRatio: {
        if (const char* after = std::strstr(text, ": ")) {
            const char* rest = after + 2;
            const ParsedNumber r = readNumber(rest);
            v = r.value;
            finite = r.finite;
            // "-inf" is checked first because it also contains "inf". The two set the value to the
            // range minimum and maximum.
            if (std::strstr(rest, "-inf")) {
                v = getMin();
                finite = true;
            } else if (std::strstr(rest, "inf")) {
                v = getMax();
                finite = true;
            }
        } else if (const char* colon = std::strchr(text, ':')) {
            const ParsedNumber r = readNumber(colon + 1);
            v = r.value;
            finite = r.finite;
        }
        break;
    }
    default:
        break;
    }

    // Rejects entries that parsed as infinite, NaN or beyond float range, and anything the
    // conversions made non-finite.
    if (!finite || !std::isfinite(v))
        return;
    // Clamp in double first so a huge finite entry ends at the range edge instead of overflowing a float.
    setValue(static_cast<float>(clampBetween(v, getMin(), getMax())));
}

// Notifies as any setValue does.
void ParameterProperty::setValueToDefault()
{
    setValue(getDefaultValue());
}

// Clamped against the range at the time of the call. Later changes to the range do not re-clamp
// the default.
void ParameterProperty::setDefaultValue(float v)
{
    if (!std::isfinite(v))
        return;
    default_.store(clampToRange(v), std::memory_order_relaxed);
}

float ParameterProperty::getDefaultValue() { return default_.load(std::memory_order_relaxed); }

// Non-finite curves are ignored.
void ParameterProperty::setCurve(float curve)
{
    if (!std::isfinite(curve))
        return;
    curve_.store(curve, std::memory_order_relaxed);
    // Listeners are told although the plain value is unchanged, because its normalised position
    // moves with the curve.
    if (getNotificationsEnabled())
        listeners_.notify(this, nullptr);
}

float ParameterProperty::getCurve() { return curve_.load(std::memory_order_relaxed); }

// Nudges 0.02 away from zero before truncating: 2.99 becomes 3, 2.97 becomes 2, and -2.99 becomes
// -3.
int ParameterProperty::getCurrentValue_asINT() const
{
    const double v = getCurrentValue();
    return toIntSaturated(v >= 0.0 ? v + 0.02 : v - 0.02);
}

// Uses the same 0.5 threshold as the On/Off display.
bool ParameterProperty::getCurrentValue_asBOOL() const
{
    return getCurrentValue() >= 0.5f;
}

float ParameterProperty::getCurrentValue() const
{
    return value_.load(std::memory_order_relaxed);
}

void ParameterProperty::setAutomationAllowed(bool allowed) { automatable_ = allowed; }
bool ParameterProperty::isAutomateable() { return automatable_; }

// A null row is ignored.
void ParameterProperty::setup(const ParameterPropertySetup* row)
{
    if (!row)
        return;
    number_ = row->parameterNumber;
    id_.set(row->idTemplate);
    longName_.set(row->longName);
    shortName_.set(row->shortName);
    // The range is stored directly, without re-clamping or a finiteness check.
    max_.store(row->maximum, std::memory_order_relaxed);
    min_.store(row->minimum, std::memory_order_relaxed);
    setUnitType(static_cast<ParameterUnitType>(row->unitType));
    // A non-finite curve becomes 0, the identity curve.
    curve_.store(std::isfinite(row->curve) ? row->curve : 0.0f, std::memory_order_relaxed);
    automatable_ = row->automatable;
    default_.store(row->defaultValue, std::memory_order_relaxed);
    // The initial value is clamped into the new range and announced. The default above is stored
    // unclamped.
    setValue(row->initialValue);
}

void* ParameterProperty::getDataPointer() { return data_; }

// Moves the current position toward the top by m when m > 0, or toward the bottom when m < 0. With
// p = 0.2, m = 0.5 gives 0.6 and m = -0.5 gives 0.1. The stored value is not changed.
float ParameterProperty::getCurrentValueModified(float m)
{
    const float lo = getMin();
    const float hi = getMax();
    const float span = hi - lo;
    const float p = span != 0.0f ? (getCurrentValue() - lo) / span : 0.0f;
    // The result is not clamped, so |m| above 1 leaves the range.
    const float q = m > 0.0f ? p + (1.0f - p) * m : p + p * m;
    return lo + span * q;
}

// ---- display text --------------------------------------------------------------------------------

void ParameterProperty::getStringFromValue(double value, Core::IString* out)
{
    char text[kParameterTextSize] = {};
    getStringFromValue(static_cast<float>(value), text, sizeof text, 0);
    if (out)
        out->set(text);
}

// An empty or null buffer does nothing. Otherwise out always ends terminated.
void ParameterProperty::getStringFromValue(float v, char* out, size_t outSize, long flags)
{
    if (!out || outSize == 0)
        return;
    out[0] = 0;
    TextWriter w{out, outSize, 0};
    // The name prefix is also given to the hooks, which write into the remaining bytes.
    if (flags & kRenderWithName) {
        w.append(getParamLongName());
        w.append(": ");
    }
    const bool withUnit = (flags & kRenderWithUnit) != 0;
    char* at = out + w.len;
    const size_t room = outSize - w.len;
    // plainHook_ goes first, then parameterHook_, then renderObject_. Each hook receives the unit
    // flag, and no unit is appended after a hook. The last byte is forced to 0 whatever the hook
    // wrote.
    if (plainHook_) {
        plainHook_(at, room, v, withUnit);
        out[outSize - 1] = 0;
        return;
    }
    if (parameterHook_) {
        parameterHook_(this, v, at, room, withUnit, getDataPointer());
        out[outSize - 1] = 0;
        return;
    }
    if (renderObject_) {
        renderObject_->render(at, room, withUnit, getCurrentValue());
        out[outSize - 1] = 0;
        return;
    }

    const bool fine = (flags & kRenderCoarse) == 0;
    const double d = v;
    const double lo = getMin();
    const double hi = getMax();
    switch (getUnitType()) {
    case kUnitPercentOfRange:
        // A positive value is shown as a share of max, with '+' when the range reaches below zero.
        // A negative value is shown as a share of min with an explicit '-': on range -50..50, -25
        // shows "-50.00".
        if (v >= 0.0f && lo < 0.0)
            w.format(fine ? "+%.2f" : "+%.0f", safeRatio(100.0 * d, hi));
        else if (v >= 0.0f)
            w.format(fine ? "%.2f" : "%.0f", safeRatio(100.0 * d, hi));
        else
            w.format(fine ? "-%.2f" : "-%.0f", safeRatio(100.0 * d, lo));
        break;
    case kUnitGainDecibels: {
        // log10 of 0 is -inf and of a negative value is NaN. Both fail the test below, as does
        // anything under -99 dB, and show "-oo". A gain of 1 shows "+0.00".
        const float db = static_cast<float>(20.0 * std::log10(d));
        if (!(db >= -99.0f))
            w.append("-oo");
        else if (db >= 0.0f)
            w.format(fine ? "+%2.2f" : "+%2.0f", static_cast<double>(db));
        else
            w.format(fine ? "%2.2f" : "%2.0f", static_cast<double>(db));
        break;
    }
    // A value at or below zero is shown as a share of min: on range -50..50, -25 shows "-50.00%".
    case kUnitSignedPercent:
        if (v > 0.0f)
            w.format(fine ? "+%2.2f%%" : "+%2.0f%%", safeRatio(100.0 * d, hi));
        else
            w.format(fine ? "%2.2f%%" : "%.0f%%", safeRatio(-100.0 * d, lo));
        break;
    // Whole semitones and cents: 2.5 shows "+2 +50 cent" and -2.5 shows "-2 -50 cent".
    case kUnitSemitones:
        if (v > 0.0f) {
            const double s = std::floor(d);
            w.format("+%i +%i cent", toIntSaturated(s), toIntSaturated((d - s) * 100.0));
        } else {
            const double s = std::ceil(d);
            w.format("%i %i cent", toIntSaturated(s), toIntSaturated((d - s) * 100.0));
        }
        break;
    case kUnitOnOff:
        w.append(v >= 0.5f ? "On" : "Off");
        break;
    // Both sides are shown as a share of max: with max 1, -0.5 shows "Left 50".
    case kUnitPan:
        if (v > 0.0f)
            w.format("Right %2.0f", safeRatio(100.0 * d, hi));
        else if (v == 0.0f)
            w.append("Center");
        else
            w.format("Left %2.0f", safeRatio(-100.0 * d, hi));
        break;
    // Reverses the note-name parse: 69.02 shows "A 3".
    case kUnitNoteName: {
        static const char* const kNames[12] = {"C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B "};
        // Octave numbering starts at value 24 for C0, matching the +2 octaves in the parse.
        const float x = static_cast<float>(d / 12.0 - 2.0);
        if (!std::isfinite(x))
            break;
        const double octave = std::floor(static_cast<double>(x));
        // The index is kept within 0..11 against float rounding.
        int index = toIntSaturated((static_cast<double>(x) - octave) * 12.0);
        if (index < 0)
            index = 0;
        if (index > 11)
            index = 11;
        w.format("%s%i", kNames[index], toIntSaturated(octave));
        break;
    }
    // Rounds as getCurrentValue_asINT does.
    case kUnitSteps:
        w.format("%i", toIntSaturated(v >= 0.0f ? d + 0.02 : d - 0.02));
        break;
    // Values from 10 up show infinity, which the ratio parse reads back as the range maximum.
    case kUnitRatio:
        if (v < 10.0f)
            w.format(" 1 : %.2f", d);
        else
            w.append(" 1 : inf");
        break;
    // One decimal when fine, none when coarse.
    default:
        w.format(fine ? "%.1f" : "%.0f", d);
        break;
    }
    // The suffix from setUnitType is appended to the built-in text only.
    if (withUnit)
        w.append(getUnitName());
}

// first=true leaves out the name, second=true adds the unit, and third=true keeps fine precision.
void renderPropertyTextValue(ParameterProperty* p, float value, char* out, size_t outSize, bool first, bool second,
                             bool third)
{
    if (!p || !out || outSize == 0)
        return;
    // Flags combine by addition: first=false, second=true and third=true give kRenderWithUnit +
    // kRenderWithName.
    const long flags = (second ? kRenderWithUnit : 0) + (first ? 0 : kRenderWithName) + (third ? 0 : kRenderCoarse);
    p->getStringFromValue(value, out, outSize, flags);
}

// Renders the stored value.
void renderPropertyText(ParameterProperty* p, char* out, size_t outSize, bool first, bool second, bool third)
{
    if (!p)
        return;
    renderPropertyTextValue(p, p->getCurrentValue(), out, outSize, first, second, third);
}

} // namespace Zentil
