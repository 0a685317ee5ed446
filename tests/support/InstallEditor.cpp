// Compiled into the test programs that build whole plug-in instances: like the modules, they hand the
// effect and the shell the plug-in's editor, before any test runs.
#include "editor/CVorlaneEditorFactory.h"

namespace {

struct InstallEditor {
    InstallEditor() { installVorlaneEditor(); }
} gInstallEditor;

} // namespace
