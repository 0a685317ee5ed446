#pragma once
// The plug-ins a bundle carries, as the host adapters learn them, and the factory that creates one.

#include <cstdint>

namespace Zentil {

class ZentilOS;
class ZentilCallback;

enum ZentilPluginType : int64_t {
    kPluginTypeEffect = 1000,
    kPluginTypeMidiEffect = 1001,
    kPluginTypeInstrument = 1002,
};

struct ZentilFX_Description {
    int64_t pluginId = 0;
    const char* name = "";     // constant texts; a description does not own them
    const char* family = "";
    const char* vendor = "";
    int32_t stereoInputs = 0;
    int32_t stereoOutputs = 0;
    int32_t programs = 0;
    const char* versionText = "";
    int64_t pluginType = kPluginTypeEffect;
    bool hasSideChain = false;
    int64_t versionNumber = 0; // major << 16 | minor << 8 | patch
    int32_t midiChannels = 0;
};

class ZentilPluginList {
public:
    static constexpr int kGrowth = 5;

    ZentilPluginList();
    ~ZentilPluginList();
    ZentilPluginList(const ZentilPluginList& other);
    ZentilPluginList& operator=(const ZentilPluginList& other);

    // Stores a copy.
    void push_back(ZentilFX_Description& description);
    // i must be below getCount().
    ZentilFX_Description& operator[](int i) { return *descriptions_[i]; }
    const ZentilFX_Description& operator[](int i) const { return *descriptions_[i]; }
    int getCount() const { return count_; }
    int getCapacity() const { return capacity_; }

private:
    void release();
    void copyFrom(const ZentilPluginList& other);

    ZentilFX_Description** descriptions_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};

} // namespace Zentil

// The list of this build: one description, the tape-stop effect.
Zentil::ZentilPluginList getZentilPluginList();
// A new plug-in object for a host adapter; the caller owns it. The id is not consulted (one plug-in).
Zentil::ZentilOS* createZentilInstance(Zentil::ZentilCallback* callback, long pluginId);
