/*
 * Defines the effect's parameter rows and note-value table, and turns parameter values into
 * display text. Power lengths and slip-rate periods are compared with note lengths at the effect's
 * display tempo and shown as a note name when within 1.5 percent, otherwise as milliseconds or
 * hertz. Sequencer length and offset texts count steps, four per beat unless the resolution
 * selects a triplet entry, which gives three. The last four functions give the framework the name,
 * the four-character ID, the sidechain flag and new instances.
 */
#include "effect/VorlaneParams.h"

#include <cmath>
#include <cstdio>

#include "dsp/Math.h"
#include "effect/CFXVorlane.h"
#include "framework/params/ParameterProperty.h"

// Pastes the suffix onto a printf-style template with two %i slots, so each row's ID is a format
// string rather than a finished name.
#define VOR_ID(suffix) "#FX#kPad%iFX%i_" suffix

// ID template, long name, short name, min, max, initial, default, automatable, curve, unit, number.
const Zentil::ParameterPropertySetup gVorlaneParams[kVorlaneParamCount] = {
    {VOR_ID("Stop"), "Stop", "Stop", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, 8, 0},
    {VOR_ID("P.DWNLength"), "Power Down Length", "P.down Length", 5.0f, 5000.0f, 150.0f, 150.0f, true, 20.0f, 0, 1},
    {VOR_ID("P.DWNCurve"), "Power Down Curve", "P.down Curve", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, 1, 2},
    {VOR_ID("Range"), "Range", "Range", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, 1, 3},
    {VOR_ID("VolMod"), "Volume Modifier", "VolumeMod", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, 1, 4},
    {VOR_ID("TapeSlip"), "Tape Slip", "TapeSlip", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, 1, 5},
    {VOR_ID("SlipRate"), "Slip Rate", "Slip Rate", 2.0f, 20.0f, 10.0f, 10.0f, true, 0.17f, 5, 6},
    {VOR_ID("P.UPLength"), "Power Up Length", "P.up Length", 0.0f, 5000.0f, 1.0f, 1.0f, true, 20.0f, 0, 7},
    {VOR_ID("P.UPCurve"), "Power Up Curve", "P.up Curve", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, 1, 8},
    {VOR_ID("FilterAmnt"), "Filter Amount", "FilterAmnt", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, 1, 9},
    {VOR_ID("StepSize"), "Step Size", "Step Size", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, 1, 10},
    {VOR_ID("SeqLength"), "Sequencer Length", "Seq. Length", 0.0f, 15.0f, 7.0f, 7.0f, true, 0.0f, 13, 11},
    {VOR_ID("SeqOffset"), "Sequencer Offset", "Seq. Offset", -0.5f, 0.5f, 0.0f, 0.0f, true, 0.0f, 1, 12},
    {VOR_ID("SeqOnOff"), "Sequencer On/Off", "Seq. On/Off", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, 8, 13},
    {VOR_ID("SeqResolution"), "Sequencer Resolution", "Seq. Resltn", 0.0f, 4.0f, 1.0f, 1.0f, true, 0.0f, 13, 14},
    {VOR_ID("SlipPrePost"), "Steps Slip On/Off", "Steps Slip", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, 8, 15},
    {VOR_ID("FilterSlip"), "Filter Slip On/Off", "Filter Slip", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, 8, 16},
    {VOR_ID("VolumeSlip"), "Volume Slip On/Off", "Volume Slip", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, 8, 17},
    {VOR_ID("FilterCurve"), "Filter Curve", "Filter Curve", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, 1, 18},
    {VOR_ID("VolumeCurve"), "Volume Curve", "Volume Curve", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, 1, 19},
    {VOR_ID("CFXFade"), "X-Fade Pow. Up -> Original", "X-Fd Pow. Up -> Org", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, 1, 20},
    {VOR_ID("CFFade"), "Fade In without Power Up", "Fd In wthout Pow. Up", 0.0f, 100.0f, 3.0f, 3.0f, true, 10.0f, 0, 21},
};

#undef VOR_ID

namespace {
// Triplet factor: three notes in the time of two, so each lasts two thirds of the plain value.
constexpr float kTriplet = float(2.0 / 3.0);
}

// Labels double from 1/256 at code 11 to 4/1 at code 1, each text carrying the group's suffix
// (none, T or D).
#define VOR_GROUP(factor, suffix)                                                                            \
    {11, factor, "1/256" suffix}, {10, factor, "1/128" suffix}, {9, factor, "1/64" suffix},                  \
        {8, factor, "1/32" suffix}, {7, factor, "1/16" suffix}, {6, factor, "1/8" suffix},                   \
        {5, factor, "1/4" suffix}, {4, factor, "1/2" suffix}, {3, factor, "1/1" suffix}, {2, factor, "2/1" suffix}, \
        {1, factor, "4/1" suffix}

// vorlaneMatchNoteValue scans this order and returns the first entry in range, so this order
// decides the text when two lengths fit.
const VorlaneNoteValue gVorlaneNoteValues[kVorlaneNoteValueCount] = {
    VOR_GROUP(1.0f, ""),
    VOR_GROUP(kTriplet, "T"),
    VOR_GROUP(1.5f, "D"),
};

#undef VOR_GROUP

// Indexed by the rounded Sequencer Resolution value; entries 3 to 5 are the triplet ones that
// stepsPerBeatOf counts as three steps per beat.
const char* const gVorlaneResolutionTexts[6] = {"32th", "16th", "8th", "16th T", "8th T", "4th T"};

// Scales the plain beat time of the code by the factor, so a dotted value lasts 1.5 times its
// plain one.
float vorlaneNoteLengthMs(const VorlaneNoteValue& note, float bpm)
{
    return DSP::Math::getBeatTime_ms(bpm, note.code) * note.factor;
}

const char* vorlaneMatchNoteValue(float ms, float tolerance, float bpm)
{
    // Non-finite input or a tempo that is not positive matches no note, so callers fall back to
    // the numeric text.
    if (!std::isfinite(ms) || !std::isfinite(bpm) || bpm <= 0.0f)
        return nullptr;
    for (const VorlaneNoteValue& note : gVorlaneNoteValues) {
        const float t = vorlaneNoteLengthMs(note, bpm);
        // Inclusive window: with the callers' tolerance of 1.5 percent of the value, 500 ms
        // matches any note between 492.5 and 507.5 ms.
        if (t - tolerance <= ms && ms <= t + tolerance)
            return note.text;
    }
    return nullptr;
}

namespace {

// Does nothing for a null buffer or zero size; snprintf truncates a long value and always
// terminates it.
void writeText(char* text, size_t size, const char* value)
{
    if (text && size > 0)
        std::snprintf(text, size, "%s", value);
}

// Without the resolution parameter it answers 4; the 0.02 margin lets a value stored just under 3,
// such as 2.99, count as a triplet resolution.
int stepsPerBeatOf(CFXVorlane* effect)
{
    Zentil::ParameterProperty* resolution = effect->getParameterProperty(kVorSeqResolution);
    if (!resolution)
        return 4;
    return resolution->getCurrentValue() + 0.02f < 3.0f ? 4 : 3;
}

// Truncates toward zero; non-finite values and magnitudes above 2e9, which would not fit an int,
// give 0.
int truncToInt(double v)
{
    if (!std::isfinite(v) || std::fabs(v) > 2e9)
        return 0;
    return int(v);
}

} // namespace

void renderPowerLength(Zentil::ParameterProperty*, float value, char* text, size_t size, bool, void* data)
{
    auto* effect = static_cast<CFXVorlane*>(data);
    // With no effect there is no tempo to match, so the text is left empty.
    if (!effect) {
        writeText(text, size, "");
        return;
    }
    if (const char* note = vorlaneMatchNoteValue(value, 0.015f * value, effect->getDisplayTempo())) {
        writeText(text, size, note);
        return;
    }
    if (text && size > 0)
        std::snprintf(text, size, "%.2fms", double(value));
}

void renderSlipRate(Zentil::ParameterProperty*, float value, char* text, size_t size, bool, void* data)
{
    auto* effect = static_cast<CFXVorlane*>(data);
    if (!effect) {
        writeText(text, size, "");
        return;
    }
    const float rate = effect->getSampleRate();
    // Example: at 44100 Hz and 13 Hz the period is trunc(3392.3) = 3392 samples, which is about
    // 76.92 ms, and that figure is what gets matched.
    if (value > 0.0f && rate > 0.0f) {
        // The wobble repeats after whole samples.
        const double period = std::trunc(double(rate) / double(value)) / double(rate) * 1000.0;
        if (const char* note = vorlaneMatchNoteValue(float(period), float(0.015 * period), effect->getDisplayTempo())) {
            writeText(text, size, note);
            return;
        }
    }
    if (text && size > 0)
        std::snprintf(text, size, "%.2fHz", double(value));
}

void renderSeqLength(Zentil::ParameterProperty*, float value, char* text, size_t size, bool, void* data)
{
    auto* effect = static_cast<CFXVorlane*>(data);
    const int perBeat = effect ? stepsPerBeatOf(effect) : 4;
    if (text && size > 0)
        std::snprintf(text, size, "%i", truncToInt(double(value) + 1.02) * perBeat);
}

void renderSeqOffset(Zentil::ParameterProperty*, float value, char* text, size_t size, bool, void* data)
{
    auto* effect = static_cast<CFXVorlane*>(data);
    // Falls back to four steps when the effect or its length parameter is absent.
    int steps = 4;
    if (effect) {
        if (Zentil::ParameterProperty* length = effect->getParameterProperty(kVorSeqLength))
            steps = truncToInt(double(length->getCurrentValue()) + 1.02) * stepsPerBeatOf(effect);
    }
    // Offset times step count, truncated toward zero: at 32 steps an offset of 0.3 shows 9, and
    // -0.3 shows -9.
    if (text && size > 0)
        std::snprintf(text, size, "%i", truncToInt(double(value) * steps));
}

void renderSeqResolution(char* text, size_t size, float value, bool)
{
    // The 0.02 lifts values just under a whole number; an index outside the six texts gives empty
    // text.
    const int index = truncToInt(double(value) + 0.02);
    writeText(text, size, index >= 0 && index < 6 ? gVorlaneResolutionTexts[index] : "");
}

const char* getPluginName()
{
    return "QUENTA Vorlane";
}

long getPluginID()
{
    // Packs the four characters into one value, the first character in the top byte.
    return (long('Z') << 24) | (long('q') << 16) | (long('l') << 8) | long('o');
}

bool getPluginHasSidechain()
{
    return false;
}

CInsertFX* createFXInstance()
{
    return new CFXVorlane();
}
