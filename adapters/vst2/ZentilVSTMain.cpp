// The module's exported entry points. Hosts look for VSTPluginMain; older Linux hosts for main. (The
// third name of the format, main_macho, is a Mach-O convention and means nothing to a Linux loader.)
// The module assembles the plug-in: instances get the plug-in's editor.
#include "adapters/vst2/ZentilVST.h"
#include "editor/CVorlaneEditorFactory.h"

#define ORL_EXPORT extern "C" __attribute__((visibility("default")))

ORL_EXPORT Vst2::AEffect* VSTPluginMain(Vst2::HostCallback host)
{
    installVorlaneEditor();
    return createZentilVST(host);
}

// Exported under the symbol name "main"; C++ reserves the identifier for the program's own main.
ORL_EXPORT Vst2::AEffect* vorlaneLegacyMain(Vst2::HostCallback host) __asm__("main");
Vst2::AEffect* vorlaneLegacyMain(Vst2::HostCallback host)
{
    installVorlaneEditor();
    return createZentilVST(host);
}
