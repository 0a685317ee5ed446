// Converts arbitrary stored parameter IDs for arbitrary pads and slots.
#include "framework/CInsertFX.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int32_t pad = 0;
    int32_t slot = 0;
    bool skip = false;
    if (size >= 9) {
        std::memcpy(&pad, data, 4);
        std::memcpy(&slot, data + 4, 4);
        skip = data[8] & 1;
        data += 9;
        size -= 9;
    }
    // The ID exactly as long as the input, so a read past its end shows up under ASan.
    std::vector<char> id(data, data + size);
    id.push_back(0);
    CInsertFX::CInserFXPPIDConverter converter(slot, pad, skip);
    const char* result = converter.convertID(id.data());
    if (!result)
        std::abort();
    const size_t length = std::strlen(result);
    if (result == converter.result && length >= CInsertFX::CInserFXPPIDConverter::kResultSize)
        std::abort();
    return 0;
}
