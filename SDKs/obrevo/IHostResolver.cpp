/*
 * Holds the resolver that connections use, which can be swapped at run time.
 */
#include "SDKs/obrevo/IHostResolver.h"

#include "SDKs/obrevo/CSystemHostResolver.h"

#include <atomic>

namespace Obrevo {

namespace {

std::atomic<IHostResolver*> gResolver{nullptr};

} // namespace

IHostResolver& hostResolver()
{
    // The system resolver is built on the first call and serves whenever none is set.
    static CSystemHostResolver system;
    // Acquire pairs with the release in setHostResolver.
    IHostResolver* set = gResolver.load(std::memory_order_acquire);
    return set != nullptr ? *set : system;
}

void setHostResolver(IHostResolver* resolver)
{
    gResolver.store(resolver, std::memory_order_release);
}

} // namespace Obrevo
