/*
 * Fills the records the factory registers: one class record per plug-in, built from its
 * description, and one factory record. Each starts zeroed, so unused bytes and the tails of
 * strings are zero.
 */
#include "adapters/vst3/Vst3ClassInfo.h"

#include "platform/vst3/Vst3Text.h"

#include <cstring>

using namespace Steinberg;

void fillVst3ClassInfo(const Zentil::ZentilFX_Description& description, PClassInfo2& info)
{
    std::memset(&info, 0, sizeof(info));
    std::memcpy(info.cid, "wUbrORLXWRPR", 12);
    // The plug-in ID's four bytes fill the last four bytes of the class ID, most significant
    // first: 0x41424344 gives 0x41, 0x42, 0x43, 0x44.
    const auto code = static_cast<uint32_t>(description.pluginId);
    info.cid[12] = static_cast<char>(code >> 24);
    info.cid[13] = static_cast<char>(code >> 16);
    info.cid[14] = static_cast<char>(code >> 8);
    info.cid[15] = static_cast<char>(code);
    info.cardinality = PClassInfo::kManyInstances;
    vst3CopyAscii(info.category, "Audio Module Class");
    vst3CopyAscii(info.name, description.name);
    info.classFlags = 0;
    vst3CopyAscii(info.subCategories,
                  description.pluginType == Zentil::kPluginTypeInstrument ? "Instrument" : "Fx|Orlimax");
    vst3CopyAscii(info.vendor, description.vendor);
    vst3CopyAscii(info.version, description.versionText);
    vst3CopyAscii(info.sdkVersion, "VST 3.1.0");
}

void fillVst3FactoryInfo(PFactoryInfo& info)
{
    std::memset(&info, 0, sizeof(info));
    vst3CopyAscii(info.vendor, "Gundlar Audio / Orlimax");
    vst3CopyAscii(info.url, "https://www.orlimax.com");
    vst3CopyAscii(info.email, "support@orlimax.com");
    info.flags = PFactoryInfo::kUnicode;
}
