#pragma once
// A pop-up menu as the platform side shows it: a neutral description an option menu builds from its
// entries, and the choice the native side answers. The native presenters (X11, headless) need nothing
// of the option menu control itself.
//
// Threads: user-interface thread only.

#include "gui/CRect.h"

#include <string>
#include <vector>

namespace Ambri {

struct PlatformMenuItem {
    std::string title;  // UTF-8
    bool separator = false;
    bool disabled = false;
    bool checked = false;
    int submenu = -1;   // index into PlatformMenuRequest::menus, -1 for none
};

struct PlatformMenu {
    std::vector<PlatformMenuItem> items;
    long itemsPerColumn = 0;  // 0: one column
};

struct PlatformMenuRequest {
    std::vector<PlatformMenu> menus;  // menus[0] is the top menu
    CRect anchor;                     // the menu control's rectangle in frame coordinates
    long current = -1;                // the entry of the top menu shown as current
};

struct PlatformMenuChoice {
    int menu = -1;     // index into the request's menus; -1 when nothing was chosen
    long index = -1;   // entry within that menu, separators counted
    bool chosen() const { return menu >= 0 && index >= 0; }
};

} // namespace Ambri
