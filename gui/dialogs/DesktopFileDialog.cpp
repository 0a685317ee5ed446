/*
 * Translates a toolkit file-dialog request into the platform presenter's request, shows it, and
 * translates the answer back. The call blocks until the dialog closes.
 */
#include "gui/dialogs/DesktopFileDialog.h"

#include "platform/dialogs/FileDialogPresenter.h"

namespace Ambri {

PlatformFileDialogResult runDesktopFileDialog(const PlatformFileDialogRequest& request, uint32_t parentWindow)
{
    Platform::FileDialogRequest asked;
    // Any mode other than save or open is asked for as a folder pick.
    asked.mode = request.mode == PlatformFileDialogRequest::kSave   ? Platform::FileDialogRequest::kSave
                 : request.mode == PlatformFileDialogRequest::kOpen ? Platform::FileDialogRequest::kOpen
                                                                    : Platform::FileDialogRequest::kFolder;
    asked.title = request.title;
    asked.folder = request.initialFolder;
    asked.fileName = request.defaultFileName;
    for (const PlatformFileType& type : request.types)
        asked.filters.push_back(Platform::FileDialogFilter{type.name, type.extensions});
    asked.multiple = request.allowMultipleSelection;
    asked.parentWindow = parentWindow;

    const Platform::FileDialogResult answer = Platform::presentFileDialog(asked);
    PlatformFileDialogResult result;
    result.confirmed = answer.status == Platform::FileDialogResult::kConfirmed;
    result.paths = answer.paths;
    // Only an unavailable presenter sets an error. A cancelled dialog gives confirmed false, no
    // error, and the presenter's paths as returned.
    if (answer.status == Platform::FileDialogResult::kUnavailable)
        result.error = "no dialog available";
    return result;
}

} // namespace Ambri
