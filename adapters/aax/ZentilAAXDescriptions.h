#pragma once
// What the bundle offers an AAX host: one effect description per plug-in of the list. Main thread.

#include "platform/aax/AAXInterfaces.h"

// Fills the host's collection; 0, or -20004 when the collection cannot make a descriptor.
AAX::Result GetEffectDescriptions(AAX::ICollection* collection);
