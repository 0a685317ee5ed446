#pragma once
// What a pop-up menu does with the user's keys and pointer, apart from any window: the chain of open
// (sub-)menus, the highlighted entry in each, and the choice. Arrows move (Up/Down within a menu, Right
// into a sub-menu, Left back out), Return, Enter and Space choose or open, Escape dismisses, Home and End
// jump, and typed characters select the next entry whose title starts with the typed text. Separators and
// disabled entries are skipped and never chosen.
//
// Threads: user-interface thread only.

#include "gui/views/PlatformMenu.h"
#include "gui/views/ViewTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ambri {

class PopupMenuNavigator {
public:
    enum State { kOpen, kChosen, kDismissed };
    struct Level {
        int menu = 0;
        long highlighted = -1;
    };
    // Typed characters within this time extend the search text; a longer pause starts it again.
    static constexpr uint32_t kTypeAheadMs = 1000;

    explicit PopupMenuNavigator(const PlatformMenuRequest& request);

    // True when the key was used. timeMs: the key's time stamp, for typing to select.
    bool onKey(const AmbriKeyCode& key, uint32_t timeMs = 0);
    // Pointer over an entry of an open level: highlights it, opens its sub-menu and closes deeper levels.
    void hover(size_t level, long item);
    // Release or click on an entry: chooses it, or opens its sub-menu.
    void click(size_t level, long item);
    void dismiss();

    State state() const { return state_; }
    PlatformMenuChoice choice() const { return choice_; }
    const std::vector<Level>& levels() const { return levels_; }
    const PlatformMenuRequest& request() const { return request_; }
    bool isSelectable(int menu, long item) const;

private:
    const PlatformMenuItem* item(int menu, long index) const;
    long step(int menu, long from, int direction) const;
    void activate(size_t level, long index);
    bool openSubmenu(size_t level);
    bool typeToSelect(long character, uint32_t timeMs);

    PlatformMenuRequest request_;
    std::vector<Level> levels_;
    State state_ = kOpen;
    PlatformMenuChoice choice_;
    std::string typed_;
    uint32_t typedAt_ = 0;
};

} // namespace Ambri
