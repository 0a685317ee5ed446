#pragma once
// The effect's parameter table, its note-value and resolution texts, the display hooks of its
// parameters and the functions by which the framework learns which effect this build holds.

#include <cstddef>

#include "framework/params/ParameterPropertySetup.h"

namespace Zentil {
class ParameterProperty;
}
class CFXVorlane;
class CInsertFX;

constexpr int kVorlaneParamCount = 22;

// Parameter numbers (the row index of the table).
enum VorlaneParam {
    kVorStop = 0,
    kVorPowerDownLength,
    kVorPowerDownCurve,
    kVorRange,
    kVorVolumeModifier,
    kVorTapeSlip,
    kVorSlipRate,
    kVorPowerUpLength,
    kVorPowerUpCurve,
    kVorFilterAmount,
    kVorStepSize,
    kVorSeqLength,
    kVorSeqOffset,
    kVorSeqOnOff,
    kVorSeqResolution,
    kVorStepsSlip,
    kVorFilterSlip,
    kVorVolumeSlip,
    kVorFilterCurve,
    kVorVolumeCurve,
    kVorCrossFade,
    kVorFadeIn,
};

extern const Zentil::ParameterPropertySetup gVorlaneParams[kVorlaneParamCount];

// One note value: the code getBeatTime_ms understands, the factor (plain, triplet, dotted) and its text.
struct VorlaneNoteValue {
    int code;
    float factor;
    const char* text;
};
constexpr int kVorlaneNoteValueCount = 33;
// Groups of 11 in the order plain, triplet, dotted; within a group from code 11 down to code 1.
extern const VorlaneNoteValue gVorlaneNoteValues[kVorlaneNoteValueCount];
// Note length in milliseconds at a tempo.
float vorlaneNoteLengthMs(const VorlaneNoteValue& note, float bpm);
// The text of the first note value whose length lies within the tolerance of ms, or null.
const char* vorlaneMatchNoteValue(float ms, float tolerance, float bpm);

extern const char* const gVorlaneResolutionTexts[6];

// Display hooks.
void renderPowerLength(Zentil::ParameterProperty* p, float value, char* text, size_t size, bool withUnit, void* data);
void renderSlipRate(Zentil::ParameterProperty* p, float value, char* text, size_t size, bool withUnit, void* data);
void renderSeqLength(Zentil::ParameterProperty* p, float value, char* text, size_t size, bool withUnit, void* data);
void renderSeqOffset(Zentil::ParameterProperty* p, float value, char* text, size_t size, bool withUnit, void* data);
void renderSeqResolution(char* text, size_t size, float value, bool withUnit);

// Registration.
const char* getPluginName();
long getPluginID();
bool getPluginHasSidechain();
CInsertFX* createFXInstance();
