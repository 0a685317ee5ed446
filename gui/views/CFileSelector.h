#pragma once
// The platform's open, save and folder panels for one question: file types, title, initial folder and a
// default name go into a request the frame's platform side answers; the chosen paths are kept.
//
// Threads: user-interface thread only; run is modal and returns after the user has answered.

#include "gui/views/PlatformFileDialog.h"

#include <string>
#include <vector>

namespace Ambri {

class CFrame;

class CFileSelector {
public:
    enum Mode : int { kSaveFile = 0, kOpenFile = 1, kSelectFolder = 2 };

    explicit CFileSelector(CFrame* frame);

    void addFileType(const char* name, const std::vector<std::string>& extensions);
    void setTitle(const char* title);
    // force: the folder is shown even when the platform would rather show the last one used.
    void setInitialPath(const char* folder, bool force);
    void setDefaultSaveName(const char* name);

    // 1 when the user confirmed with at least one path, 0 when cancelled, -1 when no panel could be shown.
    int run(int mode);
    int getNumSelectedFiles() const { return static_cast<int>(selected_.size()); }
    // Null past the last one.
    const char* getSelectedFile(int index) const;

private:
    CFrame* frame_;
    PlatformFileDialogRequest request_;
    std::vector<std::string> selected_;
};

} // namespace Ambri
