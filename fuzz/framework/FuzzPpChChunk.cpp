// Parameter chunks from hosts and presets: applying one never reads outside the data and leaves every
// parameter finite and inside its range.
#include "framework/params/CPropertyManager.h"
#include "framework/params/ParameterProperty.h"
#include "framework/params/ParameterPropertySetup.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The Tilt row's minimum 1 lies above its maximum -1, so the range checks order the bounds first.
// The last row's ID starts with '_', which only PrefixConverter treats differently.
const Zentil::ParameterPropertySetup kRows[] = {
    {"#FX#kPad1FX0_Stop", "Stop", "Stop", 0, 1, 0, 0, true, 0, 8, 0},
    {"#FX#kPad1FX0_Range", "Range", "Range", 0, 1, 0.5f, 0.5f, true, 0, 1, 1},
    {"#FX#kPad1FX0_Length", "Length", "Len", 5, 5000, 150, 150, true, 20, 0, 2},
    {"#FX#kPad3FX0_Tilt", "Tilt", "Tilt", 1, -1, 0, 0, true, -0.5f, 6, 3},
    {"_kInputGain", "Input", "In", 0, 4, 1, 1, true, 0, 3, 0x5F6B4947},
};

struct PrefixConverter : Zentil::CPropertyManager::IIDConverter {
    // Maps any ID beginning with '_' to the empty string and passes every other ID through
    // unchanged.
    const char* convertID(const char* id) override { return id[0] == '_' ? "" : id; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses the load path and is then dropped. Mode 200 gives 200 % 3 = 2, the
    // setChunk path, with 200 / 3 % 8 = 66 % 8 = 2 as its third argument.
    const uint8_t mode = data[0];
    ++data;
    --size;
    // The exact-size copy makes any read past the chunk end visible to the sanitizer. An empty
    // input still gets a one-byte allocation, so the pointer is non-null.
    std::unique_ptr<char[]> exact(new char[size ? size : 1]);
    if (size)
        std::memcpy(exact.get(), data, size);

    Zentil::CPropertyManager manager;
    for (const auto& row : kRows)
        manager.CreateProperty(&row);

    PrefixConverter converter;
    switch (mode % 3) {
    case 0: manager.setChunkWithConverter(exact.get(), size, nullptr); break;
    case 1: manager.setChunkWithConverter(exact.get(), size, &converter); break;
    default: manager.setChunk(exact.get(), size, mode / 3 % 8, std::vector<long>{1}, nullptr); break;
    }

    // Runs whatever the load call did, because a partly applied or ignored chunk must still leave
    // every property in range.
    for (int i = 0; i < manager.getPropertyCount(); ++i) {
        Zentil::ParameterProperty* p = manager.getProperty(i);
        const float v = p->getCurrentValue();
        const float lo = std::fmin(p->getMin(), p->getMax());
        const float hi = std::fmax(p->getMin(), p->getMax());
        check(std::isfinite(v) && v >= lo && v <= hi);
    }

    // What was applied writes back to a chunk that applies cleanly.
    char* out = nullptr;
    const long n = manager.getChunk(&out);
    check(n > 48);
    // The chunk is copied out before the second manager is built, so the reload reads from its own
    // exact-size buffer.
    std::vector<char> copy(out, out + n);
    // The same rows are created in the same order, so index i names the same property in both
    // managers for the comparison below.
    Zentil::CPropertyManager again;
    for (const auto& row : kRows)
        again.CreateProperty(&row);
    check(again.setChunkWithConverter(copy.data(), copy.size(), nullptr));
    for (int i = 0; i < manager.getPropertyCount(); ++i)
        check(again.getProperty(i)->getCurrentValue() == manager.getProperty(i)->getCurrentValue());
    return 0;
}
