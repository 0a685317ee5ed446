/*
 * Builds the default editor binding for a plug-in object, or null when it has no editor.
 */
#include "adapters/vst3/Vst3EditorAccess.h"

#include "adapters/vst3/CAmbriselEditorAccess.h"
#include "framework/ZentilOS.h"

std::unique_ptr<Vst3EditorAccess> makeVst3EditorAccess(Zentil::ZentilOS& plugin)
{
    Ambri::CAmbriselEditor* editor = plugin.getEditor();
    if (!editor)
        return nullptr;
    return std::make_unique<CAmbriselEditorAccess>(*editor);
}
