// The bundle's entry points: the class factory and the module hooks a Linux host calls. Nothing else is
// exported (see exports.map).
#include "adapters/vst3/Vst3ClassInfo.h"
#ifdef ORL_VST3_X11
#include "adapters/vst3/CAmbriselEditorAccessX11.h"
#endif
#include "adapters/vst3/Zentil_VST3.h"
#include "editor/CVorlaneEditorFactory.h"
#include "framework/ZentilPluginList.h"
#include "platform/vst3/CPluginFactory.h"

#include <mutex>

using namespace Steinberg;

namespace {

// The process-wide factory, live from the first GetPluginFactory until the host releases it.
CPluginFactory* gFactory = nullptr;
std::mutex gFactoryLock;
// The class records of up to ten plug-in list entries.
PClassInfo2 componentClass[10] = {};

class ModuleFactory : public CPluginFactory {
public:
    using CPluginFactory::CPluginFactory;
    ~ModuleFactory() override
    {
        if (gFactory == this)
            gFactory = nullptr;
    }
};

template <int N>
FUnknown* createInstance(void*)
{
    const Zentil::ZentilPluginList list = getZentilPluginList();
    if (N >= list.getCount())
        return nullptr;
    auto* instance = new Zentil_VST3(N, list[N], &createZentilInstance);
#ifdef ORL_VST3_X11
    instance->setEditorAccessFactory(&makeVst3EditorAccessX11);
#endif
    return static_cast<Vst::IAudioProcessor*>(instance);
}

const CreateFunction kCreateInstance[10] = {createInstance<0>, createInstance<1>, createInstance<2>,
                                            createInstance<3>, createInstance<4>, createInstance<5>,
                                            createInstance<6>, createInstance<7>, createInstance<8>,
                                            createInstance<9>};

bool InitModule()
{
    return true;
}

bool DeinitModule()
{
    return true;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) IPluginFactory* GetPluginFactory()
{
    std::lock_guard<std::mutex> hold(gFactoryLock);
    if (gFactory) {
        gFactory->addRef();
        return gFactory;
    }
    try {
        // The bundle assembles the plug-in: every instance gets the plug-in's editor.
        installVorlaneEditor();
        const Zentil::ZentilPluginList list = getZentilPluginList();
        PFactoryInfo info;
        fillVst3FactoryInfo(info);
        auto* factory = new ModuleFactory(info);
        for (int j = 0; j < list.getCount() && j < 10; ++j) {
            fillVst3ClassInfo(list[j], componentClass[j]);
            factory->registerClass(componentClass[j], kCreateInstance[j], nullptr);
        }
        gFactory = factory;
        return gFactory;
    } catch (...) {
        return nullptr;
    }
}

__attribute__((visibility("default"))) bool ModuleEntry(void*)
{
    return InitModule();
}

__attribute__((visibility("default"))) bool ModuleExit()
{
    return DeinitModule();
}

} // extern "C"
