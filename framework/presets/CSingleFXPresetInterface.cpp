/*
 * Preset back end for one insert effect. It places the preset folder under the effect's content
 * location, loads a preset file into the effect through CSinglePresetFile, and saves the effect's
 * data chunk behind such a header. Names the user types pass through presetPathFor, so a save in
 * the folder writes only a file the list will show. The effect's default preset sits directly in
 * the folder and is kept out of the list by addPreset and acceptsPresetName. restoreFactory writes
 * the factory resources found under "presets/" back into the folder.
 */
#include "framework/presets/CSingleFXPresetInterface.h"

#include "SDKs/CORE/FileHelpers.h"
#include "SDKs/CORE/MessageBox.h"
#include "framework/CInsertFX.h"
#include "framework/ContentLocation.h"
#include "framework/params/ParameterProperty.h"
#include "framework/presets/PresetFileNames.h"
#include "framework/resources/ResourceAccess.h"

#include <strings.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Ambri {

namespace {
// savePreset and addPreset strip sizeof kExtension - 1 characters as the ending, so this is taken
// to match the list's ending.
constexpr char kExtension[] = ".fxPreset";
constexpr char kFactoryPrefix[] = "presets/";
// The length without the terminator: 8 for "presets/".
constexpr size_t kFactoryPrefixLength = sizeof kFactoryPrefix - 1;
} // namespace

CSingleFXPresetInterface::CSingleFXPresetInterface(CInsertFX* effect, Zentil::ParameterProperty* presetName)
    : mPresetNameParameter(presetName),
      mEffect(effect),
      mFileType(Wubrin::String::fromText("Vorlane Preset"), Wubrin::String::fromText("fxPreset"),
                Wubrin::String::fromText("fxPreset"))
{
    char folder[kPresetPathSize];
    const char* root = getContentLocationRoot(effect ? effect->getEffectName() : "");
    // sizeof folder - 1 leaves room for the '/' appended below.
    if (!joinPath(folder, sizeof folder - 1, root))
        folder[0] = 0;  // an overlong root gives no folder rather than a cut one
    toForwardSlashes(folder);
    const size_t length = std::strlen(folder);
    // Adds the trailing '/' that CPresetInterface expects of mPresetFolder.
    if (length > 0 && folder[length - 1] != '/') {
        folder[length] = '/';
        folder[length + 1] = 0;
    }
    if (folder[0])
        mkDirRecursive(folder);
    setPresetFolder(folder);
}

CSingleFXPresetInterface::~CSingleFXPresetInterface() = default;

void CSingleFXPresetInterface::setPresetName(const char* name)
{
    // The parameter takes the name as text, with null turned into empty text; the effect gets the
    // name exactly as given.
    if (mPresetNameParameter)
        mPresetNameParameter->setValue(name ? name : "");
    if (mEffect)
        mEffect->setPresetName(name);
}

const char* CSingleFXPresetInterface::getNameEditPresetName() const
{
    // Without a name-edit callback, a new preset is offered as "NewPreset".
    return hasNameEdit() ? nameEditText() : "NewPreset";
}

bool CSingleFXPresetInterface::loadPreset(int index)
{
    if (index >= getNumPresets())
        return false;  // a position the list no longer has
    if (index < 0) {
        // A negative index only clears the selection.
        setCurrentIndex(-1);
        return false;
    }
    PRESET_INFO* info = getPresetInfo(index);
    CSinglePresetFile file;
    // A preset that is not applied changes nothing: neither the name nor the current preset.
    if (!info || !file.loadFromFile(mEffect, info->path))
        return false;
    setCurrentIndex(index);
    // The header is kept only after a successful load.
    mHeader = file;
    char name[CSinglePresetFile::kPresetNameBufferSize];
    std::memcpy(name, mHeader.getPresetName(), sizeof name);
    // The stored name goes both to the preset-name parameter and to the effect.
    setPresetName(name);
    return true;
}

void CSingleFXPresetInterface::loadDefaultPreset()
{
    if (mEffect) {
        // Restores the effect's defaults and its default name, and clears any selected listed
        // preset.
        mEffect->loadDefaultSettings();
        setPresetName(mEffect->getDefaultPresetName());
    }
    setCurrentIndex(-1);
}

namespace {
// The folder part of a path, up to and with its last '/'; false when there is none or it does not fit.
bool folderPart(const char* path, char* out, size_t outSize)
{
    // lastPathComponent points just past the last '/', so the length counts that '/': "/a/b.x"
    // gives "/a/"; a length of 0 means there is no '/'.
    const size_t length = static_cast<size_t>(lastPathComponent(path) - path);
    if (length == 0 || length >= outSize)
        return false;
    std::memcpy(out, path, length);
    out[length] = 0;
    return true;
}
} // namespace

bool CSingleFXPresetInterface::savePreset(const char* name, bool inFolder)
{
    if (!name || !mEffect)
        return false;
    // Only a file the list will show under the name given (in the folder), or a safe absolute path.
    char path[kPresetPathSize];
    if (!presetPathFor(name, inFolder, path, sizeof path))
        return false;

    char* chunk = nullptr;
    long chunkLength = 0;
    mEffect->getDataChunk(&chunk, chunkLength);
    // Refuses an empty chunk and any chunk so large that header plus chunk would pass INT32_MAX,
    // because the length is stored as int32_t.
    if (!chunk || chunkLength <= 0 || chunkLength > INT32_MAX - static_cast<long>(CSinglePresetFile::kHeaderSize))
        return false;

    CSinglePresetFile header;
    header.setEffectName(mEffect->getEffectName());
    const char* fileName = lastPathComponent(path);
    // presetPathFor made sure the file name carries the ending, so stripping it leaves the preset
    // name: "Warm.fxPreset" gives "Warm".
    const std::string baseName(fileName, std::strlen(fileName) - (sizeof kExtension - 1));
    header.setPresetName(baseName.c_str());
    header.setChunkLength(static_cast<int32_t>(chunkLength));

    std::vector<char> bytes(CSinglePresetFile::kHeaderSize + static_cast<size_t>(chunkLength));
    // The header bytes come first, then the chunk.
    header.toBytes(reinterpret_cast<unsigned char*>(bytes.data()));
    std::memcpy(bytes.data() + CSinglePresetFile::kHeaderSize, chunk, static_cast<size_t>(chunkLength));

    char folder[kPresetPathSize];
    // Creates the category folder when a save goes into a new category.
    if (inFolder && folderPart(path, folder, sizeof folder))
        mkDirRecursive(folder);
    if (saveBufferToFile(path, bytes.data(), static_cast<long>(bytes.size())) != 1)
        return false;
    // mHeader changes only after the file has been written.
    mHeader = header;
    return true;
}

bool CSingleFXPresetInterface::acceptsPresetName(const char* baseName, bool inCategory) const
{
    // Directly in the folder the default preset is the start-up state, not a list entry; the same name in
    // another case would be hidden as well, without being that state.
    if (inCategory || !mEffect || !baseName)
        return true;
    const char* defaultName = mEffect->getDefaultPresetName();
    // Refuses a name equal to the default name when the case differs but not on an exact match;
    // addPreset separately drops every top-level case-insensitive match from the list.
    return strcasecmp(baseName, defaultName) != 0 || std::strcmp(baseName, defaultName) == 0;
}

int CSingleFXPresetInterface::getInterfaceFlags() const
{
    // Delete, rename and load-default are always offered; factory restore only when the effect can
    // restore presets.
    const int flags = kCanDeleteAndRename | kCanLoadDefault;
    return mEffect && mEffect->canRestorePresets() ? flags | kCanRestoreFactory : flags;
}

void CSingleFXPresetInterface::addPreset(const char* folder, const char* fileName, bool inCategory)
{
    // Top-level files named like the default preset, in any case, are not listed; files in
    // categories always are.
    if (!inCategory && mEffect && fileName && endsInOnly(fileName, kExtension)) {
        const std::string baseName(fileName, std::strlen(fileName) - (sizeof kExtension - 1));
        if (strcasecmp(baseName.c_str(), mEffect->getDefaultPresetName()) == 0)
            return;
    }
    CPresetInterface::addPreset(folder, fileName, inCategory);
}

void CSingleFXPresetInterface::getFactoryContainer(const char*& data, long& size)
{
    // restoreFactory does nothing while this data is null or the size is not positive.
    data = mFactoryData;
    size = mFactorySize;
}

void CSingleFXPresetInterface::restoreFactory()
{
    // Any result other than 1 from the dialog cancels the restore.
    if (showMessageBox_OK_CANCEL("Warning", "%s", "This will overwrite all presets with the same name! Are you sure?") != 1)
        return;
    const char* data = nullptr;
    long size = 0;
    getFactoryContainer(data, size);
    if (!data || size <= 0)
        return;
    // The resource functions below read from this container until FreeResources.
    SetResourcePtr(data, size);

    char folder[kPresetPathSize];
    // sizeof folder - 1 leaves room for the appended '/'; when the folder does not fit, the loop
    // below does not run.
    const bool folderFits = joinPath(folder, sizeof folder - 1, getPresetFolder());
    toForwardSlashes(folder);
    const size_t folderLength = std::strlen(folder);
    if (folderFits && folderLength > 0 && folder[folderLength - 1] != '/') {
        folder[folderLength] = '/';
        folder[folderLength + 1] = 0;
    }

    const int count = GetNumberOfResources();
    for (int i = 0; folderFits && folder[0] && i < count; ++i) {
        const char* entry = GetResourceName(i);
        // Only entries under "presets/" are restored.
        if (!entry || std::strncmp(entry, kFactoryPrefix, kFactoryPrefixLength) != 0)
            continue;
        const char* relative = entry + kFactoryPrefixLength;
        // Only a preset or a category/preset pair; nothing may land outside the preset folder.
        if (!isSafePresetRelativePath(relative))
            continue;
        char destination[kPresetPathSize];
        if (!joinPath(destination, sizeof destination, folder, relative))
            continue;
        unsigned long length = 0;
        // Each resource is released with closeResource right after it is written.
        char* bytes = GetResource(entry, length);
        if (!bytes)
            continue;
        char destinationFolder[kPresetPathSize];
        if (folderPart(destination, destinationFolder, sizeof destinationFolder))
            mkDirRecursive(destinationFolder);
        // Files of the same name are replaced, as the warning says.
        saveBufferToFile(destination, bytes, static_cast<long>(length));
        closeResource(bytes);
    }
    FreeResources();
}

} // namespace Ambri
