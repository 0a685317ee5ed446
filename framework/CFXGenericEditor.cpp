/*
 * Ties the panel's preset-name parameter to the preset back end. The constructor creates the back
 * end for the effect and points the parameter's text at the back end's header name buffer, so
 * reading or setting the name goes through that header.
 */
#include "framework/CFXGenericEditor.h"

#include "framework/presets/CSingleFXPresetInterface.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceData.h"

namespace Ambri {

CFXGenericEditor::CFXGenericEditor(CInsertFX* effect) : mEffect(effect)
{
    mPresetNameParameter.setUnitType(Zentil::kUnitText);
    mPresetInterface = new CSingleFXPresetInterface(effect, &mPresetNameParameter);
    CSinglePresetFile& header = mPresetInterface->getHeader();
    // The data pointer is the header's own name buffer, so this binding can only happen after the
    // back end exists.
    mPresetNameParameter.setDataPointer(header.getPresetNameBuffer(), CSinglePresetFile::kPresetNameBufferSize);
}

CFXGenericEditor::~CFXGenericEditor()
{
    // The back end was created in the constructor and is owned by the panel.
    delete mPresetInterface;
}

const char* CFXGenericEditor::getPresetName()
{
    return mPresetInterface->getHeader().getPresetName();
}

void CFXGenericEditor::setPresetName(const char* name)
{
    mPresetInterface->getHeader().setPresetName(name);
    if (mPresetNameParameter.getNotificationsEnabled())
        mPresetNameParameter.notifyListeners();
}

void CFXGenericEditor::openResources()
{
    SetResourcePtr(kResource, kResource_size);
}

void CFXGenericEditor::closeResources()
{
    FreeResources();
}

} // namespace Ambri
