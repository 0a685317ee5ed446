#pragma once
// Checks on names that become file or folder names inside a preset folder, and bounded path building.

#include <cstddef>

constexpr size_t kPresetPathSize = 1024;

// A single folder entry: not empty, not "." or "..", no '/' or '\', no control characters.
bool isSafePresetName(const char* name);
bool isSafePresetName(const char* name, size_t length);

// A relative path of one name or "category/name" (after '\' became '/'), each part safe.
bool isSafePresetRelativePath(const char* path);

// Appends the texts to out (holding outSize bytes). False, with out empty, when the result does not fit.
bool joinPath(char* out, size_t outSize, const char* a, const char* b = nullptr, const char* c = nullptr,
              const char* d = nullptr);

void toForwardSlashes(char* path);

// The text after the last '/' (the whole text without one). Names come from here, never from the splitters
// that stop at a ':', so a ':' in a folder or file name is just a character.
const char* lastPathComponent(const char* path);

// True when `fileName` ends in `ending` (".fxPreset") and holds it nowhere before: the only names the
// preset list shows.
bool endsInOnly(const char* fileName, const char* ending);

// What the preset listing can return: a folder path of at most this many bytes, and entry names of at most
// kListedNameBytes bytes (a folder's with its leading '/'), none beginning with '.'.
constexpr size_t kListedFolderBytes = 259;
constexpr size_t kListedNameBytes = 258;
