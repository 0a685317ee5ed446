#pragma once
// Access to the resource containers linked into the plug-in. One container is open at a time on each thread;
// users open it, take what they need and close it within one operation on that thread.
// A buffer returned by GetResource belongs to the container until closeResource or FreeResources.

class CResourceStore2;
namespace Zentil {
namespace Resource {
class CResourceStore;
}
} // namespace Zentil

// The calling thread's open "RESOURCE2" container, or null. Each thread has its own: hosts create instances
// (which load their images) on any thread.
CResourceStore2* currentResourceStore2();

// Opens a container. A "RESOURCE2" container that was open before is closed, but the buffers it handed out
// stay valid until closeResource or FreeResources.
void SetResourcePtr(const char* data, long size);
// The decoded bytes of the named entry; null and size 0 when it is missing or does not decode. A null name, or
// no open container, gives null and leaves size untouched.
char* GetResource(const char* name, unsigned long& size);
void closeResource(const char* buffer);
void FreeResources();
// -1 when no container is open.
int GetNumberOfResources();
const char* GetResourceName(int index);
