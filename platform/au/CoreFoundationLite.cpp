/*
 * Implements a small reference-counted object model with four concrete kinds: strings stored as
 * UTF-8, signed 32-bit numbers, byte buffers, and dictionaries of retained key/value pairs. Every
 * object starts with a count of one. CFRetain and CFRelease adjust the count, and the object is
 * deleted through the virtual destructor when the count reaches zero. Each accessor checks the
 * object's kind through `as` and returns null, zero or false for a null or wrong-kind argument. A
 * dictionary retains each key and value it stores and releases them all when it is destroyed.
 */
#include "platform/au/CoreFoundationLite.h"

#include <atomic>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

struct __CFType {
    // These values are what the CF*GetTypeID functions return; CFGetTypeID returns 0 for null,
    // which matches none of them.
    enum Kind : CFTypeID { kString = 7, kNumber = 22, kData = 20, kDictionary = 18 };
    explicit __CFType(Kind k) : kind(k) {}
    virtual ~__CFType() = default;
    const Kind kind;
    // Mutable so that retain and release work through the const pointers that every Ref type uses.
    mutable std::atomic<CFIndex> count{1};
};

namespace {

struct String : __CFType {
    explicit String(std::string t) : __CFType(kString), utf8(std::move(t)) {}
    std::string utf8;
};
struct Number : __CFType {
    explicit Number(int32_t v) : __CFType(kNumber), value(v) {}
    int32_t value;
};
struct Data : __CFType {
    Data(const uint8_t* b, CFIndex n) : __CFType(kData), bytes(b, b + n) {}
    std::vector<uint8_t> bytes;
};
struct Dictionary : __CFType {
    Dictionary() : __CFType(kDictionary) {}
    // Releases exactly the one reference that CFDictionarySetValue took for each stored key and
    // value.
    ~Dictionary() override
    {
        for (auto& e : entries) {
            CFRelease(e.first);
            CFRelease(e.second);
        }
    }
    std::vector<std::pair<CFTypeRef, CFTypeRef>> entries;
};

template <class T>
const T* as(CFTypeRef v, __CFType::Kind kind)
{
    // A checked downcast: a null pointer or an object of another kind gives null, so callers
    // reject foreign objects instead of misreading them.
    return v && v->kind == kind ? static_cast<const T*>(v) : nullptr;
}

} // namespace

CFTypeRef CFRetain(CFTypeRef v)
{
    // Relaxed ordering is enough because the caller already holds a reference, so the object
    // cannot be freed during the increment.
    if (v)
        v->count.fetch_add(1, std::memory_order_relaxed);
    return v;
}

void CFRelease(CFTypeRef v)
{
    // Acquire-release ordering on the last decrement makes every other thread's earlier use of the
    // object happen before the delete.
    if (v && v->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete v;
}

CFIndex CFGetRetainCount(CFTypeRef v) { return v ? v->count.load() : 0; }
CFTypeID CFGetTypeID(CFTypeRef v) { return v ? CFTypeID(v->kind) : CFTypeID(0); }
CFTypeID CFStringGetTypeID() { return __CFType::kString; }
CFTypeID CFNumberGetTypeID() { return __CFType::kNumber; }
CFTypeID CFDataGetTypeID() { return __CFType::kData; }
CFTypeID CFDictionaryGetTypeID() { return __CFType::kDictionary; }

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding)
{
    if (!text)
        return nullptr;
    std::string utf8;
    // Each Latin-1 byte at or above 0x80 becomes two UTF-8 bytes. For example, 0xE9 gives
    // 0xC0|(0xE9>>6) = 0xC3 and 0x80|(0xE9&0x3F) = 0xA9. Bytes in any other encoding are copied
    // unchanged.
    if (encoding == kCFStringEncodingISOLatin1) {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
            if (*p < 0x80) {
                utf8 += char(*p);
            } else {
                utf8 += char(0xC0 | (*p >> 6));
                utf8 += char(0x80 | (*p & 0x3F));
            }
        }
    } else {
        utf8 = text;
    }
    return new String(utf8);
}

bool CFStringGetCString(CFStringRef s, char* out, CFIndex capacity, CFStringEncoding encoding)
{
    const String* str = as<String>(s, __CFType::kString);
    if (!str || !out || capacity < 1)
        return false;
    std::string text;
    if (encoding == kCFStringEncodingISOLatin1) {
        const std::string& u = str->utf8;
        for (size_t i = 0; i < u.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(u[i]);
            if (c < 0x80) {
                text += char(c);
            } else if ((c == 0xC2 || c == 0xC3) && i + 1 < u.size() && (u[i + 1] & 0xC0) == 0x80) {
                text += char(((c & 0x03) << 6) | (u[i + 1] & 0x3F));
                ++i;
            } else {
                return false;
            }
        }
    } else {
        text = str->utf8;
    }
    // The terminator needs one more byte. "abc" needs a capacity of at least 4, and on failure
    // `out` is left untouched.
    if (CFIndex(text.size()) >= capacity)
        return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* value)
{
    // Only the signed 32-bit type is supported; every other type gives null.
    if (type != kCFNumberSInt32Type || !value)
        return nullptr;
    int32_t v;
    // memcpy reads the four bytes whatever the alignment of `value`.
    std::memcpy(&v, value, sizeof v);
    return new Number(v);
}

bool CFNumberGetValue(CFNumberRef n, CFNumberType type, void* out)
{
    const Number* num = as<Number>(n, __CFType::kNumber);
    if (!num || type != kCFNumberSInt32Type || !out)
        return false;
    std::memcpy(out, &num->value, sizeof num->value);
    return true;
}

CFDataRef CFDataCreate(CFAllocatorRef, const uint8_t* bytes, CFIndex length)
{
    // A zero length with null bytes is allowed and gives an empty buffer.
    if (length < 0 || (length > 0 && !bytes))
        return nullptr;
    return new Data(bytes, length);
}

CFIndex CFDataGetLength(CFDataRef d)
{
    const Data* data = as<Data>(d, __CFType::kData);
    return data ? CFIndex(data->bytes.size()) : 0;
}

const uint8_t* CFDataGetBytePtr(CFDataRef d)
{
    const Data* data = as<Data>(d, __CFType::kData);
    // An empty buffer reports null rather than a pointer into an empty vector.
    return data && !data->bytes.empty() ? data->bytes.data() : nullptr;
}

// The capacity and callback arguments are ignored; the entries vector grows as needed.
CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex, const void*, const void*)
{
    return new Dictionary();
}

static bool sameKey(CFTypeRef a, CFTypeRef b)
{
    const String* x = as<String>(a, __CFType::kString);
    const String* y = as<String>(b, __CFType::kString);
    // String keys match by content. Any other key matches only the same object.
    return x && y ? x->utf8 == y->utf8 : a == b;
}

void CFDictionarySetValue(CFMutableDictionaryRef d, const void* key, const void* value)
{
    // The mutable pointer cannot go through `as`, which returns const, so the kind is checked
    // here.
    auto* dict = d && d->kind == __CFType::kDictionary ? static_cast<Dictionary*>(d) : nullptr;
    if (!dict || !key || !value)
        return;
    auto k = static_cast<CFTypeRef>(key);
    auto v = static_cast<CFTypeRef>(value);
    for (auto& e : dict->entries)
        if (sameKey(e.first, k)) {
            // The new value is retained before the old one is released, so setting a key to the
            // value it already holds never frees that value in between. The existing key object is
            // kept.
            CFRetain(v);
            CFRelease(e.second);
            e.second = v;
            return;
        }
    dict->entries.emplace_back(CFRetain(k), CFRetain(v));
}

const void* CFDictionaryGetValue(CFDictionaryRef d, const void* key)
{
    const Dictionary* dict = as<Dictionary>(d, __CFType::kDictionary);
    if (!dict || !key)
        return nullptr;
    // A linear search in insertion order. The result is borrowed and stays valid only while the
    // dictionary holds it.
    for (const auto& e : dict->entries)
        if (sameKey(e.first, static_cast<CFTypeRef>(key)))
            return e.second;
    return nullptr;
}

CFIndex CFDictionaryGetCount(CFDictionaryRef d)
{
    const Dictionary* dict = as<Dictionary>(d, __CFType::kDictionary);
    return dict ? CFIndex(dict->entries.size()) : 0;
}
