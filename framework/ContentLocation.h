#pragma once
// The root of the preset folder, kept in the preference "ContentLocation".

#include <cstddef>

constexpr size_t kContentLocationSize = 1024;

// Answers the stored root; when none is stored, the local application-support folder followed by
// "Orlimax/QUENTA Vorlane" (no trailing '/'), which is then stored. The text lives in a buffer of the calling
// thread until that thread's next call, so any thread may call it. The argument is not used.
const char* getContentLocationRoot(const char* effectName);

// Stores a new root (the effect name is not used). False when the store refuses it (empty or too long);
// the old root then stays.
bool setContentLocationRoot(const char* effectName, const char* root);
