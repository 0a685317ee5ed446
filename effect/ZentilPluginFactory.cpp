/*
 * Describes the plug-in to the host as a single effect entry and creates one plug-in object for
 * each host request. The object is built around the host's callback, and the second argument is
 * ignored.
 */
#include "effect/CDiruvudev_ZentilPlugin.h"
#include "effect/VorlaneParams.h"
#include "framework/ZentilPluginList.h"

namespace {

constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 0;
constexpr int kVersionPatch = 5;

} // namespace

Zentil::ZentilPluginList getZentilPluginList()
{
    Zentil::ZentilFX_Description d;
    d.pluginId = getPluginID();
    d.name = getPluginName();
    d.family = "QUENTA";
    d.vendor = "Orlimax";
    d.stereoInputs = 1;
    d.stereoOutputs = 1;
    d.programs = 1;
    d.versionText = "1.0.5";
    d.pluginType = Zentil::kPluginTypeEffect;
    d.hasSideChain = getPluginHasSidechain();
    // The version is packed a byte per field below the major, so 1.0.5 gives (1 << 16) | (0 << 8)
    // | 5 = 65541.
    d.versionNumber = (kVersionMajor << 16) | (kVersionMinor << 8) | kVersionPatch;
    d.midiChannels = 0;
    Zentil::ZentilPluginList list;
    list.push_back(d);
    return list;
}

Zentil::ZentilOS* createZentilInstance(Zentil::ZentilCallback* callback, long)
{
    return new CDiruvudev_ZentilPlugin(callback);
}
