#pragma once
// The preset bar: previous/next arrows and the menu arrow beside the preset-name field. The arrows walk
// the presets (categorised ones first), the menu offers the preset commands and every preset grouped by
// category. It works only through the preset back end; names typed by the user are checked by the back
// end's name rules before they become file names, save-as stays inside the folder the user chose, and
// nothing is overwritten without the back end's question.
//
// Threads: user-interface thread only. The menu, the save panel and the questions are modal; the bar
// keeps itself alive across them, so the window may close while one is open.

#include "gui/controls/Ambri_ObjectConstructorInfoBase.h"
#include "gui/views/CControl.h"

#include <string>
#include <vector>

class IPresetBrowserInterface;

namespace Ambri {
class Ambri_TextEdit;
class CBitmap;
class COptionMenu;
} // namespace Ambri

class CPresetBrowser : public Ambri::CControl {
public:
    class CInfo : public Ambri::Ambri_ObjectConstructorInfoBase {
    public:
        Ambri::CView* createObject() override;

        Ambri::CFrame* frame = nullptr;
        IPresetBrowserInterface* backEnd = nullptr;
        Zentil::ParameterProperty* nameProperty = nullptr;
        Ambri::CBitmap* previousImage = nullptr;
        Ambri::CBitmap* nextImage = nullptr;
        Ambri::CBitmap* menuImage = nullptr;
        double arrowOffsetX = 0;
        double arrowOffsetY = 0;
        Ambri::Ambri_TextEdit* nameField = nullptr;
    };

    enum Command { kSave = 0, kSaveAs, kDelete, kRename, kShowFolder, kRestoreFactory, kDefaultSettings };
    static constexpr int kMaxCategoryEntries = 255;
    static constexpr int kMainIndexEntries = 256;

    explicit CPresetBrowser(CInfo* info);
    CPresetBrowser(const CPresetBrowser& other);
    ~CPresetBrowser() override;

    void draw(Ambri::CDrawContext* context) override;
    Ambri::CMouseEventResult onMouseDown(Ambri::CPoint& where, const long& buttons) override;
    Ambri::CMouseEventResult onMouseUp(Ambri::CPoint& where, const long& buttons) override;
    Ambri::CMouseEventResult onMouseMoved(Ambri::CPoint& where, const long& buttons) override;
    bool isTypeOf(const char* name) const override;
    Ambri::CView* newCopy() const override;
    const char* getClassName() const override { return "CPresetBrowser"; }
    void parameterChanged(Zentil::ParameterProperty* parameter) override;

    void openContextMenu(const Ambri::CPoint& where);
    void doSavePresetAs();
    void runCommand(int code);
    // A rename whose text entry closed without a new name is over (the window's idle asks).
    void checkPendingRename();

    bool isRenamePending() const { return renamePending_; }
    const Ambri::CRect& getPreviousRect() const { return previousRect_; }
    const Ambri::CRect& getNextRect() const { return nextRect_; }
    const Ambri::CRect& getMenuRect() const { return menuRect_; }
    Ambri::COptionMenu* getMenu() const { return menu_; }
    // The arrow order of the last arrow click (preset indices).
    const std::vector<int>& getNavigationOrder() const { return order_; }

private:
    struct Category {
        Ambri::COptionMenu* submenu = nullptr;
        std::string name;
        int count = 0;
        bool holdsCurrent = false;
        int index[kMaxCategoryEntries + 1] = {};
    };

    // What the menu being built holds: entries and commands counted without separators, and the index of
    // "Default Settings" counting separators (-1 when there is none).
    struct MenuLayout {
        int entries = 0;
        int commands = 0;
        long defaultEntry = -1;
    };
    // The steps of openContextMenu, in order.
    void placeMenu();
    void addCommandEntries(int flags, int cur, MenuLayout& layout);
    void collectCategories(int cur);
    void addCategoryEntries(MenuLayout& layout);
    void addUncategorisedPresets(int cur, MenuLayout& layout);
    void runMenuChoice(int commands);
    // The record of a category, appended with a new submenu when it is the first preset of it.
    Category* categoryNamed(const char* name);

    void computeArrowRects();
    void buildOrder();
    void stepPreset(int direction);
    void loadPreset(int index, bool fromMenu);
    void clearCategories();
    void savePresetCommand();
    // Saves after the question; the error box on failure; the saved file becomes the current preset.
    void saveTo(const char* target, bool isName, const char* name);
    void setShownName(const char* name);
    Ambri::CMouseEventResult openMenuFromMouse();

    Ambri::CFrame* menuFrame_ = nullptr;
    int mainIndex_[kMainIndexEntries] = {};
    std::vector<int> order_;
    IPresetBrowserInterface* backEnd_ = nullptr;
    Ambri::COptionMenu* menu_ = nullptr;
    Zentil::ParameterProperty* nameProperty_ = nullptr;
    bool renamePending_ = false;
    bool renameOpened_ = false;
    std::string nameBeforeRename_;
    Ambri::CBitmap* images_[3] = {};
    Ambri::CRect previousRect_, nextRect_, menuRect_;
    bool previousPressed_ = false, nextPressed_ = false, menuPressed_ = false;
    double arrowOffsetX_ = 0, arrowOffsetY_ = 0;
    Ambri::Ambri_TextEdit* nameField_ = nullptr;
    std::vector<Category*> categories_;
};
