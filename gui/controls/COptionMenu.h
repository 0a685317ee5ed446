#pragma once
// The choice control: a text box showing the title of its current entry that opens the platform's
// pop-up menu of its entries when clicked. It reports to a listener under a tag, or is bound to an index
// parameter whose plain value is the entry index. Sub-menus are option menus hanging on entries.
//
// Threads: user-interface thread, except parameterChanged, which may run on whichever thread set the
// parameter: it only stores the value and marks the menu dirty; the current entry follows on the
// user-interface thread before the menu draws, pops up or answers its current entry.

#include "gui/controls/CMenuItem.h"
#include "gui/controls/CParamDisplay.h"

#include <atomic>
#include <vector>

namespace Ambri {

enum : long {
    kOptionMenuMultipleCheckStyle = 1,
    kOptionMenuPopupStyle = 0x200,
    kOptionMenuCheckStyle = 0x400,
};

struct PlatformMenuRequest;

class COptionMenu : public CParamDisplay {
public:
    COptionMenu(const CRect& size, CControlListener* listener = nullptr, long tag = 0, CBitmap* background = nullptr,
                CBitmap* focusBitmap = nullptr, long style = 0);
    // Entries from the titles ("-" a separator), bound to the index parameter at once.
    COptionMenu(const CRect& size, Zentil::ParameterProperty* parameter, const char** titles, int count);
    // The copy holds the same entries (a reference each) and listens to no parameter.
    COptionMenu(const COptionMenu& other);
    ~COptionMenu() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    const char* getClassName() const override { return "COptionMenu"; }
    void setValue(float value) override;
    void parameterChanged(Zentil::ParameterProperty* parameter) override;

    // Takes over the caller's reference; index -1 appends, 0..count inserts before that entry.
    virtual CMenuItem* addEntry(CMenuItem* item, long index = -1);
    virtual CMenuItem* addEntry(COptionMenu* submenu, const char* title);
    virtual CMenuItem* addEntry(const char* title, long index = -1, long itemFlags = 0);
    virtual CMenuItem* addSeparator();
    virtual CMenuItem* getCurrent();
    virtual long getCurrentIndex(bool countSeparators = false);
    virtual CMenuItem* getEntry(long index) const;
    virtual const std::vector<CMenuItem*>& getItems() const { return entries_; }
    virtual long getNbEntries() const { return static_cast<long>(entries_.size()); }
    virtual bool setCurrent(long index, bool countSeparators = true);
    virtual bool removeEntry(long index);
    virtual bool removeAllEntry();
    virtual bool checkEntry(long index, bool checked);
    virtual bool checkEntryAlone(long index);
    virtual bool isCheckEntry(long index) const;
    virtual void setNbItemsPerColumn(long count) { itemsPerColumn_ = count; }
    virtual long getNbItemsPerColumn() const { return itemsPerColumn_; }
    virtual void setPrefixNumbers(long prefix);
    // Modal; true when an entry was chosen.
    virtual bool popUp();

    COptionMenu* getLastItemMenu(long& index) const;
    long getLastButton() const { return lastButton_; }
    long getLastResult() const { return lastResult_; }
    long getPrefixNumbers() const { return prefixNumbers_; }
    CBitmap* getFocusBitmap() const { return focusBitmap_; }

private:
    void applyPendingValue();
    void applyValue(float value);
    // Appends this menu's entries (and, once each, its sub-menus) to a platform request.
    int describe(PlatformMenuRequest& request, std::vector<COptionMenu*>& menus);

    std::vector<CMenuItem*> entries_;
    long currentIndex_ = -1;
    CBitmap* focusBitmap_ = nullptr;
    long lastButton_ = 8;
    long itemsPerColumn_ = -1;
    long lastResult_ = -1;
    long prefixNumbers_ = 0;
    COptionMenu* lastMenu_ = nullptr;
    std::atomic<float> pendingValue_{0.0f};
    std::atomic<bool> pending_{false};
};

} // namespace Ambri
