#include "adapters/vst3/Vst3KeyTranslation.h"

#include "platform/vst3/IPlugView.h"

Vst3KeyRecord translateVst3Key(char16_t key, int16_t keyCode, int16_t modifiers)
{
    Vst3KeyRecord record;
    const int code = keyCode & 0xFF;
    // Codes from 128 on carry printable keys, 128 standing for the character '0'; they are no virtual keys.
    if (code >= 128) {
        if (key == 0)
            key = static_cast<char16_t>(code - 80);
    } else {
        record.virtualKey = static_cast<unsigned char>(code);
    }
    // Only a character that is one byte in UTF-8 travels as the character.
    if (key != 0 && key < 0x80)
        record.character = static_cast<signed char>(key);
    // VST 3 and the toolkit give each modifier the same bit.
    if (modifiers & Steinberg::kShiftKey)
        record.modifiers |= kToolkitShift;
    if (modifiers & Steinberg::kAlternateKey)
        record.modifiers |= kToolkitOption;
    if (modifiers & Steinberg::kCommandKey)
        record.modifiers |= kToolkitCommand;
    if (modifiers & Steinberg::kControlKey)
        record.modifiers |= kToolkitControl;
    return record;
}
