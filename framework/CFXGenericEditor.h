#pragma once
// The effect-panel base as far as the effect and the preset back end need it: the panel owns the effect's
// preset back end and its preset-name parameter, whose text is the back end's header preset name, and opens
// and closes the factory container for its images.

#include "framework/params/ParameterProperty.h"

class CInsertFX;

namespace Ambri {

class CSingleFXPresetInterface;

class CFXGenericEditor {
public:
    explicit CFXGenericEditor(CInsertFX* effect);
    virtual ~CFXGenericEditor();
    CFXGenericEditor(const CFXGenericEditor&) = delete;
    CFXGenericEditor& operator=(const CFXGenericEditor&) = delete;

    // The current preset name (at most 127 characters).
    const char* getPresetName();
    // Copies the name (cut to 127 characters) and, unless notifications are held, tells the listeners of the
    // preset-name parameter, last registered first.
    void setPresetName(const char* name);

    CSingleFXPresetInterface* getPresetInterface() { return mPresetInterface; }
    Zentil::ParameterProperty* getPresetNameParameter() { return &mPresetNameParameter; }

    void openResources();
    void closeResources();

protected:
    CInsertFX* mEffect;
    Zentil::ParameterProperty mPresetNameParameter;
    CSingleFXPresetInterface* mPresetInterface;
};

} // namespace Ambri
