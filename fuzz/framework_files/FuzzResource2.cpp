// Opens arbitrary bytes as a resource container and reads every listed entry.
#include "framework/resources/ResourceAccess.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A private copy, so reads past the input's end show up under ASan.
    std::vector<char> bytes(data, data + size);
    SetResourcePtr(bytes.data(), static_cast<long>(bytes.size()));
    const int count = GetNumberOfResources();
    for (int i = 0; i < count && i < 64; ++i) {
        const char* name = GetResourceName(i);
        if (!name)
            continue;
        const std::string copy(name);
        unsigned long length = 0;
        char* entry = GetResource(copy.c_str(), length);
        if (entry && length > 0) {
            volatile char sink = entry[0] ^ entry[length - 1];
            (void)sink;
        }
        if (i % 2 == 0)
            closeResource(entry);
    }
    FreeResources();
    return 0;
}
