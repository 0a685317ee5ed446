#include "editor/CPresetBrowser.h"

#include "SDKs/CORE/FileHelpers.h"
#include "SDKs/CORE/MessageBox.h"
#include "SDKs/CORE/System.h"
#include "framework/params/ParameterProperty.h"
#include "framework/presets/CAmbriselFileType.h"
#include "framework/presets/IPresetBrowserInterface.h"
#include "framework/presets/PresetFileNames.h"
#include "gui/controls/Ambri_TextEdit.h"
#include "gui/controls/CMenuItem.h"
#include "gui/controls/COptionMenu.h"
#include "gui/drawing/CBitmap.h"
#include "gui/drawing/CDrawContext.h"
#include "gui/dialogs/CFileSelector.h"
#include "gui/views/CFrame.h"
#include "gui/views/ReferenceHold.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace Ambri;

namespace {

// Arrow frames without images: a plain 12 x 13 box.
constexpr double kFallbackArrowWidth = 12;
constexpr double kFallbackArrowHeight = 13;

// A file path chosen in a save panel: absolute, no "." or ".." part, a safe file name. The preset is then
// written only inside the folder the user chose.
bool isPlainAbsoluteFilePath(const std::string& path)
{
    if (path.size() < 2 || path[0] != '/' || path.back() == '/')
        return false;
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    // The preset list never shows names that begin with '.'.
    const char* name = lastPathComponent(path.c_str());
    return name[0] != '.' && isSafePresetName(name);
}

} // namespace

CView* CPresetBrowser::CInfo::createObject()
{
    object = new CPresetBrowser(this);
    return object;
}

CPresetBrowser::CPresetBrowser(CInfo* info)
    : CControl(info->rect, nullptr, static_cast<long>(info->tag), nullptr),
      menuFrame_(info->frame),
      backEnd_(info->backEnd),
      nameProperty_(info->nameProperty),
      arrowOffsetX_(info->arrowOffsetX),
      arrowOffsetY_(info->arrowOffsetY),
      nameField_(info->nameField)
{
    images_[0] = info->previousImage;
    images_[1] = info->nextImage;
    images_[2] = info->menuImage;
    for (CBitmap* image : images_)
        if (image)
            image->remember();
    menu_ = new COptionMenu(size_, nullptr, 0, nullptr, nullptr, 0);
    computeArrowRects();
    if (nameProperty_)
        nameProperty_->AddListener(this, false);
}

CPresetBrowser::CPresetBrowser(const CPresetBrowser& other)
    : CControl(other),
      menuFrame_(other.menuFrame_),
      backEnd_(other.backEnd_),
      nameProperty_(other.nameProperty_),
      previousRect_(other.previousRect_),
      nextRect_(other.nextRect_),
      menuRect_(other.menuRect_),
      arrowOffsetX_(other.arrowOffsetX_),
      arrowOffsetY_(other.arrowOffsetY_),
      nameField_(other.nameField_)
{
    for (int i = 0; i < 3; ++i) {
        images_[i] = other.images_[i];
        if (images_[i])
            images_[i]->remember();
    }
    menu_ = new COptionMenu(size_, nullptr, 0, nullptr, nullptr, 0);
    if (nameProperty_)
        nameProperty_->AddListener(this, false);
}

CPresetBrowser::~CPresetBrowser()
{
    if (nameProperty_)
        nameProperty_->ForgetListener(this);
    clearCategories();
    if (menu_) {
        menu_->removeAllEntry();
        menu_->setFrame(nullptr);
        menu_->forget();
    }
    for (CBitmap* image : images_)
        if (image)
            image->forget();
}

void CPresetBrowser::computeArrowRects()
{
    const double w = images_[0] ? images_[0]->getWidth() : kFallbackArrowWidth;
    const double h = images_[0] ? images_[0]->getHeight() / 2 : kFallbackArrowHeight;
    const double x0 = size_.left + arrowOffsetX_;
    const double y0 = size_.top + arrowOffsetY_;
    previousRect_ = CRect(x0, y0, x0 + w, y0 + h);
    nextRect_ = previousRect_;
    nextRect_.offset(CPoint(std::trunc(w) + 1, 0));
    menuRect_ = nextRect_;
    menuRect_.offset(CPoint(std::trunc(w) - 1, 0));
}

void CPresetBrowser::draw(CDrawContext* context)
{
    const CRect* rects[3] = {&previousRect_, &nextRect_, &menuRect_};
    const bool pressed[3] = {previousPressed_, nextPressed_, menuPressed_};
    for (int i = 0; i < 3; ++i) {
        CBitmap* image = images_[i];
        if (image && image->isLoaded() && image->getWidth() > 0) {
            image->drawAlphaBlend(context, *rects[i], CPoint(0, pressed[i] ? rects[i]->height() : 0), 255);
        } else {
            // Missing artwork: a plain box, brighter while pressed.
            context->setFrameColor(MakeCColor(200, 200, 200, 255));
            context->setFillColor(MakeCColor(60, 60, 60, pressed[i] ? 255 : 160));
            context->setLineWidth(1);
            context->drawRect(*rects[i], kDrawFilledAndStroked);
        }
    }
    setDirty(false);
}

CMouseEventResult CPresetBrowser::openMenuFromMouse()
{
    ReferenceHold<CPresetBrowser> hold(this);
    openContextMenu(CPoint(0, 0));
    menuPressed_ = false;
    setDirty(true);
    return kMouseHandledNoTracking;
}

CMouseEventResult CPresetBrowser::onMouseDown(CPoint& where, const long& buttons)
{
    long b = buttons;
    if ((b & kButtonLeft) && (b & kModCommand))
        b |= kButtonRight;
    if (b & kButtonLeft) {
        previousPressed_ = previousRect_.pointInside(where);
        if (previousPressed_) {
            setDirty(true);
            stepPreset(-1);
            return kMouseHandled;
        }
        nextPressed_ = nextRect_.pointInside(where);
        if (nextPressed_) {
            setDirty(true);
            stepPreset(+1);
            return kMouseHandled;
        }
        if (b & kButtonRight)
            return openMenuFromMouse();
        menuPressed_ = menuRect_.pointInside(where);
        if (menuPressed_)
            return openMenuFromMouse();
        return kMouseNotHandled;
    }
    if (b & kButtonRight)
        return openMenuFromMouse();
    return kMouseNotHandled;
}

CMouseEventResult CPresetBrowser::onMouseUp(CPoint&, const long&)
{
    previousPressed_ = nextPressed_ = menuPressed_ = false;
    setDirty(true);
    return kMouseHandled;
}

CMouseEventResult CPresetBrowser::onMouseMoved(CPoint&, const long&)
{
    return kMouseNotHandled;
}

bool CPresetBrowser::isTypeOf(const char* name) const
{
    return std::strcmp(name, "CPresetBrowser") == 0 || CControl::isTypeOf(name);
}

CView* CPresetBrowser::newCopy() const
{
    return new CPresetBrowser(*this);
}

void CPresetBrowser::buildOrder()
{
    order_.clear();
    if (!backEnd_)
        return;
    const int count = backEnd_->getNumPresets();
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < count; ++i)
            if (IPresetBrowserInterface::PRESET_INFO* entry = backEnd_->getPresetInfo(i))
                if ((entry->category != nullptr) == (pass == 0))
                    order_.push_back(i);
}

void CPresetBrowser::stepPreset(int direction)
{
    if (!backEnd_)
        return;
    backEnd_->refresh_list();
    const int current = backEnd_->getCurrentIndex();
    buildOrder();
    const int n = static_cast<int>(order_.size());
    int p = -1;
    for (int i = 0; i < n; ++i)
        if (order_[i] == current)
            p = i;
    int next = p + direction;
    if (direction < 0 && next < 0)
        next = n - 1;
    if (direction > 0 && next >= n)
        next = 0;
    loadPreset(next >= 0 && next < n ? order_[next] : -1, false);
}

void CPresetBrowser::setShownName(const char* name)
{
    if (nameProperty_)
        nameProperty_->setValue(name);
}

void CPresetBrowser::loadPreset(int index, bool fromMenu)
{
    if (!backEnd_)
        return;
    backEnd_->loadPreset(index);
    if (IPresetBrowserInterface::PRESET_INFO* entry = backEnd_->getPresetInfo(index)) {
        if (entry->name) {
            const std::string name = entry->name;  // the list may be rebuilt by the listeners
            backEnd_->setPresetName(name.c_str());
            setShownName(name.c_str());
        }
    }
    setDirty(true);
    if (fromMenu && getFrame())
        getFrame()->setDirty(true);
}

void CPresetBrowser::clearCategories()
{
    for (Category* category : categories_) {
        if (category->submenu) {
            category->submenu->removeAllEntry();
            category->submenu->setFrame(nullptr);
            category->submenu->forget();
        }
        delete category;
    }
    categories_.clear();
}

void CPresetBrowser::openContextMenu(const CPoint&)
{
    ReferenceHold<CPresetBrowser> hold(this);
    menu_->removeAllEntry();
    menu_->setFrame(getFrame());
    if (!backEnd_)
        return;
    backEnd_->refresh_list();
    clearCategories();
    placeMenu();

    const int flags = backEnd_->getInterfaceFlags();
    const int cur = backEnd_->getCurrentIndex();
    std::fill(std::begin(mainIndex_), std::end(mainIndex_), -1);
    MenuLayout layout;
    addCommandEntries(flags, cur, layout);
    collectCategories(cur);
    addCategoryEntries(layout);
    addUncategorisedPresets(cur, layout);
    if (flags != 0 && cur == -1)
        menu_->setValue(static_cast<float>(layout.defaultEntry));

    if (!menu_->popUp())
        return;
    // The window may have closed while the menu was up.
    if (getFrame())
        runMenuChoice(layout.commands);
}

void CPresetBrowser::placeMenu()
{
    CRect place = size_;
    if (getFrame())
        getFrame()->localRectToFrameRect(this, place);
    menu_->setViewSize(place, false);
    menu_->setNbItemsPerColumn(32);
}

void CPresetBrowser::addCommandEntries(int flags, int cur, MenuLayout& layout)
{
    auto command = [&](const char* title, int code, long itemFlags) {
        if (CMenuItem* item = menu_->addEntry(title, -1, itemFlags))
            item->setTag(code);
        ++layout.entries;
        ++layout.commands;
    };
    const long needsCurrent = cur < 0 ? long(kMenuItemDisabled) : 0L;
    command("Save Preset", kSave, 0);
    command("Save Preset as..", kSaveAs, 0);
    menu_->addSeparator();
    if (flags & IPresetBrowserInterface::kCanDeleteAndRename) {
        command("Delete Preset", kDelete, needsCurrent);
        command("Rename Preset", kRename, needsCurrent);
        menu_->addSeparator();
    }
    if (flags & IPresetBrowserInterface::kCanShowFolder)
        command("Go to Preset folder", kShowFolder, 0);
    if (flags & IPresetBrowserInterface::kCanRestoreFactory)
        command("Restore Factory Presets", kRestoreFactory, 0);
    if (flags & (IPresetBrowserInterface::kCanRestoreFactory | IPresetBrowserInterface::kCanShowFolder))
        menu_->addSeparator();
    if (flags & IPresetBrowserInterface::kCanLoadDefault) {
        layout.defaultEntry = menu_->getNbEntries();
        command("Default Settings", kDefaultSettings, cur == -1 ? long(kMenuItemChecked) : 0L);
        menu_->addSeparator();
    }
}

CPresetBrowser::Category* CPresetBrowser::categoryNamed(const char* name)
{
    for (Category* c : categories_)
        if (c->name == name)
            return c;
    auto* record = new Category;
    record->name = name;
    record->submenu = new COptionMenu(size_, nullptr, 0, nullptr, nullptr, 0);
    record->submenu->setFrame(getFrame());
    categories_.push_back(record);
    return record;
}

void CPresetBrowser::collectCategories(int cur)
{
    const int count = backEnd_->getNumPresets();
    for (int i = 0; i < count; ++i) {
        IPresetBrowserInterface::PRESET_INFO* entry = backEnd_->getPresetInfo(i);
        if (!entry || !entry->category)
            continue;
        Category* record = categoryNamed(entry->category);
        if (record->count >= kMaxCategoryEntries || !entry->name)
            continue;
        const int n = record->count;
        record->index[n] = i;
        char text[600];
        std::snprintf(text, sizeof text, "%i - %s", n + 1, entry->name);
        record->submenu->addEntry(text, -1, 0);
        if (i == cur) {
            record->submenu->setStyle(record->submenu->getStyle() | kOptionMenuCheckStyle);
            record->submenu->checkEntryAlone(n);
            record->submenu->setValue(static_cast<float>(n));
            record->holdsCurrent = true;
        }
        record->count = n + 1;
    }
}

void CPresetBrowser::addCategoryEntries(MenuLayout& layout)
{
    menu_->setStyle(menu_->getStyle() | kOptionMenuCheckStyle);
    for (Category* record : categories_) {
        const long position = menu_->getNbEntries();
        CMenuItem* item = menu_->addEntry(record->submenu, record->name.c_str());
        ++layout.entries;
        if (record->holdsCurrent) {
            menu_->setValue(static_cast<float>(position));
            if (item)
                item->setChecked(true);
        }
    }
}

void CPresetBrowser::addUncategorisedPresets(int cur, MenuLayout& layout)
{
    int uncategorised = 0;
    const int count = backEnd_->getNumPresets();
    for (int i = 0; i < count; ++i) {
        IPresetBrowserInterface::PRESET_INFO* entry = backEnd_->getPresetInfo(i);
        if (!entry || entry->category)
            continue;
        if (layout.entries >= kMainIndexEntries)
            break;  // the table is full: later presets stay reachable through the arrows
        char text[600] = {};
        ++uncategorised;
        if (entry->name)
            std::snprintf(text, sizeof text, "%i - %s", uncategorised, entry->name);
        const long position = menu_->getNbEntries();
        menu_->addEntry(text, -1, i == cur ? long(kMenuItemChecked) : 0L);
        if (i == cur) {
            menu_->checkEntryAlone(position);
            menu_->setValue(static_cast<float>(position));
        }
        mainIndex_[layout.entries] = i;
        ++layout.entries;
    }
}

void CPresetBrowser::runMenuChoice(int commands)
{
    long chosenIndex = -1;
    COptionMenu* chosenMenu = menu_->getLastItemMenu(chosenIndex);
    if (!chosenMenu)
        return;
    const long index = chosenMenu->getCurrentIndex(false);
    if (chosenMenu == menu_) {
        if (index < 0)
            return;
        if (index < commands) {
            if (CMenuItem* item = menu_->getCurrent())
                runCommand(static_cast<int>(item->getTag()));
        } else if (index < kMainIndexEntries && mainIndex_[index] >= 0) {
            loadPreset(mainIndex_[index], true);
        }
        return;
    }
    for (size_t c = 0; c < categories_.size(); ++c) {
        Category* record = categories_[c];
        if (record->submenu != chosenMenu)
            continue;
        if (index >= 0 && index < record->count) {
            loadPreset(record->index[index], true);
            menu_->setCurrent(commands + static_cast<long>(c), false);
        }
        return;
    }
}

void CPresetBrowser::runCommand(int code)
{
    if (!backEnd_)
        return;
    ReferenceHold<CPresetBrowser> hold(this);
    switch (code) {
    case kSave:
        savePresetCommand();
        break;
    case kSaveAs:
        doSavePresetAs();
        break;
    case kDelete:
        backEnd_->deletePreset(backEnd_->getCurrentIndex());
        setDirty(true);
        break;
    case kRename:
        if (nameField_ && backEnd_->getCurrentIndex() >= 0) {
            nameBeforeRename_ = nameProperty_ && nameProperty_->getDataPointer()
                                    ? static_cast<const char*>(nameProperty_->getDataPointer())
                                    : "";
            renamePending_ = true;
            renameOpened_ = false;
            const CRect field = nameField_->getViewSize();
            CPoint at(field.left + 2, field.top + 2);
            nameField_->onMouseDown(at, kButtonLeft | kDoubleClick);
            renameOpened_ = nameField_->getPlatformTextEdit() != nullptr;
            if (!renameOpened_)
                renamePending_ = false;  // no text entry: nothing to wait for
        }
        break;
    case kShowFolder:
        // Only an existing absolute folder is shown, never through a shell.
        Core::System::revealFolder(backEnd_->getPresetFolder());
        break;
    case kRestoreFactory:
        backEnd_->restoreFactory();
        break;
    case kDefaultSettings:
        backEnd_->loadDefaultPreset();
        setShownName("Default Preset");
        break;
    default:
        break;
    }
}

void CPresetBrowser::saveTo(const char* target, bool isName, const char* name)
{
    if (!backEnd_->doAskOverwriteFile(target, isName))
        return;
    const std::string keep = name;
    backEnd_->setPresetName(keep.c_str());
    setShownName(keep.c_str());
    if (!backEnd_->savePreset(target, isName))
        Wubrin::MessageBoxModal(getFrame(), 0, "Error!", "Some error occurred while saving Preset!\n%s", target);
    backEnd_->setIndexToFile(target, isName);
    setDirty(true);
}

void CPresetBrowser::savePresetCommand()
{
    std::string name = "Error";
    if (nameProperty_ && nameProperty_->getDataPointer())
        name = static_cast<const char*>(nameProperty_->getDataPointer());
    char base[kPresetPathSize] = {};
    Core::File::getFileName(name.c_str(), base, sizeof base);
    // A name typed into the field becomes a file name: the back end's rules decide.
    if (!isSafePresetName(base)) {
        showMessageBox_OK("Error!", "Not a valid preset name:\n%s", name.c_str());
        return;
    }
    IPresetBrowserInterface::PRESET_INFO* entry = backEnd_->getPresetInfo(backEnd_->getCurrentIndex());
    if (entry && entry->path && entry->name && std::strcmp(entry->name, base) == 0) {
        const std::string target = entry->path;
        saveTo(target.c_str(), false, base);
    } else if (entry && entry->path) {
        std::string target = getFilePath(entry->path);
        target += base;
        target += ".";
        target += backEnd_->getPresetType()->getExtension(0).c_str();
        std::replace(target.begin(), target.end(), '\\', '/');
        saveTo(target.c_str(), false, base);
    } else {
        saveTo(base, true, base);
    }
}

void CPresetBrowser::doSavePresetAs()
{
    if (!backEnd_)
        return;
    ReferenceHold<CPresetBrowser> hold(this);
    CAmbriselFileType* type = backEnd_->getPresetType();
    std::string ext = type ? type->getExtension(0).c_str() : "fxPreset";
    CFileSelector selector(getFrame());
    if (type)
        selector.addFileType(*type);
    selector.setTitle(Wubrin::String::fromText("Save Preset as..."));
    selector.setInitialPath(Wubrin::String::fromText(backEnd_->getPresetFolder()), false);
    if (const char* proposed = backEnd_->getNameEditPresetName())
        selector.setDefaultFileName(Wubrin::String::fromText(proposed));
    if (!selector.run(0) || selector.getSelectedFiles().empty())
        return;
    if (!getFrame())
        return;  // the window closed while the panel was up
    std::string path = selector.getSelectedFiles()[0];
    if (ext.empty() || ext[0] != '.')
        ext = "." + ext;
    std::replace(path.begin(), path.end(), '\\', '/');
    const bool plain = isPlainAbsoluteFilePath(path);
    if (!checkFileExtention(path.c_str(), ext.c_str()))
        path += ext;
    if (!plain || !isPlainAbsoluteFilePath(path)) {
        showMessageBox_OK("Error!", "Not a valid preset file name:\n%s", path.c_str());
        return;
    }
    char name[kPresetPathSize] = {};
    Core::File::getFileName(path.c_str(), name, sizeof name);
    saveTo(path.c_str(), false, name);
}

void CPresetBrowser::parameterChanged(Zentil::ParameterProperty* parameter)
{
    setDirty(true);
    if (parameter != nameProperty_ || !renamePending_)
        return;
    renamePending_ = false;
    renameOpened_ = false;
    const std::string typed = parameter->getDataPointer() ? static_cast<const char*>(parameter->getDataPointer()) : "";
    if (!backEnd_ || !backEnd_->renameCurrentPreset(typed.c_str())) {
        // Refused or failed: the field shows the preset's own name again.
        setShownName(nameBeforeRename_.c_str());
    }
}

void CPresetBrowser::checkPendingRename()
{
    if (renamePending_ && (!nameField_ || !nameField_->getPlatformTextEdit()))
        renamePending_ = renameOpened_ = false;
}
