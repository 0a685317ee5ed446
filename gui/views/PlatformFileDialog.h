#pragma once
// An open or save panel as the platform side runs it: a neutral request the file selector fills and the
// paths the native side answers.
//
// Threads: user-interface thread only.

#include <string>
#include <vector>

namespace Ambri {

struct PlatformFileType {
    std::string name;
    std::vector<std::string> extensions;  // without the dot; "*" for any
};

struct PlatformFileDialogRequest {
    enum Mode : int { kSave = 0, kOpen = 1, kChooseFolder = 2 };
    int mode = kOpen;
    std::string title;
    std::string initialFolder;
    std::string defaultFileName;
    std::vector<PlatformFileType> types;
    bool allowMultipleSelection = false;
};

struct PlatformFileDialogResult {
    bool confirmed = false;
    std::vector<std::string> paths;  // UTF-8, absolute
    std::string error;               // set when no dialog could be shown ("no dialog available")
};

} // namespace Ambri
