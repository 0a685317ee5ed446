// Preference files are text the user may edit: any bytes must parse without a crash, and what is written
// back must parse to the same values.
#include "platform/prefs/PreferencesStore.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::Preferences::Values values;
    Platform::Preferences::parse(reinterpret_cast<const char*>(data), size, values);
    const std::string written = Platform::Preferences::serialize(values);
    Platform::Preferences::Values again;
    Platform::Preferences::parse(written.data(), written.size(), again);
    if (again != values)
        std::abort();
    return 0;
}
