// The component entry a host calls. It assembles the plug-in: every unit it opens gets the plug-in's editor.
#include "adapters/au/ZentilAU.h"
#include "editor/CVorlaneEditorFactory.h"

#include <new>

extern "C" OSStatus QUENTA_VORLANE_AU_ENTRY(ComponentParameters* parameters, void* storage)
{
    __AU__pluginID = 0;
    try {
        if (!parameters)
            return kAudioUnitErr_InvalidPropertyValue;
        // Only the open selector builds a unit; every other selector goes to the base's dispatch,
        // with storage taken as the unit built on open.
        if (parameters->what == kComponentOpenSelect) {
            auto* instance = static_cast<ComponentInstance>(storage);
            if (!instance)
                return kAudioUnitErr_InvalidPropertyValue;
            // Runs on every open and before the unit is built, so each unit created here gets the
            // editor.
            installVorlaneEditor();
            auto* unit = new ZentilAU(instance);
            unit->PostConstructor();
            instance->storage = static_cast<MusicDeviceBase*>(unit);
            return noErr;
        }
        return MusicDeviceBase::ComponentEntryDispatch(parameters, static_cast<MusicDeviceBase*>(storage));
    } catch (const std::bad_alloc&) {
        return kMemFullErr;
    } catch (int e) {
        return e;
    } catch (short e) {
        return e;
    } catch (...) {
        return -1;
    }
}
