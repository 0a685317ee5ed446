#pragma once
// The editor the binary that assembles the plug-in hands to the effect and the shell: the effect's panel
// and the shell's editor object. The effect and the shell include no editor header; a binary that shows
// the editor (the modules, the test hosts, the render host, the screenshot tool) registers its factory at
// start, before it creates an instance. Without one, instances run without an editor.
//
// Threads: registration at start, before any instance exists; the calls run on the main thread while an
// effect or a shell is built.

class CDiruvudev_ZentilPlugin;
class CFXVorlane;
class IShellEditor;
class IVorlanePanel;

class IVorlaneEditorFactory {
public:
    // The effect's panel; the effect owns it and deletes it with itself. Null when there is none.
    virtual IVorlanePanel* createPanel(CFXVorlane& effect) = 0;
    // The shell's editor object, installed as the plug-in object's editor (which owns it). Null when there
    // is none.
    virtual IShellEditor* createEditor(CDiruvudev_ZentilPlugin& shell) = 0;

protected:
    ~IVorlaneEditorFactory() = default;
};

// The factory instances get from now on (null: none); the factory must outlive every instance.
void setVorlaneEditorFactory(IVorlaneEditorFactory* factory);
IVorlaneEditorFactory* getVorlaneEditorFactory();
