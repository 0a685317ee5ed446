/*
 * Sets the parameter from text: text without a slash is read as a number, while text with one has
 * its spaces removed and is matched against the note values. A match gives a length at the
 * effect's display tempo.
 */
#include "effect/CParameterProperty.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "effect/CFXVorlane.h"
#include "effect/VorlaneParams.h"

CParameterProperty::~CParameterProperty() = default;

void CParameterProperty::setValue(const char* text)
{
    if (!text || !mEffect)
        return;
    if (!std::strchr(text, '/')) {
        setValue(std::strtof(text, nullptr));
        return;
    }
    char compact[64];
    size_t length = 0;
    for (const char* c = text; *c && length + 1 < sizeof compact; ++c)
        if (*c != ' ' && *c != '\t')
            compact[length++] = *c;
    compact[length] = 0;

    // Plain, then dotted, then triplet note values.
    static const int kGroupOrder[3] = {0, 2, 1};
    for (int group : kGroupOrder) {
        for (int i = 0; i < 11; ++i) {
            const VorlaneNoteValue& note = gVorlaneNoteValues[group * 11 + i];
            if (std::strcmp(compact, note.text) != 0)
                continue;
            const float t = vorlaneNoteLengthMs(note, mEffect->getDisplayTempo());
            const float minimum = getMin();
            // The length is clamped to the parameter's range; text that matches no note value
            // leaves the value unchanged.
            setValue(minimum >= t ? minimum : std::min(getMax(), t));
            return;
        }
    }
}
