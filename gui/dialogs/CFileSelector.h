#pragma once
// The file dialog of an editor window: configured through its setters, shown by run(mode) through the
// platform's file dialog presenter (desktop portal, zenity or kdialog; scripted in tests). Chosen paths
// come back as UTF-8 and are checked like any other path the user hands in: a path that is not absolute,
// not UTF-8, holds control characters or "." / ".." parts, or does not fit a 1024-byte path buffer is
// dropped.
//
// Threads: user-interface thread only; run() blocks while the dialog is open.

#include "SDKs/CORE/WubrinString.h"
#include "framework/presets/CAmbriselFileType.h"

#include <vector>

namespace Ambri {

class CFrame;

class CFileSelector {
public:
    explicit CFileSelector(CFrame* frame);
    virtual ~CFileSelector();
    CFileSelector(const CFileSelector&) = delete;
    CFileSelector& operator=(const CFileSelector&) = delete;

    void addFileType(CAmbriselFileType type);
    void setTitle(Wubrin::String title) { title_ = title; }
    void setDefaultFileName(Wubrin::String name) { defaultFileName_ = name; }
    // Backslashes become slashes.
    void setInitialPath(Wubrin::String path, bool initialFolderFirst);
    Wubrin::StringList getSelectedFiles() const { return selectedFiles_; }

    // mode 0 save, 1 open, any other value a folder. True when the user confirmed.
    bool run(int mode);

    int getFileTypeCount() const { return static_cast<int>(fileTypes_.size()); }
    const Wubrin::String& getRememberedFolder() const { return rememberedFolder_; }

private:
    CFrame* frame_;
    std::vector<CAmbriselFileType> fileTypes_;
    Wubrin::StringList selectedFiles_;
    Wubrin::String rememberedFolder_;
    Wubrin::String defaultFileName_;
    Wubrin::String initialFolder_;
    Wubrin::String title_;
    bool initialFolderFirst_ = true;
    bool allowMultipleSelection_ = false;
};

// The check every dialog path passes before the toolkit hands it on.
bool isAcceptableDialogPath(const std::string& path);

} // namespace Ambri
