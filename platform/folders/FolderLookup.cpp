/*
 * Works out per-user folder paths on Linux from the XDG environment variables and HOME. findFolder
 * picks a source by kind: the desktop and data folders come from an absolute variable or a fixed
 * path under HOME. The download folder tries XDG_DOWNLOAD_DIR, then the user-dirs.dirs file in the
 * config folder, then ~/Downloads, then HOME itself. Every source must be absolute, and relative
 * parts are joined onto HOME with its trailing slashes trimmed. isHomeFolder compares device and
 * inode numbers, so two differently written paths to the home folder both match.
 */
#include "platform/folders/FolderLookup.h"

#include "platform/files/RegularFile.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace Platform {

namespace {

// XDG variables only count when they hold an absolute path.
bool absoluteEnv(const char* name, std::string& out)
{
    const char* value = std::getenv(name);
    // A leading '/' is required, which also rejects an empty value.
    if (value == nullptr || value[0] != '/')
        return false;
    out = value;
    return true;
}

// `relative` under an absolute home folder; false for a home that is not absolute.
bool joinHome(std::string home, const std::string& relative, std::string& out)
{
    if (home.empty() || home[0] != '/')
        return false;
    // Trailing slashes are trimmed but a lone "/" is kept, so home "/home/u//" with "Downloads"
    // gives "/home/u/Downloads" and home "/" gives "/Downloads" rather than "//Downloads".
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    out = home == "/" ? "/" + relative : home + "/" + relative;
    return true;
}

bool underHome(const char* relative, std::string& out)
{
    std::string home;
    // The && short-circuits, so an unset or relative HOME yields false without touching `out`.
    return absoluteEnv("HOME", home) && joinHome(home, relative, out);
}

bool isFolder(const std::string& path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The settings file is small; a longer one, or a longer line, is not a settings file of the desktop's own.
constexpr size_t kMaxUserDirsFile = 64 * 1024;
constexpr size_t kMaxUserDirsLine = 4096;

// The download folder of user-dirs.dirs: a FIFO, device or oversized file under that name is not read.
bool downloadsFromUserDirs(std::string& out)
{
    std::string file;
    // The config folder is XDG_CONFIG_HOME when absolute, else ~/.config; with neither available
    // there is no file to read.
    if (!absoluteEnv("XDG_CONFIG_HOME", file) && !underHome(".config", file))
        return false;
    std::string text;
    bool whole = false;
    // A read that fails, or that does not report getting the whole file within the size limit, is
    // not parsed at all rather than parsed in part.
    if (!readRegularFile((file + "/user-dirs.dirs").c_str(), kMaxUserDirsFile, text, &whole) || !whole)
        return false;
    std::string home;
    // HOME may stay empty here; a "$HOME/..." value then fails inside joinHome instead of
    // producing a relative path.
    absoluteEnv("HOME", home);
    return downloadFolderFromUserDirs(text.data(), text.size(), home, out);
}

bool downloadsFolder(std::string& out)
{
    // A named folder that does not exist, or is not a folder, falls through to the next source;
    // `out` is overwritten there.
    if ((absoluteEnv("XDG_DOWNLOAD_DIR", out) || downloadsFromUserDirs(out)) && isFolder(out))
        return true;
    // None named, or the one named is missing: the folder most systems have anyway.
    if (underHome("Downloads", out) && isFolder(out))
        return true;
    // The last resort is HOME itself, which is not checked for being a folder.
    return absoluteEnv("HOME", out);
}

} // namespace

bool downloadFolderFromUserDirs(const char* text, size_t length, const std::string& home, std::string& out)
{
    static const char kKey[] = "XDG_DOWNLOAD_DIR=\"";
    // The terminating NUL is left out of the key length; the key ends with the opening quote, so a
    // match needs the quote right after '='.
    const size_t keyLength = sizeof kKey - 1;
    size_t start = 0;
    while (text != nullptr && start < length) {
        const char* newline = static_cast<const char*>(std::memchr(text + start, '\n', length - start));
        // A final line without a newline ends at `length`.
        const size_t end = newline ? static_cast<size_t>(newline - text) : length;
        const char* line = text + start;
        const size_t lineLength = end - start;
        // After the last line `start` becomes length + 1, which ends the loop.
        start = end + 1;
        // Lines with leading blanks, comment lines, other keys and lines over the length cap are
        // passed over.
        if (lineLength > kMaxUserDirsLine || lineLength < keyLength || std::memcmp(line, kKey, keyLength) != 0)
            continue;
        const char* value = line + keyLength;
        const char* quote = static_cast<const char*>(std::memchr(value, '"', lineLength - keyLength));
        // The first matching line decides: with no closing quote the search ends with false
        // instead of trying later lines.
        if (quote == nullptr)
            return false;
        const std::string path(value, static_cast<size_t>(quote - value));
        // A path holding a NUL byte cannot be passed on as a C string, so it is refused.
        if (path.find('\0') != std::string::npos)
            return false;
        // "$HOME/Downloads" with home "/home/u" becomes "/home/u/Downloads"; a bare "$HOME" has no
        // slash and fails the check below.
        if (path.compare(0, 6, "$HOME/") == 0)
            return joinHome(home, path.substr(6), out);
        if (path.empty() || path[0] != '/')
            return false;
        out = path;
        return true;
    }
    return false;
}

bool isHomeFolder(const std::string& path)
{
    std::string home;
    struct stat own, other;
    // Both paths must stat successfully, and they match only when device and inode are both equal.
    return !path.empty() && absoluteEnv("HOME", home) && ::stat(home.c_str(), &own) == 0 &&
           ::stat(path.c_str(), &other) == 0 && own.st_dev == other.st_dev && own.st_ino == other.st_ino;
}

bool findFolder(int kind, std::string& path)
{
    // Clearing first means every false answer leaves `path` empty, whatever a helper wrote.
    path.clear();
    bool found = false;
    switch (kind) {
    case kFolderDesktop:
        found = absoluteEnv("XDG_DESKTOP_DIR", path) || underHome("Desktop", path);
        break;
    case kFolderLocalAppSupport:
    // These three kinds all resolve to the same data folder.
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
    // Trims slashes that come from variable values, so "/data/" gives "/data"; "/" is kept as it
    // is.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return true;
}

} // namespace Platform
