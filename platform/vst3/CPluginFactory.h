#pragma once
// The module's class factory: a registry of class records with their creation functions. Hosts query it
// from their main or scanning thread; registration happens once, before the factory is handed out.

#include "platform/vst3/IPluginFactory.h"

#include <atomic>
#include <vector>

namespace Steinberg {

// Creates one instance with one reference; the factory hands it out through queryInterface.
using CreateFunction = FUnknown* (*)(void* context);

class CPluginFactory : public IPluginFactory3 {
public:
    explicit CPluginFactory(const PFactoryInfo& info);
    virtual ~CPluginFactory();
    CPluginFactory(const CPluginFactory&) = delete;
    CPluginFactory& operator=(const CPluginFactory&) = delete;

    bool registerClass(const PClassInfo2& info, CreateFunction create, void* context = nullptr);

    tresult queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;
    tresult getFactoryInfo(PFactoryInfo* info) override;
    int32 countClasses() override;
    tresult getClassInfo(int32 index, PClassInfo* info) override;
    tresult createInstance(FIDString cid, FIDString iid, void** obj) override;
    tresult getClassInfo2(int32 index, PClassInfo2* info) override;
    tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override;
    tresult setHostContext(FUnknown* context) override;

private:
    struct Entry {
        PClassInfo2 info;
        CreateFunction create;
        void* context;
    };
    const Entry* entry(int32 index) const;

    PFactoryInfo info_;
    std::vector<Entry> classes_;
    std::atomic<uint32> refs_{1};
};

} // namespace Steinberg
