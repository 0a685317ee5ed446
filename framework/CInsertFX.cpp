/*
 * Gives the effect base class its shared behaviour. CInserFXPPIDConverter rewrites parameter IDs
 * stored in a chunk for this effect's pad and slot. setDataChunk loads a chunk over defaults and
 * tells the state observer once. attachParameterToSlot renames every parameter from its setup row,
 * and loadDefaultSettings tries the default preset file before falling back to defaults. Preset
 * names go through the editor panel when there is one.
 */
#include "framework/CInsertFX.h"

#include "framework/ContentLocation.h"
#include "framework/IInsertFXPanel.h"
#include "framework/SlotTemplate.h"
#include "framework/params/ParameterProperty.h"
#include "framework/params/ParameterPropertySetup.h"
#include "framework/presets/CSinglePresetFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The ID template as it sits unformatted in a setup row.
constexpr char kUnformattedPadPrefix[] = "#FX#kPad%i";
// The length without the terminator: 10 characters.
constexpr size_t kUnformattedPadPrefixLength = sizeof kUnformattedPadPrefix - 1;

// Appends length bytes plus a terminator only if both fit. With outSize 128 and used 120, 8 bytes
// are refused, because 128 would leave no room for the NUL. A refusal changes neither out nor
// used.
bool appendText(char* out, size_t outSize, size_t& used, const char* text, size_t length)
{
    if (used + length >= outSize)
        return false;
    std::memcpy(out + used, text, length);
    used += length;
    out[used] = 0;
    return true;
}

} // namespace

// Rebuilds an ID as "#FX#kPad" + (pad + 1) + "FX" + slot + whatever follows the old effect number.
// For example, "#FX#kPad3FX12Gain" with padIndex 1 and effectSlot 4 finds "FX" in
// "#kPad3FX12Gain", reads 12, skips two digits and returns "#FX#kPad2FX4Gain".
const char* CInsertFX::CInserFXPPIDConverter::convertID(const char* storedID)
{
    result[0] = 0;
    if (!storedID)
        return result;
    // With skipShell set, a shell ID converts to the empty string.
    if (skipShell && storedID[0] == '_')
        return result;
    // IDs not starting with '#' come back as the caller's own pointer, not a copy in result.
    if (storedID[0] != '#')
        return storedID;

    // A record written before its template was filled in: read it as pad and effect 0.
    char filled[kResultSize];
    const char* id = storedID;
    if (std::strncmp(storedID, kUnformattedPadPrefix, kUnformattedPadPrefixLength) == 0) {
        if (!fillSlotTemplate(storedID, nullptr, 0, filled, sizeof filled))
            return result;
        id = filled;
    }

    char padText[16];
    // Pads are written 1-based (padIndex 0 gives "1"), and the add is done in long long so it
    // cannot overflow.
    const int padLength = std::snprintf(padText, sizeof padText, "%lld", static_cast<long long>(padIndex) + 1);
    size_t used = 0;
    if (!appendText(result, sizeof result, used, "#FX#kPad", 8) ||
        !appendText(result, sizeof result, used, padText, static_cast<size_t>(padLength))) {
        result[0] = 0;
        return result;
    }

    // "FX" is looked for past the leading "#FX"; an ID too short to have one converts to nothing.
    const size_t idLength = std::strlen(id);
    const char* fx = idLength >= 3 ? std::strstr(id + 3, "FX") : nullptr;
    if (!fx) {
        result[0] = 0;
        return result;
    }
    const char* digits = fx + 2;
    errno = 0;
    const long effectNumber = std::strtol(digits, nullptr, 10);  // saturates instead of overflowing

    char slotText[16];
    const int slotLength = std::snprintf(slotText, sizeof slotText, "FX%d", static_cast<int>(effectSlot));
    if (!appendText(result, sizeof result, used, slotText, static_cast<size_t>(slotLength))) {
        result[0] = 0;
        return result;
    }

    // The effect number is taken to be one digit below 10 and two otherwise; never skip past the end.
    const size_t wanted = effectNumber < 10 ? 1 : 2;
    const size_t remaining = std::strlen(digits);
    const char* rest = digits + (wanted < remaining ? wanted : remaining);
    if (!appendText(result, sizeof result, used, rest, std::strlen(rest))) {
        result[0] = 0;
        return result;
    }
    return result;
}

CInsertFX::CInsertFX() = default;

CInsertFX::~CInsertFX() = default;

void CInsertFX::process(float**, float**, Zentil::CHostTimeInfo&, long) {}

void CInsertFX::process(float**, float**, float**, Zentil::CHostTimeInfo&, long) {}

void CInsertFX::getDataChunk(char** chunk, long& length)
{
    char* data = nullptr;
    // A negative length from the manager is treated as no chunk: null pointer and length 0.
    length = mPropertyManager.getChunk(&data);
    if (chunk)
        *chunk = length > 0 ? data : nullptr;
    if (length < 0)
        length = 0;
}

void CInsertFX::setDataChunk(char* chunk, long length)
{
    // Defaults are set first, so a parameter missing from the chunk ends at its default rather
    // than keeping its old value.
    mPropertyManager.beginSetProgram();
    if (!mPresetLoading) {
        mPropertyManager.setAllParamsToDefault();
    } else {
        for (int i = 0; i < mPropertyManager.getPropertyCount(); ++i) {
            Zentil::ParameterProperty* p = mPropertyManager.getProperty(i);
            // During a preset load, shell parameters keep their values here, and the converter
            // below is built with skipShell set, so the chunk cannot overwrite them either.
            if (p && p->getID()[0] != '_')
                p->setValueToDefault();
        }
    }
    if (chunk && length > 0) {
        CInserFXPPIDConverter converter(mEffectSlot, mPadIndex, mPresetLoading);
        mPropertyManager.setChunkWithConverter(chunk, static_cast<unsigned long>(length), &converter);
    }
    mPropertyManager.endSetProgram();
    // reset() runs after endSetProgram, so an override sees the loaded values, and the observer
    // hears of it last.
    reset();
    notifyParametersReloaded();
}

bool CInsertFX::applyDataChunk(const char* chunk, long length)
{
    // The chunk is checked before setDataChunk touches anything, because setDataChunk resets
    // parameters to defaults before reading.
    if (!chunk || length <= 0 || !mPropertyManager.isReadableChunk(chunk, static_cast<unsigned long>(length)))
        return false;
    setDataChunk(const_cast<char*>(chunk), length);
    return true;
}

void CInsertFX::setBypass(bool on)
{
    mBypass = on;
    // Only turning bypass on resets; turning it off keeps the current state.
    if (on)
        reset();
}

Zentil::ParameterProperty* CInsertFX::getParameterProperty(int index)
{
    return mPropertyManager.getProperty(index);
}

void CInsertFX::updateParameter(long, Zentil::ParameterProperty*) {}

void CInsertFX::processMidiNoteEvent(bool, char, float, long) {}

bool CInsertFX::loadDefaultSettings()
{
    char path[kContentLocationSize + 300];
    const char* root = getContentLocationRoot(getEffectName());
    // The path is root/name.fxPreset. An empty root or a truncated path skips the file and falls
    // through to defaults.
    const int written = std::snprintf(path, sizeof path, "%s/%s.fxPreset", root, getDefaultPresetName());
    bool applied = false;
    if (root[0] && written > 0 && static_cast<size_t>(written) < sizeof path) {
        Ambri::CSinglePresetFile file;
        applied = file.loadFromFile(this, path);
    }
    if (!applied) {
        // The fallback sets defaults inside a program bracket and notifies the observer once.
        mPropertyManager.beginSetProgram();
        mPropertyManager.setAllParamsToDefault();
        mPropertyManager.endSetProgram();
        notifyParametersReloaded();
    }
    return applied;
}

void CInsertFX::notifyParametersReloaded()
{
    if (mStateObserver)
        mStateObserver->effectParametersReloaded();
}

void CInsertFX::notifyStateEdited()
{
    if (mStateObserver)
        mStateObserver->effectStateEdited();
}

void CInsertFX::attachParameterToSlot(int padIndex, int effectSlot)
{
    mPadIndex = padIndex;
    mEffectSlot = effectSlot;
    for (int index = 0; index < getParameterCount(); ++index) {
        Zentil::ParameterProperty* p = getParameterProperty(index);
        if (!p)
            continue;
        const Zentil::ParameterPropertySetup* row = getPPSetup(static_cast<int>(p->getParameterNumber()));
        if (row) {
            char text[128];
            // The pad is made 1-based in unsigned arithmetic, so a padIndex of INT_MAX cannot
            // overflow a signed add.
            const int idValues[] = {static_cast<int>(static_cast<unsigned>(padIndex) + 1u), effectSlot};
            // If the template cannot be filled, the parameter keeps its previous ID, and the same
            // holds for the long name below.
            if (fillSlotTemplate(row->idTemplate, idValues, 2, text, sizeof text))
                p->setID(text);
            const int nameValues[] = {effectSlot};
            if (fillSlotTemplate(row->longName, nameValues, 1, text, sizeof text))
                p->setParamLongName(text);
        }
        // Every parameter is notified, including one without a setup row.
        if (p->getNotificationsEnabled())
            p->notifyListeners();
    }
}

const char* CInsertFX::getPresetName()
{
    IInsertFXPanel* panel = getEditor();
    return panel ? panel->getPresetName() : "";
}

void CInsertFX::setPresetName(const char* name)
{
    if (IInsertFXPanel* panel = getEditor())
        panel->setPresetName(name);
}
