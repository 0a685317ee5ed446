#pragma once
// The factory's records for the plug-ins of this bundle. Main thread (filled once, by GetPluginFactory).

#include "framework/ZentilPluginList.h"
#include "platform/vst3/IPluginFactory.h"

// Class ID: "wUbrORLXWRPR" followed by the plug-in code's four characters, most significant first.
void fillVst3ClassInfo(const Zentil::ZentilFX_Description& description, Steinberg::PClassInfo2& info);
void fillVst3FactoryInfo(Steinberg::PFactoryInfo& info);
