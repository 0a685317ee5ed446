#pragma once
// What the bundle offers an AAX host: one effect description per plug-in of the list. Main thread.

#include "platform/aax/AAXInterfaces.h"

// Fills the host's collection; 0, or -20004 when the collection cannot make a descriptor.
AAX::Result describeZentilAAXEffects(AAX::ICollection* collection);

// The entry the host calls (ZentilAAXMain.cpp, in aax_module): hands every instance made from these
// descriptions the plug-in's editor, then describes as above.
AAX::Result GetEffectDescriptions(AAX::ICollection* collection);
