#pragma once
// The root of the preset folder, kept in the preference "ContentLocation".

#include <cstddef>

constexpr size_t kContentLocationSize = 1024;

// Answers the stored root; when none is stored, the local application-support folder followed by
// "Orlimax/QUENTA Vorlane" (no trailing '/'), which is then stored. The text lives in one process-wide buffer
// until the next call; main thread only. The argument is not used.
const char* getContentLocationRoot(const char* effectName);
