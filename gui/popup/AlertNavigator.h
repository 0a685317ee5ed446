#pragma once
// What a message box does with the user's keys and pointer, apart from any window: the keyboard focus starts
// on the default button (the first), Tab, Shift-Tab and the left and right arrows move it between the
// buttons, and Return, Enter and Space answer the focused one; Escape always answers the "Cancel" or "No"
// button (the default when there is none); a press on a button holds it down and a release over the same
// button answers it.
//
// Threads: user-interface thread only.

#include "gui/views/ViewTypes.h"

#include <string>
#include <vector>

namespace Ambri {

class AlertNavigator {
public:
    explicit AlertNavigator(const std::vector<std::string>& buttons);

    // True when the key was used.
    bool onKey(const AmbriKeyCode& key);
    // Pointer press and release over a button (-1: over none).
    void press(long button);
    void release(long button);

    bool answered() const { return answer_ >= 0; }
    // The index of the button chosen, -1 while open.
    long answer() const { return answer_; }
    long focused() const { return focused_; }
    long pressed() const { return pressed_; }
    // The button Escape answers.
    long cancelButton() const { return cancel_; }

private:
    long count_;
    long cancel_ = 0;
    long focused_ = 0;
    long pressed_ = -1;
    long answer_ = -1;
};

} // namespace Ambri
