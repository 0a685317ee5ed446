// Audio Unit class-info dictionaries as a host hands them back: each key absent or of any type, numbers of any
// value, data of any bytes. A refused dictionary changes neither the plug-in's state nor the preset name.
#include "adapters/au/ZentilAU.h"
#include "framework/ZentilOS.h"
#include "tests/support/PluginState.h"
#include "tests/support/PrivateHome.h"
#include "tools/au_testhost/AuTestHost.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Host {
    Host()
    {
        unit = std::make_unique<AuTestHost::Unit>();
        void* p = nullptr;
        unit->get(kZentilAUPropertyPluginInstance, p);
        plugin = static_cast<Zentil::ZentilOS*>(p);
        // A valid state to mix fuzzed keys into.
        unit->get(kAudioUnitProperty_ClassInfo, good);
    }
    ~Host()
    {
        if (good)
            CFRelease(good);
        unit.reset();
    }
    // A private home: the plug-in reads preferences and its default preset from there.
    TestSupport::PrivateHome home;
    std::unique_ptr<AuTestHost::Unit> unit;
    Zentil::ZentilOS* plugin = nullptr;
    CFPropertyListRef good = nullptr;
};

struct Reader {
    const uint8_t* p;
    size_t n;
    uint8_t byte() { return n ? (--n, *p++) : 0; }
    int32_t word()
    {
        int32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = int32_t(uint32_t(v) << 8 | byte());
        return v;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static Host host;
    Reader in{bytes, size};
    CFMutableDictionaryRef d = CFDictionaryCreateMutable(nullptr, 0, nullptr, nullptr);
    for (const char* key : {"version", "type", "subtype", "manufacturer", "name", "data", "program"}) {
        CFRef k(CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8));
        CFTypeRef value = nullptr;
        switch (in.byte() % 5) {
        case 0: // as in a good state
            if (const void* v = CFDictionaryGetValue(host.good, k.get()))
                value = CFRetain(static_cast<CFTypeRef>(v));
            break;
        case 1: {
            const int32_t v = in.word();
            value = CFNumberCreate(nullptr, kCFNumberSInt32Type, &v);
            break;
        }
        case 2: {
            char text[16] = {};
            for (char& c : text)
                c = char(in.byte() | 1);
            text[15] = '\0';
            value = CFStringCreateWithCString(nullptr, text, kCFStringEncodingISOLatin1);
            break;
        }
        case 3: {
            const size_t length = std::min<size_t>(in.n, size_t(in.byte()) * 8);
            value = CFDataCreate(nullptr, in.p, CFIndex(length));
            in.p += length;
            in.n -= length;
            break;
        }
        default:
            break; // absent
        }
        if (value) {
            CFDictionarySetValue(d, k.get(), value);
            CFRelease(value);
        }
    }
    auto* au = static_cast<ZentilAU*>(static_cast<MusicDeviceBase*>(host.unit->instance()->storage));
    const std::vector<char> before = TestSupport::stateOf(host.plugin);
    const std::string name = au->getPresetName();
    const OSStatus status = host.unit->set(kAudioUnitProperty_ClassInfo, static_cast<CFPropertyListRef>(d));
    if (status != noErr) {
        check(TestSupport::stateOf(host.plugin) == before);
        check(au->getPresetName() == name);
    }
    CFRelease(d);
    return 0;
}
