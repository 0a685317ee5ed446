#pragma once
// Reviewed pictures of the displays: golden/<name>.png in this folder. ORL_UPDATE_GOLDEN=1 rewrites them
// instead of comparing (review before committing).

#include <cstdint>

namespace DisplayTest {

// Fails the running test when a colour channel of the BGRA image differs by more than 2 from the
// picture; skips it after rewriting the picture.
void compareWithGolden(const char* name, const uint8_t* pixels, unsigned width, unsigned height, int stride);

} // namespace DisplayTest
