#pragma once
// Loads a VST 3 bundle as a Linux host does (dlopen of Contents/x86_64-linux/<name>.so, ModuleEntry,
// GetPluginFactory) and creates instances: the component, its processor and its controller.
// One thread (the test's or the tool's).

#include "platform/vst3/IAudioProcessor.h"
#include "platform/vst3/IComponent.h"
#include "platform/vst3/IEditController.h"
#include "platform/vst3/IPluginFactory.h"

#include <string>

namespace vst3host {

using namespace Steinberg;

class Vst3Module {
public:
    Vst3Module() = default;
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    // A bundle folder (NAME.vst3) or the shared object itself. False with a message on failure.
    bool load(const std::string& path, std::string& error);
    void unload();
    IPluginFactory* factory() const { return factory_; }
    // The factory's second and third versions, with a reference each (null when missing).
    IPluginFactory2* factory2() const;
    IPluginFactory3* factory3() const;
    // A symbol of the loaded object, for checking what it exports.
    void* symbol(const char* name) const;

private:
    void* handle_ = nullptr;
    IPluginFactory* factory_ = nullptr;
    bool entered_ = false;
};

// One instance of a class: its component, processor and controller interfaces (one reference each).
class Vst3Instance {
public:
    Vst3Instance() = default;
    ~Vst3Instance();
    Vst3Instance(const Vst3Instance&) = delete;
    Vst3Instance& operator=(const Vst3Instance&) = delete;

    bool create(IPluginFactory* factory, const TUID cid, std::string& error);
    // Releases the interfaces (terminating first when asked).
    void release(bool terminate = true);

    // Asks the component for an interface; the caller releases it.
    template <class I>
    I* query() const
    {
        void* face = nullptr;
        if (!component || component->queryInterface(I::iid.bytes, &face) != kResultOk)
            return nullptr;
        return static_cast<I*>(face);
    }

    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IEditController* controller = nullptr;
    bool initialized = false;
};

} // namespace vst3host
