#pragma once
// What the editor's preset bar asks of a preset back end.

namespace Ambri {
class CAmbriselFileType;
}

class IPresetBrowserInterface {
public:
    struct PRESET_INFO {
        char* path = nullptr;      // full path of the file
        char* name = nullptr;      // base name without folder and extension
        char* extra = nullptr;     // always none here
        char* category = nullptr;  // sub-folder holding the file; none directly in the preset folder
    };

    // Bits of getInterfaceFlags: the bar offers a command only when its bit is set.
    enum {
        kCanRestoreFactory = 2,
        kCanShowFolder = 4,
        kCanDeleteAndRename = 8,
        kCanLoadDefault = 16
    };

    virtual int getNumPresets() const = 0;
    virtual PRESET_INFO* getPresetInfo(int index) = 0;
    virtual void setPresetName(const char* name) = 0;
    virtual const char* getPresetName(int index) const = 0;
    virtual const char* getNameEditPresetName() const = 0;
    virtual bool renameCurrentPreset(const char* newName) = 0;
    virtual int getCurrentIndex() const = 0;
    virtual const char* getPresetFolder() const = 0;
    virtual bool loadPreset(int index) = 0;
    virtual void loadDefaultPreset() = 0;
    virtual bool doAskOverwriteFile(const char* name, bool inFolder) = 0;
    virtual bool savePreset(const char* name, bool inFolder) = 0;
    virtual bool deletePreset(int index) = 0;
    virtual void setIndexToFile(const char* path, bool inFolder) = 0;
    virtual void refresh_list() = 0;
    virtual Ambri::CAmbriselFileType* getPresetType() = 0;
    virtual int getInterfaceFlags() const = 0;
    virtual void restoreFactory() = 0;
    virtual ~IPresetBrowserInterface() = default;
};
