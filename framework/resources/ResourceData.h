#pragma once
// The containers linked into the plug-in as data: kResource in library `resources` (linked by the editor),
// kFonts2 in `resources_fonts` (linked by the toolkit). The framework itself references neither.

extern "C" {
extern const char kResource[];   // factory presets and images
extern const long kResource_size;
extern const char kFonts2[];     // the editor's regular and bold fonts
extern const long kFonts2_size;
}
