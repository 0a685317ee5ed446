#include "framework/presets/CSingleFXPresetInterface.h"

#include "SDKs/CORE/FileHelpers.h"
#include "SDKs/CORE/MessageBox.h"
#include "framework/CInsertFX.h"
#include "framework/ContentLocation.h"
#include "framework/params/ParameterProperty.h"
#include "framework/presets/PresetFileNames.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceData.h"

#include <strings.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace Ambri {

namespace {
constexpr char kExtension[] = ".fxPreset";
constexpr char kFactoryPrefix[] = "presets/";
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
    if (!joinPath(folder, sizeof folder - 1, root))
        folder[0] = 0;  // an overlong root gives no folder rather than a cut one
    toForwardSlashes(folder);
    const size_t length = std::strlen(folder);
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
    if (mPresetNameParameter)
        mPresetNameParameter->setValue(name ? name : "");
    if (mEffect)
        mEffect->setPresetName(name);
}

const char* CSingleFXPresetInterface::getNameEditPresetName() const
{
    return hasNameEdit() ? nameEditText() : "NewPreset";
}

bool CSingleFXPresetInterface::loadPreset(int index)
{
    if (index >= getNumPresets())
        return false;  // a position the list no longer has
    setCurrentIndex(index);
    PRESET_INFO* info = getPresetInfo(index);
    if (!info)
        return false;
    CSinglePresetFile file;
    if (!file.loadFromFile(mEffect, info->path))
        return false;
    mHeader = file;
    char name[CSinglePresetFile::kPresetNameBufferSize];
    std::memcpy(name, mHeader.getPresetName(), sizeof name);
    setPresetName(name);
    return true;
}

void CSingleFXPresetInterface::loadDefaultPreset()
{
    if (mEffect) {
        mEffect->loadDefaultSettings();
        setPresetName(mEffect->getDefaultPresetName());
    }
    setCurrentIndex(-1);
}

bool CSingleFXPresetInterface::savePreset(const char* name, bool inFolder)
{
    if (!name || !mEffect)
        return false;
    char given[kPresetPathSize];
    if (!joinPath(given, sizeof given, name))
        return false;
    toForwardSlashes(given);

    char path[kPresetPathSize];
    if (inFolder) {
        if (!getPresetFolder()[0] || !isSafePresetRelativePath(given) || !joinPath(path, sizeof path, getPresetFolder(), given))
            return false;
    } else {
        const char* slash = std::strrchr(given, '/');
        if (given[0] != '/' || !slash || !isSafePresetName(slash + 1) || std::strstr(given, "/../") ||
            !joinPath(path, sizeof path, given))
            return false;
    }
    if (std::strcmp(getFileExt(path), kExtension) != 0) {
        const size_t length = std::strlen(path);
        if (length + sizeof kExtension > sizeof path)
            return false;
        std::memcpy(path + length, kExtension, sizeof kExtension);
    }

    char* chunk = nullptr;
    long chunkLength = 0;
    mEffect->getDataChunk(&chunk, chunkLength);
    if (!chunk || chunkLength <= 0 || chunkLength > INT32_MAX - static_cast<long>(CSinglePresetFile::kHeaderSize))
        return false;

    CSinglePresetFile header;
    header.setEffectName(mEffect->getEffectName());
    char baseName[kPresetPathSize];
    header.setPresetName(Core::File::getFileName(path, baseName, sizeof baseName));
    header.setChunkLength(static_cast<int32_t>(chunkLength));

    std::vector<char> bytes(CSinglePresetFile::kHeaderSize + static_cast<size_t>(chunkLength));
    header.toBytes(reinterpret_cast<unsigned char*>(bytes.data()));
    std::memcpy(bytes.data() + CSinglePresetFile::kHeaderSize, chunk, static_cast<size_t>(chunkLength));

    if (inFolder && std::strchr(given, '/')) {
        char folder[kPresetPathSize];
        if (joinPath(folder, sizeof folder, getFilePath(path)))
            mkDirRecursive(folder);
    }
    if (saveBufferToFile(path, bytes.data(), static_cast<long>(bytes.size())) != 1)
        return false;
    mHeader = header;
    return true;
}

int CSingleFXPresetInterface::getInterfaceFlags() const
{
    const int flags = kCanDeleteAndRename | kCanLoadDefault;
    return mEffect && mEffect->canRestorePresets() ? flags | kCanRestoreFactory : flags;
}

void CSingleFXPresetInterface::addPreset(const char* folder, const char* fileName, bool inCategory)
{
    if (!inCategory && mEffect && fileName) {
        char baseName[kPresetPathSize];
        if (strcasecmp(Core::File::getFileName(fileName, baseName, sizeof baseName), mEffect->getDefaultPresetName()) == 0)
            return;
    }
    CPresetInterface::addPreset(folder, fileName, inCategory);
}

void CSingleFXPresetInterface::getFactoryContainer(const char*& data, long& size)
{
    data = kResource;
    size = kResource_size;
}

void CSingleFXPresetInterface::restoreFactory()
{
    if (showMessageBox_OK_CANCEL("Warning", "%s", "This will overwrite all presets with the same name! Are you sure?") != 1)
        return;
    const char* data = nullptr;
    long size = 0;
    getFactoryContainer(data, size);
    SetResourcePtr(data, size);

    char folder[kPresetPathSize];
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
        char* bytes = GetResource(entry, length);
        if (!bytes)
            continue;
        char destinationFolder[kPresetPathSize];
        if (joinPath(destinationFolder, sizeof destinationFolder, getFilePath(destination)))
            mkDirRecursive(destinationFolder);
        saveBufferToFile(destination, bytes, static_cast<long>(length));
        closeResource(bytes);
    }
    FreeResources();
}

} // namespace Ambri
