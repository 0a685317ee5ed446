// The entry an AAX host calls first. It assembles the plug-in: every instance made from its descriptions
// gets the plug-in's editor.
#include "adapters/aax/ZentilAAXDescriptions.h"
#include "editor/CVorlaneEditorFactory.h"

AAX::Result GetEffectDescriptions(AAX::ICollection* collection)
{
    installVorlaneEditor();
    return describeZentilAAXEffects(collection);
}
