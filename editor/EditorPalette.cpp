/*
 * Defines the preference key name that the header declares extern.
 */
#include "editor/EditorPalette.h"

namespace Ambri {

const char* const gPreferenceContentLocation = "ContentLocation";

} // namespace Ambri
