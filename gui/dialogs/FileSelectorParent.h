#pragma once
// The native window a file dialog belongs to: the X11 window of the frame's platform frame, 0 for none.
// Threads: user-interface thread.

#include <cstdint>

namespace Ambri {

class CFrame;

uint32_t fileSelectorParentWindow(CFrame* frame);

} // namespace Ambri
