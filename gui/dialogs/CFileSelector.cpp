/*
 * Runs a platform file dialog to open, save or choose a folder, and keeps the chosen paths. run
 * builds a request from the stored types, title, default name and folder. It hands the request to
 * the frame's dialog or the desktop one, then keeps only the paths isAcceptableDialogPath passes.
 * rememberedFolder_ carries the last choice's folder into the next run unless the initial folder
 * is set to come first.
 */
#include "gui/dialogs/CFileSelector.h"

#include "SDKs/CORE/FileHelpers.h"
#include "SDKs/CORE/PreferenceDomain.h"
#include "framework/presets/PresetFileNames.h"
#include "gui/dialogs/DesktopFileDialog.h"
#include "gui/views/CFrame.h"
#include "platform/alerts/AlertPresenter.h"

#include <algorithm>

namespace Ambri {

CFileSelector::CFileSelector(CFrame* frame) : frame_(frame) {}

CFileSelector::~CFileSelector() = default;

void CFileSelector::addFileType(CAmbriselFileType type)
{
    fileTypes_.push_back(type);
}

void CFileSelector::setInitialPath(Wubrin::String path, bool initialFolderFirst)
{
    // Backslashes become slashes, so the stored folder uses '/' separators.
    std::replace(path.begin(), path.end(), '\\', '/');
    initialFolder_ = path;
    initialFolderFirst_ = initialFolderFirst;
}

bool isAcceptableDialogPath(const std::string& path)
{
    // Only absolute paths shorter than kPresetPathSize pass. They must be valid UTF-8, contain no
    // control characters and have no "." or ".." component. Empty components from doubled or
    // trailing slashes are allowed.
    if (path.empty() || path[0] != '/' || path.size() >= kPresetPathSize)
        return false;
    if (!Core::Preferences::isValidUtf8(path.data(), path.size()))
        return false;
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7f)
            return false;
    }
    size_t begin = 1;
    while (begin <= path.size()) {
        size_t end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(begin, end - begin);
        if (part == "." || part == "..")
            return false;
        begin = end + 1;
    }
    return true;
}

bool CFileSelector::run(int mode)
{
    selectedFiles_.clear();

    PlatformFileDialogRequest request;
    // Mode 0 saves, 1 opens, and any other value chooses a folder.
    request.mode = mode == 0 ? PlatformFileDialogRequest::kSave
                             : mode == 1 ? PlatformFileDialogRequest::kOpen : PlatformFileDialogRequest::kChooseFolder;
    // No types added: a temporary "All Files" type stands in for this run only.
    std::vector<CAmbriselFileType> types = fileTypes_;
    if (types.empty())
        types.push_back(CAmbriselFileType(Wubrin::String::fromText("All Files"), Wubrin::String::fromText("*"),
                                          Wubrin::String::fromText("*")));
    for (const CAmbriselFileType& type : types) {
        PlatformFileType allowed;
        allowed.name = type.getName();
        for (const Wubrin::String& ext : type.getExtensionList()) {
            // Empty and non-UTF-8 extensions are dropped, but the type is still listed even if
            // none remain.
            if (!ext.empty() && Core::Preferences::isValidUtf8(ext.data(), ext.size()))
                allowed.extensions.push_back(ext);
        }
        request.types.push_back(allowed);
    }
    // Multiple selection is requested only when opening.
    request.allowMultipleSelection = mode == 1 && allowMultipleSelection_;
    request.title = title_;
    if (initialFolderFirst_ || rememberedFolder_.empty())
        rememberedFolder_ = initialFolder_;
    request.initialFolder = rememberedFolder_;
    if (mode == 0)
        request.defaultFileName = defaultFileName_;

    // The frame's platform side shows the dialog over the editor; without a frame the desktop's own.
    const PlatformFileDialogResult result = frame_ ? frame_->runFileDialog(request) : runDesktopFileDialog(request, 0);
    // Any dialog error stops the run with an alert and false, leaving selectedFiles_ empty.
    if (!result.error.empty()) {
        Platform::Alert alert;
        alert.title = "No file dialog available";
        alert.text = "Install xdg-desktop-portal, zenity or kdialog to choose files.";
        alert.buttons.push_back("OK");
        Platform::presentAlert(alert);
        return false;
    }
    for (const std::string& path : result.paths) {
        if (isAcceptableDialogPath(path))
            selectedFiles_.push_back(Wubrin::String(path));
        // Without multiple selection, only the first acceptable path is kept.
        if (!allowMultipleSelection_ && !selectedFiles_.empty())
            break;
    }
    if (!selectedFiles_.empty())
        rememberedFolder_ = Wubrin::String(std::string(getFilePath(selectedFiles_.front().c_str())));
    // The dialog's confirmation is returned as it is, so it can be true while selectedFiles_ is
    // empty if every path was rejected.
    return result.confirmed;
}

} // namespace Ambri
