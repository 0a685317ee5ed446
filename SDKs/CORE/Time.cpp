/*
 * Converts 60 Hz ticks to milliseconds: 60 ticks become 1000 ms.
 */
#include "SDKs/CORE/Time.h"

#include "platform/ticks/TickCount.h"

namespace Core {
namespace Time {

uint32_t getTicks()
{
    return static_cast<uint32_t>(static_cast<uint64_t>(Platform::TickCount()) * 1000u / 60u);
}

} // namespace Time
} // namespace Core
