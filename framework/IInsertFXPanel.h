#pragma once
// What the insert-effect base and the tools around the plug-in ask of an effect's editor panel: the
// current preset name it holds, its preset back end and whether a window shows it. The editor's panel
// base implements it, so the framework never includes the editor.
//
// Threads: getPresetName and setPresetName run on the main thread and on the host's thread that saves
// or loads the state; isOpen on any thread; getPresetInterface on the main thread.

namespace Ambri {
class CSingleFXPresetInterface;
}

class IInsertFXPanel {
public:
    virtual ~IInsertFXPanel() = default;

    // The current preset name (the panel's own buffer, not a copy).
    virtual const char* getPresetName() = 0;
    // Copies the name (cut to the panel's field) and tells the preset-name parameter's listeners.
    virtual void setPresetName(const char* name) = 0;
    // The panel's preset back end over the preset folder.
    virtual Ambri::CSingleFXPresetInterface* getPresetInterface() = 0;
    // True while an editor window shows the panel.
    virtual bool isOpen() const = 0;
};
