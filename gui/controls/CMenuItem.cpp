/*
 * Stores the state of one menu entry. Text fields are kept as private heap copies, and the icon
 * and sub-menu are held by reference count. Each setter takes its new value before it lets go of
 * the old one, and the destructor releases whatever is still held.
 */
#include "gui/controls/CMenuItem.h"

#include "gui/controls/COptionMenu.h"
#include "gui/drawing/CBitmap.h"

#include <cstring>

namespace Ambri {

namespace {
char* copyText(const char* text)
{
    // A null text stays null rather than becoming an empty copy.
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    // n + 1 so that the terminating zero is copied too.
    std::memcpy(copy, text, n + 1);
    return copy;
}
} // namespace

CMenuItem::CMenuItem(const char* title, long flags) : title_(copyText(title)), flags_(flags) {}

CMenuItem::~CMenuItem()
{
    if (icon_)
        icon_->forget();
    if (submenu_)
        submenu_->forget();
    delete[] title_;
    delete[] key_;
}

void CMenuItem::setTitle(const char* title)
{
    // The copy is made before the old text is freed, so setting an item's title from its own
    // getTitle still works.
    char* copy = copyText(title);
    delete[] title_;
    title_ = copy;
}

void CMenuItem::setSubmenu(COptionMenu* menu)
{
    if (menu)
        menu->remember();
    if (submenu_)
        submenu_->forget();
    submenu_ = menu;
}

void CMenuItem::setKey(const char* key, long modifiers)
{
    char* copy = copyText(key);
    delete[] key_;
    key_ = copy;
    keyModifiers_ = modifiers;
}

void CMenuItem::setEnabled(bool enabled)
{
    setFlag(kMenuItemDisabled, !enabled);
}

void CMenuItem::setChecked(bool checked)
{
    setFlag(kMenuItemChecked, checked);
}

void CMenuItem::setIsTitle(bool title)
{
    setFlag(kMenuItemTitle, title);
}

void CMenuItem::setIsSeparator(bool separator)
{
    setFlag(kMenuItemSeparator, separator);
}

void CMenuItem::setIcon(CBitmap* icon)
{
    // The new icon is retained before the old one is released, so setting the same icon again
    // keeps it alive.
    if (icon)
        icon->remember();
    if (icon_)
        icon_->forget();
    icon_ = icon;
}

} // namespace Ambri
