#pragma once
// Reader of the older container format (blocks beginning with "resource"). Its entries are kept scrambled and
// no such container is linked into the plug-in, so the store recognises the block and offers no entries.

#include <cstring>

namespace Zentil {
namespace Resource {

class CResourceStore {
public:
    CResourceStore(const char* data, long size) : recognised_(data && size >= 8 && std::memcmp(data, "resource", 8) == 0) {}
    bool isRecognised() const { return recognised_; }
    int getNumResources() const { return 0; }
    const char* getResourceName(int) const { return nullptr; }

private:
    bool recognised_;
};

} // namespace Resource
} // namespace Zentil
