#pragma once
// The few CoreFoundation types an Audio Unit's state travels in: strings, 32-bit numbers, data and
// dictionaries with string keys. Reference counted: Create functions return an owned reference, Get
// functions a borrowed one; CFRelease drops a reference. Thread-safe counting; a value is not shared
// across threads while it changes.

#include <cstdint>

struct __CFType;
using CFTypeRef = const __CFType*;
using CFStringRef = const __CFType*;
using CFNumberRef = const __CFType*;
using CFDataRef = const __CFType*;
using CFDictionaryRef = const __CFType*;
using CFMutableDictionaryRef = __CFType*;
using CFAllocatorRef = const void*;
using CFIndex = long;
using CFTypeID = unsigned long;
using CFStringEncoding = uint32_t;
using CFNumberType = long;

constexpr CFStringEncoding kCFStringEncodingISOLatin1 = 0x0201;
constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;
constexpr CFNumberType kCFNumberSInt32Type = 3;
constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;

CFTypeRef CFRetain(CFTypeRef value);
void CFRelease(CFTypeRef value);
CFIndex CFGetRetainCount(CFTypeRef value);
CFTypeID CFGetTypeID(CFTypeRef value);
CFTypeID CFStringGetTypeID();
CFTypeID CFNumberGetTypeID();
CFTypeID CFDataGetTypeID();
CFTypeID CFDictionaryGetTypeID();

// Latin-1 text is converted to UTF-8 inside; null for a null text.
CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding);
// False when the text does not fit (with its terminator) or does not convert to the encoding.
bool CFStringGetCString(CFStringRef string, char* out, CFIndex capacity, CFStringEncoding encoding);

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* value);
bool CFNumberGetValue(CFNumberRef number, CFNumberType type, void* out);

CFDataRef CFDataCreate(CFAllocatorRef, const uint8_t* bytes, CFIndex length);
CFIndex CFDataGetLength(CFDataRef data);
const uint8_t* CFDataGetBytePtr(CFDataRef data);

// Keys are strings compared by content; the dictionary keeps a reference to each key and value.
CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex capacity, const void*, const void*);
void CFDictionarySetValue(CFMutableDictionaryRef dictionary, const void* key, const void* value);
const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key);
CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary);

// Owns one reference.
class CFRef {
public:
    explicit CFRef(CFTypeRef value = nullptr) : value_(value) {}
    ~CFRef()
    {
        if (value_)
            CFRelease(value_);
    }
    CFRef(const CFRef&) = delete;
    CFRef& operator=(const CFRef&) = delete;
    CFTypeRef get() const { return value_; }
    CFTypeRef release()
    {
        CFTypeRef v = value_;
        value_ = nullptr;
        return v;
    }

private:
    CFTypeRef value_;
};
