#pragma once
// Stand-in for the system's folder lookups: where the desktop and the application-support folders are.

#include <cstddef>
#include <string>

namespace Platform {

// Folder kinds, numbered as the core's osPathType.
enum FolderKind {
    kFolderDesktop = 0,           // $XDG_DESKTOP_DIR, else ~/Desktop
    kFolderLocalAppSupport = 1,   // $XDG_DATA_HOME, else ~/.local/share
    kFolderLocalAppSupport2 = 2,  // same as 1
    kFolderUserAppSupport = 3,    // same as 1: Linux has no machine-wide folder the user may write
    kFolderDownloads = 4          // the XDG download folder when it exists as a folder, else ~/Downloads
                                  // when that does, else HOME
};

// Writes the folder's path (no trailing '/', unless it is "/") into `path`.
// False, with `path` empty, for an unknown kind or when neither the variable nor an absolute HOME is set.
// The folder is not required to exist and is not created.
bool findFolder(int kind, std::string& path);

// True when `path` is the home folder itself (the folder HOME names, however it is written).
bool isHomeFolder(const std::string& path);

// The download folder named in the text of the desktop's user-dirs.dirs: the first XDG_DOWNLOAD_DIR="..."
// line, its value either "$HOME/..." (joined to `home`, which must be absolute) or an absolute path. Lines
// longer than 4096 bytes are skipped. False when there is no such line or its value is not usable.
bool downloadFolderFromUserDirs(const char* text, size_t length, const std::string& home, std::string& out);

} // namespace Platform
