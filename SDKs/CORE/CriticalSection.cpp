/*
 * Owns at most one platform region, made by initSection; without it enter answers -1, tryEnter
 * answers false and leave does nothing.
 */
#include "SDKs/CORE/CriticalSection.h"

#include "platform/mp/CriticalRegion.h"

namespace Core {
namespace Threads {

CriticalSection::~CriticalSection()
{
    freeSection();
}

void CriticalSection::initSection()
{
    if (!region_)
        region_ = new Platform::CriticalRegion();
}

void CriticalSection::freeSection()
{
    delete region_;
    // Nulling the pointer lets the destructor free again without a double delete.
    region_ = nullptr;
}

int CriticalSection::enter()
{
    if (!region_)
        return -1;
    return region_->enter();
}

bool CriticalSection::tryEnter()
{
    return region_ && region_->tryEnter() == Platform::CriticalRegion::kNoErr;
}

void CriticalSection::leave()
{
    if (region_)
        region_->leave();
}

} // namespace Threads
} // namespace Core
