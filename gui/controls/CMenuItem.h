/*
 * Declares a menu entry: an owned title and key text, a key modifier mask, a sub-menu and an icon
 * held by reference, a free tag, and a bit mask of flags. The enabled, checked, title and
 * separator states live only in that mask. The setters flip single bits through setFlag, and the
 * getters test them.
 */
#pragma once
// One entry of an option menu: title, key equivalent, sub-menu, icon, flags and a free tag.
//
// Threads: user-interface thread only.

#include "gui/CBaseObject.h"

namespace Ambri {

class CBitmap;
class COptionMenu;

// Independent bits; an item can carry several at once.
enum : long {
    kMenuItemDisabled = 1,
    kMenuItemTitle = 2,
    kMenuItemChecked = 4,
    kMenuItemSeparator = 8,
};

class CMenuItem : public CBaseObject {
public:
    explicit CMenuItem(const char* title = nullptr, long flags = 0);
    ~CMenuItem() override;

    virtual void setTitle(const char* title);
    // Takes a reference on the new sub-menu before releasing the old one.
    virtual void setSubmenu(COptionMenu* menu);
    virtual void setKey(const char* key, long modifiers = 0);
    virtual void setEnabled(bool enabled);
    virtual void setChecked(bool checked);
    virtual void setIsTitle(bool title);
    virtual void setIsSeparator(bool separator);
    virtual void setIcon(CBitmap* icon);

    const char* getTitle() const { return title_; }
    const char* getKey() const { return key_; }
    long getKeyModifiers() const { return keyModifiers_; }
    COptionMenu* getSubmenu() const { return submenu_; }
    CBitmap* getIcon() const { return icon_; }
    long getFlags() const { return flags_; }
    // An item counts as enabled unless the disabled bit is set, so flags 0 is an enabled plain
    // entry.
    bool isEnabled() const { return !(flags_ & kMenuItemDisabled); }
    bool isChecked() const { return (flags_ & kMenuItemChecked) != 0; }
    bool isTitle() const { return (flags_ & kMenuItemTitle) != 0; }
    bool isSeparator() const { return (flags_ & kMenuItemSeparator) != 0; }
    long getTag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }

private:
    // Sets or clears one bit and leaves the others as they were.
    void setFlag(long flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }

    char* title_ = nullptr;
    char* key_ = nullptr;
    COptionMenu* submenu_ = nullptr;
    CBitmap* icon_ = nullptr;
    long flags_ = 0;
    long keyModifiers_ = 0;
    // Not used by the item itself.
    long tag_ = 0;
};

} // namespace Ambri
