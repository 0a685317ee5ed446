// Chunks a VST 2 host hands to effSetChunk, as a preset and as a bank: whatever the bytes, the adapter
// answers the full size or 0; a refused chunk leaves the saved state as it was; an accepted one saves and
// loads back to the same bytes; the next block still processes to finite output.
#include "adapters/vst2/ZentilVST.h"
#include "tests/support/PrivateHome.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace Vst2;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

intptr_t host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

AEffect* effect()
{
    static AEffect* fx = [] {
        // The plug-in reads preferences and its default preset from the home folder.
        static TestSupport::PrivateHome home;
        AEffect* e = createZentilVST(&host);
        e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        e->dispatcher(e, effSetBlockSize, 0, 64, nullptr, 0.0f);
        e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
        return e;
    }();
    return fx;
}

std::vector<uint8_t> saved(AEffect* e, bool preset)
{
    void* data = nullptr;
    const intptr_t size = e->dispatcher(e, effGetChunk, preset ? 1 : 0, 0, &data, 0.0f);
    check(size > 0 && data);
    return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AEffect* e = effect();
    const bool preset = size > 0 && (data[0] & 1);
    const std::vector<uint8_t> before = saved(e, true);
    std::vector<uint8_t> exact(data, data + size);
    const intptr_t answer = e->dispatcher(e, effSetChunk, preset ? 1 : 0, static_cast<intptr_t>(size),
                                          exact.empty() ? nullptr : exact.data(), 0.0f);
    check(answer == 0 || answer == static_cast<intptr_t>(size));
    if (answer == 0) {
        check(saved(e, true) == before);
    } else {
        std::vector<uint8_t> first = saved(e, preset);
        check(e->dispatcher(e, effSetChunk, preset ? 1 : 0, static_cast<intptr_t>(first.size()), first.data(), 0.0f) ==
              static_cast<intptr_t>(first.size()));
        check(saved(e, preset) == first);
    }

    float l[64], r[64], ol[64], orr[64];
    for (int i = 0; i < 64; ++i)
        l[i] = r[i] = 0.5f * std::sin(0.1f * float(i));
    float* in[2] = {l, r};
    float* out[2] = {ol, orr};
    e->processReplacing(e, in, out, 64);
    for (int i = 0; i < 64; ++i)
        check(std::isfinite(ol[i]) && std::isfinite(orr[i]));
    return 0;
}
