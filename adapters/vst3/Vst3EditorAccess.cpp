#include "adapters/vst3/Vst3EditorAccess.h"

#include "framework/ZentilOS.h"

// The toolkit's editor base and its X11 frame are not part of this build yet: no editor can be shown, so
// hosts get no view.
std::unique_ptr<Vst3EditorAccess> makeVst3EditorAccess(Zentil::ZentilOS& plugin)
{
    (void)plugin.getEditor();
    return nullptr;
}
