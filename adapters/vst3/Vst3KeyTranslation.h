#pragma once
// Turns a VST 3 key event into the toolkit's key record (VST 2 virtual keys, the toolkit's modifier bits).
// Main thread.

#include <cstdint>

struct Vst3KeyRecord {
    long character = 0;
    unsigned char virtualKey = 0;
    unsigned char modifiers = 0;
};

// The toolkit's modifier bits, numbered as VST 2 numbers them.
constexpr unsigned char kToolkitShift = 1;
constexpr unsigned char kToolkitOption = 2;
constexpr unsigned char kToolkitCommand = 4;
constexpr unsigned char kToolkitControl = 8;

Vst3KeyRecord translateVst3Key(char16_t key, int16_t keyCode, int16_t modifiers);
