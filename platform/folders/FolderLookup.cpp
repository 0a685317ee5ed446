#include "platform/folders/FolderLookup.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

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

bool isFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The XDG_DOWNLOAD_DIR line of user-dirs.dirs: XDG_DOWNLOAD_DIR="$HOME/Downloads" or an absolute path.
bool downloadsFromUserDirs(std::string& out)
{
    std::string file;
    if (!absoluteEnv("XDG_CONFIG_HOME", file) && !underHome(".config", file))
        return false;
    std::ifstream in(file + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOWNLOAD_DIR=\"";
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        const size_t end = line.find('"', key.size());
        if (end == std::string::npos)
            return false;
        const std::string value = line.substr(key.size(), end - key.size());
        if (value.compare(0, 6, "$HOME/") == 0)
            return underHome(value.c_str() + 6, out);
        if (value.empty() || value[0] != '/')
            return false;
        out = value;
        return true;
    }
    return false;
}

bool downloadsFolder(std::string& out)
{
    if ((absoluteEnv("XDG_DOWNLOAD_DIR", out) || downloadsFromUserDirs(out)) && isFolder(out))
        return true;
    return absoluteEnv("HOME", out);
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
    case kFolderDownloads:
        found = downloadsFolder(path);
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
