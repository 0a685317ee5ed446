#pragma once
// Runs a toolkit file-dialog request through the platform's presenter (the installed one, else the desktop
// portal, zenity or kdialog) and answers in the toolkit's terms: "no dialog available" when none can be
// shown.
//
// Threads: user-interface thread; blocks while the dialog is open.

#include "gui/views/PlatformFileDialog.h"

#include <cstdint>

namespace Ambri {

// parentWindow: the X11 window the dialog belongs to, 0 for none.
PlatformFileDialogResult runDesktopFileDialog(const PlatformFileDialogRequest& request, uint32_t parentWindow);

} // namespace Ambri
