#pragma once
// The preset back end of one effect: the folder back end with ".fxPreset" files, the default preset, the
// current preset name and restoring the factory presets from the resource container.

#include "framework/presets/CAmbriselFileType.h"
#include "framework/presets/CPresetInterface.h"
#include "framework/presets/CSinglePresetFile.h"

class CInsertFX;
class CPresetBrowser;

namespace Zentil {
class ParameterProperty;
}

namespace Ambri {

class CSingleFXPresetInterface : public CPresetInterface {
public:
    CSingleFXPresetInterface(CInsertFX* effect, Zentil::ParameterProperty* presetName);
    ~CSingleFXPresetInterface() override;

    void setBrowser(CPresetBrowser* browser) { mBrowser = browser; }
    CPresetBrowser* getBrowser() const { return mBrowser; }

    void setPresetName(const char* name) override;
    const char* getNameEditPresetName() const override;
    // True when the preset was applied. A preset that fails to load keeps the current name and index.
    bool loadPreset(int index) override;
    void loadDefaultPreset() override;
    // Writes the effect's state as a preset file through a temporary file. With inFolder the name is one
    // safe name or "category/name" inside the preset folder, and the file must be one the list shows under
    // that name; otherwise it is an absolute path whose file name is safe. False on any failure, without a
    // message.
    bool savePreset(const char* name, bool inFolder) override;
    CAmbriselFileType* getPresetType() override { return &mFileType; }
    int getInterfaceFlags() const override;
    // After the user's consent, writes every "presets/" entry of the factory container into the preset
    // folder; entries whose names would leave the folder are skipped.
    void restoreFactory() override;
    void addPreset(const char* folder, const char* fileName, bool inCategory) override;

    // The header record; its preset name is the effect's current preset name.
    CSinglePresetFile& getHeader() { return mHeader; }

    // The factory container restoreFactory reads, handed over by whoever links it (the editor's panel);
    // the bytes must outlive this back end. Without one, restoring writes nothing.
    void setFactoryContainer(const char* data, long size)
    {
        mFactoryData = data;
        mFactorySize = size;
    }

protected:
    bool acceptsPresetName(const char* baseName, bool inCategory) const override;
    // The container restoreFactory reads: the one handed to setFactoryContainer.
    virtual void getFactoryContainer(const char*& data, long& size);

private:
    Zentil::ParameterProperty* mPresetNameParameter;
    CPresetBrowser* mBrowser = nullptr;
    CInsertFX* mEffect;
    CSinglePresetFile mHeader;
    CAmbriselFileType mFileType;
    const char* mFactoryData = nullptr;
    long mFactorySize = 0;
};

} // namespace Ambri
