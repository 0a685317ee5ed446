#pragma once
// The folder side of a preset back end: the presets are the files of one preset folder that carry the back
// end's extension, each sub-folder is a category (one level). Reading and writing the files is left to a
// derived back end. Main thread only.

#include "SDKs/CORE/WubrinString.h"
#include "framework/presets/IPresetBrowserInterface.h"

#include <cstddef>
#include <functional>
#include <vector>

class CPresetInterface : public IPresetBrowserInterface {
public:
    CPresetInterface();
    ~CPresetInterface() override;
    CPresetInterface(const CPresetInterface&) = delete;
    CPresetInterface& operator=(const CPresetInterface&) = delete;

    int getNumPresets() const override { return static_cast<int>(mPresets.size()); }
    PRESET_INFO* getPresetInfo(int index) override;
    void setPresetName(const char*) override {}
    const char* getPresetName(int index) const override;
    const char* getNameEditPresetName() const override;
    // Renames the current preset's file within its folder. An existing file of the new name is replaced
    // only when the user confirms the overwrite; otherwise both stay. False when nothing was renamed.
    bool renameCurrentPreset(const char* newName) override;
    int getCurrentIndex() const override { return mCurrentIndex; }
    const char* getPresetFolder() const override { return mPresetFolder.c_str(); }
    bool loadPreset(int) override { return false; }
    void loadDefaultPreset() override {}
    bool doAskOverwriteFile(const char* name, bool inFolder) override;
    bool savePreset(const char*, bool) override { return false; }
    bool deletePreset(int index) override;
    void setIndexToFile(const char* path, bool inFolder) override;
    void refresh_list() override;
    Ambri::CAmbriselFileType* getPresetType() override;
    int getInterfaceFlags() const override { return 0; }
    void restoreFactory() override {}

    virtual void setPresetFolder(const char* folder);
    virtual void cleanUp();
    virtual void addPreset(const char* folder, const char* fileName, bool inCategory);

    // The preset bar's name field, read through this function; without one the name is the default.
    void setNameEdit(std::function<const char*()> readText) { mNameEdit = std::move(readText); }

protected:
    // The file a save under `name` writes: with inFolder, the preset folder, "name" or "category/name" and
    // the ending unless the name already has it, and only when the list would show that file under that
    // name; otherwise an absolute path with a safe file name and the ending. False (out empty) when refused.
    bool presetPathFor(const char* name, bool inFolder, char* out, size_t outSize);
    // True when the list shows a file at this path inside the preset folder.
    bool isListable(const char* path);
    // Whether the list shows a preset of this base name (in a category or directly in the folder).
    virtual bool acceptsPresetName(const char* /*baseName*/, bool /*inCategory*/) const { return true; }
    // "." and the extension.
    Wubrin::String presetEnding();

    bool hasNameEdit() const { return static_cast<bool>(mNameEdit); }
    const char* nameEditText() const;
    void setCurrentIndex(int index) { mCurrentIndex = index; }

    Wubrin::String mPresetFolder;  // with a trailing '/'
    std::vector<PRESET_INFO*> mPresets;
    int mCurrentIndex = -1;
    std::function<const char*()> mNameEdit;
};
