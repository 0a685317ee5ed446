/*
 * Reference counting for the root object, whose last forget deletes it, a default notify that
 * takes no message, and milliseconds from 60 Hz ticks.
 */
#include "gui/CBaseObject.h"

#include "platform/ticks/TickCount.h"

namespace Ambri {

const char kMsgCheckIfViewContainer[] = "kMsgCheckIfViewContainer";

long CBaseObject::notify(CBaseObject*, const char*)
{
    return 0;
}

void CBaseObject::forget()
{
    if (refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1 <= 0)
        delete this;
}

void CBaseObject::remember()
{
    refCount_.fetch_add(1, std::memory_order_acq_rel);
}

uint32_t Ambri_getTicks()
{
    const uint32_t ticks = Platform::TickCount();
    // The product wraps at 32 bits before the divide; 60 ticks give 1000.
    return static_cast<uint32_t>(ticks * 1000u) / 60u;
}

} // namespace Ambri
