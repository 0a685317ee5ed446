/*
 * Holds the menu entries, tracks the current index, and shows the current entry's title. A click
 * opens the platform menu. describe flattens this menu and its sub-menus into one request. popUp
 * shows that request and applies the choice to whichever menu it came from, inside an edit
 * gesture. A bound parameter's value arrives on any thread through parameterChanged as an atomic
 * pending pair. applyPendingValue moves it into the current index on the user-interface thread
 * before any read.
 */
#include "gui/controls/COptionMenu.h"

#include "framework/params/ParameterProperty.h"
#include "gui/drawing/CBitmap.h"
#include "gui/views/CFrame.h"
#include "gui/views/PlatformMenu.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Ambri {

COptionMenu::COptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                         CBitmap* focusBitmap, long style)
    : CParamDisplay(size, background, style), focusBitmap_(focusBitmap)
{
    if (focusBitmap_)
        focusBitmap_->remember();
    setListener(listener);
    setTag(tag);
}

COptionMenu::COptionMenu(const CRect& size, Zentil::ParameterProperty* parameter, const char** titles, int count)
    : CParamDisplay(size, nullptr, 0)
{
    // A null titles array adds nothing. A null title becomes an entry with no title.
    for (int i = 0; titles && i < count; ++i) {
        if (titles[i] && std::strcmp(titles[i], "-") == 0)
            addSeparator();
        else
            addEntry(new CMenuItem(titles[i], 0), -1);
    }
    attachedProperty_ = parameter;
    if (parameter) {
        parameter->AddListener(this, true);
        applyPendingValue();
    }
}

COptionMenu::COptionMenu(const COptionMenu& other)
    : CParamDisplay(other), entries_(other.entries_), focusBitmap_(other.focusBitmap_), lastButton_(0),
      itemsPerColumn_(other.itemsPerColumn_)
{
    // The copy shares the item objects, and each holder forgets them once.
    for (CMenuItem* item : entries_)
        item->remember();
    if (focusBitmap_)
        focusBitmap_->remember();
}

COptionMenu::~COptionMenu()
{
    for (CMenuItem* item : entries_)
        item->forget();
    entries_.clear();
    if (focusBitmap_)
        focusBitmap_->forget();
    if (attachedProperty_) {
        attachedProperty_->ForgetListener(this);
        attachedProperty_ = nullptr;
    }
}

bool COptionMenu::isTypeOf(const char* name) const
{
    return name && (std::strcmp(name, "COptionMenu") == 0 || CParamDisplay::isTypeOf(name));
}

CView* COptionMenu::newCopy() const
{
    return new COptionMenu(*this);
}

CMenuItem* COptionMenu::addEntry(CMenuItem* item, long index)
{
    if (!item)
        return nullptr;
    const long count = getNbEntries();
    // Any index outside 0..count, not only -1, appends.
    if (index < 0 || index > count)
        entries_.push_back(item);
    else
        entries_.insert(entries_.begin() + index, item);
    return item;
}

CMenuItem* COptionMenu::addEntry(COptionMenu* submenu, const char* title)
{
    // The item takes its own reference on the sub-menu through setSubmenu.
    auto* item = new CMenuItem(title, 0);
    item->setSubmenu(submenu);
    return addEntry(item, -1);
}

CMenuItem* COptionMenu::addEntry(const char* title, long index, long itemFlags)
{
    if (title && std::strcmp(title, "-") == 0)
        return addSeparator();
    return addEntry(new CMenuItem(title, itemFlags), index);
}

CMenuItem* COptionMenu::addSeparator()
{
    return addEntry(new CMenuItem("", kMenuItemSeparator), -1);
}

CMenuItem* COptionMenu::getEntry(long index) const
{
    if (entries_.empty() || index >= getNbEntries())
        return nullptr;
    // A negative index gives the first entry.
    return entries_[index < 0 ? 0 : static_cast<size_t>(index)];
}

CMenuItem* COptionMenu::getCurrent()
{
    applyPendingValue();
    return getEntry(currentIndex_);
}

long COptionMenu::getCurrentIndex(bool countSeparators)
{
    applyPendingValue();
    if (countSeparators)
        return currentIndex_;
    // Without separators, the index drops by one for each separator at or before the current
    // entry. With entries A, separator, B and current index 2, the answer is 1.
    long result = currentIndex_;
    for (long i = 0; i < getNbEntries() && (currentIndex_ < 0 || i <= currentIndex_); ++i)
        if (entries_[i]->isSeparator())
            --result;
    return result;
}

bool COptionMenu::setCurrent(long index, bool countSeparators)
{
    if (countSeparators) {
        CMenuItem* item = getEntry(index);
        if (!item || item->isSeparator())
            return false;
        currentIndex_ = index;
    } else {
        // This turns an index that skips separators into a raw index: each separator at or before
        // the growing index pushes it one further. With A, separator, B, index 1 becomes 2 (B).
        // This path does not check the range and always returns true.
        for (long i = 0; i < getNbEntries() && i <= index; ++i)
            if (entries_[i]->isSeparator())
                ++index;
        currentIndex_ = index;
    }
    CMenuItem* current = getEntry(currentIndex_);
    // With multiple-check style, each selection toggles the chosen entry's check.
    if (current && (style_ & kOptionMenuMultipleCheckStyle))
        current->setChecked(!current->isChecked());
    setDirty(true);
    return true;
}

bool COptionMenu::removeEntry(long index)
{
    CMenuItem* item = getEntry(index);
    if (!item)
        return false;
    // Matches getEntry, which maps a negative index to the first entry.
    entries_.erase(entries_.begin() + (index < 0 ? 0 : index));
    item->forget();
    return true;
}

bool COptionMenu::removeAllEntry()
{
    std::vector<CMenuItem*> old;
    // entries_ is already empty before any item is forgotten.
    old.swap(entries_);
    for (CMenuItem* item : old)
        item->forget();
    return true;
}

bool COptionMenu::checkEntry(long index, bool checked)
{
    CMenuItem* item = getEntry(index);
    if (!item)
        return false;
    item->setChecked(checked);
    return true;
}

bool COptionMenu::checkEntryAlone(long index)
{
    // An index outside the entries leaves every entry unchecked.
    for (long i = 0; i < getNbEntries(); ++i)
        entries_[i]->setChecked(i == index);
    return true;
}

bool COptionMenu::isCheckEntry(long index) const
{
    CMenuItem* item = getEntry(index);
    return item && item->isChecked();
}

void COptionMenu::setPrefixNumbers(long prefix)
{
    // The unsigned cast turns negatives into large numbers, so only 0..4 are accepted.
    if (static_cast<unsigned long>(prefix) <= 4)
        prefixNumbers_ = prefix;
}

COptionMenu* COptionMenu::getLastItemMenu(long& index) const
{
    index = lastMenu_ ? static_cast<long>(std::trunc(lastMenu_->getValue())) : -1;
    return lastMenu_;
}

void COptionMenu::setValue(float value)
{
    // A value set here supersedes one a parameter left for the user-interface thread.
    pending_.store(false, std::memory_order_release);
    applyValue(value);
}

void COptionMenu::applyValue(float value)
{
    // A value that is not a number selects nothing, like any other value outside the entries.
    if (!std::isfinite(value))
        return;
    // The +0.02 takes values just under an integer to that integer: 2.99 selects 3 and 1.97
    // selects 1. An index outside the entries leaves the selection unchanged.
    const double n = std::floor(static_cast<double>(value) + 0.02);
    if (n < 0 || n >= static_cast<double>(getNbEntries()))
        return;
    currentIndex_ = static_cast<long>(n);
    if (style_ & kOptionMenuCheckStyle)
        checkEntryAlone(currentIndex_);
    // The stored value is the one given, not the rounded index.
    CParamDisplay::setValue(value);
    setDirty(true);
}

void COptionMenu::parameterChanged(Zentil::ParameterProperty* parameter)
{
    if (parameter && parameter == attachedProperty_) {
        // The value is stored before the flag is released. A reader that sees the flag therefore
        // also sees the value.
        pendingValue_.store(parameter->getCurrentValue(), std::memory_order_relaxed);
        pending_.store(true, std::memory_order_release);
    } else {
        CControl::parameterChanged(parameter);
    }
    // Redraw is requested on every call, whichever parameter changed.
    markDirtyFromAnyThread();
}

void COptionMenu::applyPendingValue()
{
    // The exchange clears the flag in the same step as reading it, so each pending value is
    // applied once.
    if (pending_.exchange(false, std::memory_order_acq_rel))
        applyValue(pendingValue_.load(std::memory_order_relaxed));
}

void COptionMenu::draw(CDrawContext* context)
{
    applyPendingValue();
    CMenuItem* current = getEntry(currentIndex_);
    const char* title = current ? current->getTitle() : nullptr;
    const bool focused = frame_ && frame_->getFocusView() == this;
    drawText(context, title, focused && focusBitmap_ ? focusBitmap_ : getBackground());
}

CMouseEventResult COptionMenu::onMouseDown(CPoint&, const long& buttons)
{
    // Stored even when the click opens nothing.
    lastButton_ = buttons;
    if (!(buttons & (kButtonLeft | kButtonRight | kModControl)))
        return kMouseNotHandled;
    if (focusBitmap_)
        setDirty(true);
    popUp();
    return kMouseHandledNoTracking;
}

int COptionMenu::describe(PlatformMenuRequest& request, std::vector<COptionMenu*>& menus)
{
    const int self = static_cast<int>(request.menus.size());
    // This menu's slot is reserved before any sub-menu is described, so sub-menus get later
    // indices. The request's menus and the menus list grow together, one pair per call, so one
    // index names the same menu in both.
    request.menus.emplace_back();
    menus.push_back(this);
    PlatformMenu described;
    described.itemsPerColumn = itemsPerColumn_ > 0 ? itemsPerColumn_ : 0;
    const bool markValue = (style_ & kOptionMenuCheckStyle) && !(style_ & kOptionMenuMultipleCheckStyle);
    const long shown = static_cast<long>(std::trunc(getValue()));
    for (long i = 0; i < getNbEntries(); ++i) {
        CMenuItem* entry = entries_[i];
        PlatformMenuItem item;
        item.separator = entry->isSeparator();
        item.disabled = !entry->isEnabled() || entry->isTitle();
        // Single-check style marks the entry at the truncated value; otherwise each entry shows
        // its own check.
        item.checked = markValue ? i == shown : entry->isChecked();
        const char* title = entry->getTitle() ? entry->getTitle() : "";
        if (prefixNumbers_ >= 2 && !item.separator) {
            // "1 ", "01 " or "001 ": the position among all entries, one to three digits wide.
            char numbered[32];
            std::snprintf(numbered, sizeof numbered, "%0*ld ", static_cast<int>(prefixNumbers_ - 1), i + 1);
            item.title = std::string(numbered) + title;
        } else {
            item.title = title;
        }
        if (COptionMenu* sub = entry->getSubmenu()) {
            int known = -1;
            for (size_t m = 0; m < menus.size(); ++m)
                if (menus[m] == sub)
                    known = static_cast<int>(m);
            item.submenu = known >= 0 ? known : sub->describe(request, menus);
        }
        described.items.push_back(std::move(item));
    }
    // Assigned by index, since the recursive calls may have grown request.menus in the meantime.
    request.menus[self] = std::move(described);
    return self;
}

bool COptionMenu::popUp()
{
    CFrame* frame = getFrame();
    if (!frame)
        return false;
    applyPendingValue();
    lastMenu_ = nullptr;
    lastResult_ = -1;

    PlatformMenuRequest request;
    std::vector<COptionMenu*> menus;
    describe(request, menus);
    CPoint origin(0, 0);
    localToFrame(origin);
    request.anchor = size_;
    request.anchor.offset(origin);
    // Only pop-up style passes the current value to the platform; -1 passes none.
    request.current = (style_ & kOptionMenuPopupStyle) ? static_cast<long>(std::trunc(getValue())) : -1;

    // The menus stay alive while the platform shows them and while the choice is applied.
    remember();
    for (COptionMenu* m : menus)
        m->remember();
    const PlatformMenuChoice choice = frame->popUpMenu(request);
    bool chosen = false;
    // choice.menu indexes menus, which is in the same order as request.menus.
    if (choice.chosen() && choice.menu < static_cast<int>(menus.size())) {
        COptionMenu* m = menus[choice.menu];
        const long index = choice.index;
        beginEdit();
        lastResult_ = index;
        lastMenu_ = m;
        // The chosen menu takes the entry index as its value, whether it is this menu or a
        // sub-menu.
        m->setValue(static_cast<float>(index));
        setDirty(true);
        if (Zentil::ParameterProperty* p = m->getAttachedProperty()) {
            // The gesture opened above is this menu's; a sub-menu's own parameter gets a pair of its own,
            // sent through this menu, which is the one in the frame.
            const bool own = p == getAttachedProperty();
            if (!own)
                CControl::beginEdit(p);
            p->setValue(static_cast<float>(index));
            CControl::performEdit(p);
            if (!own)
                CControl::endEdit(p);
        }
        // Only the listener of the menu that holds the chosen entry hears the change.
        if (CControlListener* l = m->getListener())
            l->valueChanged(m);
        endEdit();
        chosen = true;
    }
    for (COptionMenu* m : menus)
        m->forget();
    // Released last, after every use of the menus and of this object.
    forget();
    return chosen;
}

} // namespace Ambri
