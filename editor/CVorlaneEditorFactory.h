#pragma once
// The plug-in's own editor as the effect and the shell get it: the tape-stop panel for the effect and the
// editor window object for the shell. A binary that shows the editor calls installVorlaneEditor once at
// start, before it creates a plug-in instance.
//
// Threads: main thread.

#include "effect/IVorlaneEditorFactory.h"

class CVorlaneEditorFactory : public IVorlaneEditorFactory {
public:
    IVorlanePanel* createPanel(CFXVorlane& effect) override;
    // A CFXEditorWrapper, installed as the shell's editor.
    IShellEditor* createEditor(CDiruvudev_ZentilPlugin& shell) override;
};

// Registers the process's one CVorlaneEditorFactory for every instance made from now on.
void installVorlaneEditor();
