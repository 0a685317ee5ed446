/*
 * Writes each parsed preset through a real CFXVorlane: the effect is reset to table defaults,
 * given the preset's values and pattern, saved by the preset back end, and the file is then loaded
 * into a second effect and compared. mEffect serves every write, so the reset in applyToEffect
 * keeps one preset's values out of the next. The constructor creates the preset folder before any
 * write.
 */
#include "tools/presetgen/FactoryPresetWriter.h"

#include "SDKs/CORE/FileHelpers.h"
#include "effect/CFXVorlane.h"
#include "effect/VorlaneParams.h"
#include "framework/params/ParameterProperty.h"
#include "framework/presets/CSingleFXPresetInterface.h"
#include "framework/presets/CSinglePresetFile.h"

#include <cstring>
#include <sys/stat.h>

namespace PresetGen {

namespace {

// "out" becomes "out/"; a path that already ends in '/' is kept as it is.
std::string withSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// Every parameter of the effect back to its table default, and an empty pattern.
void resetEffect(CFXVorlane& effect)
{
    for (int i = 0; i < kVorlaneParamCount; ++i)
        effect.getParameterProperty(i)->setValue(gVorlaneParams[i].defaultValue);
    // All steps 0, which in a parsed pattern means play.
    const int32_t empty[CFXVorlane::kMaxSteps] = {};
    effect.setPattern(empty);
}

} // namespace

// "build/out" and "build/out/" both give "build/out/presets/".
FactoryPresetWriter::FactoryPresetWriter(const std::string& outputFolder)
    : mPresetFolder(withSlash(withSlash(outputFolder) + "presets")),
      mEffect(new CFXVorlane),
      mCheck(new CFXVorlane),
      mBackEnd(new Ambri::CSingleFXPresetInterface(mEffect.get(), nullptr))
{
    mkDirRecursive(mPresetFolder.c_str());
    mBackEnd->setPresetFolder(mPresetFolder.c_str());
}

FactoryPresetWriter::~FactoryPresetWriter() = default;

std::string FactoryPresetWriter::pathOf(const FactoryPreset& preset) const
{
    return mPresetFolder + preset.relativePath() + ".fxPreset";
}

void FactoryPresetWriter::applyToEffect(const FactoryPreset& preset)
{
    resetEffect(*mEffect);
    for (const auto& value : preset.values)
        mEffect->getParameterProperty(value.first)->setValue(value.second);
    if (preset.hasPattern)
        mEffect->setPattern(preset.pattern);
}

bool FactoryPresetWriter::write(const FactoryPreset& preset, std::string& error)
{
    // The chunk carries every parameter of the effect's manager: only the effect's own, so no preset can
    // switch the plug-in's bypass or touch its gains and limiter.
    if (mEffect->getPropertyManager()->getPropertyCount() != kVorlaneParamCount) {
        error = "the effect holds parameters besides its own";
        return false;
    }
    applyToEffect(preset);
    // Reads each value back after setting it, so a value the effect clamps or rounds fails here
    // with both numbers shown.
    for (const auto& value : preset.values) {
        const float kept = mEffect->getParameterProperty(value.first)->getCurrentValue();
        if (kept != value.second) {
            error = "'" + preset.relativePath() + "': the effect keeps " + std::to_string(kept) + " for " +
                    gVorlaneParams[value.first].longName + ", not " + std::to_string(value.second);
            return false;
        }
    }
    if (!mBackEnd->savePreset(preset.relativePath().c_str(), true)) {
        error = "'" + preset.relativePath() + "': cannot write " + pathOf(preset);
        return false;
    }
    return verify(preset, pathOf(preset), error);
}

bool FactoryPresetWriter::verify(const FactoryPreset& preset, const std::string& path, std::string& error)
{
    const std::string what = "'" + preset.relativePath() + "': ";
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        error = what + "no file at " + path;
        return false;
    }

    // Start the check effect away from every expected value, so only what the file carries can match.
    for (int i = 0; i < kVorlaneParamCount; ++i) {
        Zentil::ParameterProperty* p = mCheck->getParameterProperty(i);
        p->setValue(p->getCurrentValue() == p->getMax() ? p->getMin() : p->getMax());
    }
    // 7 never occurs in a parsed pattern (0 or 1) or in the reset pattern, so a pattern the file
    // does not carry cannot match.
    int32_t full[CFXVorlane::kMaxSteps];
    for (int32_t& step : full)
        step = 7;
    mCheck->setPattern(full);

    Ambri::CSinglePresetFile file;
    if (!file.loadFromFile(mCheck.get(), path.c_str())) {
        error = what + "the written file does not load";
        return false;
    }
    // The file size must equal the header size plus the chunk length, so trailing or missing bytes
    // fail as well as a wrong name.
    if (std::strcmp(file.getEffectName(), mEffect->getEffectName()) != 0 || preset.name != file.getPresetName() ||
        static_cast<long long>(st.st_size) !=
            static_cast<long long>(Ambri::CSinglePresetFile::kHeaderSize) + file.getChunkLength()) {
        error = what + "the written header does not match the preset";
        return false;
    }
    for (int i = 0; i < kVorlaneParamCount; ++i) {
        if (mCheck->getParameterProperty(i)->getCurrentValue() != mEffect->getParameterProperty(i)->getCurrentValue()) {
            error = what + gVorlaneParams[i].longName + " does not come back from the file";
            return false;
        }
    }
    int32_t expected[CFXVorlane::kMaxSteps];
    int32_t loaded[CFXVorlane::kMaxSteps];
    mEffect->getPattern(expected);
    mCheck->getPattern(loaded);
    if (std::memcmp(expected, loaded, sizeof expected) != 0) {
        error = what + "the step pattern does not come back from the file";
        return false;
    }
    return true;
}

} // namespace PresetGen
