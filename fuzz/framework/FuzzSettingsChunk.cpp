// Settings chunks from hosts and preset files: reading must stay inside the bytes given, and whatever
// was read must serialise and read back to the same records.
#include "framework/CSettingStore.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<char[]> exact(new char[size ? size : 1]);
    if (size)
        std::memcpy(exact.get(), data, size);

    CSettingStore store;
    store.setSettings(exact.get(), static_cast<long>(size));
    const int records = store.getRecordCount();
    check(records >= 0);

    static const char* const kNames[] = {"FX_DATA", "PRESET_NAME", "SINC_NUM_TAPS", "STEPSEQUENCER_PATTERN",
                                         "PP_DATA", "", "A"};
    for (const char* name : kNames) {
        void* payload = nullptr;
        long payloadSize = 0;
        store.getData(name, &payload, payloadSize);
        check(payloadSize >= 0);
        check(payloadSize == 0 || payload != nullptr);
        if (payloadSize > 0) {
            // Touch every payload byte so the sanitizer sees any overreach.
            volatile unsigned sum = 0;
            for (long i = 0; i < payloadSize; ++i)
                sum = sum + static_cast<const unsigned char*>(payload)[i];
        }
        if (const char* text = store.getString(name))
            check(std::strlen(text) < static_cast<size_t>(payloadSize));
        (void)store.getInt32(name);
        check(store.checkSetting(name) == (payload != nullptr && payloadSize > 0));
    }

    char* chunk = nullptr;
    long length = 0;
    store.getSettings(&chunk, length);
    if (records > 0 && chunk) {
        std::unique_ptr<char[]> copy(new char[static_cast<size_t>(length)]);
        std::memcpy(copy.get(), chunk, static_cast<size_t>(length));
        CSettingStore again;
        check(again.setSettings(copy.get(), length));
        check(again.getRecordCount() == records);
    }
    return 0;
}
