/*
 * Tracks keyboard and pointer navigation through a pop-up menu and its sub-menus without drawing
 * anything. Open menus form a stack of levels; each level holds a menu index into the request and
 * its highlighted item (-1 for none), and the first level is menu 0. Keys act on the deepest
 * level, while hover and click name a level and first trim the stack above it. Activating a
 * selectable item either opens its sub-menu as a new level or records the choice and leaves the
 * open state. Keys, hover and click do nothing once the state is no longer open.
 */
#include "gui/popup/PopupMenuNavigator.h"

#include "gui/popup/TextFieldEditor.h"

#include <cctype>

namespace Ambri {

namespace {

bool startsWithIgnoringCase(const std::string& title, const std::string& prefix)
{
    if (prefix.size() > title.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(title[i]);
        const unsigned char b = static_cast<unsigned char>(prefix[i]);
        // Equal bytes match; otherwise tolower of both must agree. An empty prefix matches every
        // title.
        if (a != b && std::tolower(a) != std::tolower(b))
            return false;
    }
    return true;
}

} // namespace

PopupMenuNavigator::PopupMenuNavigator(const PlatformMenuRequest& request) : request_(request)
{
    // With no menus there is nothing to navigate, so the navigator starts dismissed and levels_
    // stays empty.
    if (request_.menus.empty()) {
        state_ = kDismissed;
        return;
    }
    Level top;
    // Starts on the request's current item only if that item is selectable in menu 0.
    top.highlighted = isSelectable(0, request_.current) ? request_.current : -1;
    levels_.push_back(top);
}

const PlatformMenuItem* PopupMenuNavigator::item(int menu, long index) const
{
    if (menu < 0 || size_t(menu) >= request_.menus.size())
        return nullptr;
    const auto& items = request_.menus[size_t(menu)].items;
    if (index < 0 || size_t(index) >= items.size())
        return nullptr;
    return &items[size_t(index)];
}

bool PopupMenuNavigator::isSelectable(int menu, long index) const
{
    const PlatformMenuItem* entry = item(menu, index);
    return entry && !entry->separator && !entry->disabled;
}

long PopupMenuNavigator::step(int menu, long from, int direction) const
{
    const long count = long(request_.menus[size_t(menu)].items.size());
    if (count == 0)
        return -1;
    long at = from;
    // Walks in `direction` with wrap-around, skipping separators and disabled items; a negative
    // `from` starts at the first item going down or the last going up. E.g. with four items where
    // item 3 is a separator, from 2 going down tries 3, then wraps to 0 and returns it. After
    // count misses it returns -1.
    for (long tries = 0; tries < count; ++tries) {
        if (at < 0)
            at = direction > 0 ? 0 : count - 1;
        else
            at = (at + direction + count) % count;
        if (isSelectable(menu, at))
            return at;
    }
    return -1;
}

bool PopupMenuNavigator::openSubmenu(size_t level)
{
    const Level& current = levels_[level];
    const PlatformMenuItem* entry = item(current.menu, current.highlighted);
    // Only an enabled item whose submenu index lies inside the request can open anything.
    if (!entry || entry->disabled || entry->submenu < 0 || size_t(entry->submenu) >= request_.menus.size())
        return false;
    // A menu already open further up the chain is not opened again (a description that loops).
    for (const Level& open : levels_) {
        if (open.menu == entry->submenu)
            return false;
    }
    // Deeper levels are closed before the new one is pushed, so the stack stays a single chain.
    levels_.resize(level + 1);
    Level sub;
    sub.menu = entry->submenu;
    // The new level highlights its first selectable item, or -1 if it has none.
    sub.highlighted = step(sub.menu, -1, 1);
    levels_.push_back(sub);
    return true;
}

void PopupMenuNavigator::activate(size_t level, long index)
{
    if (state_ != kOpen || level >= levels_.size() || !isSelectable(levels_[level].menu, index))
        return;
    levels_.resize(level + 1);
    levels_[level].highlighted = index;
    // An item with a sub-menu is never chosen itself; if its sub-menu cannot open, only the
    // highlight changes.
    if (item(levels_[level].menu, index)->submenu >= 0) {
        openSubmenu(level);
        return;
    }
    choice_.menu = levels_[level].menu;
    choice_.index = index;
    state_ = kChosen;
}

bool PopupMenuNavigator::onKey(const AmbriKeyCode& key, uint32_t timeMs)
{
    if (state_ != kOpen || levels_.empty())
        return false;
    Level& level = levels_.back();
    // Any named key ends type-ahead; only character input (virt 0) extends it.
    if (key.virt != 0)
        typed_.clear(); // moving about starts a new search
    switch (key.virt) {
    case kVKeyDown:
        level.highlighted = step(level.menu, level.highlighted, 1);
        return true;
    case kVKeyUp:
        level.highlighted = step(level.menu, level.highlighted, -1);
        return true;
    case kVKeyHome:
        level.highlighted = step(level.menu, -1, 1);
        return true;
    case kVKeyEnd:
        level.highlighted = step(level.menu, -1, -1);
        return true;
    case kVKeyRight:
        // Right opens the highlighted item's sub-menu, and later keys then act inside it, starting
        // at its first selectable item.
        openSubmenu(levels_.size() - 1);
        return true;
    case kVKeyLeft:
        // Left closes the deepest sub-menu but never the top menu.
        if (levels_.size() > 1)
            levels_.pop_back();
        return true;
    case kVKeyReturn:
    case kVKeyEnter:
    case kVKeySpace:
        // With nothing highlighted (-1), activate finds no selectable item and does nothing.
        activate(levels_.size() - 1, level.highlighted);
        return true;
    case kVKeyEscape:
        dismiss();
        return true;
    default:
        break;
    }
    // Printable characters without the Command modifier go to type-ahead; 0x7f (delete) is
    // excluded.
    if (key.virt == 0 && key.character >= 0x20 && key.character != 0x7f && !(key.modifier & kKeyModCommand))
        return typeToSelect(key.character, timeMs);
    return false;
}

bool PopupMenuNavigator::typeToSelect(long character, uint32_t timeMs)
{
    // The unsigned difference keeps the timeout right across wrap-around of the millisecond clock.
    // A pause longer than kTypeAheadMs starts a new search.
    if (typed_.empty() || uint32_t(timeMs - typedAt_) > kTypeAheadMs)
        typed_.clear();
    typedAt_ = timeMs;
    TextFieldEditor::appendUtf8(typed_, character);
    Level& level = levels_.back();
    const auto& items = request_.menus[size_t(level.menu)].items;
    const long count = long(items.size());
    // The whole typed text from the highlighted entry on; a repeated single letter moves to the next match.
    const bool repeat = typed_.size() > 1 && typed_.find_first_not_of(typed_[0]) == std::string::npos;
    const std::string search = repeat ? typed_.substr(0, 1) : typed_;
    // A first letter or a repeated letter searches from the entry after the highlight, so typing
    // 'b' twice steps from one 'b' item to the next. A longer prefix starts at the highlighted
    // entry, so the highlight stays put while it still matches.
    const long start = level.highlighted < 0 ? 0 : (typed_.size() == 1 || repeat ? level.highlighted + 1 : level.highlighted);
    for (long n = 0; n < count; ++n) {
        const long at = (start + n) % count;
        if (isSelectable(level.menu, at) && startsWithIgnoringCase(items[size_t(at)].title, search)) {
            level.highlighted = at;
            return true;
        }
    }
    // Returns true even without a match: the character is used and the highlight stays where it
    // was.
    return true;
}

void PopupMenuNavigator::hover(size_t level, long index)
{
    if (state_ != kOpen || level >= levels_.size())
        return;
    // Hovering a separator, a disabled item or a point outside the items closes deeper levels and
    // clears this level's highlight.
    if (!isSelectable(levels_[level].menu, index)) {
        levels_.resize(level + 1);
        levels_[level].highlighted = -1;
        return;
    }
    // Hovering the item whose sub-menu is already open keeps that sub-menu and its highlight.
    if (levels_[level].highlighted == index && levels_.size() > level + 1)
        return;
    levels_.resize(level + 1);
    levels_[level].highlighted = index;
    openSubmenu(level);
    // Hovering opens the sub-menu without moving the highlight into it.
    if (levels_.size() > level + 1)
        levels_.back().highlighted = -1;
}

void PopupMenuNavigator::click(size_t level, long index)
{
    // A click acts exactly as Return does on the given level.
    activate(level, index);
}

void PopupMenuNavigator::dismiss()
{
    if (state_ == kOpen)
        state_ = kDismissed;
    choice_ = PlatformMenuChoice();
}

} // namespace Ambri
