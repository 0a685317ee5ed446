#include "gui/popup/AlertNavigator.h"

namespace Ambri {

AlertNavigator::AlertNavigator(const std::vector<std::string>& buttons) : count_(long(buttons.size()))
{
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] == "Cancel" || buttons[i] == "No") {
            cancel_ = long(i);
            break;
        }
    }
}

bool AlertNavigator::onKey(const AmbriKeyCode& key)
{
    if (answered() || count_ == 0)
        return false;
    const bool back = (key.modifier & kKeyModShift) != 0;
    switch (key.virt) {
    case kVKeyReturn:
    case kVKeyEnter:
        // As in GTK and Qt dialogs: the focused button, which is the default until Tab or an arrow moves it.
        answer_ = focused_;
        return true;
    case kVKeyEscape:
        answer_ = cancel_;
        return true;
    case kVKeySpace:
        answer_ = focused_;
        return true;
    case kVKeyTab:
        focused_ = (focused_ + (back ? count_ - 1 : 1)) % count_;
        return true;
    case kVKeyLeft:
        focused_ = focused_ > 0 ? focused_ - 1 : 0;
        return true;
    case kVKeyRight:
        focused_ = focused_ + 1 < count_ ? focused_ + 1 : focused_;
        return true;
    default:
        break;
    }
    // A typed space arrives as a character on some keyboards.
    if (key.virt == 0 && key.character == ' ') {
        answer_ = focused_;
        return true;
    }
    return false;
}

void AlertNavigator::press(long button)
{
    if (!answered())
        pressed_ = button >= 0 && button < count_ ? button : -1;
}

void AlertNavigator::release(long button)
{
    if (!answered() && pressed_ >= 0 && button == pressed_)
        answer_ = button;
    pressed_ = -1;
}

} // namespace Ambri
