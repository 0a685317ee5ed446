#pragma once
// Turns factory preset sources into ".fxPreset" files through the effect itself: each preset starts from the
// table defaults and an empty pattern, takes its values and pattern, and is saved by the effect's preset back
// end, so the files hold exactly what the plug-in would save. Every written file is read back into a second
// effect and compared, so a value the effect would not keep is caught here rather than in a user's session.

#include "tools/presetgen/FactoryPresetSource.h"

#include <memory>
#include <string>

class CFXVorlane;
namespace Ambri {
class CSingleFXPresetInterface;
}

namespace PresetGen {

class FactoryPresetWriter {
public:
    // Files go to <outputFolder>/presets/[<Category>/]<Name>.fxPreset.
    explicit FactoryPresetWriter(const std::string& outputFolder);
    ~FactoryPresetWriter();
    FactoryPresetWriter(const FactoryPresetWriter&) = delete;
    FactoryPresetWriter& operator=(const FactoryPresetWriter&) = delete;

    // Sets up the effect as the preset describes and saves it; false with a message on any failure.
    bool write(const FactoryPreset& preset, std::string& error);

    // The path a preset is written to.
    std::string pathOf(const FactoryPreset& preset) const;

private:
    void applyToEffect(const FactoryPreset& preset);
    bool verify(const FactoryPreset& preset, const std::string& path, std::string& error);

    std::string mPresetFolder;  // with a trailing '/'
    std::unique_ptr<CFXVorlane> mEffect;
    std::unique_ptr<CFXVorlane> mCheck;
    std::unique_ptr<Ambri::CSingleFXPresetInterface> mBackEnd;
};

} // namespace PresetGen
