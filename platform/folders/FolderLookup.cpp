#include "platform/folders/FolderLookup.h"

#include <cstdlib>

namespace Platform {

namespace {

// XDG variables only count when they hold an absolute path.
bool absoluteEnv(const char* name, std::string& out)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return false;
    out = value;
    return true;
}

bool underHome(const char* relative, std::string& out)
{
    std::string home;
    if (!absoluteEnv("HOME", home))
        return false;
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    out = home == "/" ? "/" + std::string(relative) : home + "/" + relative;
    return true;
}

} // namespace

bool findFolder(int kind, std::string& path)
{
    path.clear();
    bool found = false;
    switch (kind) {
    case kFolderDesktop:
        found = absoluteEnv("XDG_DESKTOP_DIR", path) || underHome("Desktop", path);
        break;
    case kFolderLocalAppSupport:
    case kFolderLocalAppSupport2:
    case kFolderUserAppSupport:
        found = absoluteEnv("XDG_DATA_HOME", path) || underHome(".local/share", path);
        break;
    default:
        break;
    }
    if (!found) {
        path.clear();
        return false;
    }
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return true;
}

} // namespace Platform
