/*
 * Builds a file-dialog request, hands it to the frame's platform side and keeps the non-empty
 * paths the user chose.
 */
#include "gui/views/CFileSelector.h"

#include "gui/views/CFrame.h"

namespace Ambri {

CFileSelector::CFileSelector(CFrame* frame) : frame_(frame) {}

void CFileSelector::addFileType(const char* name, const std::vector<std::string>& extensions)
{
    PlatformFileType type;
    type.name = name ? name : "";
    for (const std::string& extension : extensions)
        type.extensions.push_back(!extension.empty() && extension[0] == '.' ? extension.substr(1) : extension);
    request_.types.push_back(type);
}

void CFileSelector::setTitle(const char* title)
{
    request_.title = title ? title : "";
}

// The force flag is not passed on.
void CFileSelector::setInitialPath(const char* folder, bool)
{
    request_.initialFolder = folder ? folder : "";
}

void CFileSelector::setDefaultSaveName(const char* name)
{
    request_.defaultFileName = name ? name : "";
}

int CFileSelector::run(int mode)
{
    // Cleared first, so a failed or cancelled run leaves no earlier choice behind.
    selected_.clear();
    if (!frame_)
        return -1;
    request_.mode = mode;
    const PlatformFileDialogResult result = frame_->runFileDialog(request_);
    // Any error text answers -1, including the frame's own error when it has no platform frame.
    if (!result.error.empty())
        return -1;
    if (!result.confirmed)
        return 0;
    for (const std::string& path : result.paths)
        if (!path.empty())
            selected_.push_back(path);
    // A confirmation whose paths are all empty answers 0, like a cancel.
    return selected_.empty() ? 0 : 1;
}

const char* CFileSelector::getSelectedFile(int index) const
{
    return index >= 0 && index < getNumSelectedFiles() ? selected_[static_cast<size_t>(index)].c_str() : nullptr;
}

} // namespace Ambri
