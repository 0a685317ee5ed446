/*
 * Loads a plug-in's shared object and makes instances from its factory. load resolves a bundle
 * folder to its object, opens it, checks that ModuleEntry, ModuleExit and GetPluginFactory are
 * exported, enters the module and keeps the factory. unload undoes these steps in reverse, and
 * calls ModuleExit only if ModuleEntry succeeded. Vst3Instance asks the factory for a component,
 * then asks that component for its processor and controller, holding one reference to each. It
 * terminates the component only when the caller has marked it initialized.
 */
#include "tools/vst3_host/Vst3Module.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace vst3host {

Vst3Module::~Vst3Module()
{
    unload();
}

// A path that stat fails on, or that is not a directory, comes back unchanged. For example,
// "/p/Gain.vst3/" loses its trailing slash, so the name is "Gain", and the result is
// "/p/Gain.vst3/Contents/x86_64-linux/Gain.so". A name of five characters or fewer keeps its
// suffix.
static std::string objectPath(const std::string& path)
{
    struct stat st{};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return path;
    std::string bundle = path;
    while (!bundle.empty() && bundle.back() == '/')
        bundle.pop_back();
    const size_t slash = bundle.find_last_of('/');
    std::string name = slash == std::string::npos ? bundle : bundle.substr(slash + 1);
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".vst3") == 0)
        name.resize(name.size() - 5);
    return bundle + "/Contents/x86_64-linux/" + name + ".so";
}

bool Vst3Module::load(const std::string& path, std::string& error)
{
    // Calling load a second time first releases the module loaded before.
    unload();
    const std::string object = objectPath(path);
    // RTLD_NOW makes unresolved symbols fail here rather than at their first call.
    handle_ = dlopen(object.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error = "cannot load " + object + ": " + (why ? why : "unknown error");
        return false;
    }
    using Entry = bool (*)(void*);
    using GetFactory = IPluginFactory* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle_, "ModuleEntry"));
    auto getFactory = reinterpret_cast<GetFactory>(dlsym(handle_, "GetPluginFactory"));
    // ModuleExit is required now so that unload can always find it to balance ModuleEntry.
    if (!entry || !getFactory || !dlsym(handle_, "ModuleExit")) {
        error = object + " lacks ModuleEntry, ModuleExit or GetPluginFactory";
        unload();
        return false;
    }
    if (!entry(handle_)) {
        error = "ModuleEntry failed";
        unload();
        return false;
    }
    // unload reads this flag, so ModuleExit runs only after an entry that succeeded.
    entered_ = true;
    factory_ = getFactory();
    if (!factory_) {
        error = "GetPluginFactory returned no factory";
        unload();
        return false;
    }
    return true;
}

void Vst3Module::unload()
{
    // The factory's code lives in the object, so it is released before ModuleExit and dlclose.
    if (factory_) {
        factory_->release();
        factory_ = nullptr;
    }
    if (handle_) {
        if (entered_) {
            using Exit = bool (*)();
            if (auto exit = reinterpret_cast<Exit>(dlsym(handle_, "ModuleExit")))
                exit();
        }
        dlclose(handle_);
        handle_ = nullptr;
    }
    entered_ = false;
}

template <class I>
static I* queryFactory(IPluginFactory* factory)
{
    void* face = nullptr;
    if (!factory || factory->queryInterface(I::iid.bytes, &face) != kResultOk)
        return nullptr;
    return static_cast<I*>(face);
}

IPluginFactory2* Vst3Module::factory2() const
{
    return queryFactory<IPluginFactory2>(factory_);
}

IPluginFactory3* Vst3Module::factory3() const
{
    return queryFactory<IPluginFactory3>(factory_);
}

void* Vst3Module::symbol(const char* name) const
{
    return handle_ ? dlsym(handle_, name) : nullptr;
}

Vst3Instance::~Vst3Instance()
{
    release();
}

bool Vst3Instance::create(IPluginFactory* factory, const TUID cid, std::string& error)
{
    release();
    void* face = nullptr;
    // Any failure here, including a kResultOk with a null pointer, leaves all three members null.
    if (!factory || factory->createInstance(cid, Vst::IComponent::iid.bytes, &face) != kResultOk || !face) {
        error = "the factory created no component";
        return false;
    }
    component = static_cast<Vst::IComponent*>(face);
    processor = query<Vst::IAudioProcessor>();
    controller = query<Vst::IEditController>();
    if (!processor || !controller) {
        error = "the component lacks its processor or its controller";
        // The component was never initialized here, so it is only released, not terminated.
        release(false);
        return false;
    }
    return true;
}

void Vst3Instance::release(bool terminate)
{
    // initialized is set by the caller. Without it, terminate is skipped and only the references
    // are dropped.
    if (component && terminate && initialized)
        component->terminate();
    initialized = false;
    if (controller)
        controller->release();
    if (processor)
        processor->release();
    if (component)
        component->release();
    controller = nullptr;
    processor = nullptr;
    component = nullptr;
}

} // namespace vst3host
