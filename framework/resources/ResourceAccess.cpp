/*
 * Keeps, per thread, one store for each container format and routes the free functions to them. In
 * every lookup the "RESOURCE2" store, when set, is consulted before the older one.
 */
#include "framework/resources/ResourceAccess.h"

#include "framework/resources/CResourceStore.h"
#include "framework/resources/CResourceStore2.h"

#include <cstring>

namespace {
thread_local CResourceStore2* g_ResourceStore2 = nullptr;
thread_local Zentil::Resource::CResourceStore* g_ResourceStore = nullptr;
} // namespace

CResourceStore2* currentResourceStore2()
{
    return g_ResourceStore2;
}

void SetResourcePtr(const char* data, long size)
{
    // The same 8-byte prefix test the store makes, so only such data builds a CResourceStore2.
    if (data && size >= 8 && std::memcmp(data, "RESOURCE", 8) == 0) {
        auto* store = new CResourceStore2(data, size);
        // Buffers handed out by the replaced store move to the new one before the old store is
        // deleted, so callers' pointers stay valid.
        if (g_ResourceStore2) {
            store->adoptBuffers(*g_ResourceStore2);
            delete g_ResourceStore2;
        }
        g_ResourceStore2 = store;
        return;
    }
    // Any other data, null included, replaces only the older store. A "RESOURCE2" store already
    // open stays and still answers lookups.
    delete g_ResourceStore;
    g_ResourceStore = new Zentil::Resource::CResourceStore(data, size);
}

char* GetResource(const char* name, unsigned long& size)
{
    if (!name)
        return nullptr;
    if (g_ResourceStore2) {
        long found = 0;
        char* buffer = g_ResourceStore2->getResource(name, found);
        // A failed lookup reports size 0, while a null name or no store leaves size as it was.
        size = buffer ? static_cast<unsigned long>(found) : 0;
        return buffer;
    }
    if (g_ResourceStore) {
        size = 0;  // the older format's entries are not read
        return nullptr;
    }
    return nullptr;
}

void closeResource(const char* buffer)
{
    // Without a "RESOURCE2" store there is nothing to free, because the older store hands out no
    // buffers.
    if (buffer && g_ResourceStore2)
        g_ResourceStore2->freeResource(buffer);
}

void FreeResources()
{
    // Deleting the store frees every buffer it still holds, adopted ones included.
    delete g_ResourceStore2;
    g_ResourceStore2 = nullptr;
    delete g_ResourceStore;
    g_ResourceStore = nullptr;
}

int GetNumberOfResources()
{
    if (g_ResourceStore2)
        return g_ResourceStore2->getNumResources();
    if (g_ResourceStore)
        return g_ResourceStore->getNumResources();
    // -1 tells "no container" apart from an open container with no entries.
    return -1;
}

const char* GetResourceName(int index)
{
    if (g_ResourceStore2)
        return g_ResourceStore2->getResourceName(index);
    if (g_ResourceStore)
        return g_ResourceStore->getResourceName(index);
    return nullptr;
}
