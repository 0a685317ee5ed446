/*
 * Builds the preset list from the preset folder and keeps it in step with the files. refresh_list
 * walks the folder and its direct sub-folders, and addPreset turns each file that carries
 * presetEnding into a PRESET_INFO whose fields are allocated with new[]; cleanUp frees them all.
 * presetPathFor and isListable decide which file a typed name maps to and whether the list would
 * show it, so that overwrite prompts and setIndexToFile agree on one path. Rename, delete and
 * setIndexToFile call refresh_list, which frees every entry, so pointers from getPresetInfo must
 * not be kept across those calls.
 */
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

// Returns a new[] copy that includes the terminator, or null for null input; cleanUp releases
// these copies with delete[].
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
    // lstat does not follow symbolic links, so a dangling link still counts as existing and still
    // triggers the overwrite prompt.
    return ::lstat(path, &st) == 0;
}

} // namespace

CPresetInterface::CPresetInterface() = default;

CPresetInterface::~CPresetInterface()
{
    // Frees every PRESET_INFO the list still owns.
    cleanUp();
}

IPresetBrowserInterface::PRESET_INFO* CPresetInterface::getPresetInfo(int index)
{
    // The bounds check makes -1, the index for no current preset, give null.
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
    // A callback that returns null is treated as empty text, so callers always get a string they
    // can read.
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
    // Each string field set by addPreset came from new[], hence delete[].
    for (PRESET_INFO* info : mPresets) {
        delete[] info->path;
        delete[] info->name;
        delete[] info->extra;
        delete[] info->category;
        delete info;
    }
    // mCurrentIndex is not touched here.
    mPresets.clear();
}

Wubrin::String CPresetInterface::presetEnding()
{
    // For an extension "abc" this gives ".abc".
    return Wubrin::String::fromText(".") + getPresetType()->getExtension(0);
}

void CPresetInterface::addPreset(const char* folder, const char* fileName, bool inCategory)
{
    // A '/' in fileName would place the entry below folder, so such names are skipped, as is null
    // input.
    if (!folder || !fileName || std::strchr(fileName, '/'))
        return;
    const Wubrin::String ending = presetEnding();
    if (!endsInOnly(fileName, ending.c_str()))
        return;
    char path[kPresetPathSize];
    // Category entries get a '/' between the folder and the name; top-level entries get none, so
    // folder must already end in '/', as mPresetFolder does.
    if (!joinPath(path, sizeof path, folder, inCategory ? "/" : nullptr, fileName))
        return;
    // The name is the file's own name without the ending, whatever ':' or '.' the folders hold.
    auto* info = new PRESET_INFO;
    info->path = copyText(path);
    // Relies on the endsInOnly check above for fileName to be at least as long as the ending:
    // "Warm.abc" with ".abc" gives a name length of 4.
    const size_t nameLength = std::strlen(fileName) - ending.size();
    info->name = new char[nameLength + 1];
    std::memcpy(info->name, fileName, nameLength);
    info->name[nameLength] = 0;
    if (inCategory)
        info->category = copyText(lastPathComponent(folder));
    mPresets.push_back(info);
}

bool CPresetInterface::isListable(const char* path)
{
    const char* folder = mPresetFolder.c_str();
    const size_t folderLength = mPresetFolder.size();
    // The path must begin with the preset folder; a folder longer than kListedFolderBytes makes
    // nothing listable.
    if (folderLength == 0 || folderLength > kListedFolderBytes || std::strncmp(path, folder, folderLength) != 0)
        return false;
    const char* relative = path + folderLength;
    const char* fileName = lastPathComponent(relative);
    // lastPathComponent gives back relative itself when there is no '/', so a different pointer
    // means a category part, as in "Pads/Warm.abc".
    const bool inCategory = fileName != relative;
    if (inCategory) {
        // The length excludes the separating '/'; a category starting with '.' is refused, and
        // both the category and folder plus category must fit the listed limits.
        const size_t categoryLength = static_cast<size_t>(fileName - relative) - 1;
        if (relative[0] == '.' || categoryLength + 1 > kListedNameBytes || folderLength + categoryLength > kListedFolderBytes)
            return false;
    }
    if (fileName[0] == '.' || std::strlen(fileName) > kListedNameBytes || !endsInOnly(fileName, presetEnding().c_str()))
        return false;
    char baseName[kPresetPathSize];
    // Strips the ending to give the base name that acceptsPresetName judges.
    const size_t baseLength = std::strlen(fileName) - presetEnding().size();
    std::memcpy(baseName, fileName, baseLength);
    baseName[baseLength] = 0;
    return acceptsPresetName(baseName, inCategory);
}

bool CPresetInterface::presetPathFor(const char* name, bool inFolder, char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return false;
    // Emptied first so that the early refusals leave an empty string.
    out[0] = 0;
    char given[kPresetPathSize];
    // A one-part join copies the name with a length check into a writable buffer that can then be
    // normalised.
    if (!name || !joinPath(given, sizeof given, name))
        return false;
    toForwardSlashes(given);
    const Wubrin::String ending = presetEnding();
    const char* fileName = lastPathComponent(given);
    const size_t fileLength = std::strlen(fileName);
    // An ending that is already there is not added twice: "Warm" and "Warm.abc" map to the same
    // file.
    const bool hasEnding = fileLength >= ending.size() && std::strcmp(fileName + fileLength - ending.size(), ending.c_str()) == 0;
    if (inFolder) {
        // The relative part must pass isSafePresetRelativePath, and the joined path must also pass
        // isListable, so a save writes only a file that the list would show under that name.
        if (!isSafePresetRelativePath(given) ||
            !joinPath(out, outSize, mPresetFolder.c_str(), given, hasEnding ? nullptr : ending.c_str()))
            return false;
        if (!isListable(out)) {
            out[0] = 0;
            return false;
        }
        return true;
    }
    // Outside the folder, only an absolute path with a safe file name and no "/../" component is
    // accepted.
    if (given[0] != '/' || !isSafePresetName(fileName) || std::strstr(given, "/../"))
        return false;
    return joinPath(out, outSize, given, hasEnding ? nullptr : ending.c_str());
}

void CPresetInterface::refresh_list()
{
    mkDirRecursive(mPresetFolder.c_str());
    // All old entries are freed before listing, so PRESET_INFO pointers taken before this call no
    // longer hold.
    cleanUp();
    char folder[kPresetPathSize];
    if (!joinPath(folder, sizeof folder, mPresetFolder.c_str()))
        return;
    toForwardSlashes(folder);

    CFileIterator listing(folder, false, 0);
    char entry[1024];
    while (listing.findNext(entry)) {
        // Sub-folders are the entries that contain '/' and start with it, hence these two skips
        // and entry + 1 below.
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
            // Plain files directly in the folder become presets without a category.
            addPreset(folder, entry, false);
        }
    }
}

void CPresetInterface::setIndexToFile(const char* path, bool inFolder)
{
    if (!path) {
        // A null path clears the current preset.
        mCurrentIndex = -1;
        return;
    }
    // In the folder: the very file a save under that name writes.
    char wanted[kPresetPathSize];
    bool fits = inFolder ? presetPathFor(path, true, wanted, sizeof wanted) : joinPath(wanted, sizeof wanted, path);
    // The list is refreshed even when the path is refused.
    refresh_list();
    if (!fits)
        return;
    toForwardSlashes(wanted);
    for (size_t i = 0; i < mPresets.size(); ++i) {
        // Full paths are compared, so the match is by file and not by name alone.
        if (std::strcmp(mPresets[i]->path, wanted) == 0) {
            mCurrentIndex = static_cast<int>(i);
            return;
        }
    }
}

bool CPresetInterface::renameCurrentPreset(const char* newName)
{
    // An index of -1 or one past the end gives null, and the rename is refused.
    PRESET_INFO* current = getPresetInfo(mCurrentIndex);
    if (!current || !isSafePresetName(newName))
        return false;
    // Same folder, same ending; the folder part runs to the last '/', whatever ':' it holds.
    const size_t folderLength = static_cast<size_t>(lastPathComponent(current->path) - current->path);
    char folder[kPresetPathSize];
    if (folderLength >= sizeof folder)
        return false;
    std::memcpy(folder, current->path, folderLength);
    folder[folderLength] = 0;
    char newPath[kPresetPathSize];
    if (!joinPath(newPath, sizeof newPath, folder, newName, presetEnding().c_str()) || !isListable(newPath))
        return false;
    // The same path means there is nothing to rename, and the answer is false.
    if (std::strcmp(newPath, current->path) == 0)
        return false;
    // Renaming onto another preset would destroy it: only with the user's consent.
    if (fileExists(newPath) && !askForOverwrite(newPath, true, nullptr))
        return false;
    // On POSIX systems std::rename replaces an existing target file.
    const bool renamed = std::rename(current->path, newPath) == 0;
    refresh_list();
    // setIndexToFile refreshes the list again and selects newPath; if the rename failed, no entry
    // matches and mCurrentIndex keeps its value.
    setIndexToFile(newPath, false);
    return renamed;
}

bool CPresetInterface::deletePreset(int index)
{
    PRESET_INFO* info = getPresetInfo(index);
    if (!info)
        return false;
    bool removed = false;
    // The file is removed only on the user's confirmation; the list is refreshed and the selection
    // cleared either way.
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
    // The same file the save will write.
    char path[kPresetPathSize];
    // In the folder the name is resolved by presetPathFor, as savePreset does, so the prompt names
    // the file that the save writes.
    if (inFolder ? !presetPathFor(name, true, path, sizeof path) : !joinPath(path, sizeof path, name))
        return false;
    toForwardSlashes(path);
    return askForOverwrite(path, true, nullptr);
}

Ambri::CAmbriselFileType* CPresetInterface::getPresetType()
{
    // A function-local static, built on the first call and shared by every instance.
    static Ambri::CAmbriselFileType type(Wubrin::String::fromText("Crestmar FX Preset"),
                                         Wubrin::String::fromText("crestmarFX"), Wubrin::String::fromText("crestmarFX"));
    return &type;
}
