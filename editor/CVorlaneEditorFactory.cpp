#include "editor/CVorlaneEditorFactory.h"

#include "editor/CFXEditorWrapper.h"
#include "editor/CFXVorlaneEditor.h"
#include "effect/CDiruvudev_ZentilPlugin.h"

IVorlanePanel* CVorlaneEditorFactory::createPanel(CFXVorlane& effect)
{
    return new Ambri::CFXVorlaneEditor(&effect);
}

IShellEditor* CVorlaneEditorFactory::createEditor(CDiruvudev_ZentilPlugin& shell)
{
    auto* editor = new CFXEditorWrapper(&shell);
    shell.setEditor(editor);
    return editor;
}

void installVorlaneEditor()
{
    // Stateless; lives as long as the process, so it outlives every instance.
    static CVorlaneEditorFactory factory;
    setVorlaneEditorFactory(&factory);
}
