#include "framework/presets/CPresetInterface.h"

#include "SDKs/CORE/CFileIterator.h"
#include "SDKs/CORE/FileHelpers.h"
#include "SDKs/CORE/MessageBox.h"
#include "framework/presets/CAmbriselFileType.h"
#include "framework/presets/PresetFileNames.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

char* copyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

bool fileExists(const char* path)
{
    struct stat st;
    return ::lstat(path, &st) == 0;
}

} // namespace

CPresetInterface::CPresetInterface() = default;

CPresetInterface::~CPresetInterface()
{
    cleanUp();
}

IPresetBrowserInterface::PRESET_INFO* CPresetInterface::getPresetInfo(int index)
{
    if (index < 0 || index >= getNumPresets())
        return nullptr;
    return mPresets[static_cast<size_t>(index)];
}

const char* CPresetInterface::getPresetName(int index) const
{
    if (index < 0 || index >= getNumPresets())
        return nullptr;
    return mPresets[static_cast<size_t>(index)]->name;
}

const char* CPresetInterface::nameEditText() const
{
    const char* text = mNameEdit ? mNameEdit() : nullptr;
    return text ? text : "";
}

const char* CPresetInterface::getNameEditPresetName() const
{
    return hasNameEdit() ? nameEditText() : "NoName";
}

void CPresetInterface::setPresetFolder(const char* folder)
{
    mPresetFolder = Wubrin::String::fromText(folder);
}

void CPresetInterface::cleanUp()
{
    for (PRESET_INFO* info : mPresets) {
        delete[] info->path;
        delete[] info->name;
        delete[] info->extra;
        delete[] info->category;
        delete info;
    }
    mPresets.clear();
}

void CPresetInterface::addPreset(const char* folder, const char* fileName, bool inCategory)
{
    if (!folder || !fileName || std::strchr(fileName, '/'))
        return;
    const Wubrin::String ending = Wubrin::String::fromText(".") + getPresetType()->getExtension(0);
    const char* found = std::strstr(fileName, ending.c_str());
    if (!found || found[ending.size()] != 0)
        return;
    char path[kPresetPathSize];
    if (!joinPath(path, sizeof path, folder, inCategory ? "/" : nullptr, fileName))
        return;
    char name[kPresetPathSize];
    if (!Core::File::getFileName(path, name, sizeof name))
        return;
    auto* info = new PRESET_INFO;
    info->path = copyText(path);
    info->name = copyText(name);
    if (inCategory) {
        const char* slash = std::strrchr(folder, '/');
        info->category = copyText(slash ? slash + 1 : folder);
    }
    mPresets.push_back(info);
}

void CPresetInterface::refresh_list()
{
    mkDirRecursive(mPresetFolder.c_str());
    cleanUp();
    char folder[kPresetPathSize];
    if (!joinPath(folder, sizeof folder, mPresetFolder.c_str()))
        return;
    toForwardSlashes(folder);

    CFileIterator listing(folder, false, 0);
    char entry[1024];
    while (listing.findNext(entry)) {
        if (std::strcmp(entry, "/.") == 0 || std::strcmp(entry, "/..") == 0)
            continue;
        toForwardSlashes(entry);
        if (std::strchr(entry, '/')) {
            char categoryPath[kPresetPathSize];
            if (!joinPath(categoryPath, sizeof categoryPath, folder, entry + 1))
                continue;  // a path too long to hold is not listed
            CFileIterator category(categoryPath, false, 0);
            char item[1024];
            while (category.findNext(item)) {
                if (std::strchr(item, '/'))
                    continue;  // folders inside categories are not searched
                addPreset(categoryPath, item, true);
            }
        } else {
            addPreset(folder, entry, false);
        }
    }
}

void CPresetInterface::setIndexToFile(const char* path, bool inFolder)
{
    if (!path) {
        mCurrentIndex = -1;
        return;
    }
    char wanted[kPresetPathSize];
    const bool fits = joinPath(wanted, sizeof wanted, inFolder ? mPresetFolder.c_str() : path, inFolder ? path : nullptr);
    refresh_list();
    if (!fits)
        return;
    toForwardSlashes(wanted);
    for (size_t i = 0; i < mPresets.size(); ++i) {
        if (std::strcmp(mPresets[i]->path, wanted) == 0) {
            mCurrentIndex = static_cast<int>(i);
            return;
        }
    }
}

bool CPresetInterface::renameCurrentPreset(const char* newName)
{
    PRESET_INFO* current = getPresetInfo(mCurrentIndex);
    if (!current || !isSafePresetName(newName))
        return false;
    char folder[kPresetPathSize];
    char extension[kPresetPathSize];
    if (!joinPath(folder, sizeof folder, getFilePath(current->path)) ||
        !joinPath(extension, sizeof extension, getFileExt(current->path)))
        return false;
    char newPath[kPresetPathSize];
    if (!joinPath(newPath, sizeof newPath, folder, newName, extension))
        return false;
    if (std::strcmp(newPath, current->path) == 0)
        return false;
    // Renaming onto another preset would destroy it: only with the user's consent.
    if (fileExists(newPath) && !askForOverwrite(newPath, true, nullptr))
        return false;
    const bool renamed = std::rename(current->path, newPath) == 0;
    refresh_list();
    setIndexToFile(newPath, false);
    return renamed;
}

bool CPresetInterface::deletePreset(int index)
{
    PRESET_INFO* info = getPresetInfo(index);
    if (!info)
        return false;
    bool removed = false;
    if (askForDelete(info->path, true, nullptr))
        removed = std::remove(info->path) == 0;
    refresh_list();
    mCurrentIndex = -1;
    return removed;
}

bool CPresetInterface::doAskOverwriteFile(const char* name, bool inFolder)
{
    if (!name)
        return false;
    char path[kPresetPathSize];
    bool fits;
    if (inFolder) {
        char relative[kPresetPathSize];
        if (!joinPath(relative, sizeof relative, name))
            return false;
        toForwardSlashes(relative);
        if (mPresetFolder.empty() || !isSafePresetRelativePath(relative))
            return false;
        // The same name the save will use: the extension is added only when it is not there yet.
        const Wubrin::String ending = Wubrin::String::fromText(".") + getPresetType()->getExtension(0);
        const bool hasEnding = std::strcmp(getFileExt(relative), ending.c_str()) == 0;
        fits = joinPath(path, sizeof path, mPresetFolder.c_str(), relative, hasEnding ? nullptr : ending.c_str());
    } else {
        fits = joinPath(path, sizeof path, name);
    }
    if (!fits)
        return false;
    toForwardSlashes(path);
    return askForOverwrite(path, true, nullptr);
}

Ambri::CAmbriselFileType* CPresetInterface::getPresetType()
{
    static Ambri::CAmbriselFileType type(Wubrin::String::fromText("Crestmar FX Preset"),
                                         Wubrin::String::fromText("crestmarFX"), Wubrin::String::fromText("crestmarFX"));
    return &type;
}
