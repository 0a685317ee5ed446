#pragma once
// The containers linked into the plug-in as data (library target `resources`).

extern "C" {
extern const char kResource[];   // factory presets and images
extern const long kResource_size;
extern const char kFonts2[];     // the editor's regular and bold fonts
extern const long kFonts2_size;
}
